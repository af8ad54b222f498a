/*
 * Draws a slider bar straight into the 640-pixel-wide back buffer: the top row is shaded pixel by
 * pixel, then copied down to the bar's height. A slider outside 0 to 6 or a missing buffer draws
 * nothing.
 */
#include "game/deck/shell/options_pending.h"

#include "game/deck/render/view_layout.h"
#include "game/platform/input_block.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/palette.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"

#define PENDING __attribute__((weak))

namespace {
struct SliderPlace {
    int32_t x, y, length, rows;
    uint8_t colour;
};
constexpr SliderPlace kSliders[7] = {{520, 82, 60, 7, 0xDF},   {520, 100, 60, 7, 0x2F},
                                     {520, 118, 60, 7, 0x4F},  {508, 228, 75, 8, 0x4F},
                                     {344, 443, 92, 12, 0x4F}, {475, 244, 82, 11, 0x4F},
                                     {475, 268, 82, 11, 0x3F}};
} // namespace

PENDING void draw_slider_bar(int32_t slider, int32_t value) {
    if (slider < 0 || slider > 6 || g_back_buffer == 0) return;
    const SliderPlace& s = kSliders[slider];
    if (value < 0) value = 0;
    if (value > 255) value = 255;
    // Value 128 on a 60-pixel bar gives a fill of 30: x 0 to 29 are shaded, x 30 gets the marker
    // colour 255 and the rest is 0. At 255 the fill equals the length, so no marker shows.
    const int32_t fill = value * s.length / 255;
    uint8_t* row = back_buffer() + s.y * 640 + s.x;
    for (int32_t x = 0; x < s.length; ++x) {
        const int32_t i = fill - 1 - x; // distance from the fill's right end
        if (i >= 0)
            row[x] = uint8_t(i % 2 == 0 ? s.colour - i / 8 : s.colour - 2 - (i + 3) / 8);
        else
            row[x] = x == fill ? 255 : 0;
    }
    for (int32_t r = 1; r < s.rows; ++r)
        for (int32_t x = 0; x < s.length; ++x) row[r * 640 + x] = row[x];
}

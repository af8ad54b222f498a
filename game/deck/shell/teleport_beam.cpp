/*
 * Waves and darkens a still picture of the deck view over 17 frames. play_beam_effect renders the
 * view once, keeps a copy in a heap block, and rebuilds each frame from that copy, column by
 * column, through shift_beam_column. Both directions share this loop: g_beam_fading_in selects
 * which pixels are darkened, while g_beam_step and g_beam_column tell shift_beam_column where it
 * is.
 */
#include "game/deck/shell/teleport_beam.h"

#include <cstring>

#include "game/deck/render/renderer.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/run_game.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"

int32_t g_beam_fading_in = 0;
int32_t g_beam_step = 0;
int32_t g_beam_column = 0;

namespace {

constexpr uint16_t kBeamFrameTicks = 3;

void play_beam_effect() {
    g_message_line.message_text = 0;
    g_message_line.message_text2 = 0;
    const int32_t display_mode = g_display_mode;
    play_sound_effect(kBeamSoundEffect);
    // The full 640x400 view is too slow to wave: use the doubled 320x200 one.
    if (g_effective_display_mode == 0) {
        g_display_mode = 2;
        set_view_layout();
    }
    g_view_moved = -1;
    g_last_view[3] = -1;
    transform_deck_to_view();
    render_deck_view();
    const uint32_t bytes = uint32_t(g_view_layout.pitch) * uint32_t(g_view_layout.view_height);
    // A view larger than the back buffer, or a failed allocation, skips the wave; the display mode
    // is still restored below.
    const HeapHandle block = bytes <= kBackBufferBytes ? heap_alloc(bytes) : 0;
    if (block != 0) {
        uint8_t* captured = heap_pointer(block);
        uint8_t* view = back_buffer();
        std::memcpy(captured, view, bytes);
        InputTimerBlock& b = input_block();
        for (g_beam_step = kBeamSteps; g_beam_step >= 1; --g_beam_step) {
            wait_countdown();
            b.countdown = kBeamFrameTicks;
            for (g_beam_column = g_view_layout.pitch - 1; g_beam_column >= 0; --g_beam_column)
                shift_beam_column(captured, view);
            // Fading in darkens the rebuilt view by the steps left, so the first frame is all
            // colour 0. Fading out darkens the copy by one shade after each frame is built, so the
            // loss adds up.
            if (g_beam_fading_in)
                darken_beam_pixels(view, bytes, g_beam_step);
            else
                darken_beam_pixels(captured, bytes, 1);
            present_frame();
        }
        heap_free(block);
    }
    g_display_mode = display_mode;
    set_view_layout();
}

} // namespace

void shift_beam_column(const uint8_t* captured, uint8_t* view) {
    const ViewLayout& v = g_view_layout;
    if (v.half_width <= 0 || v.view_height <= 0) return;
    const int32_t c = g_beam_column;
    g_trig_angle = ((c - v.half_width) + 256 * g_beam_step) * 0x4000 / v.half_width;
    compute_sin_cos();
    int32_t d = int32_t((int64_t(g_trig_sin) * (v.level_horizon >> 4)) >> 30);
    // The remainder keeps the sign of d: in a view 200 rows high, -3 becomes 197, and row 0 then
    // reads row 3.
    d %= v.view_height;
    if (d < 0) d += v.view_height;
    for (int32_t row = 0; row < v.view_height; ++row) {
        int32_t from = row - d;
        if (from < 0) from += v.view_height;
        view[row * v.pitch + c] = captured[from * v.pitch + c];
    }
}

void darken_beam_pixels(uint8_t* pixels, uint32_t count, int32_t step) {
    for (uint32_t i = 0; i < count; ++i) {
        // Darkening 0x35 by 3 gives 0x32; darkening 0x32 by 3 gives 0.
        const int32_t shade = (pixels[i] & 15) - step;
        pixels[i] = shade < 0 ? 0 : uint8_t((pixels[i] & 0xF0) + shade);
    }
}

void play_beam_out_effect() {
    g_beam_fading_in = 0;
    play_beam_effect();
}

void play_beam_in_effect() {
    g_beam_fading_in = 1;
    play_beam_effect();
}

void reset_teleport_beam() {
    g_beam_fading_in = g_beam_step = g_beam_column = 0;
}

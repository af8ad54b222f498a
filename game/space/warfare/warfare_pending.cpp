/*
 * Draws a flattened ring around the view centre, a centred system name and a device icon. Inputs
 * pass through globals as well as arguments: the angle goes into g_trig_angle before
 * compute_sin_cos, and the font and colours are set before draw_text.
 */
#include "game/space/warfare/warfare_pending.h"

#include <algorithm>

#include "game/deck/shell/game_state.h"
#include "game/platform/draw.h"
#include "game/platform/images.h"
#include "game/platform/maths.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/campaign/space_pending.h"
#include "game/space/galaxy_map/galaxy_map.h"

// Stand-ins until their owners land; see the header.
#define PENDING __attribute__((weak))

PENDING int32_t g_base_planet_image = 0;

// Eight chords a quarter, three times wider than tall.
PENDING void draw_orbit_ellipse(int32_t radius) {
    int32_t px = 0, py = 0;
    // Nine angles from 0x1000 down to 0 bound the eight chords. The first one only fills px and
    // py, as it has no earlier point to join.
    for (int32_t angle = 0x1000; angle >= 0; angle -= 0x200) {
        g_trig_angle = angle;
        compute_sin_cos();
        // The sine is scaled by 2^30, so the product needs 64 bits before the shift.
        const int32_t x = int32_t((int64_t(radius) * g_trig_sin) >> 30);
        const int32_t y = int32_t(((int64_t(radius) * g_trig_cos) >> 30) / 3);
        if (angle != 0x1000)
            for (int q = 0; q < 4; ++q) {
                const int32_t sx = q & 1 ? -1 : 1, sy = q & 2 ? -1 : 1;
                draw_line(g_view_centre_x + sx * px, g_view_centre_y + sy * py,
                          g_view_centre_x + sx * x, g_view_centre_y + sy * y);
            }
        px = x;
        py = y;
    }
}

PENDING void draw_system_name(int32_t row) {
    if (g_current_system < 0 || g_current_system >= g_star_count || g_font_medium == 0) return;
    g_font = g_font_medium;
    g_text_colour = 0x28;
    g_text_background = 0;
    const int32_t width = get_system_name(g_star_systems[g_current_system]);
    // A name wider than 640 starts at column 0 instead of running back into the row above.
    draw_text(g_text_buffer, back_buffer() + row * 640 + std::max(0, (640 - width) / 2));
}

PENDING void draw_device_widget(const DeviceSlot&, int32_t x, int32_t y, int device) {
    draw_icon_transparent(uint32_t(device), uint32_t(y * 640 + x));
}

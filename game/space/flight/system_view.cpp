/*
 * Rebuilds a star system's picture from its coordinates, its table index and whether it has a
 * base, so nothing about the planets has to be stored in the star table. The steps share one
 * random state and take bytes from it in a fixed order: count, base planet, orbit radii, angles,
 * then pictures. The results go to the view values in the game-state block, and drawing happens
 * only when a back buffer exists. The caller sets the view centre and scale first. Circles and
 * orbits share one chord routine, which uses the global sine and cosine.
 */
#include "game/space/flight/system_view.h"

#include <cstring>

#include "game/platform/draw.h"
#include "game/platform/maths.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/galaxy_map/galaxy_map.h"

int32_t g_view_centre_x = 320;
int32_t g_view_centre_y = 172;
int32_t g_view_scale = 280;

namespace {

constexpr uint8_t kOrbitColour = 0x69;
constexpr int kNeighbourGap = 30;    // planets of neighbouring orbits keep this far apart...
constexpr int kNeighbourShift = 115; // ...by turning this much further (256ths of a turn)

uint8_t rotate_right(uint8_t a, int n) {
    return uint8_t((a >> n) | (a << (8 - n)));
}
uint8_t rotate_left(uint8_t a, int n) {
    return uint8_t((a << n) | (a >> (8 - n)));
}

// radius * sine with the sine's 1.0 at 2^30, as the view takes it.
int32_t scaled(int32_t radius, int32_t value) {
    // The product is widened to 64 bits because a radius times 2^30 overflows 32. With radius 100
    // and value 2^30, 400 * 2^30 shifted down by 32 gives 100.
    return int32_t((int64_t(4) * radius * value) >> 32);
}

// Each call overwrites g_trig_sin and g_trig_cos, so both must be read before the next angle. A
// full turn is 0x4000.
void sine_cosine(int32_t angle) {
    g_trig_angle = angle;
    compute_sin_cos();
}

// Walks a quarter turn from 0x1000 down to 0 and mirrors each chord into the other three quarters.
// Step 0x100 gives 16 chords a quarter and 0x200 gives 8; both divide 0x1000 evenly, so the last
// chord ends exactly on the vertical axis.
void draw_mirrored_chords(int32_t radius, int32_t fine_from, bool flatten) {
    const int32_t step = radius >= fine_from ? 0x100 : 0x200;
    const int32_t cx = g_view_centre_x, cy = g_view_centre_y;
    auto point = [&](int32_t angle, int32_t* x, int32_t* y) {
        sine_cosine(angle);
        *x = scaled(radius, g_trig_sin);
        const int32_t y_full = scaled(radius, g_trig_cos);
        *y = flatten ? int32_t(uint32_t(y_full) / 3) : y_full;
    };
    int32_t px, py;
    point(0x1000, &px, &py);
    for (int32_t angle = 0x1000 - step;; angle -= step) {
        if (angle < 0) angle = 0;
        int32_t nx, ny;
        point(angle, &nx, &ny);
        draw_line(cx + px, cy + py, cx + nx, cy + ny);
        draw_line(cx - px, cy + py, cx - nx, cy + ny);
        draw_line(cx + px, cy - py, cx + nx, cy - ny);
        draw_line(cx - px, cy - py, cx - nx, cy - ny);
        px = nx;
        py = ny;
        if (angle == 0) break;
    }
    point(0x1000, &px, &py);
    draw_line(cx + px, cy, cx + px, cy);
    draw_line(cx - px, cy, cx - px, cy);
}

} // namespace

uint8_t system_seed(int32_t x, int32_t y, int32_t z) {
    // Only the low byte of each coordinate counts, and the shift drops the top three bits of x, so
    // x and x + 32 give one seed. For (5, 3, 2): 40 ^ 3 = 0x2B, rotated right 0x65, ^ 2 = 0x67,
    // rotated left 0xCE.
    uint8_t a = uint8_t(uint8_t(x) << 3);
    a ^= uint8_t(y);
    a = rotate_right(a, 3);
    a ^= uint8_t(z);
    return rotate_left(a, 1);
}

void draw_system_view() {
    const StarSystem* system = star_system(g_star_cursor);
    if (system == nullptr) {
        g_planet_count = 0;
        g_base_planet = -1;
        return;
    }
    // The number and order of the draws are fixed: any change moves every later planet.
    g_system_random_state = system_seed(system->x, system->y, system->z);
    const uint8_t r0 = get_system_random_byte();
    // The index enters after the first byte, so the planet count depends on the coordinates alone,
    // while everything later differs between systems that share a seed.
    g_system_random_state ^= uint8_t(g_star_cursor);
    if (g_system_random_state == 0) g_system_random_state = uint8_t(g_star_cursor);
    // The low two bits 0, 1, 2, 3 give 4, 4, 5, 6 planets, which stays within kMaxPlanets.
    const int32_t count = 3 + ((r0 & 3) == 0 ? 1 : (r0 & 3));
    g_planet_count = count;
    g_base_planet = -1;
    // A base takes one extra byte, so gaining or losing one changes the orbits too. Byte 200 with
    // 5 planets gives 1000 >> 8 = planet 3.
    if (system->base_number != 0xFFFF)
        g_base_planet = (int32_t(get_system_random_byte()) * count) >> 8;

    const int32_t step = g_view_scale / (count + 1), half = step / 2;
    const bool drawing = g_back_buffer != 0;
    g_line_colour = kOrbitColour;
    for (int32_t i = count - 1; i >= 0; --i) {
        const int32_t r1 = get_system_random_byte(), r2 = get_system_random_byte();
        // Each half of the jitter stays below `half`, so neighbouring orbits cannot meet. At scale
        // 280 with 4 planets, step is 56 and half 28: the innermost radius is 84 to 138 and the
        // next starts at 140.
        const int32_t jitter = (((r1 * (half & 0xFF)) >> 8) + ((r2 * (half & 0xFF)) >> 8)) & 0xFF;
        g_orbit_radii[i] = step * (i + 1) + half + jitter;
        if (drawing) draw_orbit_ellipse(g_orbit_radii[i]);
    }
    int32_t previous = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t b = get_system_random_byte();
        // The first planet is compared with 0. After a planet at 100, a byte of 120 is too near
        // and becomes 235.
        if (b - previous < kNeighbourGap && previous - b < kNeighbourGap)
            b = (b + kNeighbourShift) & 0xFF;
        previous = b;
        sine_cosine(b << 6);
        g_planet_positions[i][0] = scaled(g_orbit_radii[i], g_trig_sin) + g_view_centre_x;
        g_planet_positions[i][1] = scaled(g_orbit_radii[i], g_trig_cos) / 3 + g_view_centre_y;
    }
    g_planet_positions[count][0] = g_view_centre_x;
    g_planet_positions[count][1] = g_view_centre_y;

    // Front pictures over back ones: ascending screen y, equal neighbours swapped each pass.
    int32_t order[kMaxPlanets + 1];
    for (int32_t i = 0; i <= count; ++i) order[i] = i;
    for (int32_t pass = 0; pass < count; ++pass)
        for (int32_t k = 0; k < count; ++k)
            if (uint32_t(g_planet_positions[order[k]][1]) >=
                uint32_t(g_planet_positions[order[k + 1]][1]))
                std::swap(order[k], order[k + 1]);

    // Counts, radii and positions are already stored here, but g_base_planet_image keeps its
    // earlier value.
    if (system->ships == kShipsRavaged) return; // the orbits stay, the sun and planets are gone
    for (int32_t k = 0; k <= count; ++k) {
        const int32_t index = order[k];
        // The byte is taken for the sun as well, and without a back buffer too, so the base
        // planet's picture is the same whether or not the view is drawn.
        const int32_t v = get_system_random_byte() & 15;
        if (index == g_base_planet) g_base_planet_image = v;
        const int icon = index == count ? star_icon(*system) : kPlanetIcon + v;
        const int32_t x = g_planet_positions[index][0], y = g_planet_positions[index][1];
        if (!drawing) continue;
        draw_sprite16(icon, x, y);
        if (index == g_base_planet) draw_sprite16(kBaseMarkerIcon, x + 3, y - 3);
    }
}

void draw_sprite16(int icon, int32_t x, int32_t y) {
    if (icon < 0 || icon >= kMapIconCount) return;
    const uint8_t* picture = g_map_icons[icon];
    uint8_t* buffer = back_buffer();
    for (int32_t row = 0; row < 16; ++row) {
        const int32_t py = y - 7 + row;
        if (py < 0 || py >= 480) continue;
        for (int32_t col = 0; col < 16; ++col) {
            const int32_t px = x - 7 + col;
            const uint8_t c = picture[row * 16 + col];
            if (c != 0 && px >= 0 && px < 640) buffer[py * 640 + px] = c;
        }
    }
}

void draw_orbit_ellipse(int32_t radius) {
    draw_mirrored_chords(radius, 80, true);
}

void draw_circle(int32_t radius) {
    // The huge threshold keeps circles on the coarse step, 8 chords a quarter.
    draw_mirrored_chords(radius, 0x7FFFFFFF, false);
}

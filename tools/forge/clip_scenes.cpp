/*
 * Draws the pictures of space clips onto a Canvas: ships, worlds, suns, weapons and explosions. A
 * ship is a list of polygons in its own frame, which Frame scales, turns and squashes onto the
 * screen, and undoes again for shading. Beams, shields and rings add light to what is already
 * there, so backgrounds and solid bodies have to be drawn before them. Colours may pass 255 on the
 * way; quantise_clip_frame clamps them and turns the finished canvas into palette bytes through a
 * table shared by all calls.
 */
#include "tools/forge/clip_scenes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/forge/palette.h"

namespace forge {
namespace {

constexpr float kPi = 3.14159265f;

// Fast at first and slow at the end: 0.5 gives 0.75. Times past 1 hold at 1, so callers can
// multiply t to make a movement finish early.
float ease_out(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1 - (1 - t) * (1 - t);
}

// A part of a ship's outline in its own frame: x from the tail (-1) to the nose (+1),
// y across; `shade` darkens or lightens the part against the hull.
struct Part {
    std::vector<Point> outline;
    float shade = 1;
};

// Parts are filled in list order, so a later one covers an earlier one, which is why wings stand
// before the hull that overlaps them. Engines are points in the same frame, and engine_size is a
// radius as a fraction of half the ship's length.
struct Shape {
    std::vector<Part> parts;
    std::vector<Point> engines;
    float engine_size = 0.12f;
};

Part mirrored(std::vector<Point> upper, float shade = 1) {
    // The upper half from nose to tail; the lower half is its mirror, back to the nose.
    std::vector<Point> all = upper;
    // Points on the axis are their own mirror and are not repeated, so four points with two on the
    // axis make an outline of six. An upper half that ends off the axis is closed straight across
    // it and stays one polygon with its mirror.
    for (auto it = upper.rbegin(); it != upper.rend(); ++it)
        if (it->y != 0) all.push_back({it->x, -it->y});
    return {all, shade};
}

Part flipped(const Part& p) {
    Part q = p;
    for (Point& v : q.outline) v.y = -v.y;
    return q;
}

Part circle_part(float cx, float cy, float r, int n, float shade, float spikes = 0) {
    Part p;
    p.shade = shade;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * float(i) / float(n);
        // Only odd corners move outward: a radius of 0.55 with spikes of 0.35 puts them at about
        // 0.74. With spikes n should be even, or the first and last corners would both stay in and
        // leave a wider gap there.
        const float rr = r * (spikes > 0 && i % 2 ? 1 + spikes : 1);
        p.outline.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return p;
}

Part rect_part(float x0, float x1, float y0, float y1, float shade) {
    return {{{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, shade};
}

Shape empire_shape(int c) {
    Shape s;
    switch (c) {
    case 0:
        s.parts = {mirrored({{1, 0}, {-0.55f, 0.38f}, {-0.75f, 0.34f}, {-0.45f, 0}})};
        s.engines = {{-0.6f, 0}};
        break;
    case 1:
        s.parts = {
            mirrored({{0.2f, 0.14f}, {-0.55f, 0.62f}, {-0.75f, 0.58f}, {-0.45f, 0.12f}}, 0.8f),
            mirrored({{1, 0}, {0.3f, 0.16f}, {-0.7f, 0.2f}, {-0.82f, 0}})};
        s.engines = {{-0.78f, 0.1f}, {-0.78f, -0.1f}};
        break;
    case 2:
        s.parts = {
            mirrored({{-0.2f, 0.22f}, {-0.1f, 0.42f}, {-0.9f, 0.42f}, {-0.95f, 0.22f}}, 0.75f),
            mirrored({{1, 0}, {0.75f, 0.1f}, {0.1f, 0.18f}, {-0.85f, 0.2f}, {-0.95f, 0}}),
            mirrored({{0.55f, 0}, {0.3f, 0.06f}, {-0.3f, 0.06f}, {-0.4f, 0}}, 1.35f)};
        s.engines = {{-0.93f, 0.32f}, {-0.93f, -0.32f}, {-0.95f, 0}};
        break;
    // Any class outside 0 to 2 gets a round body with a cross of two bars and one engine point at
    // its centre.
    default:
        s.parts = {circle_part(0, 0, 0.95f, 48, 0.8f), circle_part(0, 0, 0.72f, 48, 0.35f),
                   rect_part(-0.8f, 0.8f, -0.07f, 0.07f, 0.9f),
                   rect_part(-0.07f, 0.07f, -0.8f, 0.8f, 0.9f), circle_part(0, 0, 0.3f, 24, 1.2f)};
        s.engines = {{0, 0}};
        s.engine_size = 0.2f;
        break;
    }
    return s;
}

Shape varg_shape(int c) {
    Shape s;
    switch (c) {
    case 0:
        s.parts = {mirrored(
            {{1, 0}, {0.3f, 0.12f}, {0.15f, 0.5f}, {-0.05f, 0.16f}, {-0.8f, 0.32f}, {-0.6f, 0}})};
        s.engines = {{-0.65f, 0.08f}, {-0.65f, -0.08f}};
        break;
    case 1:
        s.parts = {mirrored({{1, 0.05f},
                             {0.55f, 0.3f},
                             {0.7f, 0.62f},
                             {0.1f, 0.45f},
                             {-0.3f, 0.7f},
                             {-0.4f, 0.28f},
                             {-0.9f, 0.25f},
                             {-0.75f, 0}})};
        s.engines = {{-0.8f, 0.12f}, {-0.8f, -0.12f}};
        break;
    case 2:
        s.parts = {circle_part(-0.1f, 0, 0.55f, 20, 0.8f, 0.35f),
                   mirrored({{1, 0}, {0.4f, 0.2f}, {-0.9f, 0.3f}, {-1, 0}})};
        s.engines = {{-0.9f, 0.15f}, {-0.9f, -0.15f}, {-0.95f, 0}};
        break;
    default:
        s.parts = {circle_part(0, 0, 0.7f, 24, 0.7f, 0.42f),
                   circle_part(0, 0, 0.42f, 16, 1.1f, 0.2f)};
        s.engines = {{0, 0}};
        s.engine_size = 0.22f;
        break;
    }
    return s;
}

Shape pirate_shape(int c) {
    Shape s;
    switch (c) {
    case 0:
        s.parts = {{{{1, 0.04f},
                     {0.3f, 0.3f},
                     {-0.5f, 0.26f},
                     {-0.8f, 0.1f},
                     {-0.7f, -0.22f},
                     {0.1f, -0.28f},
                     {0.6f, -0.1f}},
                    1}};
        s.engines = {{-0.75f, 0}};
        break;
    case 1:
        s.parts = {{{{0.2f, 0.2f}, {-0.2f, 0.62f}, {-0.5f, 0.6f}, {-0.35f, 0.2f}}, 0.7f},
                   {{{1, 0},
                     {0.5f, 0.22f},
                     {-0.3f, 0.25f},
                     {-0.85f, 0.2f},
                     {-0.9f, -0.15f},
                     {-0.2f, -0.3f},
                     {0.6f, -0.18f}},
                    1},
                   {{{0.1f, -0.1f}, {-0.2f, -0.1f}, {-0.25f, -0.02f}, {0.05f, -0.02f}}, 1.4f}};
        s.engines = {{-0.85f, 0.05f}, {-0.8f, -0.12f}};
        break;
    case 2:
        s.parts = {{{{0.4f, 0.3f}, {0.1f, 0.85f}, {-0.3f, 0.8f}, {-0.2f, 0.3f}}, 0.65f},
                   {{{0.2f, -0.3f}, {-0.1f, -0.75f}, {-0.45f, -0.7f}, {-0.35f, -0.3f}}, 0.65f},
                   {{{1, 0},
                     {0.7f, 0.3f},
                     {-0.6f, 0.35f},
                     {-0.95f, 0.15f},
                     {-0.9f, -0.3f},
                     {0.6f, -0.32f}},
                    1}};
        s.engines = {{-0.9f, 0.1f}, {-0.88f, -0.15f}};
        break;
    default:
        s.parts = {circle_part(0, 0, 0.85f, 14, 0.6f, 0.18f),
                   {{{0.3f, 0.1f}, {0.6f, 0.5f}, {0.2f, 0.6f}, {-0.1f, 0.25f}}, 1.2f},
                   {{{-0.2f, -0.3f}, {-0.3f, -0.7f}, {-0.6f, -0.4f}}, 1.1f}};
        s.engines = {{0.3f, 0.35f}};
        s.engine_size = 0.18f;
        break;
    }
    return s;
}

Shape dark_shape() {
    Shape s;
    Part crescent;
    for (int i = 0; i <= 24; ++i) {
        // The outer arc runs from -144 to 144 degrees, and the inner one comes back from 108 to
        // -108 on a smaller circle moved toward the nose. Walking the second arc backwards keeps
        // the outline from crossing itself, and the gap faces the tail.
        const float a = -kPi * 0.8f + 1.6f * kPi * float(i) / 24;
        crescent.outline.push_back({std::cos(a) * 0.95f, std::sin(a) * 0.95f});
    }
    for (int i = 24; i >= 0; --i) {
        const float a = -kPi * 0.6f + 1.2f * kPi * float(i) / 24;
        crescent.outline.push_back({std::cos(a) * 0.55f + 0.25f, std::sin(a) * 0.55f});
    }
    crescent.shade = 1;
    s.parts = {crescent, circle_part(-0.5f, 0, 0.22f, 12, 1.6f, 0.3f)};
    s.engines = {{-0.5f, 0}, {0.2f, 0.8f}, {0.2f, -0.8f}};
    s.engine_size = 0.16f;
    return s;
}

Shape player_shape() {
    // A long body with swept wings and a prong forward from each, the cockpit lit gold.
    Shape s;
    const Part wing = {{{0.25f, 0.16f}, {-0.35f, 0.62f}, {-0.8f, 0.66f}, {-0.62f, 0.18f}}, 0.8f};
    const Part prong = {{{1, 0.34f}, {0.35f, 0.42f}, {-0.2f, 0.44f}, {-0.1f, 0.34f}, {0.5f, 0.3f}},
                        0.9f};
    s.parts = {wing, flipped(wing), prong, flipped(prong),
               mirrored({{0.95f, 0}, {0.55f, 0.1f}, {-0.2f, 0.2f}, {-0.9f, 0.18f}, {-1, 0}}),
               mirrored({{0.62f, 0}, {0.45f, 0.05f}, {0.2f, 0.06f}, {0.12f, 0}}, 1.4f)};
    s.engines = {{-0.95f, 0.1f}, {-0.95f, -0.1f}, {-0.72f, 0.55f}, {-0.72f, -0.55f}};
    s.engine_size = 0.1f;
    return s;
}

Shape shape_of(const ShipStyle& ship) {
    switch (ship.race) {
    case Race::Empire:
        return empire_shape(ship.size_class);
    case Race::Varg:
        return varg_shape(ship.size_class);
    case Race::Pirate:
        return pirate_shape(ship.size_class);
    case Race::Dark:
        return dark_shape();
    case Race::Player:
        return player_shape();
    }
    return empire_shape(0);
}

// In draw_ship, row goes to ramp for the hull, trim tints parts with a shade above 1.1, and engine
// colours the engine glow and the veins of the Dark hull. A single shade is picked by OR-ing its
// number into the row, as in kPaletteRowGrey | 13.
struct Colours {
    int row;
    Colour trim;
    Colour engine;
};

Colours colours_of(Race race) {
    switch (race) {
    case Race::Empire:
        return {kPaletteRowBlue, pal(kPaletteRowGrey | 13), {120, 190, 255}};
    case Race::Varg:
        return {kPaletteRowRust, pal(kPaletteRowTan | 10), {255, 160, 60}};
    case Race::Pirate:
        return {kPaletteRowMoss, pal(kPaletteRowEarth | 9), {150, 255, 90}};
    case Race::Dark:
        return {kPaletteRowPurple, pal(kPaletteRowPurple | 14), {200, 80, 255}};
    case Race::Player:
        return {kPaletteRowGold, pal(kPaletteRowYellow | 14), {255, 240, 170}};
    }
    return {kPaletteRowGrey, pal(15), {255, 255, 255}};
}

// Maps ship coordinates to the screen and back. A point is scaled, turned and only then squashed
// vertically, so to_ship must undo the squash first. With half 50, heading 0 and squash 0.5, the
// ship point (0, 1) lands 25 pixels below the centre.
struct Frame {
    float cx, cy, half, cosh, sinh, squash;
    Point to_screen(Point p) const {
        const float x = p.x * half, y = p.y * half;
        return {cx + x * cosh - y * sinh, cy + (x * sinh + y * cosh) * squash};
    }
    Point to_ship(float sx, float sy) const {
        const float dx = sx - cx, dy = (sy - cy) / squash;
        return {(dx * cosh + dy * sinh) / half, (-dx * sinh + dy * cosh) / half};
    }
};

// The outline runs from -1 to 1, hence half the length. The floor of 0.08 on squash keeps the
// division in to_ship finite and leaves a ship seen edge-on some height.
Frame frame_of(const ShipPose& pose) {
    return {pose.x,
            pose.y,
            pose.length / 2,
            std::cos(pose.heading),
            std::sin(pose.heading),
            std::max(0.08f, pose.squash)};
}

} // namespace

ShipStyle ship_of_type(int type) {
    // Relies on the first three races having the values 0, 1 and 2 in Race, with four sizes each:
    // type 7 gives race 1 and size class 3. Types outside 0 to 12, negative ones included, become
    // the player's ship.
    if (type >= 0 && type < 12) return {Race(type / 4), type % 4};
    if (type == 12) return {Race::Dark, 0};
    return {Race::Player, 1};
}

void draw_ship(Canvas& c, const ShipStyle& ship, const ShipPose& pose) {
    const Shape shape = shape_of(ship);
    const Colours col = colours_of(ship.race);
    const Frame f = frame_of(pose);
    // The same ship gets the same seed on every frame, so its panels don't flicker.
    const uint32_t seed = uint32_t(int(ship.race) * 7 + ship.size_class + 3);
    for (const Part& part : shape.parts) {
        std::vector<Point> poly;
        for (const Point& p : part.outline) poly.push_back(f.to_screen(p));
        fill_polygon(c, poly, [&](float x, float y) {
            // The pixel is taken back to ship coordinates, so light, panels and seams stay fixed
            // to the hull as it turns and moves.
            const Point s = f.to_ship(x, y);
            // Lit from the upper left of the ship's own frame, darker toward its edges.
            const float light = 0.45f + 0.3f * s.x - 0.35f * s.y - 0.25f * std::fabs(s.y);
            const float panel = fbm2(s.x * 6 + 3, s.y * 6 + 1, 2, seed) - 0.5f;
            const float seam = std::fabs(std::sin(s.x * 9.0f)) < 0.08f ? -0.12f : 0.0f;
            const float t = std::clamp((light + 0.35f * panel + seam) * part.shade, 0.05f, 1.0f);
            Colour hull = ramp(col.row, t * 0.8f + 0.1f);
            // The sine exceeds 0.85 only near its crests, so the engine colour shows as thin
            // slanting veins at no more than 0.15 of its strength.
            if (ship.race == Race::Dark)
                hull = hull * 0.45f +
                       col.engine * std::max(0.0f, std::sin(s.x * 14 + s.y * 9) - 0.85f);
            // A shade of 1.4, as on the player's cockpit, mixes in 0.3 of the trim; 1.1 or less
            // mixes in none.
            hull = mix(hull, col.trim, std::max(0.0f, part.shade - 1.1f));
            return hull * pose.light;
        });
    }
    // Engines come after all the hull parts, so no part hides their light, and pose.light doesn't
    // dim them. With pose.engines at 0 the radius is still 0.7 of full size, but both intensities
    // are zero.
    for (const Point& e : shape.engines) {
        const Point p = f.to_screen(e);
        const float r = shape.engine_size * pose.length * 0.5f * (0.7f + 0.3f * pose.engines);
        draw_glow(c, p.x, p.y, r * 2.2f, col.engine, 0.9f * pose.engines, 2.0f);
        draw_glow(c, p.x, p.y, r * 0.8f, {255, 255, 255}, 0.8f * pose.engines, 1.5f);
    }
}

Point ship_nose(const ShipPose& pose) {
    return frame_of(pose).to_screen({1, 0});
}

Canvas space_background(int width, int height, uint32_t seed, float nebula) {
    Canvas c(width, height);
    if (nebula > 0) {
        const Colour tint =
            mix(pal(kPaletteRowPurple | 6), pal(kPaletteRowAzure | 5), float(seed % 7) / 6.0f);
        // Replaces every pixel, so the stars must be drawn afterwards. Noise of 0.45 or less gives
        // black, which leaves gaps between the clouds.
        c.shade([&](int x, int y, Colour) {
            const float n = fbm2(float(x) / 70.0f, float(y) / 70.0f, 4, seed);
            return tint * (std::max(0.0f, n - 0.45f) * nebula * 1.6f);
        });
    }
    draw_starfield(c, seed * 31 + 5, width * height / 260);
    return c;
}

void draw_world(Canvas& c, float x, float y, float radius, uint32_t seed, int kind) {
    PlanetStyle s;
    s.seed = seed;
    switch (kind % 4) {
    case 0: // rock
        s.surface = {ramp(kPaletteRowEarth, 0.25f), ramp(kPaletteRowEarth, 0.55f),
                     ramp(kPaletteRowTan, 0.7f)};
        s.atmosphere = {160, 120, 90};
        break;
    case 1: // ocean
        s.surface = {ramp(kPaletteRowBlue, 0.3f), ramp(kPaletteRowAzure, 0.5f),
                     ramp(kPaletteRowMoss, 0.55f), ramp(kPaletteRowTan, 0.8f)};
        s.atmosphere = {110, 170, 255};
        break;
    case 2: // gas giant
        s.surface = {ramp(kPaletteRowTan, 0.4f), ramp(kPaletteRowGold, 0.65f),
                     ramp(kPaletteRowRust, 0.5f)};
        s.atmosphere = {255, 210, 150};
        s.bands = 14;
        break;
    default: // ice
        s.surface = {ramp(kPaletteRowAzure, 0.45f), ramp(kPaletteRowGrey, 0.8f),
                     ramp(kPaletteRowAzure, 0.9f)};
        s.atmosphere = {200, 230, 255};
        break;
    }
    draw_planet(c, x, y, radius, s);
}

void draw_sun(Canvas& c, float x, float y, float radius, Colour core, Colour corona, float t) {
    // The wide glow goes first because the disc below overwrites its pixels, while the flames add
    // to it.
    draw_glow(c, x, y, radius * 3.2f, corona, 0.55f, 2.2f);
    const int x0 = std::max(0, int(x - radius * 1.6f)),
              x1 = std::min(c.width() - 1, int(x + radius * 1.6f));
    const int y0 = std::max(0, int(y - radius * 1.6f)),
              y1 = std::min(c.height() - 1, int(y + radius * 1.6f));
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            const float dx = (float(px) - x) / radius, dy = (float(py) - y) / radius;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < 1) {
                // Moving along the third noise axis with t makes the grain change in place instead
                // of sliding across the disc.
                const float grain = fbm3(dx * 3, dy * 3, t * 0.4f, 3, 77) - 0.5f;
                const float limb = 0.75f + 0.25f * std::sqrt(1 - d * d);
                c.at(px, py) = mix(corona, core, limb) * (1.0f + grain * 0.35f);
            } else if (d < 1.6f) {
                const float a = std::atan2(dy, dx);
                // As t rises the pattern moves to larger d, so the flames stream outward. The next
                // line takes away 1.4 for each radius beyond the edge: at d = 1.5 only noise above
                // 0.7 still shows.
                const float flame = fbm2(a * 2.5f + t * 0.6f, d * 4 - t * 0.8f, 3, 91);
                const float f = std::max(0.0f, flame - (d - 1) * 1.4f) * 1.3f;
                c.add(px, py, corona * f);
            }
        }
}

void draw_beam(Canvas& c, Point a, Point b, Colour core, Colour glow, float width) {
    const float reach = width * 4;
    const int x0 = std::max(0, int(std::min(a.x, b.x) - reach)),
              x1 = std::min(c.width() - 1, int(std::max(a.x, b.x) + reach));
    const int y0 = std::max(0, int(std::min(a.y, b.y) - reach)),
              y1 = std::min(c.height() - 1, int(std::max(a.y, b.y) + reach));
    // The floor stops a division by zero when both ends coincide; the beam is then a round spot.
    const float vx = b.x - a.x, vy = b.y - a.y, len2 = std::max(1e-3f, vx * vx + vy * vy);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = float(x) + 0.5f - a.x, py = float(y) + 0.5f - a.y;
            // Finds the nearest point of the segment; clamping u to its ends gives the beam round
            // caps.
            const float u = std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f);
            const float dx = px - u * vx, dy = py - u * vy;
            const float d = std::sqrt(dx * dx + dy * dy) / width;
            if (d > 4) continue;
            if (d < 1) c.add(x, y, core * (1 - d * d));
            c.add(x, y, glow * (0.6f * std::pow(1 - d / 4, 2.0f)));
        }
}

void draw_plasma(Canvas& c, Point at, float radius, Colour colour, float t) {
    const float flicker = 0.85f + 0.15f * std::sin(t * 37);
    draw_glow(c, at.x, at.y, radius * 3, colour, 0.7f * flicker, 1.8f);
    draw_glow(c, at.x, at.y, radius, {255, 255, 255}, 1.2f, 1.2f);
}

void draw_missile(Canvas& c, Point at, float heading, float length, float t) {
    const float ch = std::cos(heading), sh = std::sin(heading);
    // A smoke trail behind it, then its flame and its body.
    for (int i = 1; i < 14; ++i) {
        const float back = length * (0.5f + 0.45f * float(i));
        // The sideways sway grows with distance and is applied along (-sh, ch), at right angles to
        // the heading. The thirteen puffs reach back from 0.95 to 6.35 lengths, growing and fading
        // on the way.
        const float wobble = std::sin(t * 9 + float(i)) * length * 0.08f * float(i) / 6;
        draw_glow(c, at.x - ch * back - sh * wobble, at.y - sh * back + ch * wobble,
                  length * (0.25f + 0.05f * float(i)), {110, 100, 95}, 0.35f * (1 - float(i) / 14),
                  1.5f);
    }
    draw_glow(c, at.x - ch * length * 0.6f, at.y - sh * length * 0.6f, length * 0.55f,
              {255, 170, 60}, 1.1f, 1.6f);
    const float w = length * 0.16f;
    std::vector<Point> body = {
        {at.x + ch * length * 0.5f, at.y + sh * length * 0.5f},
        {at.x - ch * length * 0.4f - sh * w, at.y - sh * length * 0.4f + ch * w},
        {at.x - ch * length * 0.4f + sh * w, at.y - sh * length * 0.4f - ch * w}};
    fill_polygon(c, body, [](float, float) { return pal(kPaletteRowGrey | 12); });
}

void draw_bolt(Canvas& c, Point from, Point to, Colour colour, uint32_t seed) {
    Rng rng(seed);
    const int steps = 9;
    const float nx = -(to.y - from.y), ny = to.x - from.x;
    // (nx, ny) is the line turned by a right angle, so n is also its length, and the sideways
    // jumps scale with it: 200 pixels allow 18 either way.
    const float n = std::max(1e-3f, std::sqrt(nx * nx + ny * ny));
    Point last = from;
    for (int i = 1; i <= steps; ++i) {
        const float u = float(i) / steps;
        // The last step has no offset, so the bolt ends exactly on its target. The same seed
        // repeats the same path.
        const float off = i == steps ? 0 : rng.range(-0.09f, 0.09f) * n;
        const Point p = {from.x + (to.x - from.x) * u + nx / n * off,
                         from.y + (to.y - from.y) * u + ny / n * off};
        draw_beam(c, last, p, {255, 255, 255}, colour, 1.1f);
        last = p;
    }
    draw_glow(c, to.x, to.y, 10, colour, 0.8f, 1.6f);
}

void draw_shield(Canvas& c, float x, float y, float rx, float ry, Colour colour, float strength) {
    const int x0 = std::max(0, int(x - rx * 1.3f)),
              x1 = std::min(c.width() - 1, int(x + rx * 1.3f));
    const int y0 = std::max(0, int(y - ry * 1.3f)),
              y1 = std::min(c.height() - 1, int(y + ry * 1.3f));
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            const float dx = (float(px) - x) / rx, dy = (float(py) - y) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The rim is brightest at d = 1 and gone one sixth of the radius to either side, well
            // inside the 1.3 box. The inner fill grows with d squared, so the centre stays clear.
            const float band = std::max(0.0f, 1 - std::fabs(d - 1) * 6);
            const float inner = d < 1 ? 0.18f * d * d : 0;
            const float cells = 0.6f + 0.4f * noise2(dx * 6, dy * 6, 13);
            c.add(px, py, colour * ((band * band * 0.9f + inner) * strength * cells));
        }
}

void draw_explosion(Canvas& c, float x, float y, float size, float t, uint32_t seed) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float grow = ease_out(t * 1.6f);
    const float fade = 1 - t;
    // The flash, then the fireball cooling from white through yellow and orange to red.
    if (t < 0.15f) draw_glow(c, x, y, size * 1.4f, {255, 255, 255}, (0.15f - t) * 9, 1.4f);
    // Both halves meet at {255, 210, 80} when t = 0.3, so the colour doesn't jump; the red is
    // reached at t = 0.8.
    const Colour hot = t < 0.3f
                           ? mix({255, 255, 230}, {255, 210, 80}, t / 0.3f)
                           : mix({255, 210, 80}, {200, 60, 20}, std::min(1.0f, (t - 0.3f) / 0.5f));
    // Growth ends at t = 0.625, so the fireball goes from 0.25 to 0.8 of size and then only cools.
    const float r = size * (0.25f + 0.55f * grow);
    const int x0 = std::max(0, int(x - r)), x1 = std::min(c.width() - 1, int(x + r));
    const int y0 = std::max(0, int(y - r)), y1 = std::min(c.height() - 1, int(y + r));
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            const float dx = (float(px) - x) / r, dy = (float(py) - y) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1) continue;
            const float churn = fbm3(dx * 3, dy * 3, t * 3, 3, seed);
            // Subtracting 0.6 t uses up the thin outer parts first, so the ball breaks up from its
            // edge as it ages.
            const float body = std::clamp((1 - d) * 1.8f * (0.5f + churn) - t * 0.6f, 0.0f, 1.0f);
            c.add(px, py, hot * (body * 1.4f * (0.35f + 0.65f * fade)));
            // Smoke darkens the outer part as it cools.
            if (t > 0.45f) c.at(px, py) = c.at(px, py) * (1 - 0.35f * body * (t - 0.45f));
        }
    // Sparks and debris flying out.
    Rng rng(seed);
    // The generator starts from the same seed at each call, so a piece keeps its angle and speed
    // from frame to frame. The number and order of draws must not depend on t, or the pieces would
    // jump.
    for (int i = 0; i < 36; ++i) {
        const float a = rng.range(0, 2 * kPi), speed = rng.range(0.4f, 1.2f);
        const float d = size * speed * ease_out(t * 1.2f);
        const float px = x + std::cos(a) * d, py = y + std::sin(a) * d * 0.8f;
        const bool debris = i % 3 == 0;
        if (debris) {
            const float s = size * 0.05f * rng.range(0.6f, 1.4f), spin = t * 12 + a;
            std::vector<Point> chip = {
                {px + std::cos(spin) * s, py + std::sin(spin) * s},
                {px + std::cos(spin + 2.2f) * s, py + std::sin(spin + 2.2f) * s},
                {px + std::cos(spin + 4.1f) * s * 0.6f, py + std::sin(spin + 4.1f) * s * 0.6f}};
            const float glow = fade;
            fill_polygon(c, chip,
                         [&](float, float) { return mix(pal(kPaletteRowGrey | 5), hot, glow); });
        } else {
            draw_glow(c, px, py, 2.5f + size * 0.02f, hot, 1.2f * fade, 1.5f);
        }
    }
    // The shock ring.
    if (t > 0.05f)
        draw_ring(c, x, y, size * (0.2f + 1.1f * ease_out(t)), size * 0.05f, {255, 200, 140},
                  0.8f * fade);
}

void draw_ring(Canvas& c, float x, float y, float radius, float width, Colour colour,
               float strength) {
    if (strength <= 0 || radius <= 0) return;
    const float outer = radius + width * 3;
    const int x0 = std::max(0, int(x - outer)), x1 = std::min(c.width() - 1, int(x + outer));
    const int y0 = std::max(0, int(y - outer)), y1 = std::min(c.height() - 1, int(y + outer));
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            // Stretching dy by 1.25 makes the ring 0.8 as tall as it is wide, the same flattening
            // that the debris has.
            const float dx = float(px) - x, dy = (float(py) - y) * 1.25f;
            const float d = std::fabs(std::sqrt(dx * dx + dy * dy) - radius) / width;
            if (d < 3) c.add(px, py, colour * (strength * (1 - d / 3) * (1 - d / 3)));
        }
}

void draw_streak(Canvas& c, float x, float y, float heading, float length, float strength,
                 Colour colour) {
    const Point a = {x - std::cos(heading) * length * 0.2f, y - std::sin(heading) * length * 0.2f};
    const Point b = {x + std::cos(heading) * length, y + std::sin(heading) * length};
    // The beam runs from 0.2 lengths behind the point to a full length ahead. Strength sets both
    // brightness and width, which is 3.5 at strength 1.
    draw_beam(c, a, b, colour * strength, colour * (strength * 0.7f), 1.5f + 2 * strength);
}

namespace {
// A table of palette indices for 64 levels of each channel, 262144 entries, filled at first use so
// that a frame costs one lookup a pixel. The flag has no lock, so the first call, which
// prepare_clip_quantiser can make, must be over before other threads call it.
std::array<uint8_t, 64 * 64 * 64>& quantiser() {
    static std::array<uint8_t, 64 * 64 * 64> table{};
    static bool filled = false;
    if (!filled) {
        for (int r = 0; r < 64; ++r)
            for (int g = 0; g < 64; ++g)
                for (int b = 0; b < 64; ++b)
                    table[size_t((r * 64 + g) * 64 + b)] = nearest_colour(r * 4, g * 4, b * 4);
        filled = true;
    }
    return table;
}
} // namespace

void prepare_clip_quantiser() {
    quantiser();
}

std::vector<uint8_t> quantise_clip_frame(const Canvas& c) {
    const auto& table = quantiser();
    std::vector<uint8_t> out(size_t(c.width()) * size_t(c.height()));
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Colour& p = c.at(x, y);
            // Adding 2 before the shift rounds to the nearest multiple of 4: 126 goes to level 32,
            // which the table looked up as 128. The clamp catches light added past 255, which
            // would otherwise index outside the table.
            const int r = std::clamp(int(p.r + 2), 0, 255) >> 2,
                      g = std::clamp(int(p.g + 2), 0, 255) >> 2,
                      b = std::clamp(int(p.b + 2), 0, 255) >> 2;
            out[size_t(y) * size_t(c.width()) + size_t(x)] = table[size_t((r * 64 + g) * 64 + b)];
        }
    return out;
}

} // namespace forge

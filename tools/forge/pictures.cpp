/*
 * Paints four full-screen scenes in full colour and turns them into palette indices for IFF files.
 * Each scene function lays paint on its own canvas from back to front: sky and stars first, then
 * worlds, ships and fire, then captions, so the order of calls decides what covers what.
 * Quantising comes last, which lets glows and blends work on unrounded colours. The random detail
 * comes from fixed seeds written into the calls. The forging function walks a table of paths and
 * scene functions and hands each finished picture to the output.
 */
#include "tools/forge/pictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "tools/forge/canvas.h"
#include "tools/forge/freetype_raster.h"
#include "tools/forge/iff_writer.h"
#include "tools/forge/palette.h"

namespace forge {
namespace {

constexpr float kPi = 3.14159265358979f;

// Eases from 0 at a to 1 at b, flat at both ends; a and b must differ, as their difference is a
// divisor. With limits 0.42 and 0.78, x = 0.6 gives t = 0.5 and a result of 0.5, while anything
// below 0.42 gives 0.
float smoothstep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Deep space: a vertical gradient and a nebula of two colours over noise.
void draw_space(Canvas& c, Colour top, Colour bottom, Colour neb_a, Colour neb_b, float strength,
                uint32_t seed) {
    // The callback ignores the colour already on the canvas, so the sky has to be the first layer.
    c.shade([&](int x, int y, Colour) {
        // Dividing by height - 1 makes t exactly 1 on the last row, so the bottom colour is fully
        // reached.
        float t = float(y) / float(c.height() - 1);
        Colour col = mix(top, bottom, t);
        float n = fbm2(float(x) * 0.0045f, float(y) * 0.0045f, 6, seed);
        // A second noise field, with twice the frequency, a shifted origin and another seed, picks
        // the nebula's hue independently of its density. With the same field, hue would simply
        // follow brightness.
        float m = fbm2(float(x) * 0.009f + 40, float(y) * 0.009f, 4, seed + 5);
        float cloud = smoothstep(0.42f, 0.78f, n) * strength;
        // The cloud is added to the gradient rather than mixed in, so it can only lighten the sky.
        col = col + mix(neb_a, neb_b, smoothstep(0.3f, 0.7f, m)) * cloud;
        return col;
    });
}

// The player's ship in plan view, nose along +x, about 200 units long; drawn at `at`, scaled
// and turned by `angle` (radians). `keep` (local coordinates) cuts the hull, for wrecks.
struct ShipLook {
    // Base index of a palette row, not a row number from 0 to 15.
    int hull_row = kPaletteRowSteel;
    // Multiplies the whole hull shade after light, panel lines and grain are summed, so it dims
    // the contrast along with the brightness.
    float hull_light = 0.55f;
    bool engines = true;
    // Lays soot over the hull and darkens the canopy; the engine glow has its own switch and must
    // be turned off separately.
    bool burnt = false;
};

// Turns, then scales, then moves. Screen y grows downwards, so a negative angle lifts the nose:
// with at = (250, 322), scale 0.85 and angle -0.42, the nose (104, 0) lands near (331, 286).
Point to_world(Point p, Point at, float scale, float angle) {
    float ca = std::cos(angle), sa = std::sin(angle);
    return {at.x + (p.x * ca - p.y * sa) * scale, at.y + (p.x * sa + p.y * ca) * scale};
}
// Exact inverse of to_world: the offset and scale are undone first, then the turn. Shading and
// cutting depend on the pair staying in step, and scale must not be zero.
Point to_local(Point p, Point at, float scale, float angle) {
    float ca = std::cos(angle), sa = std::sin(angle);
    float dx = (p.x - at.x) / scale, dy = (p.y - at.y) / scale;
    return {dx * ca + dy * sa, -dx * sa + dy * ca};
}

// Fills each part as a polygon in canvas coordinates, but colours every pixel from its position in
// ship coordinates. Panel lines, soot and light therefore turn and scale with the ship instead of
// staying fixed to the screen.
void draw_ship(Canvas& c, Point at, float scale, float angle, const ShipLook& look,
               const std::function<bool(Point)>& keep = nullptr, uint32_t seed = 3) {
    // The two wings mirror each other in y, as do the two pods below; a change to one side needs
    // the same change on the other.
    const std::vector<std::vector<Point>> wings = {
        {{24, -12}, {-42, -70}, {-74, -82}, {-66, -58}, {-58, -18}},
        {{24, 12}, {-42, 70}, {-74, 82}, {-66, 58}, {-58, 18}},
    };
    const std::vector<Point> pods[] = {
        {{-40, -30}, {-96, -32}, {-104, -24}, {-96, -16}, {-40, -18}},
        {{-40, 30}, {-96, 32}, {-104, 24}, {-96, 16}, {-40, 18}},
    };
    const std::vector<Point> fuselage = {{104, 0},   {70, -7},  {30, -15}, {-30, -19},
                                         {-80, -15}, {-92, -8}, {-92, 8},  {-80, 15},
                                         {-30, 19},  {30, 15},  {70, 7}};
    const std::vector<Point> canopy = {{62, 0}, {44, -6}, {24, -7}, {16, 0}, {24, 7}, {44, 6}};
    auto world = [&](const std::vector<Point>& poly) {
        std::vector<Point> w;
        for (Point p : poly) w.push_back(to_world(p, at, scale, angle));
        return w;
    };
    // Stays empty when there is no keep function, so a whole ship is filled without a cut.
    std::function<float(float, float)> mask;
    if (keep)
        mask = [&](float x, float y) {
            // The cut is made in ship coordinates, so one keep function serves any position, scale
            // and angle.
            return keep(to_local({x, y}, at, scale, angle)) ? 1.0f : 0.0f;
        };
    auto hull = [&](float base) {
        // base is copied because it belongs to the hull call, which has returned by the time the
        // polygon is filled. The names held by reference outlive the fill.
        return [&, base](float x, float y) {
            Point l = to_local({x, y}, at, scale, angle);
            // Light from the upper side of the plan (negative local y), darker to the rear.
            float light = base + 0.28f * (-l.y / 80.0f) + 0.12f * (l.x / 100.0f);
            // Dark seams 1.4 units wide every 22 units along the ship, and 1.2 wide every 26
            // across it. Adding 200 keeps the coordinates positive over the whole plan, so the
            // spacing does not mirror around zero.
            float panel = std::fmod(std::fabs(l.x + 200.0f), 22.0f) < 1.4f ||
                                  std::fmod(std::fabs(l.y + 200.0f), 26.0f) < 1.2f
                              ? -0.12f
                              : 0.0f;
            float grain = (fbm2(l.x * 0.15f, l.y * 0.15f, 3, seed) - 0.5f) * 0.12f;
            // With base 0.55, the wing tip at (-74, -82) gets a light of about 0.75 and its
            // opposite at (-74, 82) about 0.17. The default hull_light of 0.55 brings these to
            // 0.41 and 0.10 before seams and grain.
            float t = look.hull_light * (light + panel + grain);
            if (look.burnt) {
                float soot = fbm2(l.x * 0.05f + 9, l.y * 0.05f, 4, seed + 1);
                Colour metal = ramp(look.hull_row, t);
                // Soot noise below 0.35 leaves bare metal and above 0.7 gives full soot, which
                // keeps 35% of the metal's shade so that seams still show through.
                return mix(metal, ramp(kPaletteRowGrey, t * 0.35f), smoothstep(0.35f, 0.7f, soot));
            }
            return ramp(look.hull_row, t);
        };
    };
    // Wings, pods, fuselage and canopy are filled in this order, so each later part hides the
    // inner edges of those before it.
    for (const auto& w : wings) fill_polygon(c, world(w), hull(0.55f), 1.0f, mask);
    for (const auto& p : pods) fill_polygon(c, world(p), hull(0.5f), 1.0f, mask);
    fill_polygon(c, world(fuselage), hull(0.75f), 1.0f, mask);
    fill_polygon(
        c, world(canopy),
        [&](float x, float y) {
            Point l = to_local({x, y}, at, scale, angle);
            // Only the half with negative y brightens, from 0.35 at the centre line to 0.85 at 7
            // units out; the other half stays at 0.35.
            return ramp(kPaletteRowAzure,
                        look.burnt ? 0.1f : 0.35f + 0.5f * std::clamp(-l.y / 7.0f, 0.0f, 1.0f));
        },
        1.0f, mask);
    if (look.engines)
        for (float side : {-24.0f, 24.0f}) {
            Point e = to_world({-106, side}, at, scale, angle);
            // A glow is no polygon and does not pass through the mask, so an engine on the
            // cut-away part has to be skipped here.
            if (keep && !keep({-106, side})) continue;
            // A wide azure halo comes first, then a small white core on top. Both radii follow the
            // ship's scale, so distant ships get small engines.
            draw_glow(c, e.x, e.y, 30 * scale, pal(kPaletteRowAzure + 12), 0.9f, 2.0f);
            draw_glow(c, e.x, e.y, 9 * scale, pal(0x0F), 1.0f, 1.5f);
        }
}

// Flames rising from (x, base): molten row colours over noise, and smoke above.
void draw_fire(Canvas& c, float cx, float base, float width, float height, uint32_t seed,
               float smoke = 1.0f) {
    // The box is clipped to the canvas before the loops, so a fire may sit partly outside the
    // picture.
    int x0 = std::max(0, int(cx - width * 1.6f)),
        x1 = std::min(c.width() - 1, int(cx + width * 1.6f));
    // The top limit of 2.6 heights is where the smoke fades to nothing. For base 262 and height
    // 66, the rows run from 90 to 278.
    int y0 = std::max(0, int(base - height * 2.6f)),
        y1 = std::min(c.height() - 1, int(base + height * 0.25f));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Fire coordinates: u is 0 on the axis and 1 at one width to the right; v is 0 at the
            // base and 1 at one height above it. Width and height must not be zero.
            float u = (float(x) - cx) / width, v = (base - float(y)) / height;
            // Smoke: a wider, rising column of dark grey.
            float sv = v - 0.6f;
            if (smoke > 0 && sv > 0) {
                // The smoke's axis shifts to the right as it rises, and the growing divisor below
                // widens the column around that axis.
                float drift = u - sv * 0.35f;
                float sn = fbm2(float(x) * 0.02f, float(y) * 0.02f + 3, 5, seed + 9);
                float sm = std::clamp((sn - 0.35f) * 2.2f - drift * drift * 0.9f / (0.4f + sv),
                                      0.0f, 1.0f) *
                           std::clamp(1.6f - sv * 0.8f, 0.0f, 1.0f) * smoke;
                // Smoke goes down before the flame at the same pixel, so the flame covers it where
                // they overlap.
                c.blend(x, y, ramp(kPaletteRowGrey, 0.12f + 0.1f * sn), sm * 0.85f);
            }
            if (v < -0.25f || v > 1.3f) continue;
            float n = fbm2(float(x) * 0.045f, float(y) * 0.03f + float(x) * 0.004f, 5, seed);
            // Noise feeds the flame while height and distance from the axis starve it. With n =
            // 0.5 on the axis, f is 1.1 at the base, 0.35 at v = 0.6 and gone by v = 0.88; at u =
            // 1 it is already negative at the base.
            float f = n * 1.9f - std::max(0.0f, v) * 1.25f - u * u * 1.3f + 0.15f;
            // Below the base the flame dies quickly, losing 0.75 by v = -0.25, which rounds off
            // the foot instead of cutting it straight.
            if (v < 0) f -= -v * 3.0f;
            f = std::clamp(f, 0.0f, 1.0f);
            if (f <= 0) continue;
            // Opacity reaches 1 at f = 1/3, so only the thin outer fringe is translucent, while
            // the colour keeps brightening up to f = 1.
            c.blend(x, y, ramp(kPaletteRowMolten, 0.25f + 0.75f * f), std::min(1.0f, f * 3.0f));
        }
}

// An explosion: noisy radial fireball with a white core.
void draw_explosion(Canvas& c, float cx, float cy, float radius, uint32_t seed) {
    draw_glow(c, cx, cy, radius * 2.6f, pal(kPaletteRowMolten + 6), 0.55f, 2.2f);
    int x0 = std::max(0, int(cx - radius * 1.5f)),
        x1 = std::min(c.width() - 1, int(cx + radius * 1.5f));
    int y0 = std::max(0, int(cy - radius * 1.5f)),
        y1 = std::min(c.height() - 1, int(cy + radius * 1.5f));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = float(x) - cx, dy = float(y) - cy;
            float d = std::sqrt(dx * dx + dy * dy) / radius;
            float a = std::atan2(dy, dx);
            // The angle is turned into a point on a circle in noise space, so the rays join up
            // where atan2 jumps from pi to -pi. Noise taken from the angle itself would show a
            // seam there.
            float rays = fbm2(std::cos(a) * 3 + 10, std::sin(a) * 3 + 10, 4, seed);
            float lump = fbm2(float(x) * 0.02f, float(y) * 0.02f, 5, seed + 3);
            // The fireball's edge in radii. With both noises at 0.5 it is 0.9; with both at 1 it
            // is 1.375, still inside the box of 1.5 radii.
            float edge = 0.55f + 0.7f * rays + 0.25f * (lump - 0.5f);
            float f = 1 - d / edge;
            // Pixels outside the edge must go before the next step, where a bright lump could lift
            // a slightly negative f above zero and blur the outline.
            if (f <= 0) continue;
            f = std::clamp(f * 1.4f + (lump - 0.5f) * 0.5f, 0.0f, 1.0f);
            c.blend(x, y, ramp(kPaletteRowMolten, 0.3f + 0.7f * f), std::min(1.0f, f * 4));
        }
    draw_glow(c, cx, cy, radius * 0.5f, pal(0x0F), 1.4f, 1.2f);
}

// A thin elliptical shock ring.
void draw_ring(Canvas& c, float cx, float cy, float rx, float ry, float thickness, Colour col,
               float intensity) {
    for (int y = std::max(0, int(cy - ry - 20)); y < std::min(c.height(), int(cy + ry + 20)); ++y)
        for (int x = std::max(0, int(cx - rx - 20)); x < std::min(c.width(), int(cx + rx + 20));
             ++x) {
            float dx = (float(x) - cx) / rx, dy = (float(y) - cy) / ry;
            // Distance from the ellipse in units of thickness, measured along x. The line thins
            // where the ellipse is flat: with rx 250, ry 70 and thickness 6 it is 6 pixels at the
            // sides but about 1.7 at top and bottom, like a tilted ring.
            float d = std::fabs(std::sqrt(dx * dx + dy * dy) - 1) * rx / thickness;
            // The ring is added as light, so whatever lies behind it stays visible. The box margin
            // of 20 pixels has to be at least the thickness.
            if (d < 1) c.add(x, y, col * ((1 - d) * (1 - d) * intensity));
        }
}

// Throws irregular shards between r0 and r1 around a centre. All values come from one generator in
// a fixed order, so an extra draw inside the loop rearranges every later shard.
void scatter_debris(Canvas& c, float cx, float cy, float r0, float r1, int count, uint32_t seed,
                    int row, float hot) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Shards grow with distance, as if nearer to the viewer: the size factor is 1.6 at r1 and
        // about 0.9 at r = 80 with r1 = 270.
        float a = rng.range(0, 2 * kPi), r = rng.range(r0, r1),
              size = rng.range(2, 9) * (0.6f + r / r1);
        Point p{cx + std::cos(a) * r, cy + std::sin(a) * r * 0.8f};
        std::vector<Point> shard;
        int n = 3 + int(rng.next() % 3);
        float spin = rng.range(0, 2 * kPi);
        for (int k = 0; k < n; ++k) {
            // The corners follow one another around the centre, so uneven radii give a jagged
            // outline that does not cross itself.
            float ka = spin + 2 * kPi * float(k) / float(n), kr = size * rng.range(0.5f, 1.2f);
            shard.push_back({p.x + std::cos(ka) * kr * 1.6f, p.y + std::sin(ka) * kr});
        }
        float lit = rng.range(0.15f, 0.45f);
        fill_polygon(c, shard, [&](float, float) { return ramp(row, lit); });
        // Cold debris skips the random draw for the glow as well, so switching hot between zero
        // and a positive value also changes the shape and place of later shards.
        if (hot > 0)
            draw_glow(c, p.x, p.y, size * 2.2f, pal(kPaletteRowMolten + 9),
                      hot * rng.range(0.3f, 1.0f), 2.0f);
    }
}

// Bold display type for captions (unhinted at large sizes); size 16 is the regular face.
const FontFace& display_face(int size) {
    // Each size is loaded once and kept. The map owns the faces and never drops one, so the
    // returned references stay valid while later sizes are added.
    static std::map<int, std::unique_ptr<FontFace>> faces;
    auto& f = faces[size];
    if (!f) {
        if (size == 16)
            f = std::make_unique<FontFace>(dejavu_font("DejaVuSans.ttf"), 16);
        else
            f = std::make_unique<FontFace>(dejavu_font("DejaVuSans-Bold.ttf"), size,
                                           size >= 32 ? FontFace::Mode::unhinted
                                                      : FontFace::Mode::hinted);
    }
    return *f;
}

// Draws a two-pixel line that fades towards both ends; x1 must be at least x0 + 2, as half the
// length is a divisor. From 110 to 530 the middle is 320, and the upper row is solid for about 78
// pixels on each side of it.
void draw_rule(Canvas& c, int y, int x0, int x1, Colour col) {
    for (int x = x0; x <= x1; ++x) {
        float t = 1 - std::fabs(float(x - (x0 + x1) / 2)) / float((x1 - x0) / 2);
        c.blend(x, y, col, std::clamp(t * 1.6f, 0.0f, 1.0f));
        c.blend(x, y + 1, col * 0.5f, std::clamp(t * 1.2f, 0.0f, 1.0f) * 0.7f);
    }
}

} // namespace

std::vector<uint8_t> draw_title_picture() {
    Canvas c(kPictureWidth, kPictureHeight);
    draw_space(c, {2, 2, 10}, {6, 6, 26}, pal(kPaletteRowPurple + 5), pal(kPaletteRowBlue + 6),
               0.55f, 11);
    draw_starfield(c, 12, 1400);
    // A ringless blue-green world, lit from the upper left, filling the lower right.
    PlanetStyle world;
    world.surface = {pal(kPaletteRowBlue + 4),  pal(kPaletteRowBlue + 7),
                     pal(kPaletteRowAzure + 8), pal(kPaletteRowMoss + 8),
                     pal(kPaletteRowEarth + 9), pal(kPaletteRowGrey + 13)};
    world.atmosphere = pal(kPaletteRowAzure + 11);
    world.atmosphere_strength = 0.75f;
    world.noise_scale = 2.2f;
    world.light = {-0.75f, -0.55f};
    world.light_z = 0.35f;
    world.seed = 21;
    world.detail = [](Colour s, float nx, float ny, float nz, float) {
        // Noise runs faster in y than in x and z, which stretches the clouds into bands along the
        // equator.
        float cloud = fbm3(nx * 5 + 3, ny * 9, nz * 5, 5, 77);
        return mix(s, pal(0x0E), smoothstep(0.55f, 0.75f, cloud) * 0.8f);
    };
    // The centre lies below the canvas, so just the upper part of the disc is seen.
    draw_planet(c, 520, 560, 330, world);
    // A small moon.
    PlanetStyle moon;
    moon.surface = {pal(kPaletteRowGrey + 5), pal(kPaletteRowGrey + 8), pal(kPaletteRowEarth + 10)};
    moon.atmosphere = {0, 0, 0};
    moon.atmosphere_strength = 0;
    moon.noise_scale = 4.0f;
    // Same light as the world, so the lit sides of both bodies agree; change them together.
    moon.light = {-0.75f, -0.55f};
    moon.light_z = 0.35f;
    moon.seed = 5;
    draw_planet(c, 92, 330, 26, moon);
    // The ship, climbing away from the world.
    ShipLook look;
    draw_ship(c, {250, 322}, 0.85f, -0.42f, look);
    // Title.
    TextStyle title;
    title.top = pal(kPaletteRowYellow + 15);
    title.bottom = pal(kPaletteRowMolten + 9);
    title.outline = 3;
    title.outline_colour = pal(kPaletteRowMolten + 1);
    title.glow = 0.9f;
    title.glow_colour = pal(kPaletteRowMolten + 8);
    title.glow_radius = 7;
    title.shadow = 5;
    title.shadow_colour = {0, 0, 0};
    TextMask name = render_text(display_face(84), "QUOR VANT", 6);
    draw_text_centred(c, name, 38, title);
    // Rule and tagline are placed from the rendered height of the title, so they keep their
    // distance if the font size changes.
    draw_rule(c, 38 + name.height + 22, 110, 530, pal(kPaletteRowMolten + 12));
    TextStyle sub;
    sub.top = pal(kPaletteRowAzure + 14);
    sub.bottom = pal(kPaletteRowAzure + 10);
    sub.glow = 0.5f;
    sub.glow_colour = pal(kPaletteRowAzure + 6);
    sub.glow_radius = 3;
    TextMask tag = render_text(display_face(22), "A  VOYAGE  BEYOND  THE  RIM", 3);
    draw_text_centred(c, tag, 38 + name.height + 36, sub);
    return c.quantise();
}

std::vector<uint8_t> draw_defeat_picture() {
    Canvas c(kPictureWidth, kPictureHeight);
    draw_space(c, {10, 2, 2}, {26, 6, 4}, pal(kPaletteRowRed + 5), pal(kPaletteRowRust + 6), 0.5f,
               31);
    draw_starfield(c, 32, 700);
    // A dead world: ash-grey crust split by glowing lava.
    PlanetStyle dead;
    dead.surface = {pal(kPaletteRowGrey + 3), pal(kPaletteRowRust + 6), pal(kPaletteRowGrey + 7),
                    pal(kPaletteRowEarth + 8)};
    dead.atmosphere = pal(kPaletteRowRed + 8);
    dead.atmosphere_strength = 0.5f;
    dead.noise_scale = 3.0f;
    dead.light = {0.7f, -0.6f};
    dead.light_z = 0.3f;
    dead.ambient = 0.08f;
    dead.seed = 41;
    dead.detail = [](Colour s, float nx, float ny, float nz, float) {
        float n = fbm3(nx * 4, ny * 4, nz * 4, 5, 99);
        // crack peaks at 1 where the noise passes through 0.5, so lava follows thin winding lines.
        // It starts to show within 0.05 of that value and is full within 0.01.
        float crack = 1 - std::fabs(n - 0.5f) * 2;
        float lava = smoothstep(0.90f, 0.98f, crack);
        // The colour is raised by 1 / 0.35 to offset the mixing weight of 0.35, so full cracks
        // glow while some crust still shows.
        return mix(s, pal(kPaletteRowMolten + 11) * (1.0f / 0.35f), lava * 0.35f);
    };
    draw_planet(c, 470, 175, 150, dead);
    // The wreck: the ship broken in two, burning, tumbling apart.
    ShipLook burnt;
    burnt.hull_row = kPaletteRowSteel;
    burnt.hull_light = 0.62f;
    burnt.engines = false;
    burnt.burnt = true;
    auto fore = [](Point l) {
        // The break runs across the hull as a wavy line that stays between x = -10 and x = 22.
        return l.x > 6 + 10 * std::sin(l.y * 0.35f) + 6 * std::sin(l.y * 1.1f);
    };
    // The exact complement of fore, so the two halves share one edge and no piece of hull is lost
    // or drawn twice.
    auto aft = [&](Point l) { return !fore(l); };
    draw_glow(c, 250, 260, 170, pal(kPaletteRowMolten + 6), 0.3f, 2.0f);
    // Both halves need the same scale to read as one ship; opposite angles bend it at the break.
    draw_ship(c, {200, 270}, 1.3f, 0.45f, burnt, aft, 7);
    draw_ship(c, {262, 226}, 1.3f, -0.3f, burnt, fore, 8);
    scatter_debris(c, 240, 250, 80, 270, 55, 43, kPaletteRowSteel, 0.6f);
    // Fires come after the hull and debris so that flames and smoke pass in front of them.
    draw_fire(c, 226, 262, 30, 66, 51, 1.0f);
    draw_fire(c, 150, 300, 20, 46, 52, 0.7f);
    draw_fire(c, 300, 236, 16, 34, 53, 0.6f);
    // Caption.
    TextStyle cap;
    cap.top = pal(kPaletteRowRed + 14);
    cap.bottom = pal(kPaletteRowRed + 8);
    cap.outline = 2;
    cap.outline_colour = pal(kPaletteRowRed + 1);
    cap.glow = 0.8f;
    cap.glow_colour = pal(kPaletteRowRed + 7);
    cap.glow_radius = 6;
    cap.shadow = 4;
    cap.shadow_colour = {0, 0, 0};
    TextMask lost = render_text(display_face(64), "SHIP LOST", 6);
    draw_text_centred(c, lost, 370, cap);
    TextStyle sub;
    sub.top = pal(kPaletteRowGrey + 13);
    sub.bottom = pal(kPaletteRowGrey + 9);
    TextMask line =
        render_text(display_face(16), "The enemy fleet sweeps on across the galaxy.", 0);
    draw_text_centred(c, line, 370 + lost.height + 20, sub);
    return c.quantise();
}

std::vector<uint8_t> draw_victory_picture() {
    Canvas c(kPictureWidth, kPictureHeight);
    draw_space(c, {2, 3, 12}, {10, 4, 16}, pal(kPaletteRowBlue + 5), pal(kPaletteRowPurple + 6),
               0.45f, 61);
    draw_starfield(c, 62, 1200);
    // The enemy's flagship dies in a fireball; its shock ring spreads.
    draw_ring(c, 400, 190, 250, 70, 6, pal(kPaletteRowAzure + 13), 0.9f);
    // Both rings share the fireball's centre and come before it. Their half heights, 70 and 46,
    // are below its radius of 110, so it covers their middle and they emerge at the sides.
    draw_ring(c, 400, 190, 170, 46, 3, pal(0x0F), 0.6f);
    draw_explosion(c, 400, 190, 110, 63);
    scatter_debris(c, 400, 190, 120, 300, 70, 64, kPaletteRowGrey, 0.8f);
    // The player's ship sweeps past in the foreground.
    ShipLook look;
    look.hull_light = 0.6f;
    draw_ship(c, {170, 360}, 1.25f, -0.18f, look);
    TextStyle cap;
    cap.top = pal(kPaletteRowYellow + 15);
    cap.bottom = pal(kPaletteRowGold + 10);
    cap.outline = 3;
    cap.outline_colour = pal(kPaletteRowGold + 2);
    cap.glow = 0.9f;
    cap.glow_colour = pal(kPaletteRowGold + 9);
    cap.glow_radius = 7;
    cap.shadow = 4;
    cap.shadow_colour = {0, 0, 0};
    TextMask v = render_text(display_face(96), "VICTORY", 8);
    draw_text(c, v, (c.width() - v.width) / 2, 20, cap);
    TextStyle sub;
    sub.top = pal(kPaletteRowAzure + 15);
    sub.bottom = pal(kPaletteRowAzure + 11);
    sub.glow = 0.4f;
    sub.glow_colour = pal(kPaletteRowAzure + 6);
    sub.glow_radius = 3;
    TextMask line = render_text(display_face(22), "THE  INVADERS  ARE  DEFEATED", 2);
    // Right-aligned with a margin of 24 pixels; 640 is the picture width, so a 400-pixel line
    // would start at x = 216.
    draw_text(c, line, 640 - line.width - 24, 440, sub);
    return c.quantise();
}

std::vector<uint8_t> draw_peace_picture() {
    Canvas c(kPictureWidth, kPictureHeight);
    draw_space(c, {1, 2, 8}, {4, 8, 24}, pal(kPaletteRowAzure + 4), pal(kPaletteRowCyan + 4), 0.35f,
               81);
    draw_starfield(c, 82, 1100, 330);
    // Sunrise over the rim of a living world.
    const float pcx = 320, pcy = 1330, pr = 1000;
    PlanetStyle home;
    home.surface = {pal(kPaletteRowBlue + 5),  pal(kPaletteRowBlue + 8),
                    pal(kPaletteRowAzure + 9), pal(kPaletteRowMoss + 9),
                    pal(kPaletteRowGreen + 7), pal(kPaletteRowEarth + 10)};
    home.atmosphere = pal(kPaletteRowAzure + 12);
    home.atmosphere_strength = 1.0f;
    home.noise_scale = 6.0f;
    home.light = {0.0f, -1.0f};
    home.light_z = 0.12f;
    home.ambient = 0.04f;
    home.seed = 91;
    home.detail = [](Colour s, float nx, float ny, float nz, float) {
        float cloud = fbm3(nx * 14, ny * 30, nz * 14, 5, 93);
        return mix(s, pal(0x0E), smoothstep(0.55f, 0.72f, cloud) * 0.85f);
    };
    // The sun just over the limb: a wide dawn glow behind the world, the disc on its rim.
    draw_glow(c, 320, 330, 560, pal(kPaletteRowGold + 8), 0.5f, 2.4f, 0.3f);
    draw_glow(c, 320, 326, 180, pal(kPaletteRowMolten + 12), 0.7f, 2.0f);
    // The planet covers the lower half of the two glows before it; the two after it spill over the
    // rim, which makes the sun seem to sit on the edge.
    draw_planet(c, pcx, pcy, pr, home);
    draw_glow(c, 320, 328, 120, pal(0x0E), 0.7f, 2.2f, 0.45f);
    draw_glow(c, 320, 326, 34, pal(0x0F), 1.6f, 0.8f);
    for (int x = 0; x < c.width(); ++x) { // lens streak
        // t falls from 1 at the sun to 0 at the left edge and is squared below, so the streak
        // fades fast: a quarter of its strength is left halfway out.
        float t = 1 - std::fabs(float(x) - 320) / 320;
        for (int dy = -1; dy <= 1; ++dy)
            c.add(x, 326 + dy, pal(kPaletteRowYellow + 14) * (t * t * (dy ? 0.25f : 0.6f)));
    }
    // The fleet heads home: ships in formation, lit from below.
    ShipLook look;
    look.hull_light = 0.45f;
    // The first entry is the nearest ship. Sizes shrink by a fifth per entry, from 0.6 down to
    // about 0.25, and the loop's start index must match the length of this list.
    const Point fleet[] = {{210, 236}, {130, 206}, {286, 196}, {64, 180}, {350, 170}};
    for (int i = 4; i >= 0; --i) // far to near
        draw_ship(c, fleet[i], 0.6f * std::pow(0.8f, float(i)), -0.12f, look);
    TextStyle cap;
    cap.top = pal(kPaletteRowGrey + 15);
    cap.bottom = pal(kPaletteRowAzure + 11);
    cap.outline = 2;
    cap.outline_colour = pal(kPaletteRowBlue + 2);
    cap.glow = 0.7f;
    cap.glow_colour = pal(kPaletteRowAzure + 8);
    cap.glow_radius = 6;
    cap.shadow = 3;
    cap.shadow_colour = {0, 0, 0};
    TextMask line1 = render_text(display_face(40), "THE GALAXY IS FREE", 4);
    draw_text_centred(c, line1, 34, cap);
    TextStyle sub;
    sub.top = pal(kPaletteRowGrey + 15);
    sub.bottom = pal(kPaletteRowGrey + 12);
    sub.shadow = 2;
    sub.shadow_colour = {0, 0, 0};
    TextMask line2 = render_text(display_face(16), "Peace returns to the worlds of the Rim.", 0);
    draw_text_centred(c, line2, 34 + line1.height + 16, sub);
    return c.quantise();
}

const std::vector<PictureSpec>& full_screen_pictures() {
    static const std::vector<PictureSpec> list = {
        {"PACS\\GAMEIN.PAC", draw_title_picture},
        {"PACS\\GAMELOSE.PAC", draw_defeat_picture},
        {"PACS\\VIC1.PAC", draw_victory_picture},
        {"PACS\\VIC2.PAC", draw_peace_picture},
    };
    return list;
}

void forge_pictures(const Output& out) {
    for (const PictureSpec& p : full_screen_pictures()) {
        // The scene must return at least width times height indices, as the encoder gets a bare
        // pointer and no length.
        std::vector<uint8_t> pixels = p.draw();
        out.write(p.dos_path, iff_picture(pixels.data(), kPictureWidth, kPictureHeight));
    }
}

} // namespace forge

// The combat cockpit, its icons in the main icon bank, the turning ship sprites and the
// explosion and shield-flare animations.
#include "tools/forge/pack_pix.h"
#include "tools/forge/ship_models.h"

namespace forge {

namespace {

// A full turn in radians; kTau * i / n places n rays at even steps round a circle.
constexpr float kTau = 6.2831853f;

// The row each device is drawn in: its colour on every screen.
constexpr int kDeviceRows[18] = {
    kPaletteRowDim,   kPaletteRowCyan,   kPaletteRowYellow, kPaletteRowGold,   kPaletteRowAzure,
    kPaletteRowGreen, kPaletteRowMolten, kPaletteRowPurple, kPaletteRowGreen,  kPaletteRowRed,
    kPaletteRowBlue,  kPaletteRowCyan,   kPaletteRowSteel,  kPaletteRowMolten, kPaletteRowMolten,
    kPaletteRowAzure, kPaletteRowGold,   kPaletteRowGreen};

// Holds a unit-square point as well as a pixel point: device_symbol() writes its shapes in the
// first and turns them into the second before filling.
struct P {
    float x, y;
};

// Fills a polygon by the even-odd rule at pixel centres.
void fill_polygon(Pix& s, const std::vector<P>& pts, uint8_t colour) {
    // Fewer than three corners enclose no area, and the return also keeps the reads of pts[0]
    // below off an empty list.
    if (pts.size() < 3) return;
    float y0 = pts[0].y, y1 = pts[0].y;
    for (const P& p : pts) {
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // The last row may lie wholly below the shape; its centre then crosses no edge, xs stays empty
    // and nothing is painted.
    for (int y = int(std::floor(y0)); y <= int(std::ceil(y1)); ++y) {
        const float cy = float(y) + 0.5f;
        std::vector<float> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            const P a = pts[i], b = pts[(i + 1) % pts.size()];
            // An edge counts when exactly one of its ends is at or above the row's centre. A
            // corner right on cy thus falls to the same side for both its edges, which keeps the
            // number of crossings even. A level edge is skipped, so b.y - a.y below is never 0.
            if ((a.y <= cy) == (b.y <= cy)) continue;
            xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Crossings are used in pairs, in and out, which is why they are sorted first. A pixel is
        // painted when its centre lies in the span: crossings 2.3 and 5.7 give ceil(1.8) = 2 to
        // floor(5.2) = 5, centres 2.5 to 5.5.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::ceil(xs[i] - 0.5f)); x <= int(std::floor(xs[i + 1] - 0.5f)); ++x)
                s.set(x, y, colour);
    }
}

// Builds a rectangle by stepping half the width to either side of the line and fills it as a
// polygon, so the ends are cut square at the two points. The floor of 0.001 keeps the division
// defined; a line of no length collapses to a single point and paints nothing.
void thick_line(Pix& s, float x0, float y0, float x1, float y1, float width, uint8_t colour) {
    const float dx = x1 - x0, dy = y1 - y0, len = std::max(0.001f, std::hypot(dx, dy));
    const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    fill_polygon(s,
                 {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}},
                 colour);
}

void ring(Pix& s, float cx, float cy, float r0, float r1, uint8_t colour) {
    for (int y = int(cy - r1) - 1; y <= int(cy + r1) + 1; ++y)
        for (int x = int(cx - r1) - 1; x <= int(cx + r1) + 1; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            if (d >= r0 && d <= r1) s.set(x, y, colour);
        }
}

// An inner radius of 0 takes the centre in too, as ring() tests d >= r0.
void solid_disc(Pix& s, float cx, float cy, float r, uint8_t colour) {
    ring(s, cx, cy, 0, r, colour);
}

// A device's pictogram in the square (x, y, size): the same shape at every size.
void device_symbol(Pix& s, int device, float x, float y, float size) {
    // The table is indexed before the switch and without a check, so device must be 0 to 17, even
    // though the switch has a default.
    const int row = kDeviceRows[device];
    // A row occupies the high bits of a colour and the shade its low four, so OR joins them: shade
    // 14 for highlights, 10 for the body, 6 for shadow.
    const uint8_t hi = uint8_t(row | 14), mid = uint8_t(row | 10), lo = uint8_t(row | 6);
    // Shapes below are written in a unit square with v pointing down. With x = 4 and size = 40, u
    // = 0.5 lands at 4 + 0.5 * 40 = 24.
    auto at = [&](float u, float v) { return P{x + u * size, y + v * size}; };
    // The points come in by value, so they can be turned into pixels in place.
    auto poly = [&](std::vector<P> uv, uint8_t c) {
        for (P& p : uv) p = at(p.x, p.y);
        fill_polygon(s, uv, c);
    };
    // The width is a share of the size as well, which keeps strokes in proportion: 0.09 is 3.6
    // pixels at size 40 and 1.71 at size 19.
    auto line = [&](float u0, float v0, float u1, float v1, float w, uint8_t c) {
        thick_line(s, x + u0 * size, y + v0 * size, x + u1 * size, y + v1 * size, w * size, c);
    };
    auto disc = [&](float u, float v, float r, uint8_t c) {
        solid_disc(s, x + u * size, y + v * size, r * size, c);
    };
    auto circle = [&](float u, float v, float r0, float r1, uint8_t c) {
        ring(s, x + u * size, y + v * size, r0 * size, r1 * size, c);
    };
    // Later shapes cover earlier ones, so the order of calls within a case matters; colour 0 is
    // used to cut pieces out of what is already drawn.
    switch (device) {
    case 0: // Cloaker: a ship fading into dots
        poly({{0.15f, 0.8f}, {0.5f, 0.15f}, {0.55f, 0.8f}}, mid);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) disc(0.62f + 0.11f * i, 0.3f + 0.22f * j, 0.04f, hi);
        break;
    case 1: // Demat: a shield that dissolves downward
        poly({{0.2f, 0.15f}, {0.8f, 0.15f}, {0.8f, 0.5f}, {0.5f, 0.7f}, {0.2f, 0.5f}}, mid);
        // Every second speck sits 0.04 higher, at v = 0.78 instead of 0.82, to break up the row.
        for (int i = 0; i < 4; ++i) disc(0.26f + 0.16f * i, 0.82f - 0.04f * (i % 2), 0.05f, hi);
        break;
    case 2: // De-Cloaker: an eye
        poly({{0.08f, 0.5f}, {0.5f, 0.22f}, {0.92f, 0.5f}, {0.5f, 0.78f}}, lo);
        disc(0.5f, 0.5f, 0.2f, hi);
        disc(0.5f, 0.5f, 0.09f, uint8_t(row | 2));
        break;
    case 3: // Turbo: a double chevron
        // The second chevron is the first moved 0.3 to the right: its notch at u = 0.67 stays
        // clear of the first one's tip at 0.62, leaving an even gap of 0.05.
        for (int i = 0; i < 2; ++i) {
            const float o = 0.3f * float(i);
            poly({{0.1f + o, 0.2f},
                  {0.35f + o, 0.2f},
                  {0.62f + o, 0.5f},
                  {0.35f + o, 0.8f},
                  {0.1f + o, 0.8f},
                  {0.37f + o, 0.5f}},
                 i == 0 ? mid : hi);
        }
        break;
    case 4: // Shield Flare: a starburst
        for (int i = 0; i < 8; ++i) {
            const float a = kTau * float(i) / 8;
            line(0.5f, 0.5f, 0.5f + 0.45f * std::cos(a), 0.5f + 0.45f * std::sin(a), 0.09f, mid);
        }
        // Drawn after the rays to cover the point where they meet.
        disc(0.5f, 0.5f, 0.2f, hi);
        break;
    case 5: // Divertor: an arrow turned back
        circle(0.5f, 0.45f, 0.18f, 0.3f, mid);
        poly({{0.0f, 0.55f}, {0.45f, 0.55f}, {0.22f, 0.9f}}, hi);
        // A strip of colour 0 breaks the ring on its right side. It begins at u = 0.45, where the
        // arrow head ends, so the head stays whole.
        poly({{0.45f, 0.45f}, {1.0f, 0.45f}, {1.0f, 0.56f}, {0.45f, 0.56f}}, 0);
        break;
    case 6: // Exploder: a jagged burst
    {
        std::vector<P> star;
        // Sixteen corners at alternating radii, 0.46 for even i and 0.2 for odd, make a star of
        // eight points.
        for (int i = 0; i < 16; ++i) {
            const float a = kTau * float(i) / 16, r = i % 2 ? 0.2f : 0.46f;
            star.push_back({0.5f + r * std::cos(a), 0.5f + r * std::sin(a)});
        }
        poly(star, mid);
        disc(0.5f, 0.5f, 0.14f, hi);
        break;
    }
    case 7: // Imposter: a mask
        poly({{0.1f, 0.3f}, {0.9f, 0.3f}, {0.82f, 0.62f}, {0.5f, 0.55f}, {0.18f, 0.62f}}, mid);
        disc(0.32f, 0.43f, 0.08f, 0);
        disc(0.68f, 0.43f, 0.08f, 0);
        line(0.5f, 0.58f, 0.5f, 0.85f, 0.06f, lo);
        break;
    case 8: // Hacker: a key
        circle(0.3f, 0.5f, 0.08f, 0.22f, hi);
        line(0.5f, 0.5f, 0.92f, 0.5f, 0.1f, mid);
        line(0.78f, 0.5f, 0.78f, 0.68f, 0.08f, mid);
        line(0.9f, 0.5f, 0.9f, 0.64f, 0.08f, mid);
        break;
    case 9: // Jammer: a zigzag wave
        for (int i = 0; i < 2; ++i) {
            const float v = 0.35f + 0.3f * float(i);
            // Even strokes run down and odd ones up, each starting where the one before ended: for
            // the upper wave v goes 0.25, 0.45, 0.25, 0.45, 0.25.
            for (int k = 0; k < 4; ++k)
                line(0.1f + 0.2f * float(k), v + (k % 2 ? 0.1f : -0.1f), 0.3f + 0.2f * float(k),
                     v + (k % 2 ? -0.1f : 0.1f), 0.08f, i == 0 ? hi : mid);
        }
        break;
    case 10: // Shields: a shield
        poly({{0.18f, 0.12f}, {0.82f, 0.12f}, {0.82f, 0.5f}, {0.5f, 0.9f}, {0.18f, 0.5f}}, mid);
        poly({{0.28f, 0.22f}, {0.5f, 0.22f}, {0.5f, 0.72f}, {0.28f, 0.48f}}, hi);
        break;
    case 11: // Scanner: arcs sent up and right from a dish
        // The arcs are tested pixel by pixel because the loops cut them to the symbol's own
        // square; whole circles about (0.15, 0.85) would run out of it on the left and below. The
        // three bands are 0.22 to 0.32, 0.46 to 0.56 and 0.70 to 0.80.
        for (int py = int(y); py < int(y + size); ++py)
            for (int px = int(x); px < int(x + size); ++px) {
                const float u = (float(px) + 0.5f - x) / size, v = (float(py) + 0.5f - y) / size;
                const float d = std::hypot(u - 0.15f, v - 0.85f);
                for (int k = 0; k < 3; ++k)
                    if (d > 0.22f + 0.24f * float(k) && d < 0.32f + 0.24f * float(k))
                        s.set(px, py, k == 0 ? hi : mid);
            }
        disc(0.15f, 0.85f, 0.13f, hi);
        break;
    case 12: // Computer: a chip
        // The pins are lines right across the square. The body drawn over them afterwards hides
        // the middle and leaves only the stubs outside 0.22 to 0.78.
        for (int i = 0; i < 4; ++i) {
            const float o = 0.24f + 0.17f * float(i);
            line(o, 0.08f, o, 0.92f, 0.06f, lo);
            line(0.08f, o, 0.92f, o, 0.06f, lo);
        }
        poly({{0.22f, 0.22f}, {0.78f, 0.22f}, {0.78f, 0.78f}, {0.22f, 0.78f}}, mid);
        poly({{0.35f, 0.35f}, {0.65f, 0.35f}, {0.65f, 0.65f}, {0.35f, 0.65f}}, hi);
        break;
    case 13: // Reactor: a glowing core in its ring
        circle(0.5f, 0.5f, 0.32f, 0.45f, mid);
        disc(0.5f, 0.5f, 0.22f, hi);
        for (int i = 0; i < 4; ++i) {
            // The extra 0.4 radian turns the four spokes off the horizontal and vertical.
            const float a = kTau * float(i) / 4 + 0.4f;
            line(0.5f + 0.22f * std::cos(a), 0.5f + 0.22f * std::sin(a), 0.5f + 0.45f * std::cos(a),
                 0.5f + 0.45f * std::sin(a), 0.07f, lo);
        }
        break;
    case 14: // Lasers: a beam from an emitter
        line(0.12f, 0.88f, 0.88f, 0.12f, 0.09f, hi);
        disc(0.18f, 0.82f, 0.13f, mid);
        disc(0.86f, 0.14f, 0.08f, uint8_t(row | 15));
        break;
    case 15: // Magna Pulse: an orb in a ring
        circle(0.5f, 0.5f, 0.36f, 0.46f, mid);
        disc(0.5f, 0.5f, 0.25f, hi);
        break;
    case 16: // Missiles: a rocket
        poly({{0.5f, 0.05f}, {0.64f, 0.3f}, {0.64f, 0.72f}, {0.36f, 0.72f}, {0.36f, 0.3f}}, hi);
        poly({{0.36f, 0.55f}, {0.2f, 0.85f}, {0.36f, 0.78f}}, mid);
        poly({{0.64f, 0.55f}, {0.8f, 0.85f}, {0.64f, 0.78f}}, mid);
        // The flame has a fixed molten colour, whatever row the device uses.
        poly({{0.42f, 0.74f}, {0.58f, 0.74f}, {0.5f, 0.97f}}, uint8_t(kPaletteRowMolten | 13));
        break;
    default: // Disruptors: a forked bolt
        poly({{0.55f, 0.05f},
              {0.2f, 0.55f},
              {0.45f, 0.55f},
              {0.32f, 0.95f},
              {0.82f, 0.4f},
              {0.55f, 0.4f},
              {0.72f, 0.05f}},
             hi);
        break;
    }
}

// Look 0 is red, 1 is gold and anything else grey with duller lettering; combat_icon() passes 0 to
// 2 for icons 45 to 47.
IndexedImage fire_face(int look) {
    Pix s(52, 24);
    const int row = look == 0 ? kPaletteRowRed : look == 1 ? kPaletteRowGold : kPaletteRowGrey;
    s.bevel(0, 0, 52, 24, row, look == 2 ? 3 : 6);
    label(s, {0, 51, 0, 23}, "FIRE", 13, uint8_t(row | (look == 2 ? 8 : 15)), row | 1);
    return s.image();
}

// Two arms of 14 pixels start from the same corner pixel, (0, 23) for the bottom one and (0, 0)
// for the top one. Both are left-hand corners.
IndexedImage view_corner(bool bottom) {
    Pix s(24, 24);
    const uint8_t c = kPaletteRowAzure | 9;
    for (int i = 0; i < 14; ++i) {
        s.set(i, bottom ? 23 : 0, c);
        s.set(0, bottom ? 23 - i : i, c);
    }
    return s.image();
}

IndexedImage hover_hint() {
    Pix s(240, 18);
    label(s, {0, 239, 0, 17}, "Point at a device for its state", 11, kPaletteRowGreen | 9);
    return s.image();
}

// Its 143 x 71 pixels match the gauge well that draw_combat_screen() sinks at (472, 318); change
// the two together.
IndexedImage gauge_background() {
    Pix s(143, 71);
    s.fill(0, 0, 143, 71, kPaletteRowDim | 1);
    for (int x = 0; x < 143; x += 12) s.line(x, 0, x, 70, kPaletteRowDim | 3);
    for (int y = 5; y < 71; y += 10) s.line(0, y, 142, y, kPaletteRowDim | 3);
    // Row 35 is the middle of the 71 rows and also one of the grid lines (5, 15, 25, 35), so the
    // brighter line has to come after the grid.
    s.line(0, 35, 142, 35, kPaletteRowDim | 6);
    label(s, {2, 60, 1, 10}, "RANGE", 8, kPaletteRowGreen | 8);
    return s.image();
}

// A big device picture (93 + device); three of them carry the controls of their page.
IndexedImage device_picture(int device) {
    if (device == 3) { // Turbo: five level boxes below its symbol
        Pix s(88, 48);
        device_symbol(s, 3, 30, 1, 28);
        for (int i = 0; i < 5; ++i) {
            s.fill(7 + 16 * i, 31, 13, 14, kPaletteRowGreen | 4);
            // A Rect is x0, x1, y0, y1 with both ends included, while fill() takes a width and a
            // height: 7 to 19 is the same 13 columns as the box above.
            label(s, {7 + 16 * i, 19 + 16 * i, 31, 44}, i == 4 ? "5+" : std::to_string(i + 1), 8,
                  kPaletteRowGreen | 13);
        }
        return s.image();
    }
    if (device == 4) { // Shield Flare: the four power boxes
        Pix s(72, 48);
        device_symbol(s, 4, 0, 0, 19);
        const char* powers[4] = {"25%", "50%", "75%", "ALL"};
        for (int p = 0; p < 4; ++p) {
            // Bit 0 of p picks the column and p / 2 the row: box 3 (ALL) is at 20 + 27 = 47, 14 +
            // 15 = 29.
            const int bx = 20 + 27 * (p & 1), by = 14 + 15 * (p / 2);
            s.fill(bx, by, 24, 13, kPaletteRowGreen | 4);
            label(s, {bx, bx + 23, by, by + 12}, powers[p], 8, kPaletteRowGreen | 14);
        }
        label(s, {20, 70, 1, 12}, "POWER", 8, kPaletteRowAzure | 11);
        return s.image();
    }
    if (device == 7) { // Imposter: a frame with the two arrows that step the disguise
        Pix s(88, 48);
        for (int x = 0; x < 88; ++x) {
            s.set(x, 0, kPaletteRowPurple | 8);
            s.set(x, 47, kPaletteRowPurple | 8);
        }
        fill_polygon(s, {{19, 8}, {19, 24}, {4, 16}}, kPaletteRowPurple | 14);
        // The tip at x = 88 is one past the last column, but filling goes by pixel centres: on row
        // 15 the span is 72 to 87, so the last pixel painted is 86.
        fill_polygon(s, {{72, 8}, {72, 24}, {88, 16}}, kPaletteRowPurple | 14);
        return s.image();
    }
    Pix s(48, 48);
    s.bevel(0, 0, 48, 48, kPaletteRowSteel, 2);
    device_symbol(s, device, 4, 4, 40);
    return s.image();
}

// The frames of the combat animations: the missile's explosion and the shield flare.
std::vector<uint8_t> explosion_frame(int f, int size) {
    // Expects f from 0 to 19, so t runs from 0 to 1. The radius starts at a quarter of c and is
    // full once t * 1.6 reaches 1, from frame 12 on; the later frames only burn out.
    Pix s(size, size);
    const float c = float(size) / 2, t = float(f) / 19.0f;
    const float r = c * (0.25f + 0.75f * std::min(1.0f, t * 1.6f));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) / r;
            // Sampling further down the noise on each frame moves the pattern up by 0.7 * 5 = 3.5
            // pixels a frame, so the flames seem to rise instead of flickering at random.
            const float grain = fbm2(float(x) / 5, float(y) / 5 + float(f) * 0.7f, 2, 91);
            // The bar rises from 0.25 to 0.8 over the animation. At the rim (d = 1) a pixel needs
            // grain of about 0.42 in the first frame and 1.33 in the last, so the ball crumbles
            // from the outside in.
            if (d > 1 || grain * 0.6f + (1 - d) < 0.25f + t * 0.55f) continue;
            // With grain 0.5 the centre has heat 1.1 in the first frame and 0.3 in the last, so
            // even the core ends below 0.35 in rust colours. The min() is needed as heat + 0.45
            // can pass 1.
            const float heat = (1 - d) * (1 - t * 0.8f) + grain * 0.2f;
            s.set(x, y,
                  heat > 0.35f ? shade_of(kPaletteRowMolten, std::min(1.0f, heat + 0.45f))
                               : shade_of(kPaletteRowRust, heat * 2 + 0.2f));
        }
    return s.p;
}

// The ring widens from 0.3 to 0.98 of the half size while thinning from 7 pixels to 3. At size 72
// the radius goes from 10.8 to 35.28, just inside the edge at 36.
std::vector<uint8_t> flare_frame(int f, int size) {
    Pix s(size, size);
    const float c = float(size) / 2, t = float(f) / 19.0f;
    const float r = c * (0.3f + 0.68f * t), width = 3 + 4 * (1 - t);
    ring(s, c, c, r - width, r, shade_of(kPaletteRowAzure, 1 - 0.6f * t));
    for (int i = 0; i < 12; ++i) {
        // Adding t turns the twelve spikes by one radian in all over the twenty frames.
        const float a = kTau * float(i) / 12 + t;
        thick_line(s, c + (r - width) * std::cos(a), c + (r - width) * std::sin(a),
                   c + (r + 3) * std::cos(a), c + (r + 3) * std::sin(a), 1.5f,
                   shade_of(kPaletteRowCyan, 1 - 0.5f * t));
    }
    return s.p;
}

// The four single types must be tested first: 12 & 3 is 0 and would otherwise get 40. Types 0 to
// 11 are three groups of four classes, so type 5 is class 1 and 48 pixels wide.
int turnies_size(int type) {
    if (type == 12) return 72;
    if (type == 13) return 52;
    if (type == 14) return 20;
    if (type == 15) return 22;
    static const int by_class[4] = {40, 48, 60, 64};
    return by_class[type & 3];
}

} // namespace

// Paints the fixed background and returns its bare pixels. sunk() and bevel() take a corner with
// width and height, label() a Rect of inclusive edges, so the 19 rows of the shields well are "27,
// 48, 19" for one and "27, 45" for the other.
std::vector<uint8_t> draw_combat_screen() {
    Pix s = panel_ground(41, kPaletteRowSteel);
    const uint8_t caption = kPaletteRowGreen | 12, edge = kPaletteRowGrey | 1;
    // The space view and the running-time gauges below it.
    sunk(s, 16, 12, 432, 332);
    sunk(s, 16, 352, 420, 40);
    label(s, {16, 435, 393, 402}, "DEVICES RUNNING", 8, kPaletteRowSteel | 11);
    // Leave for flight, electronic warfare.
    draw_buttons(s, {{24, 79, 404, 463}, {88, 143, 404, 463}}, kPaletteRowRust);
    label(s, {24, 79, 410, 440}, "FLIGHT", 11, kPaletteRowYellow | 14, edge);
    label(s, {24, 79, 440, 458}, "key P", 9, kPaletteRowYellow | 10, edge);
    label(s, {88, 143, 410, 440}, "E-WAR", 11, kPaletteRowYellow | 14, edge);
    label(s, {88, 143, 440, 458}, "key S", 9, kPaletteRowYellow | 10, edge);
    // The device panel.
    sunk(s, 160, 406, 272, 55);
    // The player's shields.
    label(s, {466, 560, 27, 45}, "SHIELDS", 12, caption, edge);
    sunk(s, 564, 27, 48, 19);
    // The power sliders, their percentages and the throttle lever.
    s.bevel(456, 56, 184, 82, kPaletteRowSteel, 5);
    label(s, {486, 639, 58, 72}, "POWER", 10, caption, edge);
    const char* shares[3] = {"WPN", "SHD", "DEV"};
    for (int i = 0; i < 3; ++i) {
        sunk(s, 520, 82 + 18 * i, 60, 7);
        sunk(s, 584, 82 + 18 * i, 28, 7);
        // The caption's 13 rows, 79 to 91, share their middle row 85 with the 7-row slider at 82
        // to 88.
        label(s, {486, 518, 79 + 18 * i, 91 + 18 * i}, shares[i], 9, caption, edge);
    }
    // The lever is the throttle too: up stops, down is full thrust.
    sunk(s, 464, 79, 16, 50);
    label(s, {458, 486, 64, 76}, "THR", 8, caption, edge);
    // The weapon panel and the fire row.
    sunk(s, 472, 142, 144, 43);
    s.bevel(474, 191, 42, 26, kPaletteRowSteel, 6);
    s.bevel(572, 191, 44, 26, kPaletteRowSteel, 6);
    s.bevel(516, 187, 56, 30, kPaletteRowSteel, 4);
    label(s, {474, 515, 191, 197}, "AUTO", 7, kPaletteRowSteel | 15);
    label(s, {572, 615, 191, 197}, "SINGLE", 7, kPaletteRowSteel | 15);
    // The charge bars (blue until charged) and the two fire lamps (red, dark when off).
    s.fill(479, 198, 39, 9, kPaletteRowBlue | 5);
    s.fill(569, 198, 39, 9, kPaletteRowBlue | 5);
    s.fill(488, 210, 15, 5, kPaletteRowRed | 4);
    s.fill(581, 210, 23, 5, kPaletteRowRed | 4);
    // The throttle and the speed.
    label(s, {456, 506, 224, 239}, "THRUST", 8, caption, edge);
    sunk(s, 508, 228, 75, 8);
    sunk(s, 590, 228, 28, 7);
    label(s, {619, 639, 224, 239}, "kps", 7, caption);
    // The hold-distance and evasive switches: molten lamps with green captions.
    const struct {
        int y;
        const char* text;
    } switches[2] = {{244, "HOLD RANGE"}, {268, "EVASIVE"}};
    // The height and the lamp's place hang on the literal 244, so moving the first switch in the
    // table also means changing both tests; otherwise it takes the second one's layout.
    for (const auto& sw : switches) {
        s.bevel(464, sw.y, 161, sw.y == 244 ? 22 : 23, kPaletteRowSteel, 6);
        const int lamp_y = sw.y == 244 ? 249 : 272;
        s.fill(473, lamp_y, 141, 15, kPaletteRowMolten | 2);
        for (int x = 473; x < 614; ++x) {
            s.set(x, lamp_y, kPaletteRowMolten | 4);
            s.set(x, lamp_y + 14, kPaletteRowMolten | 1);
        }
        label(s, {502, 584, lamp_y, lamp_y + 14}, sw.text, 10, kPaletteRowGreen | 9);
    }
    // The target's name, its gauge and readouts.
    sunk(s, 472, 298, 145, 12);
    sunk(s, 472, 318, 143, 71);
    sunk(s, 472, 397, 144, 64);
    const struct {
        int y;
        const char* text;
    } readouts[4] = {{399, "SHLD"}, {417, "WPN"}, {435, "RANGE"}, {448, "SPEED"}};
    for (const auto& r : readouts) label(s, {472, 526, r.y, r.y + 10}, r.text, 8, caption);
    return s.p;
}

// Draws the icons this screen contributes and returns false for other numbers, in which case *out
// is left as it was.
bool combat_icon(int i, IndexedImage* out) {
    // 10..19 mark running devices 0..9 (over the view, on the warfare screen, 18 and 19 on the
    // panel's cells): the warfare family's marks, before any 40-pixel icon of devices 10..17.
    if (i >= 10 && i < 20) {
        // 16 x 16 is the starting size; device_icon_size() gets the chance to change it before the
        // picture is made.
        int w = 16, h = 16;
        device_icon_size(i, &w, &h);
        Pix s(w, h);
        if (!draw_device_icon(i, s)) return false;
        *out = s.image();
        return true;
    }
    if (i == 43)
        *out = hover_hint();
    else if (i >= 45 && i <= 47)
        *out = fire_face(i - 45);
    else if (i == 64 || i == 65)
        *out = view_corner(i == 64);
    else if (i == 96 || i == 97 || i == 100)
        *out = device_picture(i -
                              93); // the pages that carry the Turbo's, flare's, disguise's controls
    else if (i == 148)
        *out = gauge_background();
    else
        return false;
    return true;
}

// One entry per ship type, in type order, each with 64 frames in heading order, so the entry's
// index is the type. The size from turnies_size() must go to both the renderer and
// make_lif_sprite().
Bytes make_turnies_archive() {
    std::vector<Bytes> entries;
    for (int type = 0; type < 16; ++type) {
        const int size = turnies_size(type);
        std::vector<std::vector<uint8_t>> frames;
        for (int heading = 0; heading < 64; ++heading) {
            const ShipSprite sprite = type < 14    ? render_ship_heading(type, heading, size)
                                      : type == 14 ? render_magna_pulse(heading, size)
                                                   : render_missile_heading(heading, size);
            frames.push_back(sprite.pixels);
        }
        entries.push_back(make_lif_sprite(size, size, frames));
    }
    return make_sprite_archive(entries);
}

// Entry 0 is the explosion and entry 1 the flare. The twenty frames belong with the division by 19
// in the two frame functions, which brings the last frame to t = 1.
Bytes make_uplifts_archive() {
    std::vector<Bytes> entries;
    std::vector<std::vector<uint8_t>> explosion, flare;
    for (int f = 0; f < 20; ++f) {
        explosion.push_back(explosion_frame(f, 48));
        flare.push_back(flare_frame(f, 72));
    }
    entries.push_back(make_lif_sprite(48, 48, explosion));
    entries.push_back(make_lif_sprite(72, 72, flare));
    return make_sprite_archive(entries);
}

} // namespace forge

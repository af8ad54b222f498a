// The in-system flight screen, its icons, and the planet and ship pictures.
#include "tools/forge/screens_flight.h"

#include <array>

#include "tools/forge/pack_pix.h"

namespace forge {

namespace {

using Pts = std::vector<std::pair<float, float>>;

// Fills a polygon, sampling at pixel centres (even-odd).
void fill_poly(Pix& s, const Pts& p, uint8_t c) {
    // The starting values also deal with an empty list: top stays far below bottom on the screen,
    // so the row loop never runs.
    float top = 1e9f, bottom = -1e9f;
    for (const auto& q : p) top = std::min(top, q.second), bottom = std::max(bottom, q.second);
    for (int y = int(std::floor(top)); y <= int(std::ceil(bottom)); ++y) {
        const float cy = float(y) + 0.5f;
        std::vector<float> xs;
        for (size_t i = 0; i < p.size(); ++i) {
            const auto& a = p[i];
            const auto& b = p[(i + 1) % p.size()];
            // Skips edges that don't cross the row's centre, level ones among them, which keeps
            // the division below from meeting 0.
            if ((a.second <= cy) == (b.second <= cy)) continue;
            xs.push_back(a.first + (cy - a.second) * (b.first - a.first) / (b.second - a.second));
        }
        std::sort(xs.begin(), xs.end());
        // Paints between each pair of sorted crossings. For the triangle (17, 8), (5, 16), (17,
        // 24), row 15 has its centre at 15.5 and crossings 5.75 and 17, so pixels ceil(5.25) = 6
        // to floor(16.5) = 16 are set.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::ceil(xs[i] - 0.5f)); x <= int(std::floor(xs[i + 1] - 0.5f)); ++x)
                s.set(x, y, c);
    }
}

// A ring of thickness t around (cx, cy); squash < 1 flattens it.
void ring(Pix& s, float cx, float cy, float r, float t, uint8_t c, float squash = 1.0f) {
    // r is the middle of the band and t its whole thickness. Squash shrinks the height only, so r
    // = 10 with 0.5 reaches 5 up and down, and the band gets thinner there in the same proportion.
    // The box is sized for r + t, so squash must not exceed 1.
    for (int y = int(cy - r - t); y <= int(cy + r + t); ++y)
        for (int x = int(cx - r - t); x <= int(cx + r + t); ++x) {
            const float dx = float(x) + 0.5f - cx, dy = (float(y) + 0.5f - cy) / squash;
            if (std::abs(std::sqrt(dx * dx + dy * dy) - r) <= t / 2) s.set(x, y, c);
        }
}

// A line `w` pixels wide.
void stroke(Pix& s, float x0, float y0, float x1, float y1, uint8_t c, float w = 2.0f) {
    // Stamps a square brush along the line, two steps for each pixel of the longer axis, so no
    // gaps appear. n is at least 1, so a stroke of no length still leaves one dot; the glyphs
    // below use that to draw curves point by point.
    const float len = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    const int n = std::max(1, int(len * 2));
    for (int i = 0; i <= n; ++i) {
        const float x = x0 + (x1 - x0) * float(i) / float(n),
                    y = y0 + (y1 - y0) * float(i) / float(n);
        // The brush is int(w) pixels wide: 2.4 paints 2, and a width under 1 would paint nothing.
        // It is centred on the point, so at x = 10 and w = 2 the first column is int(9.5) = 9 and
        // the pair is 9 and 10.
        for (int dy = 0; dy < int(w); ++dy)
            for (int dx = 0; dx < int(w); ++dx)
                s.set(int(x - w / 2 + 0.5f) + dx, int(y - w / 2 + 0.5f) + dy, c);
    }
}

// Compares squares, so no root is needed; a pixel counts when its centre is within r, the rim
// included.
void filled_disc(Pix& s, float cx, float cy, float r, uint8_t c) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) s.set(x, y, c);
        }
}

// The colour of each device's symbol.
constexpr int kDeviceRows[18] = {
    kPaletteRowPurple, kPaletteRowAzure, kPaletteRowYellow, kPaletteRowGold,   kPaletteRowMolten,
    kPaletteRowGreen,  kPaletteRowRed,   kPaletteRowTan,    kPaletteRowCyan,   kPaletteRowRust,
    kPaletteRowBlue,   kPaletteRowGreen, kPaletteRowCyan,   kPaletteRowYellow, kPaletteRowMolten,
    kPaletteRowAzure,  kPaletteRowGold,  kPaletteRowPurple};
// Names of at most five letters, since device_icon() fits them at size 7 into 38 columns.
const char* const kDeviceShort[18] = {"CLOAK", "DEMAT", "DECLK", "TURBO", "FLARE", "DIVRT",
                                      "EXPLD", "IMPST", "HACK",  "JAM",   "SHLD",  "SCAN",
                                      "COMP",  "REACT", "LASER", "MAGNA", "MISSL", "DISRP"};
// Only devices 0 to 9 have an entry, so device_page() must test d < 10 before it reads this. The
// text is broken at its first space, leaving "seizes" over "a device".
const char* const kDeviceUse[10] = {
    "hides the ship", "absorbs hits", "shows cloaked", "faster flight",   "burns nearby",
    "turns missiles", "shoots shots", "false colours", "seizes a device", "weakens a device"};

// The device's symbol in the square of side `z` at (x, y).
void device_glyph(Pix& s, int d, float x, float y, float z) {
    // d must be 0 to 17, as the table is read without a check. kDeviceRows here is this file's own
    // table, separate from the one of the same name in screens_combat.cpp: device 0 is purple here
    // and dim there.
    const int row = kDeviceRows[d];
    const uint8_t c = uint8_t(row | 13), dim = uint8_t(row | 8), hot = uint8_t(row | 15);
    // X and Y turn unit-square positions into pixels, v pointing down. Radii and sizes don't pass
    // through them and are multiplied by z directly.
    auto X = [&](float u) { return x + u * z; };
    auto Y = [&](float v) { return y + v * z; };
    // The pen grows with the symbol, 2 pixels at side 24 and 2.5 at 30, and never falls below 1,
    // under which stroke() would paint nothing.
    const float w = std::max(1.0f, z / 12);
    switch (d) {
    case 0: // a ship behind a broken veil
        // 0.5236 radian is 30 degrees. Only even k are drawn, each covering just under 30 degrees,
        // so the circle becomes six arcs with gaps of the same length.
        for (int k = 0; k < 12; k += 2)
            for (float a = 0; a < 0.4f; a += 0.05f) {
                const float t = (float(k) + a * 2.5f) * 0.5236f;
                s.set(int(X(0.5f + 0.4f * std::cos(t))), int(Y(0.5f + 0.4f * std::sin(t))), c);
            }
        fill_poly(
            s,
            {{X(0.72f), Y(0.5f)}, {X(0.32f), Y(0.32f)}, {X(0.4f), Y(0.5f)}, {X(0.32f), Y(0.68f)}},
            dim);
        break;
    case 1: // a shield dissolving into specks
        ring(s, X(0.5f), Y(0.5f), 0.34f * z, w, c);
        // The nine specks step steadily down from v = 0.22 to 0.86 while cycling through three
        // columns, 0.72, 0.79 and 0.86, so they look scattered.
        for (int k = 0; k < 9; ++k)
            s.fill(int(X(0.72f + 0.07f * float(k % 3))), int(Y(0.22f + 0.08f * float(k))), int(w),
                   int(w), hot);
        break;
    case 2: // an open eye
        ring(s, X(0.5f), Y(0.5f), 0.4f * z, w, c, 0.5f);
        filled_disc(s, X(0.5f), Y(0.5f), 0.13f * z, hot);
        break;
    case 3: // two chevrons
        for (float o : {0.0f, 0.28f}) {
            stroke(s, X(0.2f + o), Y(0.22f), X(0.48f + o), Y(0.5f), c, w * 1.6f);
            stroke(s, X(0.48f + o), Y(0.5f), X(0.2f + o), Y(0.78f), c, w * 1.6f);
        }
        break;
    case 4: // a shield throwing out flames
        fill_poly(s,
                  {{X(0.3f), Y(0.3f)},
                   {X(0.7f), Y(0.3f)},
                   {X(0.7f), Y(0.55f)},
                   {X(0.5f), Y(0.8f)},
                   {X(0.3f), Y(0.55f)}},
                  c);
        // The angle is measured from straight up: 0 gives the middle flame, rising from v = 0.26
        // to 0.08, and 0.6 either way gives the leaning ones.
        for (float a : {-0.6f, 0.0f, 0.6f})
            stroke(s, X(0.5f + 0.25f * std::sin(a)), Y(0.28f - 0.02f),
                   X(0.5f + 0.45f * std::sin(a)), Y(0.28f - 0.2f * std::cos(a)), hot, w);
        break;
    case 5: // an arrow turned back
        // Runs over the top from the right end (0.78, 0.42) to the left end (0.22, 0.42) as a
        // string of dots. The sine is subtracted because v points down. The stem then hangs from
        // the right end and the head from the left.
        for (float a = 0; a <= 3.1416f; a += 0.05f)
            stroke(s, X(0.5f + 0.28f * std::cos(a)), Y(0.42f - 0.28f * std::sin(a)),
                   X(0.5f + 0.28f * std::cos(a)), Y(0.42f - 0.28f * std::sin(a)), c, w * 1.4f);
        stroke(s, X(0.78f), Y(0.42f), X(0.78f), Y(0.7f), c, w * 1.4f);
        fill_poly(s, {{X(0.1f), Y(0.45f)}, {X(0.34f), Y(0.45f)}, {X(0.22f), Y(0.72f)}}, hot);
        break;
    case 6: // a burst
        for (int k = 0; k < 8; ++k) {
            const float a = float(k) * 0.7854f;
            stroke(s, X(0.5f), Y(0.5f), X(0.5f + 0.42f * std::cos(a)),
                   Y(0.5f + 0.42f * std::sin(a)), k % 2 ? dim : c, w);
        }
        filled_disc(s, X(0.5f), Y(0.5f), 0.14f * z, hot);
        break;
    case 7: // a mask
        // The squared height is weighted 1.6 above the centre and 0.7 below it, giving a shallow
        // brow and a long chin. The loop's limits, 0.22 and 0.8, lie inside that outline and cut
        // it flat at the top and bottom.
        for (int yy = int(Y(0.22f)); yy <= int(Y(0.8f)); ++yy)
            for (int xx = int(X(0.18f)); xx <= int(X(0.82f)); ++xx) {
                const float u = (float(xx) + 0.5f - X(0.5f)) / (0.32f * z),
                            v = (float(yy) + 0.5f - Y(0.45f)) / (0.36f * z);
                if (u * u + v * v * (v > 0 ? 0.7f : 1.6f) <= 1) s.set(xx, yy, c);
            }
        // Eyes and mouth are cut out with colour 0, so they must follow the face.
        filled_disc(s, X(0.37f), Y(0.42f), 0.07f * z, 0);
        filled_disc(s, X(0.63f), Y(0.42f), 0.07f * z, 0);
        stroke(s, X(0.4f), Y(0.64f), X(0.6f), Y(0.64f), 0, w);
        break;
    case 8: // a key
        ring(s, X(0.3f), Y(0.5f), 0.14f * z, w * 1.5f, c);
        stroke(s, X(0.44f), Y(0.5f), X(0.85f), Y(0.5f), c, w * 1.5f);
        stroke(s, X(0.72f), Y(0.5f), X(0.72f), Y(0.66f), c, w * 1.5f);
        stroke(s, X(0.83f), Y(0.5f), X(0.83f), Y(0.62f), c, w * 1.5f);
        break;
    case 9: // a zigzag through waves
        for (float o : {0.25f, 0.75f}) ring(s, X(0.5f), Y(o), 0.3f * z, w, dim, 0.3f);
        stroke(s, X(0.15f), Y(0.3f), X(0.45f), Y(0.55f), hot, w * 1.5f);
        stroke(s, X(0.45f), Y(0.55f), X(0.55f), Y(0.4f), hot, w * 1.5f);
        stroke(s, X(0.55f), Y(0.4f), X(0.85f), Y(0.7f), hot, w * 1.5f);
        break;
    case 10: // a shield
        fill_poly(s,
                  {{X(0.22f), Y(0.18f)},
                   {X(0.78f), Y(0.18f)},
                   {X(0.78f), Y(0.5f)},
                   {X(0.5f), Y(0.86f)},
                   {X(0.22f), Y(0.5f)}},
                  c);
        stroke(s, X(0.5f), Y(0.24f), X(0.5f), Y(0.76f), hot, w);
        break;
    case 11: // radar arcs
        // Quarter circles from pointing right to pointing up, dotted with strokes of no length. At
        // side 24 the outermost steps are 0.04 * 0.65 * 24, about 0.6 pixel, so the dots run
        // together.
        for (float r : {0.25f, 0.45f, 0.65f})
            for (float a = 0; a <= 1.5708f; a += 0.04f)
                stroke(s, X(0.18f + r * std::cos(a)), Y(0.82f - r * std::sin(a)),
                       X(0.18f + r * std::cos(a)), Y(0.82f - r * std::sin(a)), c, w);
        filled_disc(s, X(0.2f), Y(0.8f), 0.08f * z, hot);
        break;
    case 12: // a chip
        s.fill(int(X(0.28f)), int(Y(0.28f)), int(0.44f * z), int(0.44f * z), c);
        // Unlike a line drawn right across, each pin stops at the body's edge (0.28 or 0.72), so
        // it doesn't matter that the body is already there.
        for (int k = 0; k < 3; ++k) {
            const float p = 0.36f + 0.14f * float(k);
            stroke(s, X(p), Y(0.14f), X(p), Y(0.28f), dim, w);
            stroke(s, X(p), Y(0.72f), X(p), Y(0.86f), dim, w);
            stroke(s, X(0.14f), Y(p), X(0.28f), Y(p), dim, w);
            stroke(s, X(0.72f), Y(p), X(0.86f), Y(p), dim, w);
        }
        break;
    case 13: // an atom
        ring(s, X(0.5f), Y(0.5f), 0.4f * z, w, c, 0.35f);
        // ring() can only flatten a circle from above, so the upright orbit is tested here by
        // hand. The distance is taken in units of the ellipse and multiplied by 0.4 * z to compare
        // it with the pen in pixels.
        for (int yy = int(Y(0.08f)); yy <= int(Y(0.92f)); ++yy)
            for (int xx = int(X(0.08f)); xx <= int(X(0.92f)); ++xx) {
                const float dx = (float(xx) + 0.5f - X(0.5f)) / (0.35f * z),
                            dy = (float(yy) + 0.5f - Y(0.5f)) / (0.4f * z);
                if (std::abs(std::sqrt(dx * dx + dy * dy) - 1) * 0.4f * z <= w / 2)
                    s.set(xx, yy, c);
            }
        filled_disc(s, X(0.5f), Y(0.5f), 0.12f * z, hot);
        break;
    case 14: // an emitter and its beam
        s.fill(int(X(0.1f)), int(Y(0.38f)), int(0.25f * z), int(0.24f * z), dim);
        stroke(s, X(0.35f), Y(0.5f), X(0.92f), Y(0.5f), hot, w * 1.5f);
        break;
    case 15: // pulses
        for (float r : {0.12f, 0.26f, 0.4f}) ring(s, X(0.5f), Y(0.5f), r * z, w, c);
        break;
    case 16: // a missile
        fill_poly(s,
                  {{X(0.9f), Y(0.5f)},
                   {X(0.7f), Y(0.4f)},
                   {X(0.25f), Y(0.4f)},
                   {X(0.25f), Y(0.6f)},
                   {X(0.7f), Y(0.6f)}},
                  c);
        fill_poly(s, {{X(0.35f), Y(0.4f)}, {X(0.2f), Y(0.2f)}, {X(0.15f), Y(0.4f)}}, dim);
        fill_poly(s, {{X(0.35f), Y(0.6f)}, {X(0.2f), Y(0.8f)}, {X(0.15f), Y(0.6f)}}, dim);
        fill_poly(s, {{X(0.25f), Y(0.44f)}, {X(0.05f), Y(0.5f)}, {X(0.25f), Y(0.56f)}},
                  uint8_t(kPaletteRowMolten | 14));
        break;
    default: // a bolt
        fill_poly(s,
                  {{X(0.6f), Y(0.1f)},
                   {X(0.25f), Y(0.55f)},
                   {X(0.48f), Y(0.55f)},
                   {X(0.38f), Y(0.9f)},
                   {X(0.75f), Y(0.42f)},
                   {X(0.52f), Y(0.42f)}},
                  c);
        break;
    }
}

// Idle device icon: the symbol on a dark plate with its short name.
IndexedImage device_icon(int d) {
    // The symbol fills rows 3 to 26 of the 40 and the name begins at row 27, so neither covers the
    // other.
    Pix s(40, 40);
    s.bevel(1, 1, 38, 38, kPaletteRowDim, 3);
    device_glyph(s, d, 8, 3, 24);
    label(s, {1, 38, 27, 38}, kDeviceShort[d], 7, uint8_t(kPaletteRowGrey | 14));
    return s.image();
}

// A device's page picture under its name: a frame, its symbol and what it does.
IndexedImage device_page(int d) {
    // All pages are 88 x 48. Devices 7 and 4 return early with their own controls; the rest get a
    // symbol, with a line of use for those below 10. flight_icon() asks for devices 0 to 7.
    Pix s(88, 48);
    s.bevel(0, 0, 88, 48, kPaletteRowSteel, 6);
    s.fill(4, 4, 80, 40, 0);
    if (d == 7) {
        // The disguise shows between the two arrows.
        for (int dir = -1; dir <= 1; dir += 2) {
            // The sign of dir mirrors one triangle: for -1 the base is at x = 17 and the tip at 5,
            // for +1 the base is at 72 and the tip at 84, so both point outwards.
            const float cx = dir < 0 ? 11.0f : 78.0f;
            fill_poly(s,
                      {{cx - 6.0f * float(dir), 8},
                       {cx + 6.0f * float(dir), 16},
                       {cx - 6.0f * float(dir), 24}},
                      uint8_t(kPaletteRowYellow | 12));
        }
        return s.image();
    }
    if (d == 4) {
        // The cockpit lights the chosen power: 24 x 13 boxes from (20, 14), 27 and 15 apart.
        device_glyph(s, d, 4, 6, 14);
        const char* powers[4] = {"1/4", "1/2", "3/4", "ALL"};
        for (int p = 0; p < 4; ++p) {
            const int x = 20 + 27 * (p & 1), y = 14 + 15 * (p / 2);
            s.fill(x, y, 24, 13, kPaletteRowGreen | 3);
            label(s, {x, x + 23, y, y + 12}, powers[p], 8, kPaletteRowGreen | 11);
        }
        return s.image();
    }
    // Device 3 needs rows 31 to 44 for its level boxes, so its symbol is 22 instead of 30 pixels
    // and ends at row 27.
    const bool turbo = d == 3;
    device_glyph(s, d, 6, 6, turbo ? 22 : 30);
    if (d < 10) {
        Rect text = {turbo ? 30 : 38, 84, turbo ? 8 : 10, turbo ? 26 : 40};
        const std::string use = kDeviceUse[d];
        // The use is split at the first space and put on two lines. Device 3 keeps its text on one
        // line because its space is only 8 to 26.
        const size_t cut = use.find(' ');
        if (cut == std::string::npos || turbo) {
            label(s, text, use, 8, uint8_t(kPaletteRowGrey | 13));
        } else {
            label(s, {text.x0, text.x1, text.y0, (text.y0 + text.y1) / 2}, use.substr(0, cut), 8,
                  uint8_t(kPaletteRowGrey | 13));
            label(s, {text.x0, text.x1, (text.y0 + text.y1) / 2, text.y1}, use.substr(cut + 1), 8,
                  uint8_t(kPaletteRowGrey | 13));
        }
    }
    if (turbo)
        // The level boxes the page lights: 13 x 14, 16 apart, from (7, 31).
        for (int i = 0; i < 5; ++i) {
            s.fill(7 + 16 * i, 31, 13, 14, kPaletteRowGreen | 3);
            label(s, {7 + 16 * i, 19 + 16 * i, 31, 44}, i == 4 ? "5+" : std::to_string(i + 1), 8,
                  kPaletteRowGreen | 10);
        }
    return s.image();
}

// The ring behind a running or disabled device, empty or all lit.
IndexedImage ring_base(bool lit) {
    // Upper left corners of the eight segments, clockwise from the top. Each is an 8 x 8 cell:
    // (17, 1) has its centre at column 21, the middle of the 42.
    constexpr int kSegments[8][2] = {{17, 1},  {28, 6}, {33, 17}, {28, 28},
                                     {17, 33}, {6, 28}, {1, 17},  {6, 6}};
    Pix s(42, 42);
    filled_disc(s, 21, 21, 20.5f, kPaletteRowDim | 2);
    ring(s, 21, 21, 16, 1.5f, kPaletteRowDim | 6);
    // The square is set one pixel into its cell, just as segment() draws it in its own 8 x 8
    // picture, so that picture laid at the same corner covers the square exactly.
    for (const auto& g : kSegments) {
        s.fill(g[0] + 1, g[1] + 1, 6, 6,
               lit ? uint8_t(kPaletteRowGreen | 14) : uint8_t(kPaletteRowDim | 4));
    }
    filled_disc(s, 21, 21, 11, kPaletteRowGrey | 1);
    return s.image();
}

// brightness is 0 to 15. The limits matter because the shade is ORed into the row: 15 + 1 = 16
// would change the row bits and show another colour. At 0 both squares use shade 1, at 15 both use
// shade 15.
IndexedImage segment(int brightness) {
    Pix s(8, 8);
    s.fill(1, 1, 6, 6, uint8_t(kPaletteRowGreen | std::max(1, brightness)));
    s.fill(2, 2, 4, 4, uint8_t(kPaletteRowGreen | std::min(15, brightness + 1)));
    return s.image();
}

// Over a charging device: a bolt badge in the corner and its frame dimmed.
IndexedImage recharging_overlay() {
    // Only a dotted border and the badge in the lower right are painted, leaving the middle of the
    // picture alone.
    Pix s(40, 40);
    for (int i = 0; i < 40; i += 2) {
        s.set(i, 0, kPaletteRowGold | 6);
        s.set(i, 39, kPaletteRowGold | 6);
        s.set(0, i, kPaletteRowGold | 6);
        s.set(39, i, kPaletteRowGold | 6);
    }
    filled_disc(s, 31, 31, 8, kPaletteRowGrey | 2);
    fill_poly(s, {{33, 24}, {27, 32}, {31, 32}, {29, 38}, {36, 29}, {32, 29}},
              kPaletteRowYellow | 14);
    return s.image();
}

// The Nova Bomb's pieces, from nose to tail: 2, 0, 3, the joint, 1.
IndexedImage nova_piece(int piece) {
    // The pieces are symmetrical about y = 12, whatever their height (the chamber covers rows 4 to
    // 19, the joint 8 to 15), so they line up along one axis when set side by side.
    Pix s(24, 24);
    const uint8_t hull = kPaletteRowRed | 9, bright = kPaletteRowRed | 13,
                  band = kPaletteRowGold | 12;
    // The case numbers are the picture's numbers, not the order along the bomb; piece 1 is the
    // default case.
    switch (piece) {
    case 2: // the nose
        fill_poly(s, {{2, 12}, {24, 4}, {24, 20}}, hull);
        stroke(s, 8, 11, 22, 7, bright, 1);
        break;
    case 0: // the charge chamber
        s.fill(0, 4, 20, 16, hull);
        s.fill(3, 4, 3, 16, band);
        filled_disc(s, 12, 12, 4, kPaletteRowMolten | 14);
        break;
    case 3: // the core
        s.fill(0, 6, 20, 12, hull);
        ring(s, 10, 12, 5, 1.5f, kPaletteRowMolten | 15);
        break;
    case 4: // the joint
        s.fill(0, 8, 20, 8, kPaletteRowSteel | 10);
        s.fill(0, 9, 20, 1, kPaletteRowSteel | 14);
        break;
    default: // the tail with its fins
        s.fill(0, 6, 14, 12, hull);
        fill_poly(s, {{6, 6}, {20, 0}, {20, 6}}, band);
        fill_poly(s, {{6, 18}, {20, 24}, {20, 18}}, band);
        break;
    }
    return s.image();
}

IndexedImage bomb_icon(bool ready) {
    Pix s(56, 18);
    s.bevel(0, 0, 56, 18, ready ? kPaletteRowRed : kPaletteRowDim, ready ? 9 : 4);
    label(s, {0, 55, 0, 17}, ready ? "ARMED" : "SAFE", 10,
          ready ? uint8_t(kPaletteRowYellow | 15) : uint8_t(kPaletteRowGrey | 10),
          ready ? kPaletteRowRed | 3 : -1);
    return s.image();
}

// The yield buttons lie in row 0x20 so the chosen one can be lit into row 0x50.
IndexedImage nova_panel() {
    // The panel has the same 140 x 37 size as the bomb's plate that draw_flight_screen() bevels at
    // (468, 348).
    Pix s(140, 37);
    s.bevel(0, 0, 140, 37, kPaletteRowDim, 5);
    label(s, {1, 15, 2, 35}, "kT", 8, kPaletteRowGrey | 13);
    const char* yields[4] = {"250", "500", "900", "1025"};
    // Two columns 29 apart and two rows 15 apart; a button is 26 x 13, which leaves 3 and 2 pixels
    // between them.
    const int places[4][2] = {{16, 9}, {45, 9}, {16, 24}, {45, 24}};
    for (int i = 0; i < 4; ++i) {
        s.fill(places[i][0], places[i][1], 26, 13, kPaletteRowGreen | 3);
        label(s, {places[i][0], places[i][0] + 25, places[i][1], places[i][1] + 12}, yields[i], 8,
              kPaletteRowGreen | 12);
    }
    s.bevel(76, 7, 62, 14, kPaletteRowRed, 8);
    label(s, {76, 137, 7, 20}, "DETONATE", 8, kPaletteRowGrey | 15, kPaletteRowRed | 2);
    s.bevel(76, 22, 62, 14, kPaletteRowSteel, 5);
    label(s, {76, 137, 22, 35}, "CANCEL", 8, kPaletteRowGrey | 15);
    label(s, {16, 74, 0, 8}, "NOVA YIELD", 7, kPaletteRowGrey | 12);
    return s.image();
}

// Six shards that fit together into the Stasis Device.
IndexedImage stasis_piece(int piece) {
    // piece must be 0 to 5, as it indexes both tables unchecked.
    Pix s(24, 24);
    const int rows[6] = {kPaletteRowAzure, kPaletteRowCyan, kPaletteRowBlue,
                         kPaletteRowAzure, kPaletteRowCyan, kPaletteRowPurple};
    const uint8_t c = uint8_t(rows[piece] | 12), edge = uint8_t(rows[piece] | 15);
    const Pts shapes[6] = {
        {{4, 20}, {12, 6}, {20, 20}},         {{2, 12}, {12, 2}, {22, 12}, {12, 22}},
        {{6, 4}, {18, 8}, {14, 22}},          {{4, 4}, {20, 4}, {12, 18}},
        {{2, 8}, {22, 2}, {18, 20}, {6, 22}}, {{12, 1}, {23, 12}, {12, 23}, {1, 12}}};
    fill_poly(s, shapes[piece], c);
    const Pts& p = shapes[piece];
    // The outline goes on after the fill so that it stays visible; the remainder joins the last
    // corner back to the first.
    for (size_t i = 0; i < p.size(); ++i)
        stroke(s, p[i].first, p[i].second, p[(i + 1) % p.size()].first,
               p[(i + 1) % p.size()].second, edge, 1);
    return s.image();
}

// A jump point: idle it pulses dimly, then opens into a bright gate.
IndexedImage jump_marker(int frame) {
    // Frames 0 to 3 idle, 4 to 6 open and 7 and up are the gate; flight_icon() supplies 0 to 10,
    // which makes four gate frames.
    Pix s(48, 36);
    const float cx = 24, cy = 18;
    if (frame < 4) {
        // The outer shade goes 6, 8, 8, 6 over the four frames and the inner one stays 2 below it,
        // so the pulse repeats smoothly.
        const int shade = 6 + (frame == 1 || frame == 2 ? 2 : 0);
        ring(s, cx, cy, 15, 1.2f, uint8_t(kPaletteRowAzure | shade));
        ring(s, cx, cy, 8, 1.0f, uint8_t(kPaletteRowAzure | (shade - 2)));
    } else if (frame < 7) {
        // The outer ring grows through 15, 16 and 17, and the gate then holds 17, so there is no
        // jump between the two stages.
        const int k = frame - 4;
        ring(s, cx, cy, 15.0f + float(k), 1.5f, uint8_t(kPaletteRowAzure | (10 + k)));
        ring(s, cx, cy, 9.0f + float(k), 1.2f, uint8_t(kPaletteRowGold | (9 + k)));
    } else {
        const int k = frame - 7;
        ring(s, cx, cy, 17, 2.0f, kPaletteRowGold | 14);
        for (int arm = 0; arm < 4; ++arm) {
            // The arms are a quarter turn apart and move 0.39 radian a frame. Four frames make
            // 1.56, almost the 1.5708 between arms, so the last gate frame leads back into the
            // first without a visible jerk. Changing the number of frames means changing this
            // step.
            const float a0 = float(arm) * 1.5708f + float(k) * 0.39f;
            // Each arm winds through 2.2 radians as its radius goes from 3 to nearly 15, and its
            // shade falls from 15 at the centre to 9 at the end.
            for (float t = 0; t < 1; t += 0.03f) {
                const float a = a0 + t * 2.2f, r = 3 + t * 12;
                s.set(int(cx + r * std::cos(a)), int(cy + r * std::sin(a)),
                      uint8_t(kPaletteRowYellow | int(15 - t * 6)));
            }
        }
        filled_disc(s, cx, cy, 3, kPaletteRowGrey | 15);
    }
    return s.image();
}

uint8_t lit(int row, float t) {
    // Shading sums below can leave the 0 to 1 range, so they are limited here; the lower limit of
    // 0.07 keeps hull pixels off the very bottom of the row.
    return shade_of(row, std::clamp(t, 0.07f, 1.0f));
}

// A ship's outline in the unit square, nose at u = 1.
Pts ship_hull(int type) {
    // Types 12, 13 and 15 are tested before the class because type & 3 would give them the outline
    // of an ordinary ship. The corners go once round the hull in order, as fill_poly() needs, and
    // mirror each other about v = 0.5.
    if (type == 12)
        return {{1, 0.5f},     {0.55f, 0.05f}, {0.1f, 0.15f},
                {0.35f, 0.5f}, {0.1f, 0.85f},  {0.55f, 0.95f}};
    if (type == 13)
        return {{1, 0.5f},    {0.6f, 0.38f},  {0.3f, 0.12f}, {0.05f, 0.12f}, {0.2f, 0.4f},
                {0.2f, 0.6f}, {0.05f, 0.88f}, {0.3f, 0.88f}, {0.6f, 0.62f}};
    if (type == 15)
        return {{1, 0.5f}, {0.8f, 0.38f}, {0.1f, 0.38f}, {0, 0.2f},
                {0, 0.8f}, {0.1f, 0.62f}, {0.8f, 0.62f}};
    switch (type & 3) {
    case 0:
        return {{1, 0.5f}, {0.15f, 0.18f}, {0.3f, 0.5f}, {0.15f, 0.82f}};
    case 1:
        return {{1, 0.5f},      {0.55f, 0.36f}, {0.35f, 0.05f}, {0.18f, 0.08f},
                {0.25f, 0.36f}, {0.05f, 0.4f},  {0.05f, 0.6f},  {0.25f, 0.64f},
                {0.18f, 0.92f}, {0.35f, 0.95f}, {0.55f, 0.64f}};
    // In practice class 2, since draw_ship() returns for stations and for type 14 before it asks
    // for a hull.
    default:
        return {{1, 0.5f},     {0.82f, 0.32f}, {0.1f, 0.32f}, {0.02f, 0.4f},
                {0.02f, 0.6f}, {0.1f, 0.68f},  {0.82f, 0.68f}};
    }
}

void draw_ship(Pix& s, int type, float x, float y, float w, float h) {
    // Ships keep their proportions in any picture; the bigger classes fill more of it, except
    // on the map's small markers, which every ship fills to be seen.
    const float scale = type >= 12 || h <= 12 ? 1.0f : 0.62f + 0.19f * float(std::min(type & 3, 2));
    // Fits a box of 2.4 to 1 into the room. A 48 x 24 picture offers 44 x 22, so width limits it
    // to 44 x 18.33; a class 0 ship then takes 0.62 of that, 27.28 x 11.37.
    const float bw = std::min(w, h * 2.4f) * scale, bh = std::min(h, w / 2.4f) * scale;
    // The centring needs the old w and h, so they are replaced only afterwards. From here on x, y,
    // w and h mean the ship's own box.
    x += (w - bw) / 2;
    y += (h - bh) / 2;
    w = bw;
    h = bh;
    // kRaceRows is read only below type 12, with type / 4 giving 0 to 2.
    const int row = type < 12    ? kRaceRows[type / 4]
                    : type == 12 ? kPaletteRowPurple
                    : type == 14 ? kPaletteRowEarth
                                 : kPaletteRowGold;
    auto P = [&](float u, float v) { return std::pair{x + u * w, y + v * h}; };
    if (type == 14) { // a domed base on its patch of ground
        for (int yy = int(y); yy < int(y + h); ++yy)
            for (int xx = int(x); xx < int(x + w); ++xx) {
                const float u = (float(xx) - x) / w, v = (float(yy) - y) / h;
                // The dome is an ellipse about (0.5, 0.75) with a half width of 0.35 and a height
                // of 0.6. Only the part above v = 0.75 is drawn, so it stands on the ground with
                // its top at 0.15.
                const float du = (u - 0.5f) / 0.35f, dv = (v - 0.75f) / 0.6f;
                if (v > 0.75f && v < 0.95f)
                    s.set(xx, yy, lit(kPaletteRowEarth, 0.4f + 0.3f * u));
                else if (v <= 0.75f && du * du + dv * dv <= 1)
                    s.set(xx, yy, lit(kPaletteRowCyan, 0.9f - 0.5f * v - 0.3f * std::abs(du)));
            }
        return;
    }
    if ((type & 3) == 3 && type < 12) { // a station: a ring about its hub
        const float cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) * 0.42f;
        // Drawn first, so the ring and the hub cover the ends of the spokes. They lie on the
        // diagonals; the blocks added last sit on the ring at the top, bottom, left and right.
        for (int k = 0; k < 4; ++k) {
            const float a = float(k) * 1.5708f + 0.785f;
            stroke(s, cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), lit(row, 0.5f),
                   std::max(1.0f, r / 8));
        }
        ring(s, cx, cy, r, std::max(1.5f, r / 4), lit(row, 0.75f));
        filled_disc(s, cx, cy, r * 0.35f, lit(row, 0.95f));
        for (int k = 0; k < 4; ++k) {
            const float a = float(k) * 1.5708f;
            const float m = std::max(1.0f, r / 4);
            s.fill(int(cx + r * std::cos(a) - m), int(cy + r * std::sin(a) - m), int(2 * m),
                   int(2 * m), lit(kPaletteRowGrey, 0.8f));
        }
        return;
    }
    Pts hull;
    for (const auto& [u, v] : ship_hull(type)) hull.push_back(P(u, v));
    // Shade across: light along the spine, dark at the edges.
    Pix mask(s.w, s.h);
    // fill_poly() can lay down only one flat colour, so the hull goes into a mask of the same size
    // first and each marked pixel then gets its own shade.
    fill_poly(mask, hull, 1);
    for (int yy = 0; yy < s.h; ++yy)
        for (int xx = 0; xx < s.w; ++xx) {
            if (mask.get(xx, yy) == 0) continue;
            // v is the distance from the spine, 0 on it and 1 at the edge of the box, and u runs
            // from stern to nose. The shade is thus 0.95 on the spine at the nose and 0.35 at the
            // edge by the stern; a ship less than 14 pixels high gets 0.15 more.
            const float v = std::abs((float(yy) + 0.5f - (y + h / 2)) / (h / 2));
            const float u = (float(xx) - x) / w;
            s.set(xx, yy, lit(row, 0.85f - 0.5f * v + 0.1f * u + (h < 14 ? 0.15f : 0.0f)));
        }
    const float line = std::max(1.0f, h / 16);
    if (type < 12) {
        // Types 0 to 11 count four classes for each race, so type 9 is race 2, class 1. The
        // markings are painted over the shaded hull and must come after it.
        const int race = type / 4;
        if (race == 0) // imperial: a pale stripe down the spine
            stroke(s, x + w * 0.3f, y + h / 2, x + w * 0.85f, y + h / 2, kPaletteRowGrey | 14,
                   line);
        if (race == 1) // varg: spikes along the flanks
            for (float u : {0.35f, 0.55f}) {
                fill_poly(s, {P(u, 0.4f), P(u + 0.08f, 0.12f), P(u + 0.14f, 0.42f)},
                          lit(row, 0.95f));
                fill_poly(s, {P(u, 0.6f), P(u + 0.08f, 0.88f), P(u + 0.14f, 0.58f)},
                          lit(row, 0.95f));
            }
        if (race == 2) { // pirate: a ragged fin on one side and a red eye
            fill_poly(
                s,
                {P(0.3f, 0.35f), P(0.42f, 0.02f), P(0.5f, 0.22f), P(0.58f, 0.05f), P(0.62f, 0.38f)},
                lit(row, 0.6f));
            filled_disc(s, x + w * 0.7f, y + h / 2, std::max(0.8f, h / 14), kPaletteRowRed | 14);
        }
        // Engines glow at the stern.
        filled_disc(s, x + w * 0.06f, y + h / 2, std::max(0.8f, h / 12), kPaletteRowMolten | 13);
    } else if (type == 12) {
        filled_disc(s, x + w * 0.62f, y + h / 2, std::max(1.0f, h / 9), kPaletteRowRed | 15);
    } else if (type == 13) {
        stroke(s, x + w * 0.35f, y + h / 2, x + w * 0.9f, y + h / 2, kPaletteRowYellow | 15, line);
    } else {
        // Only type 15 arrives here, as type 14 has already returned.
        filled_disc(s, x + w * 0.02f, y + h / 2, std::max(0.8f, h / 6), kPaletteRowMolten | 14);
    }
}

} // namespace

// Paints the fixed background in layers, wells and plates first and their lettering over them, and
// returns the bare pixels without a width or height.
std::vector<uint8_t> draw_flight_screen() {
    Pix s = panel_ground(11, kPaletteRowSteel);
    sunk(s, 16, 12, 608, 320);
    // Combat, galaxy map and electronic warfare.
    draw_buttons(s, {{24, 79, 400, 479}, {88, 143, 400, 479}, {152, 207, 400, 479}},
                 kPaletteRowRed);
    const char* names[3][2] = {{"COMBAT", "key C"}, {"GALAXY", "key G"}, {"SCAN", "key S"}};
    for (int b = 0; b < 3; ++b) {
        // The left edges 24, 88 and 152 repeat those given to draw_buttons() above, and x0 + 55 is
        // the inclusive right edge; move the two together.
        const int x0 = 24 + 64 * b;
        label(s, {x0, x0 + 55, 404, 422}, names[b][0], 11, kPaletteRowGrey | 15,
              kPaletteRowRed | 2);
        label(s, {x0, x0 + 55, 423, 437}, names[b][1], 8, kPaletteRowRed | 14);
    }
    // Little pictures of where each leads.
    for (float k : {-1.0f, 1.0f})
        stroke(s, 51 - 10 * k, 452, 51 + 10 * k, 472, kPaletteRowGrey | 13, 2);
    // t serves as both angle and radius, so the point spirals outwards from (115, 462). 12.5
    // radians is just under two turns, and the 0.6 flattens it as if seen from the side.
    for (float t = 0; t < 12.5f; t += 0.05f)
        s.set(int(115 + t * std::cos(t)), int(462 + 0.6f * t * std::sin(t)),
              kPaletteRowYellow | 13);
    for (float r : {5.0f, 10.0f}) ring(s, 179, 468, r, 1.2f, kPaletteRowGreen | 13);
    stroke(s, 179, 468, 189, 456, kPaletteRowGreen | 15, 1);
    // The shields readout.
    label(s, {138, 198, 346, 359}, "SHIELDS", 9, kPaletteRowGrey | 13);
    // sunk() takes a width and height, so this well covers columns 144 to 191, between the
    // caption's edges 138 and 198.
    sunk(s, 144, 362, 48, 19);
    // The device panel and its caption.
    label(s, {224, 323, 341, 354}, "DEVICES  keys 1-4", 9, kPaletteRowGrey | 13);
    sunk(s, 224, 356, 100, 100);
    // The Stasis Device's plate.
    s.bevel(338, 346, 76, 62, kPaletteRowDim, 3);
    label(s, {338, 413, 397, 407}, "STASIS", 8, kPaletteRowAzure | 12);
    // Five rings with radii 6 to 22, 4 apart, about the plate's middle column.
    for (int k = 0; k < 5; ++k) ring(s, 376, 372, 6.0f + 4.0f * float(k), 1, kPaletteRowDim | 5);
    // The Nova Bomb's plate: its pieces fit from (468, 358) to (576, 392).
    s.bevel(468, 348, 140, 37, kPaletteRowGold, 4);
    label(s, {468, 607, 348, 357}, "NOVA BOMB", 8, kPaletteRowGold | 13);
    // Two dotted guide lines, at rows 362 and 380, run over the plate with a dot in every third
    // column.
    for (int x = 470; x < 576; x += 3) {
        s.set(x, 362, kPaletteRowGold | 7);
        s.set(x, 380, kPaletteRowGold | 7);
    }
    // The throttle.
    label(s, {324, 448, 421, 432}, "THROTTLE", 9, kPaletteRowGrey | 13);
    s.bevel(324, 434, 125, 30, kPaletteRowAzure, 5);
    sunk(s, 344, 443, 92, 12);
    label(s, {326, 342, 436, 462}, "0", 9, kPaletteRowGrey | 15);
    label(s, {437, 448, 436, 462}, "+", 10, kPaletteRowGrey | 15);
    // The time compression: five boxes in the rows the highlight moves.
    label(s, {414, 454, 408, 427}, "TIME", 9, kPaletteRowGrey | 13);
    s.bevel(456, 408, 160, 20, kPaletteRowDim, 4);
    const char* steps[5] = {"x1", "x2", "x4", "x8", "x16"};
    // The boxes are 32 apart and 27 wide, so box 4 covers columns 586 to 612 and stays on the
    // plate, which ends at 615.
    for (int i = 0; i < 5; ++i) {
        s.fill(458 + 32 * i, 410, 27, 16, kPaletteRowMolten | 4);
        label(s, {458 + 32 * i, 484 + 32 * i, 410, 425}, steps[i], 9, kPaletteRowMolten | 10);
    }
    // The jump button: its glow rectangle holds only low shades of row 0x20.
    s.bevel(452, 440, 165, 21, kPaletteRowGreen, 6);
    s.fill(465, 443, 139, 15, kPaletteRowGreen | 2);
    // The lettering uses shade 9 of the same row, so the words too stay within the glow
    // rectangle's own colours.
    label(s, {465, 603, 443, 457}, "HYPERSPACE JUMP", 10, kPaletteRowGreen | 9);
    return s.p;
}

// The device symbols (20 + d), the back and start buttons, the wear and charge marks and the
// running marks (10 + d) come with the electronic-warfare family's device images.
std::optional<IndexedImage> flight_icon(int i) {
    // Expects i to be 0 or more, since a negative number would pass this test and index the device
    // tables. The ranges below don't overlap; a number outside them gives nullopt.
    if (i < 10) return device_icon(i);
    if (i == 44) return recharging_overlay();
    // The same sixteen types appear again from 132 on at 24 x 12. There draw_ship() gets a height
    // of 11, which is under its limit for markers, so small classes fill the picture too.
    if (i >= 48 && i < 64) return ship_picture(i - 48, 48, 24, false);
    if (i == 66 || i == 67) return ring_base(i == 67);
    // The numbers run from bright to dark: 68 is brightness 15 and 83 is 0.
    if (i >= 68 && i < 84) return segment(15 - (i - 68));
    // Icons 93 to 100 are devices 0 to 7. combat_icon() also has pictures for 96, 97 and 100.
    if (i >= 93 && i < 101) return device_page(i - 93);
    if (i >= 107 && i < 112) return nova_piece(i - 107);
    if (i == 112 || i == 113) return bomb_icon(i == 113);
    if (i == 114) return nova_panel();
    if (i >= 115 && i < 121) return stasis_piece(i - 115);
    if (i >= 121 && i < 132) return jump_marker(i - 121);
    if (i >= 132 && i < 148) return ship_picture(i - 132, 24, 12, false);
    return std::nullopt;
}

IndexedImage planet_picture(int v, int size) {
    // low and high are the palette rows for the two ends of the surface colours, bands the number
    // passed on for striped giants (0 for the rest) and air the row of the atmosphere.
    struct Look {
        int low, high;
        float bands;
        int air;
    };
    const Look looks[16] = {
        {kPaletteRowGrey, kPaletteRowSteel, 0, kPaletteRowGrey},      // bare rock
        {kPaletteRowEarth, kPaletteRowTan, 0, kPaletteRowTan},        // desert
        {kPaletteRowBlue, kPaletteRowAzure, 0, kPaletteRowAzure},     // ocean
        {kPaletteRowMoss, kPaletteRowGreen, 0, kPaletteRowGreen},     // jungle
        {kPaletteRowAzure, kPaletteRowGrey, 0, kPaletteRowAzure},     // ice
        {kPaletteRowRed, kPaletteRowMolten, 0, kPaletteRowMolten},    // lava
        {kPaletteRowRust, kPaletteRowGold, 9, kPaletteRowGold},       // orange giant
        {kPaletteRowPurple, kPaletteRowAzure, 11, kPaletteRowPurple}, // violet giant
        {kPaletteRowGold, kPaletteRowYellow, 7, kPaletteRowYellow},   // golden giant
        {kPaletteRowMoss, kPaletteRowYellow, 0, kPaletteRowMoss},     // toxic
        {kPaletteRowRust, kPaletteRowEarth, 0, kPaletteRowRust},      // red dust
        {kPaletteRowCyan, kPaletteRowAzure, 8, kPaletteRowCyan},      // ice giant
        {kPaletteRowBlue, kPaletteRowMoss, 0, kPaletteRowAzure},      // living world
        {kPaletteRowPurple, kPaletteRowDim, 0, kPaletteRowPurple},    // dark rock
        {kPaletteRowSteel, kPaletteRowDim, 0, kPaletteRowSteel},      // metal moon
        {kPaletteRowYellow, kPaletteRowTan, 0, kPaletteRowYellow},    // sulphur
    };
    // The look repeats after 16, but the seed below takes the whole v: 1 and 17 share their
    // colours and get different seeds.
    const Look& l = looks[v & 15];
    Canvas c(size, size);
    PlanetStyle style;
    // Four colours from dark to light, two from each row.
    style.surface = {ramp(l.low, 0.25f), ramp(l.low, 0.6f), ramp(l.high, 0.55f),
                     ramp(l.high, 0.9f)};
    style.atmosphere = ramp(l.air, 0.8f) * 0.5f;
    style.bands = l.bands;
    style.seed = uint32_t(101 + v);
    // Pictures under 24 pixels get a smaller noise scale and a different quantise() setting than
    // larger ones, so both tests should keep the same limit.
    style.noise_scale = size < 24 ? 1.6f : 2.6f;
    style.ambient = 0.18f;
    // Leaves a pixel free all round: size 24 gives a radius of 11. The same r is used for drawing
    // and for the cut below, so the two edges agree.
    const float r = float(size) / 2 - 1;
    draw_planet(c, float(size) / 2, float(size) / 2, r, style);
    const std::vector<uint8_t> q = c.quantise(size < 24 ? 4.0f : 10.0f);
    // Starts out as all 0, and only pixels within the disc are copied in, so whatever the canvas
    // holds outside it is dropped.
    IndexedImage image{size, size, std::vector<uint8_t>(size_t(size) * size_t(size), 0)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) + 0.5f - float(size) / 2,
                        dy = float(y) + 0.5f - float(size) / 2;
            if (dx * dx + dy * dy > r * r) continue;
            const uint8_t p = q[size_t(y * size + x)];
            // 0 is kept for the surroundings, so a disc pixel that came out as 0 is stored as 1;
            // without this, dark spots on the night side couldn't be told from the background.
            image.pixels[size_t(y * size + x)] = p == 0 ? 1 : p;
        }
    return image;
}

IndexedImage ship_picture(int type, int w, int h, bool labelled) {
    Pix s(w, h);
    // A caption takes the bottom 12 rows, and the ship is fitted into what is left above it.
    const int room = labelled ? h - 12 : h;
    // The margin is kept in full at the left and right and by half at the top and bottom: 48 x 24
    // without a caption gives a margin of 2 and a ship area from (2, 1) of 44 x 22.
    const float margin = std::max(1.0f, float(w) / 24);
    draw_ship(s, type & 15, margin, margin * 0.5f, float(w) - 2 * margin, float(room) - margin);
    if (labelled) {
        // Indexed by the same type & 15 as the drawing, so the order must follow draw_ship(): four
        // classes for each of three races, then types 12 to 15.
        const char* names[16] = {
            "Imperial Scout",  "Imperial Enforcer",    "Imperial Cruiser", "Imperial Starbase",
            "Varg Stalker",    "Varg Destroyer",       "Varg Annihilator", "Varg Battletower",
            "Pirate Marauder", "Pirate Frigate",       "Pirate Galleon",   "Pirate Hideout",
            "The Black Ship",  "Vidudazera Prototype", "Planetary Base",   "Missile"};
        label(s, {0, w - 1, h - 12, h - 1}, names[type & 15], 9, kPaletteRowGrey | 14,
              kPaletteRowGrey | 1);
    }
    return s.image();
}

} // namespace forge

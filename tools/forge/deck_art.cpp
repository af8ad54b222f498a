#include "tools/forge/deck_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/forge/canvas.h"
#include "tools/forge/pack_pix.h"
#include "tools/forge/palette.h"

namespace forge {

namespace {

constexpr float kPi = 3.14159265f;

// A filled polygon (even-odd), in picture coordinates.
void polygon(Pix& s, const std::vector<std::pair<float, float>>& pts, uint8_t c) {
    float y0 = 1e9f, y1 = -1e9f;
    for (const auto& p : pts) y0 = std::min(y0, p.second), y1 = std::max(y1, p.second);
    for (int y = int(y0); y <= int(y1) + 1; ++y) {
        const float fy = float(y) + 0.5f;
        std::vector<float> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            const auto& a = pts[i];
            const auto& b = pts[(i + 1) % pts.size()];
            if ((a.second <= fy) != (b.second <= fy))
                xs.push_back(a.first +
                             (fy - a.second) / (b.second - a.second) * (b.first - a.first));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::ceil(xs[i] - 0.5f)); x < int(std::ceil(xs[i + 1] - 0.5f)); ++x)
                s.set(x, y, c);
    }
}

void thick_line(Pix& s, float x0, float y0, float x1, float y1, float width, uint8_t c) {
    const float dx = x1 - x0, dy = y1 - y0, l = std::max(0.01f, std::sqrt(dx * dx + dy * dy));
    const float nx = -dy / l * width / 2, ny = dx / l * width / 2;
    polygon(s, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

void ring(Pix& s, float cx, float cy, float r, float width, uint8_t c) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            if (d <= r && d >= r - width) s.set(x, y, c);
        }
}

// A small caption: DejaVu Sans Bold of `size` pixels centred in the box.
void caption(Pix& s, int x0, int y0, int x1, int y1, const std::string& text, int size, uint8_t ink,
             int edge = -1) {
    label(s, {x0, x1, y0, y1}, text, size, ink, edge);
}

// A key glyph in the indicator's 13 x 5 place: ring, shaft and two teeth, in the steel row
// the game recolours to the key's colour when it is held.
void key_indicator(Pix& s, int x, int y) {
    s.fill(x - 1, y - 1, 15, 7, kPaletteRowDim | 2);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            if ((i == 0 || i == 4 || j == 0 || j == 4) &&
                !((i == 0 || i == 4) && (j == 0 || j == 4)))
                s.set(x + i, y + j, kPaletteRowSteel | 9);
    s.fill(x + 5, y + 2, 8, 1, kPaletteRowSteel | 11);
    s.fill(x + 9, y + 3, 1, 2, kPaletteRowSteel | 8);
    s.fill(x + 11, y + 3, 2, 2, kPaletteRowSteel | 8);
    s.set(x + 2, y + 2, kPaletteRowSteel | 4);
}

// The symbol of spell `sp` in a size x size icon.
void spell_symbol(Pix& s, int sp, int size) {
    const float k = float(size) / 48.0f, c = float(size) / 2;
    const int row = spell_row(sp);
    const uint8_t hi = uint8_t(row | 14), mid = uint8_t(row | 11), lo = uint8_t(row | 7);
    // A dark round ground in the spell's colour with a bright rim.
    s.disc(c, c, c - 1, row, 0.3f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            if (d < c - 1) s.set(x, y, uint8_t(row | std::clamp(int(5 - 4 * d / c), 1, 4)));
        }
    ring(s, c, c, c - 1, 2 * k + 0.5f, mid);
    auto P = [&](float x, float y) { return std::pair<float, float>{x * k, y * k}; };
    switch (sp) {
    case 0: // Molten Man: a figure in flames
    case 11:
        polygon(s,
                {P(24, 6), P(30, 16), P(34, 12), P(36, 26), P(32, 40), P(16, 40), P(12, 26),
                 P(15, 14), P(19, 18)},
                mid);
        s.disc(24 * k, 17 * k, 4.5f * k, kPaletteRowYellow);
        polygon(s, {P(18, 24), P(30, 24), P(28, 38), P(20, 38)}, hi);
        break;
    case 1: // Armour: a plated shield
        polygon(s, {P(12, 10), P(36, 10), P(36, 24), P(24, 40), P(12, 24)}, mid);
        polygon(s, {P(16, 14), P(32, 14), P(32, 24), P(24, 35), P(16, 24)}, lo);
        thick_line(s, 24 * k, 12 * k, 24 * k, 37 * k, 2.5f * k, hi);
        thick_line(s, 13 * k, 21 * k, 35 * k, 21 * k, 2.5f * k, hi);
        break;
    case 2: // Flyvant: wings
        polygon(s, {P(24, 26), P(6, 12), P(10, 22), P(4, 24), P(12, 30), P(24, 34)}, mid);
        polygon(s, {P(24, 26), P(42, 12), P(38, 22), P(44, 24), P(36, 30), P(24, 34)}, mid);
        s.disc(24 * k, 28 * k, 4 * k, row | 0);
        break;
    case 3: // Runetrap: a rune in a circle
        ring(s, c, c, 15 * k, 2.5f * k, hi);
        thick_line(s, 24 * k, 12 * k, 24 * k, 36 * k, 2.5f * k, hi);
        thick_line(s, 24 * k, 18 * k, 32 * k, 12 * k, 2.5f * k, hi);
        thick_line(s, 24 * k, 26 * k, 16 * k, 20 * k, 2.5f * k, hi);
        break;
    case 4: // Mindblade: a glowing blade
        polygon(s, {P(34, 8), P(38, 10), P(18, 34), P(14, 32)}, hi);
        polygon(s, {P(12, 30), P(20, 38), P(17, 40), P(9, 33)}, mid);
        thick_line(s, 12 * k, 36 * k, 7 * k, 41 * k, 3 * k, lo);
        break;
    case 5: // Regeneration: a heart in a circling arrow
        s.disc(19 * k, 21 * k, 6 * k, row);
        s.disc(29 * k, 21 * k, 6 * k, row);
        polygon(s, {P(13.5f, 23), P(34.5f, 23), P(24, 34)}, mid);
        for (float a = 0.3f; a < 5.6f; a += 0.05f)
            s.fill(int((24 + 16 * std::cos(a)) * k), int((24 + 16 * std::sin(a)) * k),
                   std::max(1, int(2 * k)), std::max(1, int(2 * k)), hi);
        polygon(s, {P(38, 16), P(42, 24), P(34, 22)}, hi);
        break;
    case 6: // Deflect: a shield turning a shot aside
        polygon(s, {P(10, 12), P(26, 12), P(26, 26), P(18, 38), P(10, 26)}, mid);
        thick_line(s, 40 * k, 30 * k, 28 * k, 20 * k, 3 * k, hi);
        thick_line(s, 28 * k, 20 * k, 40 * k, 10 * k, 3 * k, hi);
        polygon(s, {P(42, 6), P(42, 14), P(35, 10)}, hi);
        break;
    case 7: // Healing: a bright cross
        s.fill(int(19 * k), int(9 * k), int(10 * k), int(30 * k), uint8_t(kPaletteRowGrey | 15));
        s.fill(int(9 * k), int(19 * k), int(30 * k), int(10 * k), uint8_t(kPaletteRowGrey | 15));
        s.fill(int(21 * k), int(11 * k), int(6 * k), int(26 * k), hi);
        s.fill(int(11 * k), int(21 * k), int(26 * k), int(6 * k), hi);
        break;
    case 8: // Repulse: arrows pushing out
        for (int d = 0; d < 4; ++d) {
            const float a = float(d) * kPi / 2 + kPi / 4, ca = std::cos(a), sa = std::sin(a);
            thick_line(s, c + ca * 6 * k, c + sa * 6 * k, c + ca * 16 * k, c + sa * 16 * k, 3 * k,
                       hi);
            polygon(s,
                    {{c + ca * 20 * k, c + sa * 20 * k},
                     {c + (ca * 13 - sa * 5) * k, c + (sa * 13 + ca * 5) * k},
                     {c + (ca * 13 + sa * 5) * k, c + (sa * 13 - ca * 5) * k}},
                    hi);
        }
        break;
    case 9: // Summoning: a five-pointed star
    {
        std::vector<std::pair<float, float>> star;
        for (int i = 0; i < 10; ++i) {
            const float a = -kPi / 2 + float(i) * kPi / 5, r = (i % 2 ? 7 : 17) * k;
            star.push_back({c + r * std::cos(a), c + r * std::sin(a)});
        }
        polygon(s, star, hi);
        break;
    }
    case 10: // Freeze: a snowflake
        for (int d = 0; d < 3; ++d) {
            const float a = float(d) * kPi / 3, ca = std::cos(a), sa = std::sin(a);
            thick_line(s, c - ca * 17 * k, c - sa * 17 * k, c + ca * 17 * k, c + sa * 17 * k,
                       2.5f * k, hi);
            for (int e = -1; e <= 1; e += 2) {
                const float bx = c + float(e) * ca * 11 * k, by = c + float(e) * sa * 11 * k;
                thick_line(s, bx, by, bx + float(e) * (ca * 4 - sa * 4) * k,
                           by + float(e) * (sa * 4 + ca * 4) * k, 2 * k, mid);
                thick_line(s, bx, by, bx + float(e) * (ca * 4 + sa * 4) * k,
                           by + float(e) * (sa * 4 - ca * 4) * k, 2 * k, mid);
            }
        }
        break;
    case 12: // Disrupt: a lightning bolt
        polygon(s, {P(28, 5), P(14, 26), P(23, 26), P(18, 43), P(34, 20), P(25, 20), P(31, 5)}, hi);
        break;
    case 13: // Psi-Pulse: rings spreading from a point
        s.disc(c, c, 4 * k, row);
        ring(s, c, c, 10 * k, 2.5f * k, hi);
        ring(s, c, c, 16 * k, 2 * k, mid);
        break;
    default: // 14, Fireball: a ball of fire with a tail
        polygon(s, {P(10, 38), P(20, 20), P(26, 30), P(30, 16), P(36, 34)}, mid);
        s.disc(28 * k, 20 * k, 10 * k, row);
        s.disc(30 * k, 18 * k, 5 * k, kPaletteRowYellow);
        break;
    }
}

IndexedImage spell_icon(int sp, int size) {
    Pix s(size, size, kPaletteRowGrey | 1);
    spell_symbol(s, sp, size);
    return s.image();
}

// A timer gauge: the timed spell's small symbol and four charge bars, `quarters` lit (-1:
// the timer is off).
IndexedImage timer_gauge(int timer, int quarters) {
    static const int kTimedSpells[4] = {0, 1, 5, 6};
    Pix s(32, 28, kPaletteRowGrey | 1);
    if (quarters < 0) {
        for (int q = 0; q < 4; ++q) s.fill(4 + 6 * q, 6, 5, 16, kPaletteRowDim | 3);
        return s.image();
    }
    Pix icon(14, 14);
    spell_symbol(icon, kTimedSpells[timer], 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x) s.set(1 + x, 7 + y, icon.get(x, y));
    const int row = spell_row(kTimedSpells[timer]);
    for (int q = 0; q < 4; ++q)
        s.fill(17 + 4 * (q % 4), 20 - 4 * q, 3, 4 + 4 * q,
               q <= quarters ? uint8_t(row | (10 + q)) : uint8_t(kPaletteRowDim | 3));
    return s.image();
}

} // namespace

int spell_row(int spell) {
    static const int kRows[16] = {
        kPaletteRowMolten, kPaletteRowSteel,  kPaletteRowTan,  kPaletteRowEarth,
        kPaletteRowAzure,  kPaletteRowGreen,  kPaletteRowBlue, kPaletteRowRed,
        kPaletteRowMoss,   kPaletteRowPurple, kPaletteRowCyan, kPaletteRowRust,
        kPaletteRowPurple, kPaletteRowYellow, kPaletteRowGold, kPaletteRowGrey};
    return kRows[spell & 15];
}

std::vector<uint8_t> draw_play_console() {
    Pix s(kScreenWidth, kScreenHeight);
    // A dim ground: only the key glyphs use the steel row the key indicators recolour.
    for (int y = 400; y < 480; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            s.set(
                x, y,
                uint8_t(kPaletteRowDim |
                        std::clamp(4 + int(fbm2(float(x) / 40, float(y) / 40, 3, 71) * 4), 2, 8)));
    s.bevel(0, 400, 640, 80, kPaletteRowDim, 6);
    const uint8_t ink = kPaletteRowDim | 13, edge = kPaletteRowDim | 1;
    // The two hands: icon, value and name.
    sunk(s, 72, 408, 48, 48);
    sunk(s, 520, 408, 48, 48);
    sunk(s, 36, 434, 36, 19);
    sunk(s, 572, 434, 36, 19);
    sunk(s, 36, 461, 88, 12);
    sunk(s, 518, 461, 88, 12);
    caption(s, 22, 403, 70, 431, "LEFT", 10, ink, edge);
    caption(s, 570, 403, 618, 431, "RIGHT", 10, ink, edge);
    // The spell list: the selected spell in the middle, its neighbours either side.
    sunk(s, 288, 407, 48, 48);
    sunk(s, 240, 461, 148, 12);
    for (const auto& n : {std::pair{340, 416}, {252, 416}})
        s.fill(n.first - 1, n.second - 1, 34, 34, kPaletteRowDim | 1);
    for (const auto& n : {std::pair{372, 420}, {228, 420}})
        s.fill(n.first - 1, n.second - 1, 26, 26, kPaletteRowDim | 1);
    // Health and energy.
    sunk(s, 448, 416, 36, 19);
    sunk(s, 436, 448, 53, 20);
    caption(s, 492, 414, 518, 437, "HP", 11, kPaletteRowRed | 12, edge);
    caption(s, 491, 447, 518, 469, "EN", 11, kPaletteRowGreen | 12, edge);
    // The four timed spells' gauges.
    for (const auto& t : {std::pair{144, 406}, {184, 410}, {140, 442}, {180, 446}})
        sunk(s, t.first, t.second, 32, 28);
    // The door keys: four a side.
    for (int k = 0; k < 4; ++k) {
        key_indicator(s, 8, 441 + 10 * k);
        key_indicator(s, 619, 441 + 10 * k);
    }
    caption(s, 2, 428, 30, 438, "KEYS", 8, ink, edge);
    caption(s, 610, 428, 638, 438, "KEYS", 8, ink, edge);
    return s.p;
}

// The options screen: the places the game draws into (slot and current thumbnails, the
// information box and its digits, the sliders) and the green faces its glows brighten
// (shades low enough for eight steps up), each button with its caption.
std::vector<uint8_t> draw_options_screen() {
    Pix s = panel_ground(81, kPaletteRowDim);
    const uint8_t ink = kPaletteRowDim | 14, edge = kPaletteRowDim | 1;
    const int slot_x[2] = {24, 196}, slot_y[4] = {20, 132, 244, 356};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col) {
            const int x = slot_x[col], y = slot_y[row];
            s.bevel(x + 1, y + 1, 166, 106, kPaletteRowSteel, 5);
            sunk(s, x + 4, y + 4, 160, 100);
            // Seen only while the slot is empty: a saved game's picture covers it.
            caption(s, x + 4, y + 30, x + 163, y + 60, "SLOT " + std::to_string(row * 2 + col + 1),
                    18, kPaletteRowSteel | 10);
            caption(s, x + 4, y + 62, x + 163, y + 80, "empty", 12, kPaletteRowSteel | 7);
        }
    s.bevel(425, 25, 166, 106, kPaletteRowSteel, 5);
    sunk(s, 428, 28, 160, 100);
    caption(s, 424, 4, 591, 20, "CURRENT GAME", 12, ink, edge);
    // Load and Save, their captions on the glowing faces; the information box and its digits.
    s.bevel(404, 140, 97, 21, kPaletteRowSteel, 6);
    s.fill(426, 142, 55, 17, kPaletteRowGreen | 4);
    caption(s, 426, 142, 480, 158, "LOAD", 12, kPaletteRowGreen | 10);
    s.bevel(512, 140, 101, 21, kPaletteRowSteel, 6);
    s.fill(534, 142, 55, 17, kPaletteRowGreen | 4);
    caption(s, 534, 142, 588, 158, "SAVE", 12, kPaletteRowGreen | 10);
    for (int x : {407, 515}) // a disc and an arrow either side of each face: in and out
        s.disc(float(x) + 8, 150.5f, 6, kPaletteRowSteel, 0.5f);
    polygon(s, {{487, 145}, {497, 150.5f}, {487, 156}}, kPaletteRowSteel | 12);
    polygon(s, {{607, 145}, {597, 150.5f}, {607, 156}}, kPaletteRowSteel | 12);
    sunk(s, 404, 178, 144, 25);
    for (int y : {178, 192}) sunk(s, 598, y - 1, 14, 13);
    caption(s, 550, 176, 595, 189, "NOVA", 10, kPaletteRowRed | 11, edge);
    caption(s, 550, 190, 595, 203, "STASIS", 10, kPaletteRowCyan | 11, edge);
    // The four display modes: a picture of the view each gives and its name.
    const Rect modes[4] = {
        {408, 495, 292, 355}, {516, 603, 292, 355}, {408, 495, 368, 431}, {516, 603, 368, 431}};
    const char* names[4] = {"FULL", "AUTO", "DOUBLE", "LOW RES"};
    const char* notes[4] = {"640 x 400", "low when moving", "320 x 200 x 2", "320 x 200"};
    for (int m = 0; m < 4; ++m) {
        const Rect& r = modes[m];
        s.bevel(r.x0 + 1, r.y0 + 1, r.x1 - r.x0 - 1, r.y1 - r.y0 - 1, kPaletteRowBlue, 4);
        const int w = m == 3 ? 32 : 44, h = m == 3 ? 20 : 28;
        const int x = (r.x0 + r.x1 - w) / 2, y = r.y0 + 6;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const int cell = m == 0 ? 1 : 3;
                s.set(x + i, y + j, uint8_t(kPaletteRowCyan | (6 + ((i / cell + j / cell) % 3))));
            }
        caption(s, r.x0 + 2, r.y0 + 36, r.x1 - 2, r.y0 + 49, names[m], 11, kPaletteRowGrey | 15,
                kPaletteRowBlue | 1);
        caption(s, r.x0 + 2, r.y0 + 50, r.x1 - 2, r.y1 - 2, notes[m], 8, kPaletteRowBlue | 13);
    }
    // The two volume sliders, a note and a speaker on their left ends, and the difficulty
    // lights, their words in a dark ink the glow leaves alone.
    for (int i = 0; i < 2; ++i) {
        const int y = i == 0 ? 239 : 263;
        s.bevel(440, y, 126, 21, kPaletteRowDim, 8);
        sunk(s, 475, y + 5, 82, 11);
        const uint8_t c = kPaletteRowYellow | 13;
        if (i == 0) { // a note
            s.disc(452, float(y) + 15, 3.5f, kPaletteRowYellow);
            s.fill(455, y + 4, 2, 11, c);
            s.fill(455, y + 4, 7, 2, c);
            s.fill(460, y + 4, 2, 9, c);
            s.disc(458, float(y) + 13.5f, 3, kPaletteRowYellow);
        } else { // a speaker: its sound arc, then the cone over the arc's inner half
            ring(s, 458, float(y) + 11, 7, 1.3f, c);
            s.fill(452, y + 2, 5, 18, kPaletteRowDim | 8);
            s.fill(447, y + 8, 5, 6, c);
            polygon(s,
                    {{452, float(y) + 8},
                     {458, float(y) + 3},
                     {458, float(y) + 19},
                     {452, float(y) + 14}},
                    c);
        }
        caption(s, 392, y, 438, y + 20, i == 0 ? "MUSIC" : "SOUND", 10, ink, edge);
        s.bevel(569, y, 49, 21, kPaletteRowSteel, 6);
        s.fill(578, y + 6, 31, 10, kPaletteRowGreen | 3);
        caption(s, 578, y + 6, 608, y + 15, i == 0 ? "EASY" : "HARD", 9, kPaletteRowGrey | 15,
                kPaletteRowDim | 1);
    }
    // Quit.
    draw_buttons(s, {{392, 624, 440, 464}}, kPaletteRowRed);
    s.fill(430, 442, 151, 19, kPaletteRowGreen | 4);
    caption(s, 430, 442, 580, 460, "QUIT TO DOS", 13, kPaletteRowGreen | 10);
    return s.p;
}

bool deck_dialog_icon(int index, IndexedImage* out) {
    if (index == 157) { // the box: the pod is drawn at its top, its level and name below
        Pix s(360, 96);
        s.bevel(0, 0, 360, 96, kPaletteRowDim, 5);
        s.bevel(3, 3, 354, 90, kPaletteRowSteel, 3);
        sunk(s, 164, 8, 32, 32);
        caption(s, 8, 4, 150, 18, "POD FOUND", 12, kPaletteRowGrey | 15, kPaletteRowDim | 1);
        *out = s.image();
        return true;
    }
    if (index == 158 || index == 159) { // absorb and take: the faces the highlight brightens
        const bool take = index == 159;
        Pix s(88, 23);
        s.bevel(0, 0, 88, 23, kPaletteRowMolten, 4);
        s.fill(2, 2, 84, 19, kPaletteRowMolten | 3);
        // Absorb: energy flows into a bolt; take: an arrow up into the ship.
        if (take) {
            polygon(s, {{11, 4}, {18, 11}, {14, 11}, {14, 19}, {8, 19}, {8, 11}, {4, 11}},
                    kPaletteRowMolten | 10);
        } else {
            polygon(s, {{13, 3}, {6, 12}, {11, 12}, {8, 20}, {16, 10}, {11, 10}, {15, 3}},
                    kPaletteRowMolten | 10);
        }
        caption(s, 20, 2, 86, 20, take ? "TAKE" : "ABSORB", 12, kPaletteRowMolten | 11);
        *out = s.image();
        return true;
    }
    return false;
}

std::vector<IndexedImage> spell_stuff_images() {
    std::vector<IndexedImage> out;
    for (int size : {48, 24})
        for (int sp = 0; sp < 15; ++sp) out.push_back(spell_icon(sp, size));
    out.push_back(timer_gauge(0, -1));
    for (int g = 0; g < 16; ++g) out.push_back(timer_gauge(g % 4, g / 4));
    return out;
}

} // namespace forge

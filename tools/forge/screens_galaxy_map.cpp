// The galaxy map and the galaxy editor: their panels and readable buttons, and the strip of
// 41 icons the map cuts from its picture (markers, stars by class, planets, the destination).
#include "tools/forge/pack_pix.h"
#include "tools/forge/screens_flight.h"

namespace forge {

namespace {

constexpr uint8_t kInk = kPaletteRowGrey | 15;
constexpr uint8_t kEdge = kPaletteRowGrey | 1;

void button(Pix& s, Rect r, int row, const std::string& text, int size = 12) {
    s.bevel(r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1, row, 7);
    if (!text.empty()) label(s, r, text, size, kInk, kEdge);
}

enum class Arrow { Up, Down, Left, Right };

// A filled triangle pointing out of the box's centre.
void arrow(Pix& s, Rect r, Arrow dir, uint8_t colour) {
    const int cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    for (int d = 0; d <= 8; ++d)
        for (int w = -d; w <= d; ++w) {
            const int along = d - 4;
            switch (dir) {
            case Arrow::Up:
                s.set(cx + w, cy + along, colour);
                break;
            case Arrow::Down:
                s.set(cx + w, cy - along, colour);
                break;
            case Arrow::Left:
                s.set(cx + along, cy + w, colour);
                break;
            case Arrow::Right:
                s.set(cx - along, cy + w, colour);
                break;
            }
        }
}

void caption(Pix& s, Rect r, const std::string& text, uint8_t colour = kPaletteRowYellow | 13) {
    label(s, r, text, 11, colour, kEdge);
}

// A ring of radius r (never colour 0).
void ring(Pix& s, float cx, float cy, float r, uint8_t colour) {
    for (int j = int(cy - r) - 1; j <= int(cy + r) + 1; ++j)
        for (int i = int(cx - r) - 1; i <= int(cx + r) + 1; ++i) {
            const float dx = float(i) + 0.5f - cx, dy = float(j) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (std::abs(d - r) < 0.75f) s.set(i, j, colour);
        }
}

// Icon k of the strip at (x, y): 16 x 16 on colour 0, which the game leaves transparent.
void draw_strip_icon(Pix& s, int k, int x, int y) {
    s.fill(x, y, 16, 16, 0);
    const float cx = float(x) + 7.5f, cy = float(y) + 7.5f;
    if (k < 4) {
        // The player's system: a yellow ring with four ticks, far (small) to near.
        const float r = 3.0f + float(k) * 1.5f;
        ring(s, cx, cy, r, kPaletteRowYellow | 14);
        for (int t = int(r) + 1; t <= int(r) + 2 && t < 8; ++t) {
            s.set(x + 7, y + 7 - t, kPaletteRowYellow | 15);
            s.set(x + 7, y + 8 + t, kPaletteRowYellow | 15);
            s.set(x + 7 - t, y + 7, kPaletteRowYellow | 15);
            s.set(x + 8 + t, y + 7, kPaletteRowYellow | 15);
        }
    } else if (k < 8) {
        // The Dark Beings' fleet: a spiked purple mass.
        const float r = 2.0f + float(k - 4) * 1.3f;
        s.disc(cx, cy, r, kPaletteRowPurple);
        for (int a = 0; a < 8; ++a) {
            const float ang = float(a) * 0.785398f;
            for (float t = r; t < r + 2.5f; t += 0.5f)
                s.set(int(cx + std::cos(ang) * t), int(cy + std::sin(ang) * t),
                      kPaletteRowRed | 12);
        }
    } else if (k < 24) {
        // A star of class (k - 8): a glowing disc of its class's colours with four rays.
        const int row = (k - 8) * 16;
        for (int t = 5; t <= 7; ++t) {
            s.set(x + 7, y + 7 - t, uint8_t(row | 9));
            s.set(x + 7, y + 8 + t, uint8_t(row | 9));
            s.set(x + 7 - t, y + 7, uint8_t(row | 9));
            s.set(x + 8 + t, y + 7, uint8_t(row | 9));
        }
        s.disc(cx, cy, 4.5f, row);
        s.set(x + 7, y + 7, uint8_t(row | 15));
    } else if (k < 40) {
        // Planets: the same sixteen pictures the system view, the teleport screen and their
        // banks show for a planet's picture number.
        const IndexedImage planet = planet_picture(k - 24, 16);
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) s.set(x + i, y + j, planet.pixels[size_t(j * 16 + i)]);
    } else {
        // The destination: a green cross in a ring.
        ring(s, cx, cy, 5.0f, kPaletteRowGreen | 13);
        s.line(x + 2, y + 7, x + 13, y + 7, kPaletteRowGreen | 15);
        s.line(x + 7, y + 2, x + 7, y + 13, kPaletteRowGreen | 15);
    }
}

void draw_icon_strip(Pix& s) {
    for (int k = 0; k < 41; ++k)
        draw_strip_icon(s, k, 16 + 16 * (k < 24 ? k : k - 24), k < 24 ? 48 : 64);
}

// The editor's two 16 x 16 icons: the owner marker, also "link lines shown", and "hidden".
void draw_editor_icons(Pix& s) {
    s.fill(608, 464, 32, 16, kPaletteRowDim | 2);
    for (int d = 0; d < 6; ++d)
        for (int w = -d; w <= d; ++w) s.set(609 + d, 471 + w, kPaletteRowGreen | 14);
    s.disc(619.5f, 471.5f, 3.0f, kPaletteRowGreen);
    ring(s, 631.5f, 471.5f, 5.0f, kPaletteRowGrey | 8);
    s.line(626, 477, 637, 466, kPaletteRowRed | 12);
}

} // namespace

std::vector<uint8_t> draw_galaxy_map() {
    Pix s = panel_ground(21, kPaletteRowDim);
    // The map, the fleet line above it, the description and the link diagram.
    sunk(s, 16, 29, 384, 315);
    draw_icon_strip(s); // under the map area, which the game clears every frame
    sunk(s, 44, 13, 328, 12);
    sunk(s, 416, 12, 208, 244);
    caption(s, {416, 623, 259, 285}, "Hyper-links from here");
    sunk(s, 416, 288, 208, 153);
    // The goal line: a click on it plots a course to its system.
    sunk(s, 36, 435, 224, 21);
    caption(s, {24, 268, 457, 470}, "click: plot a course there", kPaletteRowGrey | 11);
    button(s, {24, 79, 364, 421}, kPaletteRowBlue, "LINKS");
    button(s, {88, 143, 364, 421}, kPaletteRowRed, "FLIGHT", 11);
    button(s, {152, 207, 364, 421}, kPaletteRowBlue, "FIND");
    button(s, {216, 271, 364, 421}, kPaletteRowGold, "PLOT");
    // The view: tilt, turn, raise and lower, nearer and farther.
    caption(s, {280, 388, 346, 359}, "VIEW");
    const Rect up = {320, 347, 364, 395}, down = {320, 347, 424, 456}, left = {292, 319, 396, 423},
               right = {348, 376, 396, 423};
    for (Rect r : {up, down, left, right}) button(s, r, kPaletteRowSteel, "");
    arrow(s, up, Arrow::Up, kInk);
    arrow(s, down, Arrow::Down, kInk);
    arrow(s, left, Arrow::Left, kInk);
    arrow(s, right, Arrow::Right, kInk);
    button(s, {357, 386, 361, 389}, kPaletteRowAzure, "UP", 10);
    button(s, {357, 386, 430, 458}, kPaletteRowAzure, "DN", 10);
    button(s, {281, 310, 361, 389}, kPaletteRowAzure, "IN", 10);
    button(s, {281, 310, 430, 458}, kPaletteRowAzure, "OUT", 9);
    s.disc(333.5f, 409.5f, 5.0f, kPaletteRowSteel);
    // The jump: its glow bar brightens one step a frame while the ship waits at the jump point.
    s.bevel(416, 442, 224, 24, kPaletteRowGold, 6);
    s.fill(449, 447, 143, 15, kPaletteRowGreen | 2);
    label(s, {449, 591, 447, 461}, "JUMP", 13, kPaletteRowGreen | 9);
    return s.p;
}

std::vector<uint8_t> draw_galaxy_editor() {
    Pix s = panel_ground(23, kPaletteRowDim);
    // The top view (x across, z up) and the side view (x across, y up).
    s.fill(0, 0, 320, 320, 58);
    s.fill(1, 1, 318, 318, 0);
    s.fill(320, 80, 320, 160, 59);
    s.fill(321, 81, 318, 158, 0);
    caption(s, {4, 170, 321, 334}, "TOP VIEW: x across, z up");
    caption(s, {320, 639, 241, 255}, "SIDE VIEW: x across, y up");
    // The class palette: the colour ramp of each class.
    for (int c = 0; c < 16; ++c) {
        s.fill(320 + 20 * c, 0, 20, 24, kPaletteRowDim | 3);
        s.disc(float(320 + 20 * c) + 10, 11.5f, 6.5f, c * 16);
    }
    button(s, {324, 375, 28, 43}, kPaletteRowGreen, "ADD", 11);
    button(s, {384, 435, 28, 43}, kPaletteRowRed, "DELETE", 10);
    button(s, {446, 495, 28, 43}, kPaletteRowBlue, "LINK", 11);
    button(s, {572, 639, 24, 43}, kPaletteRowSteel, "");
    label(s, {574, 614, 24, 43}, "LINES", 10, kInk, kEdge);
    caption(s, {586, 639, 56, 77}, "NAME");
    // The fields the editor fills: name, links, count, ship list.
    s.fill(328, 56, 256, 22, 20);
    caption(s, {330, 521, 258, 272}, "HYPER-LINKS (click: remove)");
    s.fill(330, 274, 192, 88, 20);
    caption(s, {176, 242, 321, 334}, "SYSTEMS");
    s.fill(244, 322, 24, 12, 20);
    caption(s, {0, 200, 449, 463}, "SHIPS (click: remove)");
    s.fill(0, 336, 160, 112, 20);
    // The ship-type grid: rows Imperial, Varg, Pirate and the others; columns by class.
    caption(s, {252, 315, 368, 382}, "ADD SHIP");
    const char* rows[4] = {"Imp", "Varg", "Pir", "Other"};
    for (int r = 0; r < 4; ++r) {
        label(s, {204, 250, 384 + 16 * r, 399 + 16 * r}, rows[r], 10, kInk, kEdge);
        for (int c = 0; c < 4; ++c) {
            const int type = r * 4 + c, x = 252 + 16 * c, y = 384 + 16 * r;
            s.bevel(x, y, 16, 16, kPaletteRowSteel, 4);
            if (type == 13 || type == 14) continue; // no list holds them
            if (type == 15) {
                s.disc(float(x) + 8, float(y) + 9, 4.5f, kPaletteRowMoss);
                s.fill(x + 6, y + 3, 4, 3, kPaletteRowYellow | 13);
                continue;
            }
            const int row = r < 3 ? kRaceRows[r] : kPaletteRowPurple;
            if (c == 3 && r < 3) {
                ring(s, float(x) + 7.5f, float(y) + 7.5f, 5.0f, uint8_t(row | 14));
                s.fill(x + 6, y + 6, 4, 4, uint8_t(row | 12));
            } else {
                const int size = r == 3 ? 6 : 2 + 2 * c;
                for (int d = 0; d <= size; ++d)
                    for (int w = -d / 2; w <= d / 2; ++w)
                        s.set(x + 8 + w, y + 8 - size / 2 + d, uint8_t(row | (r == 3 ? 8 : 13)));
            }
        }
    }
    // Owner rows with the marker column, strength.
    caption(s, {322, 405, 380, 393}, "OWNER");
    const char* owners[4] = {"Imperial", "Varg", "Pirate", "Free"};
    const int owner_rows[4] = {kRaceRows[0], kRaceRows[1], kRaceRows[2], kPaletteRowGrey};
    for (int o = 0; o < 4; ++o)
        label(s, {322, 389, 395 + 16 * o, 410 + 16 * o}, owners[o], 10, uint8_t(owner_rows[o] | 14),
              kEdge);
    s.fill(390, 392, 16, 64, 20);
    button(s, {424, 527, 380, 395}, kPaletteRowTan, "");
    label(s, {426, 505, 380, 395}, "STRENGTH", 10, kInk, kEdge);
    s.fill(509, 384, 20, 12, 20);
    sunk(s, 424, 402, 142, 48); // why a save did not happen
    button(s, {572, 639, 416, 459}, kPaletteRowGold, "SAVE", 13);
    button(s, {196, 232, 454, 479}, kPaletteRowBlue, "FIND", 9);
    s.fill(234, 455, 192, 22, 20);
    // How the views are used.
    const char* help[6] = {"left: place, select", "right drag: move", "right on class:",
                           "  set its class",     "LINK, then click", "Esc: leave"};
    for (int i = 0; i < 6; ++i)
        label(s, {528, 639, 262 + 16 * i, 277 + 16 * i}, help[i], 10, kPaletteRowGrey | 12, kEdge);
    draw_editor_icons(s);
    // The links-shown icon on its button.
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) s.set(616 + col, 28 + row, s.get(608 + col, 464 + row));
    return s.p;
}

} // namespace forge

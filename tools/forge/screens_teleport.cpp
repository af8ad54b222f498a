// The teleport target screen: the strip of five targets, the target's panel on the left and
// the player's ship's on the right, each with its picture well, its device places and its
// status line, and how the screen is used.
#include "tools/forge/pack_pix.h"

namespace forge {

namespace {

constexpr uint8_t kEdge = kPaletteRowGrey | 1;

// Where a panel's device symbols go: x from the panel's offset, y on the screen.
constexpr int kDevicePlaces[18][2] = {{44, 336},  {96, 336},  {148, 336}, {200, 336}, {252, 336},
                                      {44, 368},  {96, 368},  {148, 368}, {200, 368}, {252, 368},
                                      {56, 304},  {116, 304}, {180, 304}, {236, 304}, {52, 400},
                                      {112, 400}, {176, 400}, {232, 400}};

void caption(Pix& s, Rect r, const std::string& text, uint8_t colour, int size = 11) {
    label(s, r, text, size, colour, kEdge);
}

void draw_panel(Pix& s, int offset, const char* heading) {
    s.bevel(24 + offset, 96, 284, 360, kPaletteRowSteel, 4);
    caption(s, {24 + offset, 307 + offset, 84, 95}, heading, kPaletteRowYellow | 14, 10);
    sunk(s, 28 + offset, 102, 276, 28);  // the title
    sunk(s, 40 + offset, 140, 128, 124); // the picture
    for (const auto& p : kDevicePlaces) {
        const int x = p[0] + offset, y = p[1];
        sunk(s, x, y, 34, 24);
    }
    for (int d = 0; d < 18; ++d) {
        const int x = kDevicePlaces[d][0] + offset, y = kDevicePlaces[d][1];
        label(s, {x, x + 23, y, y + 23}, device_abbreviation(d), 8, kPaletteRowSteel | 6);
    }
    sunk(s, 36 + offset, 432, 256, 18); // the status line
}

} // namespace

std::vector<uint8_t> draw_teleport_screen() {
    Pix s = panel_ground(51, kPaletteRowCyan);
    // The five targets: the game draws their frames at (15 + 122 i, 11).
    sunk(s, 13, 9, 614, 74);
    draw_panel(s, 0, "TARGET");
    draw_panel(s, 312, "YOUR SHIP");
    caption(s, {0, 639, 459, 477},
            "Left, Right or click: choose    a ship with its shields down can be boarded    "
            "Esc: done",
            kPaletteRowGrey | 14, 10);
    return s.p;
}

} // namespace forge

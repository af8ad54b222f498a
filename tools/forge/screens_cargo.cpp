// The cargo screen: the hold's twelve slots, the plan of the ship with its 18 device places,
// the action wells, the two options and the shield repair; and its bank of pods, option
// lights, action buttons, the details panel and the confirmation box.
#include "tools/forge/pack_pix.h"

namespace forge {

namespace {

constexpr uint8_t kInk = kPaletteRowGrey | 15;
constexpr uint8_t kEdge = kPaletteRowGrey | 1;
constexpr uint8_t kCaption = kPaletteRowYellow | 13;

// The device places of the plan, devices 0 to 17.
constexpr int kPlaces[18][2] = {{16, 259},  {308, 331}, {16, 223},  {16, 331},  {308, 295},
                                {308, 259}, {308, 223}, {16, 295},  {128, 327}, {200, 327},
                                {164, 327}, {144, 119}, {180, 119}, {164, 391}, {164, 239},
                                {164, 299}, {164, 211}, {164, 271}};
constexpr int kSlotColumns[4] = {360, 424, 492, 560};

void caption(Pix& s, Rect r, const std::string& text, uint8_t colour = kCaption, int size = 11) {
    label(s, r, text, size, colour, kEdge);
}

void button(Pix& s, Rect r, int row, const std::string& text, int size = 11) {
    s.bevel(r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1, row, 7);
    label(s, r, text, size, kInk, kEdge);
}

// The hull around the device places: a long wedge with engines at the stern.
void draw_ship_plan(Pix& s) {
    const uint8_t hull = kPaletteRowSteel | 4, rim = kPaletteRowSteel | 9;
    for (int y = 100; y <= 430; ++y) {
        const float t = float(y - 100) / 330.0f;
        const int half = int(40 + 130 * std::min(1.0f, t * 1.6f));
        for (int x = 180 - half; x <= 180 + half; ++x) s.set(x, y, hull);
        s.set(180 - half, y, rim);
        s.set(180 + half, y, rim);
    }
    s.line(140, 100, 220, 100, rim);
    for (int e = 0; e < 3; ++e) s.fill(110 + 60 * e, 431, 20, 6, kPaletteRowMolten | 9);
}

} // namespace

std::vector<uint8_t> draw_pod_screen() {
    Pix s = panel_ground(61, kPaletteRowTan);
    caption(s, {8, 352, 14, 34}, "VIDUDAZERA PROTOTYPE", kPaletteRowYellow | 14, 14);
    caption(s, {8, 352, 40, 56}, "click a system to select it", kPaletteRowGrey | 12, 10);
    caption(s, {8, 352, 58, 74}, "click a cargo pod, then an action", kPaletteRowGrey | 12, 10);
    caption(s, {8, 352, 76, 92}, "Space or Esc: back to the deck", kPaletteRowGrey | 12, 10);
    draw_ship_plan(s);
    for (int d = 0; d < 18; ++d) {
        const int x = kPlaces[d][0], y = kPlaces[d][1];
        sunk(s, x, y, 36, 26);
        // The empty place says what fits there; an installed device is drawn over it.
        label(s, {x, x + 35, y, y + 25}, device_abbreviation(d), 9, kPaletteRowSteel | 7);
    }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) sunk(s, kSlotColumns[col] + 2, 12 + 96 * row + 2, 62, 92);
    caption(s, {360, 625, 300, 311}, "CARGO HOLD", kPaletteRowYellow | 13, 10);
    // The action buttons' wells: a hidden action leaves its well empty (colour 0).
    for (int x : {364, 448, 540}) sunk(s, x, 431, 77, 21);
    // The two options, each with its light's place.
    s.bevel(365, 454, 126, 12, kPaletteRowGold, 5);
    caption(s, {366, 449, 454, 465}, "AUTO INSTALL", kInk, 9);
    s.bevel(493, 454, 126, 12, kPaletteRowGold, 5);
    caption(s, {494, 581, 454, 465}, "SKIP CONFIRM", kInk, 9);
    // The shield repair and the readouts either side of it.
    button(s, {135, 223, 434, 467}, kPaletteRowGreen, "REPAIR", 12);
    caption(s, {135, 223, 455, 467}, "25 energy", kPaletteRowGrey | 14, 9);
    caption(s, {8, 78, 446, 462}, "ENERGY", kInk, 10);
    sunk(s, 81, 449, 36, 10);
    caption(s, {226, 294, 446, 462}, "SHIELDS", kInk, 10);
    sunk(s, 297, 449, 32, 10);
    return s.p;
}

std::vector<IndexedImage> pod_images() {
    std::vector<IndexedImage> out;
    // The pods: a capsule of the device's colour with its name's letters.
    for (int d = 0; d < 18; ++d) {
        Pix s(48, 48);
        const int row = device_row(d);
        // A capsule: round ends of radius 14 joined by straight sides.
        for (int y = 4; y < 44; ++y)
            for (int x = 10; x < 38; ++x) {
                const float dx = float(x) - 23.5f;
                const float end_y = y < 18 ? 18.0f : y > 29 ? 29.0f : float(y);
                const float dy = float(y) - end_y;
                if (dx * dx + dy * dy > 14.0f * 14.0f) continue;
                s.set(x, y, shade_of(row, 0.3f + 0.5f * (1 - std::abs(dx) / 14.0f)));
            }
        label(s, {6, 41, 13, 36}, device_abbreviation(d), 11, kInk, kEdge);
        out.push_back(s.image());
    }
    for (int on = 1; on >= 0; --on) {
        Pix s(12, 12);
        s.bevel(0, 0, 12, 12, on ? kPaletteRowGreen : kPaletteRowGrey, on ? 12 : 4);
        if (on)
            for (int i = 0; i < 4; ++i) {
                s.set(3 + i / 2, 6 + i / 2, kPaletteRowGrey | 1);
                s.set(5 + i, 7 - i, kPaletteRowGrey | 1);
            }
        out.push_back(s.image());
    }
    const char* actions[5] = {"DISCARD", "CONSUME", "INSTALL", "TO CARGO", "SWAP"};
    const int rows[5] = {kPaletteRowRed, kPaletteRowMolten, kPaletteRowGreen, kPaletteRowBlue,
                         kPaletteRowGold};
    for (int a = 0; a < 5; ++a) {
        Pix s(77, 21);
        s.bevel(0, 0, 77, 21, rows[a], 7);
        label(s, {0, 76, 0, 20}, actions[a], 10, kInk, kEdge);
        out.push_back(s.image());
    }
    // The details panel over the lower right; the action wells along its foot.
    Pix panel(260, 140);
    panel.bevel(0, 0, 260, 140, kPaletteRowDim, 3);
    panel.fill(4, 30, 252, 1, kPaletteRowRust | 6);
    panel.fill(66, 112, 186, 1, kPaletteRowRust | 8);
    for (int x : {0, 84, 176}) panel.fill(x, 119, 77, 21, 0);
    out.push_back(panel.image());
    Pix box(240, 72);
    box.bevel(0, 0, 240, 72, kPaletteRowRed, 3);
    box.fill(6, 10, 228, 16, kPaletteRowGrey | 2);
    // The faces keep to where every screen that asks takes their answer: the cargo screen's
    // rectangles and the options screen's halves (no left of 64, yes from 164, below 32).
    box.bevel(6, 32, 58, 30, kPaletteRowSteel, 7);
    label(box, {6, 63, 32, 61}, "CANCEL", 10, kInk, kEdge);
    box.bevel(164, 32, 58, 30, kPaletteRowGreen, 7);
    label(box, {164, 221, 32, 61}, "CONFIRM", 10, kInk, kEdge);
    out.push_back(box.image());
    return out;
}

} // namespace forge

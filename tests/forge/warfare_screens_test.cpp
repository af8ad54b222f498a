// The pictures of the warfare, teleport and cargo screens: readable faces on every button
// and action, device symbols a player can tell apart, level marks that leave the places'
// separator visible, and the hack panel's track under the rows the race draws on.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tools/forge/pack_pix.h"

namespace forge {
namespace {

constexpr uint8_t kLabelInk = kPaletteRowGrey | 15;

int count(const std::vector<uint8_t>& p, int width, Rect r, uint8_t colour) {
    int n = 0;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) n += p[size_t(y * width + x)] == colour;
    return n;
}

TEST(WarfareScreens, EveryButtonOfTheWarfareScreenHasAReadableFace) {
    const std::vector<uint8_t> screen = draw_scan_screen();
    // Back to combat, the own ship, previous, next, and back to flight (the spare picture).
    const Rect labelled[] = {{24, 79, 400, 459},
                             {560, 615, 400, 459},
                             {208, 259, 340, 359},
                             {381, 431, 340, 359},
                             {212, 267, 236, 295}};
    for (const Rect& r : labelled)
        EXPECT_GT(count(screen, kScreenWidth, r, kLabelInk), 20) << r.x0 << "," << r.y0;
    // The device lists and the picture area stay dark for the game's texts.
    EXPECT_EQ(count(screen, kScreenWidth, {40, 170, 40, 350}, 0), 131 * 311);
    EXPECT_EQ(count(screen, kScreenWidth, {200, 439, 24, 159}, 0), 240 * 136);
    // The rows' text fields, cleared every frame, lie inside their wells, whose edges stay.
    EXPECT_EQ(count(screen, kScreenWidth, {68, 183, 40, 351}, 0), 116 * 312);
    EXPECT_EQ(count(screen, kScreenWidth, {492, 607, 72, 191}, 0), 116 * 120);
    EXPECT_EQ(count(screen, kScreenWidth, {492, 607, 232, 351}, 0), 116 * 120);
    for (const int x : {184, 608})
        EXPECT_EQ(count(screen, kScreenWidth, {x, x, 72, 191}, kPaletteRowDim | 9), 120) << x;
}

TEST(WarfareScreens, DeviceSymbolsDifferAndLevelMarksKeepTheSeparatorColumns) {
    const std::vector<IndexedImage> icons = icon_bank_images();
    ASSERT_GE(icons.size(), 164u);
    std::set<std::vector<uint8_t>> symbols;
    for (int d = 0; d < 18; ++d) {
        const IndexedImage& s = icons[size_t(20 + d)];
        EXPECT_EQ(s.width, 24);
        EXPECT_EQ(s.height, 24);
        EXPECT_GT(count(s.pixels, s.width, {0, 23, 0, 23}, kLabelInk), 10) << "symbol " << d;
        symbols.insert(s.pixels);
    }
    EXPECT_EQ(symbols.size(), 18u);
    for (int level = 1; level <= 8; ++level) {
        const IndexedImage& m = icons[size_t(148 + level)];
        EXPECT_EQ(count(m.pixels, m.width, {0, 1, 0, m.height - 1}, 0), 2 * m.height) << level;
        EXPECT_LT(count(m.pixels, m.width, {2, m.width - 1, 0, m.height - 1}, 0), 20) << level;
    }
    // The race track's rows, where the bars run from x 62 to 141 of the panel.
    const IndexedImage& track = icons[0x67];
    ASSERT_EQ(track.width, 96);
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(count(track.pixels, track.width, {6, 85, 14 + 4 * slot, 15 + 4 * slot},
                        kPaletteRowGrey | 3),
                  160)
            << slot;
}

TEST(WarfareScreens, TheCargoActionsOptionsAndBoxCarryTheirWords) {
    const std::vector<IndexedImage> pods = pod_images();
    ASSERT_EQ(pods.size(), 27u);
    for (int a = 20; a < 25; ++a)
        EXPECT_GT(count(pods[size_t(a)].pixels, 77, {0, 76, 0, 20}, kLabelInk), 30) << a;
    const IndexedImage& box = pods[26];
    EXPECT_GT(count(box.pixels, box.width, {6, 63, 29, 61}, kLabelInk), 30) << "cancel";
    EXPECT_GT(count(box.pixels, box.width, {155, 221, 29, 61}, kLabelInk), 30) << "confirm";
    // The details panel leaves the action wells empty where the buttons go.
    const IndexedImage& panel = pods[25];
    EXPECT_EQ(count(panel.pixels, panel.width, {0, 76, 119, 139}, 0), 77 * 21);
    const std::vector<uint8_t> screen = draw_pod_screen();
    for (const Rect& r :
         {Rect{366, 449, 454, 465}, Rect{494, 581, 454, 465}, Rect{135, 223, 434, 467}})
        EXPECT_GT(count(screen, kScreenWidth, r, kLabelInk), 20) << r.x0;
    EXPECT_EQ(count(screen, kScreenWidth, {364, 440, 431, 451}, 0), 77 * 21) << "an empty well";
}

TEST(WarfareScreens, TheTeleportPanelsNameEveryDevicePlace) {
    const std::vector<uint8_t> screen = draw_teleport_screen();
    const int places[4][2] = {{44, 336}, {56, 304}, {52, 400}, {252, 368}};
    for (int offset : {0, 312})
        for (const auto& p : places) {
            const Rect r{p[0] + offset, p[0] + offset + 23, p[1], p[1] + 23};
            EXPECT_GT(count(screen, kScreenWidth, r, kPaletteRowSteel | 6), 5)
                << p[0] + offset << "," << p[1];
        }
    // The five target frames lie on a dark strip the game draws over.
    EXPECT_EQ(count(screen, kScreenWidth, {16, 624, 12, 80}, 0), 609 * 69);
}

} // namespace
} // namespace forge

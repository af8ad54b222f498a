// The pictures of the warfare, teleport and cargo screens: readable faces on every button
// and action, device symbols a player can tell apart, level marks that leave the places'
// separator visible, and the hack panel's track under the rows the race draws on.
#include <gtest/gtest.h>

#include <algorithm>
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

double luminance(uint8_t index) {
    const Rgb8 c = palette_colour(index);
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// The hacked and jammed marks, drawn at their 16 x 16 size over a device's place: opaque,
// bright letters with only dark pixels around them, and two marks of different colours and
// letters so a player tells them apart at a glance.
TEST(WarfareScreens, HackedAndJammedMarksAreBrightLettersOnADarkPlate) {
    const std::vector<IndexedImage> icons = icon_bank_images();
    ASSERT_GE(icons.size(), 20u);
    std::vector<std::vector<bool>> inks;
    std::set<uint8_t> corners;
    for (const int mark : {18, 19}) {
        const IndexedImage& m = icons[size_t(mark)];
        ASSERT_EQ(m.width, 16) << mark;
        ASSERT_EQ(m.height, 16) << mark;
        EXPECT_EQ(count(m.pixels, m.width, {0, 15, 0, 15}, 0), 0) << "opaque " << mark;
        std::vector<bool> ink(m.pixels.size());
        int darkest_ink = 255, lit_neighbours = 0, ink_pixels = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint8_t c = m.pixels[size_t(y * 16 + x)];
                if (luminance(c) < 180) continue;
                ink[size_t(y * 16 + x)] = true;
                ++ink_pixels;
                darkest_ink = std::min(darkest_ink, int(luminance(c)));
                const int around[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& d : around) {
                    const int nx = x + d[0], ny = y + d[1];
                    if (nx < 0 || ny < 0 || nx > 15 || ny > 15) continue;
                    const double l = luminance(m.pixels[size_t(ny * 16 + nx)]);
                    lit_neighbours += l >= 60 && l < 180;
                }
            }
        EXPECT_GE(ink_pixels, 30) << mark;
        EXPECT_EQ(lit_neighbours, 0) << "grey pixels blur the letters of " << mark;
        EXPECT_GE(darkest_ink, 200) << mark;
        inks.push_back(ink);
        corners.insert(m.pixels[0]);
    }
    int differing = 0;
    for (size_t i = 0; i < inks[0].size(); ++i) differing += inks[0][i] != inks[1][i];
    EXPECT_GE(differing, 20) << "the two marks' letters";
    EXPECT_EQ(corners.size(), 2u) << "the two marks' colours";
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

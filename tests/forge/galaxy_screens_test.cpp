// The galaxy map's and the editor's pictures: the icon strip where the map cuts it, labelled
// buttons at their rectangles, the jump bar in the row the glow shifts, the editor's icons.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tools/forge/pack_pix.h"

namespace forge {
namespace {

constexpr uint8_t kLabelInk = kPaletteRowGrey | 15;

int count(const std::vector<uint8_t>& p, int x0, int y0, int x1, int y1, uint8_t colour) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += p[size_t(y * kScreenWidth + x)] == colour;
    return n;
}

TEST(GalaxyScreens, TheMapsIconsLieWhereTheStripIsCutAndDifferFromEachOther) {
    const std::vector<uint8_t> map = draw_galaxy_map();
    std::set<std::vector<uint8_t>> icons;
    for (int k = 0; k < 41; ++k) {
        const int x = 16 + 16 * (k < 24 ? k : k - 24), y = k < 24 ? 48 : 64;
        std::vector<uint8_t> icon;
        int opaque = 0;
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col) {
                const uint8_t c = map[size_t((y + row) * kScreenWidth + x + col)];
                icon.push_back(c);
                opaque += c != 0;
            }
        EXPECT_GT(opaque, 8) << "icon " << k;
        EXPECT_LT(opaque, 256) << "icon " << k << " keeps a transparent edge";
        icons.insert(icon);
    }
    EXPECT_EQ(icons.size(), 41u);
}

TEST(GalaxyScreens, EveryButtonOfTheMapHasAReadableFace) {
    const std::vector<uint8_t> map = draw_galaxy_map();
    const Rect labelled[] = {{24, 79, 364, 421},   {88, 143, 364, 421},  {152, 207, 364, 421},
                             {216, 271, 364, 421}, {320, 347, 364, 395}, {320, 347, 424, 456},
                             {292, 319, 396, 423}, {348, 376, 396, 423}, {357, 386, 361, 389},
                             {357, 386, 430, 458}, {281, 310, 361, 389}, {281, 310, 430, 458}};
    for (const Rect& r : labelled)
        EXPECT_GT(count(map, r.x0, r.y0, r.x1, r.y1, kLabelInk), 20) << r.x0 << "," << r.y0;
    // The jump bar and its label are all of the glow's row, low enough for six steps up.
    int glow = 0;
    for (int y = 447; y < 462; ++y)
        for (int x = 449; x < 592; ++x) {
            const uint8_t c = map[size_t(y * kScreenWidth + x)];
            EXPECT_EQ(c & 0xF0, kPaletteRowGreen) << x << "," << y;
            EXPECT_LE(c & 15, 9) << x << "," << y;
            glow += (c & 15) > 2;
        }
    EXPECT_GT(glow, 40) << "JUMP is written on the bar";
}

TEST(GalaxyScreens, TheEditorHasItsViewsButtonsAndIcons) {
    const std::vector<uint8_t> editor = draw_galaxy_editor();
    EXPECT_EQ(editor[0], 58) << "the top view's edge";
    EXPECT_EQ(editor[size_t(319 * kScreenWidth + 100)], 58);
    EXPECT_EQ(editor[size_t(80 * kScreenWidth + 400)], 59) << "the side view's edge";
    const Rect labelled[] = {{324, 375, 28, 43},   {384, 435, 28, 43},   {446, 495, 28, 43},
                             {572, 639, 416, 459}, {196, 232, 454, 479}, {424, 527, 380, 395}};
    for (const Rect& r : labelled)
        EXPECT_GT(count(editor, r.x0, r.y0, r.x1, r.y1, kLabelInk), 15) << r.x0 << "," << r.y0;
    // The owner marker and the hidden-lines icon differ; the marker stands on LINES.
    int same = 0, on_button = 0;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            const uint8_t a = editor[size_t((464 + row) * kScreenWidth + 608 + col)];
            same += a == editor[size_t((464 + row) * kScreenWidth + 624 + col)];
            on_button += a == editor[size_t((28 + row) * kScreenWidth + 616 + col)];
        }
    EXPECT_LT(same, 200);
    EXPECT_EQ(on_button, 256);
}

} // namespace
} // namespace forge

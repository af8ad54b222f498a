// The player's own ship drawn in every display mode: the Tab key steps through them, and
// walking in mode 1 shows the pixel-doubled view.
#include <gtest/gtest.h>

#include <set>

#include "tests/e2e/headless_run.h"

namespace {

using e2e::Image;

// How many distinct colours a region shows, and whether its pixels come in 2x2 blocks.
int colours(const Image& image, int width, int height) {
    std::set<uint32_t> seen;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) seen.insert(image.at(x, y));
    return int(seen.size());
}
bool doubled(const Image& image, int width, int height) {
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            const uint32_t c = image.at(x, y);
            if (image.at(x + 1, y) != c || image.at(x, y + 1) != c || image.at(x + 1, y + 1) != c)
                return false;
        }
    return true;
}

TEST(EndToEnd, TheOwnShipIsDrawnTexturedInEveryDisplayMode) {
    const auto work = e2e::make_work_dir("deck-view");
    std::string output;
    const int status =
        e2e::run_vant(work,
                      E2E_SKIP_OPENING "850 capture mode0.png\n"
                                       "+3 key TAB\n+30 capture mode1.png\n"
                                       "+3 key down UP\n+30 capture mode1-moving.png\n"
                                       "+3 key up UP\n+30 key TAB\n+30 capture mode2.png\n"
                                       "+3 key TAB\n+30 capture mode3.png\n+10 quit\n",
                      &output);
    EXPECT_EQ(status, 0) << output;
    struct Shot {
        const char* file;
        int width, height, view_width, view_height;
        bool pixel_doubled;
    };
    const Shot shots[] = {
        {"mode0.png", 640, 480, 640, 400, false},       {"mode1.png", 640, 480, 640, 400, false},
        {"mode1-moving.png", 640, 480, 640, 400, true}, {"mode2.png", 640, 480, 640, 400, true},
        {"mode3.png", 320, 200, 320, 160, false},
    };
    for (const Shot& s : shots) {
        Image image;
        ASSERT_TRUE(e2e::read_png(work / s.file, &image)) << s.file;
        ASSERT_EQ(image.width, s.width) << s.file;
        ASSERT_EQ(image.height, s.height) << s.file;
        // Textured and lit walls, floor and ceiling: shades of the set, hardly any black.
        EXPECT_GT(colours(image, s.view_width, s.view_height), 8) << s.file;
        int black = 0;
        for (int y = 0; y < s.view_height; ++y)
            for (int x = 0; x < s.view_width; ++x) black += image.at(x, y) == 0;
        EXPECT_LT(black, s.view_width * s.view_height / 10) << s.file;
        EXPECT_EQ(doubled(image, s.view_width, s.view_height), s.pixel_doubled) << s.file;
    }
    std::filesystem::remove_all(work);
}

} // namespace

// The opening as a player sees it: the title, then the story's clip from the disc, doubled
// over rows 40..439 of the screen with every other row left dark, then the title again.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/e2e/headless_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::Image;

int differing(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST(EndToEnd, TheOpeningPlaysItsClipBetweenTwoShowingsOfTheTitle) {
    const fs::path work = e2e::make_work_dir("opening");
    std::string output;
    // The title 300 ticks and its fade, the clip at 3 ticks a frame, its fade, the title.
    ASSERT_EQ(e2e::run_vant(work,
                            "150 capture title.png\n"
                            "420 capture clip-a.png\n"
                            "+150 capture clip-b.png\n"
                            "+330 capture title-again.png\n+5 quit\n",
                            &output),
              0)
        << output;
    Image title, a, b, again;
    ASSERT_TRUE(e2e::read_png(work / "title.png", &title)) << output;
    ASSERT_TRUE(e2e::read_png(work / "clip-a.png", &a));
    ASSERT_TRUE(e2e::read_png(work / "clip-b.png", &b));
    ASSERT_TRUE(e2e::read_png(work / "title-again.png", &again));
    for (const Image* clip : {&a, &b}) {
        EXPECT_GT(differing(*clip, title), 640 * 480 / 3) << "not the title picture";
        std::set<uint32_t> colours;
        int lit = 0;
        for (int y = 40; y < 440; y += 2)
            for (int x = 0; x < 640; ++x) {
                colours.insert(clip->at(x, y));
                lit += clip->at(x, y) != 0;
            }
        EXPECT_GT(colours.size(), 40u) << "a picture, not black";
        EXPECT_GT(lit, 640 * 200 / 4);
        // Pixels come in pairs across each clip row.
        int pairs = 0, rows = 0;
        for (int y = 40; y < 440; y += 2, ++rows)
            for (int x = 0; x < 640; x += 2) pairs += clip->at(x, y) == clip->at(x + 1, y);
        EXPECT_EQ(pairs, rows * 320);
    }
    // Above and below the clip, and between its rows, nothing changes while it plays.
    for (int y : {0, 39, 41, 241, 439, 440, 479})
        for (int x = 0; x < 640; x += 3) ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
    EXPECT_GT(differing(a, b), 640 * 100) << "the clip moves";
    EXPECT_LT(differing(again, title), 640 * 480 / 50) << "the title again after the clip";
    fs::remove_all(work);
}

} // namespace

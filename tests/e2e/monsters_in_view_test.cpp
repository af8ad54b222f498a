// A boarded cruiser deck with two of its monsters and a bonus-energy item moved in front of
// the start: the sprites are drawn in the view, and the monsters come for the player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/boarded_deck.h"
#include "tests/e2e/headless_run.h"

namespace {

using e2e::Image;
namespace fs = std::filesystem;

// Copies the cruiser deck to SPAM\BOARDED.ZUL; with `in_view`, records 2, 3 (monsters) and
// 8 (an item) stand ahead of the start.
void write_deck(const fs::path& work, bool in_view) {
    std::ifstream in(work / "SPAM" / "IMP" / "CRUISER1.ZUL", std::ios::binary);
    const std::vector<uint8_t> b = tests::boarded_deck(
        std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}), in_view);
    ASSERT_FALSE(b.empty());
    std::ofstream(work / "SPAM" / "BOARDED.ZUL", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

int differing_pixels(const Image& a, const Image& b, int rows) {
    int n = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < a.width; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST(EndToEnd, MonstersOnABoardedDeckAreDrawnAndComeForThePlayer) {
    Image shots[2][2];
    for (int in_view = 0; in_view < 2; ++in_view) {
        const auto work = e2e::make_work_dir(in_view ? "monsters" : "no-monsters");
        write_deck(work, in_view != 0);
        std::string output;
        const int status = e2e::run_vant(
            work, E2E_SKIP_OPENING "850 capture first.png\n+30 capture later.png\n+5 quit\n",
            &output, "BOARDED IMPTEX");
        EXPECT_EQ(status, 0) << output;
        ASSERT_TRUE(e2e::read_png(work / "first.png", &shots[in_view][0]));
        ASSERT_TRUE(e2e::read_png(work / "later.png", &shots[in_view][1]));
        if (const char* keep = getenv("MONSTERS_KEEP"))
            fs::copy_file(work / "first.png",
                          fs::path(keep) / (in_view ? "in-view.png" : "empty.png"),
                          fs::copy_options::overwrite_existing);
        fs::remove_all(work);
    }
    // The empty view stands still above the hands (the idle blade sways from row 320 down);
    // with the records moved in, sprites cover a good part of it and the monsters move
    // between the two captures.
    EXPECT_EQ(differing_pixels(shots[0][0], shots[0][1], 320), 0);
    EXPECT_GT(differing_pixels(shots[0][0], shots[1][0], 400), 2000);
    EXPECT_GT(differing_pixels(shots[1][0], shots[1][1], 400), 200);
}

} // namespace

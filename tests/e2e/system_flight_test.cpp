// In-system flight as a player reaches it from the own ship's console: a click on a jump
// point sets the course there, the time compression goes up, the system with its sun and
// planets is drawn with the player's ship flying across it, and at the jump point the jump
// leads to the next system.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/e2e/headless_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::Image;

// From the start, west along the hall to the flight console, and use it; then the pointer
// is parked at (0, 0) (2 pixels a mickey).
const char kToTheConsole[] = E2E_SKIP_OPENING "480 mouse move -512 0\n"
                                              "+1 key down W\n+234 key up W\n"
                                              "+30 mouse move 512 0\n"
                                              "+1 key down W\n+60 key up W\n"
                                              "+25 key SPACE\n"
                                              "+100 mouse move -600 -600\n";
const char kClick[] = "+5 mouse down left\n+4 mouse up left\n";

int colours_in(const Image& image, int x0, int y0, int x1, int y1) {
    std::set<uint32_t> seen;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) seen.insert(image.at(x, y));
    return int(seen.size());
}
int differing(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}
uint32_t brightness(uint32_t rgb) {
    return (rgb >> 16 & 255) + (rgb >> 8 & 255) + (rgb & 255);
}

TEST(EndToEnd, FlightHeadsForAJumpPointAndJumpsToTheNextSystem) {
    const fs::path work = e2e::make_work_dir("system-flight");
    std::string script = kToTheConsole;
    script += "+10 capture entered.png\n";
    script += "+5 mouse move 40 33\n"; // the top-left jump point, (80, 66)
    script += kClick;
    script += "+5 mouse move 260 176\n"; // the compression row's x16, (600, 418)
    script += kClick;
    script += "+40 capture flight.png\n+20 capture flying.png\n";
    script += "+1200 capture at-jump.png\n";
    script += "+5 mouse move -33 16\n"; // the jump button, (534, 450)
    script += kClick;
    script += "+60 capture next.png\n";
    script += "+10 key ESC\n+60 capture deck.png\n+5 quit\n";
    std::string output;
    ASSERT_EQ(e2e::run_vant(work, script, &output), 0) << output;

    Image entered, flight, flying, at_jump, next, deck;
    ASSERT_TRUE(e2e::read_png(work / "entered.png", &entered)) << output;
    ASSERT_TRUE(e2e::read_png(work / "flight.png", &flight));
    ASSERT_TRUE(e2e::read_png(work / "at-jump.png", &at_jump));
    ASSERT_TRUE(e2e::read_png(work / "next.png", &next));
    ASSERT_TRUE(e2e::read_png(work / "flying.png", &flying));
    ASSERT_TRUE(e2e::read_png(work / "deck.png", &deck));
    // The map: orbits, sun, planets, the markers and the ship in many colours.
    EXPECT_GT(colours_in(flight, 16, 12, 623, 331), 20);
    // The x16 box is lit, the x1 box not.
    EXPECT_GT(brightness(flight.at(590, 412)), brightness(entered.at(590, 412)));
    // At the jump point the jump button glows.
    EXPECT_GT(brightness(at_jump.at(470, 446)), brightness(flight.at(470, 446)));
    // The jump: another system's name at the top of the map.
    EXPECT_GT(differing(at_jump, next, 200, 14, 440, 26), 20) << "the system's name changed";
    // The sun, planets and orbits stand still; what moves on the way from the ship's start at
    // the lower left to the top-left jump point is the ship with its ring.
    EXPECT_GT(differing(flight, flying, 40, 100, 120, 250), 50) << "the ship flies";
    EXPECT_GT(differing(next, deck, 0, 0, 639, 479), 100000) << "back on the deck";
    fs::remove_all(work);
}

} // namespace

// The galaxy map as a player reaches it from the own ship's console: a system found by
// typing its name, a course plotted to it and drawn, Esc back to the deck; and the editor
// on an empty galaxy: two systems added, linked and saved as a table the game then plays on.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/headless_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::Image;

// From the start, west along the hall to the galaxy map's console, and use it. The pointer
// is parked at (0, 0) once the screen is up (2 pixels a mickey).
const char kToTheConsole[] = E2E_SKIP_OPENING "480 mouse move -512 0\n"
                                              "+1 key down W\n+272 key up W\n"
                                              "+30 mouse move 512 0\n"
                                              "+1 key down W\n+60 key up W\n"
                                              "+25 key SPACE\n"
                                              "+100 mouse move -600 -600\n";
const char kClick[] = "+5 mouse down left\n+4 mouse up left\n";

int lit_in(const Image& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += image.at(x, y) != 0;
    return n;
}
int newly_lit(const Image& before, const Image& after, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += before.at(x, y) == 0 && after.at(x, y) != 0;
    return n;
}
int differing(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST(EndToEnd, TheGalaxyMapFindsASystemByNameAndDrawsTheCourseToIt) {
    const fs::path work = e2e::make_work_dir("galaxy-map");
    std::string script = kToTheConsole;
    script += "+5 mouse move 90 196\n"; // FIND
    script += kClick;
    script += "+20 type saltfang\n+5 key ENTER\n+20 capture typed.png\n";
    script += "+5 mouse move -65 0\n"; // LINKS: hidden
    script += kClick;
    script += "+20 capture no-links.png\n";
    script += kClick;                  // LINKS: shown again
    script += "+10 mouse move 97 0\n"; // PLOT
    script += kClick;
    script += "+20 capture course.png\n+10 key ESC\n+60 capture deck.png\n+5 quit\n";
    std::string output;
    ASSERT_EQ(e2e::run_vant(work, script, &output), 0) << output;

    Image typed, no_links, course, deck;
    ASSERT_TRUE(e2e::read_png(work / "typed.png", &typed)) << output;
    ASSERT_TRUE(e2e::read_png(work / "no-links.png", &no_links));
    ASSERT_TRUE(e2e::read_png(work / "course.png", &course));
    ASSERT_TRUE(e2e::read_png(work / "deck.png", &deck));
    // The map area (16..399 x 29..343): every link, none, then the course's links only.
    const int all = lit_in(typed, 16, 29, 399, 343);
    const int course_only = lit_in(course, 16, 29, 399, 343);
    EXPECT_GT(all, 2 * course_only) << "plotting leaves only the course's links";
    EXPECT_GT(newly_lit(no_links, course, 16, 29, 399, 343), 60) << "the course is drawn";
    // The diagram names the course's first link now.
    EXPECT_GT(differing(no_links, course, 416, 417, 623, 440), 20);
    // The description names the system found: the same title as when it was typed.
    EXPECT_EQ(differing(typed, course, 416, 12, 623, 40), 0);
    EXPECT_GT(differing(course, deck, 0, 0, 639, 479), 100000) << "back on the deck";
    fs::remove_all(work);
}

// The course's first link chosen on the map, flight at x16 until the ship waits at its jump
// point, the jump, and back to the map: the player is one system along the course.
TEST(EndToEnd, AlongThePlottedCourseTheShipJumpsToTheNextSystem) {
    const fs::path work = e2e::make_work_dir("galaxy-jump");
    std::string script = kToTheConsole;
    script += "+5 mouse move 90 196\n"; // FIND
    script += kClick;
    script += "+20 type saltfang\n+5 key ENTER\n";
    script += "+20 mouse move 32 0\n"; // PLOT
    script += kClick;
    script += "+20 capture plotted.png\n";
    script += "+10 mouse move -78 0\n"; // FLIGHT
    script += kClick;
    script += "+100 mouse move 256 12\n"; // time compression x16
    script += kClick;
    script += "+1500 mouse move -36 21\n"; // the jump button
    script += kClick;
    script += "+100 key G\n+60 capture next.png\n+5 quit\n";
    std::string output;
    ASSERT_EQ(e2e::run_vant(work, script, &output), 0) << output;
    Image plotted, next;
    ASSERT_TRUE(e2e::read_png(work / "plotted.png", &plotted)) << output;
    ASSERT_TRUE(e2e::read_png(work / "next.png", &next)) << output;
    // The link diagram is drawn around another system now; the course still names a link.
    EXPECT_GT(differing(plotted, next, 416, 290, 623, 410), 200);
    EXPECT_GT(lit_in(next, 416, 417, 623, 440), 50) << "Course laid in for";
    // The selection (the course's target) is the same.
    EXPECT_EQ(differing(plotted, next, 416, 12, 623, 40), 0);
    fs::remove_all(work);
}

uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

TEST(EndToEnd, AnEmptyGalaxyOpensTheEditorWhoseSavedTableTheGamePlaysOn) {
    const fs::path work = e2e::make_work_dir("galaxy-editor");
    const fs::path stars = work / "PACS" / "STARS.DAT";
    fs::remove(stars);
    std::ofstream(stars, std::ios::binary).write("\0\0\0\0", 4);
    std::string script = kToTheConsole;
    script += "+20 capture editor.png\n";
    // A system at (100, 100) of the top view, then one at (220, 200): point, ADD, each.
    script += "+5 mouse move 50 50\n";
    script += kClick;
    script += "+10 mouse move 125 -32\n";
    script += kClick;
    script += "+10 mouse move -65 82\n";
    script += kClick;
    script += "+10 mouse move 65 -82\n";
    script += kClick;
    // LINK from the second to the first, LINK again, SAVE.
    script += "+10 mouse move 60 0\n";
    script += kClick;
    script += "+10 mouse move -185 32\n";
    script += kClick;
    script += "+10 mouse move 185 -32\n";
    script += kClick;
    script += "+10 mouse move 65 200\n";
    script += kClick;
    // Esc leaves the editor for the map of the new table; the fleet's steps on it go on.
    script += "+20 capture saved.png\n+5 key ESC\n+60 capture map.png\n";
    script += "+400 capture map-later.png\n+5 key ESC\n+60 capture deck.png\n+5 quit\n";
    std::string output;
    ASSERT_EQ(e2e::run_vant(work, script, &output), 0) << output;

    std::ifstream f(stars, std::ios::binary);
    const std::vector<uint8_t> table((std::istreambuf_iterator<char>(f)), {});
    ASSERT_EQ(table.size(), 4u + 2 * 44) << output;
    EXPECT_EQ(u32_at(table, 0), 2u);
    const struct {
        int32_t x, z;
        uint8_t link;
    } systems[2] = {{-60, 60, 1}, {60, -40, 0}};
    for (int i = 0; i < 2; ++i) {
        const size_t at = 4 + 44 * size_t(i);
        EXPECT_EQ(int32_t(u32_at(table, at)), systems[i].x) << i;
        EXPECT_EQ(int32_t(u32_at(table, at + 8)), systems[i].z) << i;
        EXPECT_EQ(table[at + 20 + 3], systems[i].link) << i << ": linked in the highest slot";
        EXPECT_EQ(std::string(table.begin() + long(at) + 28, table.begin() + long(at) + 35),
                  "Unknown");
    }
    EXPECT_TRUE(fs::exists(work / "PACS" / "STARS.BAK")) << "the old table kept";

    // The game starts on the saved table: no complaint, and the console opens no editor.
    std::string second;
    script = kToTheConsole;
    script += "+20 capture after.png\n+400 capture after-later.png\n";
    script += "+5 key ESC\n+60 capture deck-again.png\n+5 quit\n";
    ASSERT_EQ(e2e::run_vant(work, script, &second), 0) << second;
    EXPECT_EQ(second.find("damaged"), std::string::npos) << second;
    Image editor, map, map_later, deck, after, after_later, deck_again;
    ASSERT_TRUE(e2e::read_png(work / "editor.png", &editor));
    ASSERT_TRUE(e2e::read_png(work / "map.png", &map));
    ASSERT_TRUE(e2e::read_png(work / "map-later.png", &map_later));
    ASSERT_TRUE(e2e::read_png(work / "deck.png", &deck));
    ASSERT_TRUE(e2e::read_png(work / "after.png", &after));
    ASSERT_TRUE(e2e::read_png(work / "after-later.png", &after_later));
    ASSERT_TRUE(e2e::read_png(work / "deck-again.png", &deck_again));
    EXPECT_GT(differing(editor, after, 0, 0, 639, 479), 100000);
    // Both times the map of the two systems, not the defeat picture, and still the map
    // after the fleet's steps; then the deck again.
    for (const Image* shown : {&map, &map_later, &after, &after_later}) {
        EXPECT_GT(lit_in(*shown, 16, 29, 399, 343), 20) << "the two stars and their markers";
        EXPECT_LT(lit_in(*shown, 16, 29, 399, 343), 1000) << "in dark space";
    }
    EXPECT_LT(differing(map, map_later, 0, 0, 639, 479), 100);
    EXPECT_LT(differing(after, after_later, 0, 0, 639, 479), 100);
    EXPECT_EQ(differing(map, after, 16, 29, 399, 343), 0) << "the same table both times";
    EXPECT_GT(differing(map_later, deck, 0, 0, 639, 479), 100000) << "back on the deck";
    EXPECT_GT(differing(after_later, deck_again, 0, 0, 639, 479), 100000);
    fs::remove_all(work);
}

} // namespace

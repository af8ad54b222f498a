// The galaxy map's description of a system: owner articles, number words and plurals, the
// ordinal of the base planet, the life paragraph by ships field, and where it is drawn.
#include <gtest/gtest.h>

#include <string>

#include "game/deck/shell/game_state.h"
#include "game/space/flight/system_view.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "tests/game/space/galaxy_map/galaxy_screen_fixture.h"

namespace galaxy_test {
namespace {

// Checks the three paragraphs that describe_system builds for system 0 (what it is, its life, its
// links) and then the drawing of them on the screen. The text depends on the star's own record and
// also on two globals, the planet count and the base planet, so the tests set both kinds of input
// before each call. SetUp gives neutral values that a test overrides only where it needs to, and
// TearDown puts the globals back.
class Description : public GalaxyScreenTest {
  protected:
    void SetUp() override {
        GalaxyScreenTest::SetUp();
        if (IsSkipped()) return;
        make_galaxy(6);
        // The stored name is padded with blanks to 15 characters; the expected sentences show that
        // the padding must not reach the text.
        name_system(0, "Vexdun");
        g_planet_count = 5;
        g_base_planet = -1;
    }
    // This runs after a skipped SetUp too, and keeps the last case's planets from carrying over
    // into a later test.
    void TearDown() override {
        g_planet_count = 0;
        g_base_planet = -1;
        GalaxyScreenTest::TearDown();
    }
};

// The ravaged row still has an owner and five planets, yet its sentence mentions neither: that
// state replaces the whole paragraph.
TEST_F(Description, TheFirstParagraphNamesOwnerAndPlanets) {
    const struct {
        uint8_t owner;
        int32_t planets;
        uint32_t ships;
        const char* text;
    } cases[] = {
        {0, 4, 0, "Vexdun is an Imperial system of four planetary bodies."},
        {1, 5, 0, "Vexdun is a Varg owned system of five planetary bodies."},
        {2, 6, 0, "Vexdun is a Pirate-held system of six planetary bodies."},
        {3, 0, 0, "Vexdun is a Free system of no planetary bodies."},
        {0, 5, kShipsRavaged, "Vexdun has been ravaged by the Dark Beings."},
    };
    for (const auto& c : cases) {
        g_star_systems[0].owner = c.owner;
        g_star_systems[0].ships = c.ships;
        g_planet_count = c.planets;
        EXPECT_STREQ(describe_system(0).what, c.text);
    }
}

// A base number other than 0xFFFF decides the paragraph before the ships field is looked at, even
// for a ravaged system. Otherwise, apart from the special values, ships is a list in hex digits:
// the lowest is the number of entries and the types follow upwards, so 0x102 is two entries, 0 and
// then 1. The ordinal is the base planet plus one, and it is not limited by the planet count,
// which stays at 5 here while planet 7 reads as "eighth".
TEST_F(Description, TheLifeParagraphFollowsTheBaseAndTheShipsField) {
    const std::string facility = "Records indicate the presence of an inhabited facility on the ";
    const std::string no_bases = "There are no signs of any planet-based life in the system and "
                                 "records show no space bases.";
    const std::string no_life = "There are no signs of life or ship activity in this system.";
    const std::string station = "None of the planets is inhabited but records show the presence "
                                "of a space station.";
    const struct {
        uint16_t base;
        int32_t base_planet;
        uint32_t ships;
        std::string text;
    } cases[] = {
        {7, 0, 0, facility + "first planet."},
        {7, 2, 0x21, facility + "third planet."},
        {7, 7, kShipsRavaged, facility + "eighth planet."},
        {0xFFFF, -1, 0x05FF, no_bases},              // generated, ships there
        {0xFFFF, -1, kShipsEmptyGenerated, no_life}, // generated, none
        {0xFFFF, -1, kShipsRavaged, no_life},
        {0xFFFF, -1, kShipsDarkBeings, "The Dark Beings are at this system."},
        {0xFFFF, -1, 0, no_life},                        // a list of no entries
        {0xFFFF, -1, 0x102, no_bases},                   // types 0 and 1
        {0xFFFF, -1, 0x372, station},                    // an Imperial Starbase among them
        {0xFFFF, 1, 0xF32, facility + "second planet."}, // the base marker ends the scan
        // A marker without a base number has no base planet: it reads as the first.
        {0xFFFF, -1, 0xF1, facility + "first planet."},
    };
    for (const auto& c : cases) {
        g_star_systems[0].base_number = c.base;
        g_star_systems[0].ships = c.ships;
        g_base_planet = c.base_planet;
        EXPECT_EQ(describe_system(0).life, c.text) << std::hex << c.ships;
    }
}

TEST_F(Description, TheLinkParagraphCountsUsedSlotsWithItsPlural) {
    const struct {
        int links;
        const char* text;
    } cases[] = {
        {0, "The system has no infra space hyper-links."},
        {1, "The system has one infra space hyper-link."},
        {2, "The system has two infra space hyper-links."},
        {4, "The system has four infra space hyper-links."},
    };
    for (const auto& c : cases) {
        // All four slots are emptied first, or links from the previous case would be counted
        // again.
        std::memset(g_star_systems[0].links, kNoLink, 4);
        // Used slots anywhere among the four count.
        for (int k = 0; k < c.links; ++k) g_star_systems[0].links[3 - k] = uint8_t(k + 1);
        EXPECT_STREQ(describe_system(0).links, c.text);
    }
}

TEST_F(Description, ItIsDrawnOnTheGalaxyMapOnlyAndShowsThePlayersSystemWithoutASelection) {
    // On a screen of zeros, a pixel of the title's colour 42 could only come from the call under
    // test.
    clear_screen();
    g_game_mode = 2;
    draw_system_description();
    EXPECT_EQ(count_colour(416, 12, 623, 255, 42), 0) << "nothing outside the map";
    g_game_mode = 1;
    g_current_system = 0;
    g_star_cursor = -1;
    // The background is 9 this time, so that a panel cleared to 0 can be told from one never
    // touched; column 415, just left of the panel, must keep its 9.
    std::memset(back_buffer(), 9, kBackBufferBytes);
    draw_system_description();
    EXPECT_GT(count_colour(416, 12, 623, 40, 42), 20) << "the title";
    EXPECT_GT(count_colour(424, 126, 618, 390, 138), 100) << "the paragraphs";
    EXPECT_EQ(pixel(416, 12), 0) << "the panel is cleared";
    EXPECT_EQ(pixel(415, 12), 9);
    EXPECT_EQ(g_star_cursor, -1) << "the selection is left as it was";
}

} // namespace
} // namespace galaxy_test

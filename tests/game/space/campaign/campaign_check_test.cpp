// The checks of the galaxy table and the campaign's state as they come from files.
#include <string>

#include "game/space/campaign/campaign_check.h"
#include "tests/game/space/space_fixture.h"

namespace {

TEST_F(SpaceTest, TheGalaxyCheckNamesTheSystemAndItsField) {
    make_galaxy(12);
    ASSERT_EQ(check_galaxy_table(12, g_star_systems, false), "");
    struct Damage {
        void (*spoil)(StarSystem& s);
        const char* expected;
    };
    // With 12 systems the last index is 11, so a link or course to 12 is one too far. Sixteen 'A's
    // fill the name and leave no terminator, which is why that message omits the name. The low
    // four bits of ships count the entries of a packed list: 0x0108 asks for 8 where the field has
    // room for 7. 0x01FF names a ship record instead, which is refused while the last argument is
    // false.
    const Damage damages[] = {
        {[](StarSystem& s) { s.base_number = 49; }, "system 5 (Sys05) has base number 49"},
        {[](StarSystem& s) { s.owner = 4; }, "system 5 (Sys05) has owner 4"},
        {[](StarSystem& s) { s.links[2] = 12; }, "system 5 (Sys05) has link 2 to system 12 of 12"},
        {[](StarSystem& s) { std::memset(s.name, 'A', 16); }, "system 5 has no end to its name"},
        {[](StarSystem& s) { s.ships = 0x0108; }, "system 5 (Sys05) has ships 0x00000108"},
        {[](StarSystem& s) { s.ships = 0x01FF; }, "system 5 (Sys05) has ships 0x000001FF"},
        {[](StarSystem& s) { s.star_class = 0x13; }, "system 5 (Sys05) has class 0x13"},
        {[](StarSystem& s) { s.strength = 16; }, "system 5 (Sys05) has strength 16"},
        {[](StarSystem& s) { s.course_next = 12; }, "system 5 (Sys05) has course to system 12"},
    };
    for (const Damage& d : damages) {
        // Each round spoils one field and puts the system back, so the next fault reported comes
        // from its own damage alone.
        const StarSystem kept = g_star_systems[5];
        d.spoil(g_star_systems[5]);
        const std::string fault = check_galaxy_table(12, g_star_systems, false);
        // The message must begin with the expected text and may go on after it.
        EXPECT_EQ(fault.find(d.expected), 0u) << d.expected << " / " << fault;
        g_star_systems[5] = kept;
    }
    EXPECT_NE(check_galaxy_table(256, g_star_systems, false), "");
    EXPECT_NE(check_galaxy_table(-1, g_star_systems, false), "");
}

TEST_F(SpaceTest, OnlyASavedGalaxyHoldsListsOfShipRecords) {
    make_galaxy(3);
    // A packed list with a count of 7 passes both ways. generated_ships(7) names a record and
    // passes for a save alone. The last value also ends in 0xFF, yet a save refuses it too.
    const struct {
        uint32_t ships;
        bool in_file, in_save;
    } cases[] = {{kShipsRavaged, true, true},       {kShipsEmptyGenerated, true, true},
                 {kShipsDarkBeings, true, true},    {7 | (15u << 4) | (13u << 8), true, true},
                 {generated_ships(7), false, true}, {0x0108, false, false},
                 {0xFF0107FF, false, false}};
    for (const auto& c : cases) {
        g_star_systems[1].ships = c.ships;
        EXPECT_EQ(check_galaxy_table(3, g_star_systems, false).empty(), c.in_file) << c.ships;
        EXPECT_EQ(check_galaxy_table(3, g_star_systems, true).empty(), c.in_save) << c.ships;
    }
}

} // namespace

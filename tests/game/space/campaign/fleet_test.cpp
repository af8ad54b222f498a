/*
 * Steps the Dark Beings' fleet call by call and checks what each call leaves in shared globals:
 * the target list, the countdown, the system the fleet occupies and each system's ship word. The
 * fixture builds 96 systems and starts a campaign, so a test only sets the mode, player's system
 * or countdown it needs and then calls fleet_step. The later tests leave the fixture to try small
 * galaxies, stasis links and the saving of the star table.
 */
#include <vector>

#include "game/deck/shell/startup.h"
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/fleet.h"
#include "tests/game/space/space_fixture.h"

namespace {

class FleetTest : public SpaceTest {
  protected:
    // The galaxy must exist before the campaign starts, because starting it marks targets beyond
    // the star count as reached. Mode 1 is the map, and a cursor of -1 keeps the destruction of a
    // system from ending a call early.
    void SetUp() override {
        SpaceTest::SetUp();
        make_galaxy(96);
        start_new_campaign();
        g_game_mode = 1;
        g_star_cursor = -1;
    }
    // Calls of fleet_step until `done` holds; the number of calls.
    template <typename Done> int steps_until(Done done, int most = 5000) {
        // The condition is tested before each call, so a state that already holds gives 0. The cap
        // makes a condition that is not met return `most` and fail an exact count instead of
        // looping forever.
        int calls = 0;
        while (!done() && calls < most) {
            fleet_step();
            ++calls;
        }
        return calls;
    }
};

TEST_F(FleetTest, ArrivesOnTheThirdActingStepAndDestroysAfterTheStay) {
    EXPECT_EQ(steps_until([] { return g_dark_beings_system == 38; }), 23);
    EXPECT_EQ(g_fleet_targets[0], -1);
    EXPECT_EQ(g_star_systems[38].ships, kShipsDarkBeings);
    EXPECT_EQ(g_fleet_countdown, 180);
    // A call that finds the countdown at 0 destroys the system, so a stay of 180 takes 180 calls
    // to run down and one more to act.
    EXPECT_EQ(steps_until([] { return g_star_systems[38].ships == kShipsRavaged; }), 181);
    EXPECT_EQ(g_fleet_countdown, 0x7FFFFFFF);
    EXPECT_EQ(g_dark_beings_system, -1); // on its way to the next target in the same call
}

TEST_F(FleetTest, DestroyingTheSystemUnderTheCursorEndsTheCall) {
    steps_until([] { return g_dark_beings_system == 38; });
    g_star_cursor = 38;
    // Normally the call that destroys a system also sends the fleet on its way. With the cursor on
    // that system the call stops first, which shows as an unchanged position.
    int32_t x = g_fleet_x;
    // Skips the stay, so the very next call destroys the system.
    g_fleet_countdown = 0;
    fleet_step();
    EXPECT_EQ(g_star_systems[38].ships, kShipsRavaged);
    EXPECT_EQ(g_fleet_x, x);
}

TEST_F(FleetTest, ThePlayersSystemHoldsTheFleetDuringFlightButNotOnTheMap) {
    steps_until([] { return g_dark_beings_system == 38; });
    g_current_system = 38;
    g_game_mode = 2;
    // 400 calls are far more than the 181 a full stay needs, so the system survives because of the
    // flight mode and not for lack of time.
    for (int i = 0; i < 400; ++i) fleet_step();
    EXPECT_EQ(g_star_systems[38].ships, kShipsDarkBeings);
    g_game_mode = 1;
    // 200 calls cover a whole stay, so this passes wherever the countdown stood after the flight.
    for (int i = 0; i < 200; ++i) fleet_step();
    EXPECT_EQ(g_star_systems[38].ships, kShipsRavaged);
    EXPECT_EQ(player_ship()->next, -1);
}

TEST_F(FleetTest, DuringFlightTheFleetWaitsOutsideThePlayersSystem) {
    g_current_system = 38;
    g_game_mode = 2;
    // Arrival takes 23 calls when nothing holds the fleet. After 500 it has reached the system's x
    // but still does not count as being there.
    for (int i = 0; i < 500; ++i) fleet_step();
    EXPECT_EQ(g_dark_beings_system, -1);
    EXPECT_EQ(g_fleet_x, g_star_systems[38].x);
}

TEST_F(FleetTest, ArrivingWhereThePlayerIsBringsTheBlackShip) {
    g_current_system = 38;
    steps_until([] { return g_dark_beings_system == 38; });
    ShipRecord* black = ship_by_index(player_ship()->next);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->type, 12);
    EXPECT_EQ(black->shields, 999u);
    // The ship word holds the first ship's record index above a low byte of 0xFF: record 1 gives
    // 0x1FF.
    EXPECT_EQ(g_star_systems[38].ships, (uint32_t(ship_index(black)) << 8) | 0xFF);
}

// The fleet's arrival frees the ships in the player's list and puts the Black Ship there. Hack
// fields, electronic warfare slots and targets hold record addresses, so one left behind would
// point at a freed record that another ship can reuse.
TEST_F(FleetTest, FreeingThePlayersListLetsGoOfEveryReferenceToIt) {
    g_current_system = 38;
    ShipRecord* player = player_ship();
    player->next = -1;
    ShipRecord* hacker = add_ship(0);
    ShipRecord* victim = add_ship(1);
    // Taken while both ships are alive, since the arrival below frees their records.
    const uint32_t hacker_address = ship_address(hacker), victim_address = ship_address(victim);
    // The hacker holds the player's Shields; the player hacks and jams the victim.
    hacker->hack_victim = g_player_ship;
    hacker->hacked_device = 10;
    player->devices[10].level_damage_hacked |= kHackedBit;
    player->hack_victim = victim_address;
    player->hacked_device = 3;
    victim->devices[3].level_damage_hacked = 0x82;
    g_ew_victims[0] = victim_address;
    g_ew_panel_states[0] = 4;
    g_player_target = hacker_address;
    g_game_state.ew_target = victim_address;
    player->target = hacker_address;
    steps_until([] { return g_dark_beings_system == 38; });
    EXPECT_EQ(player->devices[10].level_damage_hacked & kHackedBit, 0);
    EXPECT_EQ(player->hack_victim, 0u);
    EXPECT_EQ(player->devices[8].countdown, 0);
    EXPECT_EQ(g_ew_victims[0], 0u);
    EXPECT_EQ(g_ew_panel_states[0], 0);
    EXPECT_EQ(g_player_target, 0u);
    EXPECT_EQ(g_game_state.ew_target, 0u);
    EXPECT_EQ(player->target, 0u);
    EXPECT_EQ(ship_by_index(player->next)->type, 12) << "only the Black Ship is left";
}

TEST_F(FleetTest, ADisabledBlackShipStopsEverything) {
    steps_until([] { return g_dark_beings_system == 38; });
    g_black_ship_disabled = 1;
    for (int i = 0; i < 400; ++i) fleet_step();
    EXPECT_EQ(g_star_systems[38].ships, kShipsDarkBeings);
}

TEST_F(FleetTest, TheEndOfTheListLosesTheGame) {
    // With every target marked as reached and no stay left to count, the next call has nowhere to
    // send the fleet and throws.
    for (int i = 0; i < 40; ++i) g_fleet_targets[i] = -1;
    g_fleet_countdown = 0;
    EXPECT_THROW(fleet_step(), LoseGameSignal);
}

// The goal goes by what is still open: the next stasis piece below six pieces, then the first
// pending target, then system 94 once the list is used up. A system the fleet occupies comes
// before that last fallback.
TEST_F(FleetTest, GoalLineNamesTheNextPieceThenTheFleet) {
    g_stasis_pieces = 2;
    draw_goal_status();
    EXPECT_EQ(g_status_system, 74);
    g_stasis_pieces = 6;
    draw_goal_status();
    EXPECT_EQ(g_status_system, 38);
    for (int i = 0; i < 40; ++i) g_fleet_targets[i] = -1;
    draw_goal_status();
    EXPECT_EQ(g_status_system, 94);
    g_dark_beings_system = 12;
    draw_goal_status();
    EXPECT_EQ(g_status_system, 12);
}

TEST_F(FleetTest, FreeingAChainReturnsEveryRecord) {
    ShipRecord* a = allocate_ship_record();
    ShipRecord* b = allocate_ship_record();
    // The chain is linked by index and freed from its head, so b is freed last and becomes the
    // head of the free list. A free record keeps the index of the next free one in map_x.
    a->next = b->own_index;
    free_ship_chain(a->own_index);
    EXPECT_EQ(g_ship_free_head, b->own_index);
    EXPECT_EQ(b->map_x, a->own_index);
}

TEST_F(SpaceTest, ASmallGalaxyHasNoRecordsBeyondItsCount) {
    make_galaxy(20);
    EXPECT_NE(star_system(19), nullptr);
    EXPECT_EQ(star_system(20), nullptr);
    // Stasis pairs with an end beyond the count stay closed; others open.
    g_stasis_pieces = 4; // 14 - 79
    // System 79 lies beyond the 20 systems, so neither end may change: 14 keeps four empty slots
    // and the unused record 79 stays zero.
    open_stasis_link();
    EXPECT_EQ(std::memcmp(g_star_systems[14].links, "\xFF\xFF\xFF\xFF", 4), 0);
    EXPECT_EQ(g_star_systems[79].links[3], 0);
    g_stasis_pieces = 3; // 1 - 0
    open_stasis_link();
    EXPECT_EQ(g_star_systems[1].links[3], 0);
    EXPECT_EQ(g_star_systems[0].links[3], 1);
    // The fleet's targets beyond the count count as reached: it heads for system 10 first.
    start_new_campaign();
    g_game_mode = 1;
    EXPECT_EQ(g_fleet_targets[0], -1);
    for (int i = 0; i < 2000 && g_dark_beings_system == -1; ++i) fleet_step();
    EXPECT_EQ(g_dark_beings_system, 10);
    EXPECT_EQ(g_star_systems[38].ships, 0u) << "no record beyond the count is touched";
}

// A galaxy smaller than the fleet's list, as the editor makes one: the fleet takes the
// targets it holds in the list's order and the game is lost after the last of them; with
// none of them it stays where it set out and the game goes on.
TEST_F(SpaceTest, InASmallGalaxyTheFleetTakesOnlyItsTargetsThereInTheirOrder) {
    // Targets are system indices, so a galaxy of 6 ends at index 5 and misses target 6, while one
    // of 7 holds just that target. With 12 systems the order 10, 6, 8, 11 is the list's and not
    // the index order.
    const struct {
        int count;
        std::vector<int32_t> destroyed;
        bool lost;
    } cases[] = {
        {1, {}, false}, {2, {}, false}, {6, {}, false}, {7, {6}, true}, {12, {10, 6, 8, 11}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        make_galaxy(c.count);
        for (int i = 0; i < c.count; ++i) g_star_systems[i].z = 3 * i;
        start_new_campaign();
        const int32_t x = g_fleet_x, y = g_fleet_y, z = g_fleet_z;
        std::vector<int32_t> destroyed;
        bool lost = false;
        // Both modes run on the same campaign. Once the game is lost, `lost` also keeps the second
        // mode from making calls, and the call limit ends the cases that cannot lose.
        for (int mode : {1, 2}) {
            g_game_mode = mode;
            for (int call = 0; call < 40000 && !lost; ++call) {
                // Read before the call, because the call that ravages a system can already set
                // g_dark_beings_system back to -1.
                const int32_t staying = g_dark_beings_system;
                try {
                    fleet_step();
                } catch (const LoseGameSignal&) {
                    // Control falls through to the checks below, so a system ravaged by the losing
                    // call is still recorded.
                    lost = true;
                }
                if (staying != -1 && g_star_systems[staying].ships == kShipsRavaged)
                    destroyed.push_back(staying);
                if (g_fleet_countdown == kFleetParked) g_fleet_countdown = 0; // no clip to show
            }
        }
        EXPECT_EQ(destroyed, c.destroyed);
        EXPECT_EQ(lost, c.lost);
        if (c.destroyed.empty()) {
            EXPECT_EQ(g_fleet_x, x);
            EXPECT_EQ(g_fleet_y, y);
            EXPECT_EQ(g_fleet_z, z);
            EXPECT_EQ(g_dark_beings_system, -1);
        }
    }
}

TEST_F(SpaceTest, StasisLinksOpenBothWaysIntoTheHighestFreeSlot) {
    make_galaxy(96);
    g_stasis_pieces = 0;
    std::memset(g_star_systems[73].links, 1, 4); // full: that direction stays closed
    open_stasis_link();
    EXPECT_EQ(g_star_systems[30].links[3], 73);
    EXPECT_EQ(g_star_systems[73].links[3], 1);
    g_stasis_pieces = 5;
    // The pair opened at 0 pieces is closed although the count is now 5, so closing does not
    // depend on the current count.
    open_stasis_link();
    close_stasis_links();
    EXPECT_EQ(g_star_systems[30].links[3], kNoLink);
    restore_star_table();
}

TEST_F(SpaceTest, SavingTheGalaxyKeepsThePreviousFileAsBackup) {
    make_galaxy(3);
    ASSERT_TRUE(write_stars_file(3 * kStarRecordBytes));
    // Tells the two saves apart: the backup must hold the first one, where x was 0.
    g_star_systems[0].x = 777;
    ASSERT_TRUE(write_stars_file(3 * kStarRecordBytes));
    auto size = [&](const char* name) { return std::filesystem::file_size(dir_ / "PACS" / name); };
    EXPECT_EQ(size("STARS.DAT"), 4 + 3 * 44u);
    EXPECT_EQ(size("STARS.BAK"), 4 + 3 * 44u);
    std::ifstream bak(dir_ / "PACS" / "STARS.BAK", std::ios::binary);
    int32_t count = 0, x = 0;
    bak.read(reinterpret_cast<char*>(&count), 4);
    bak.read(reinterpret_cast<char*>(&x), 4);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(x, 0);
    // A table of 256 records is refused.
    EXPECT_FALSE(write_stars_file(256 * kStarRecordBytes));
}

} // namespace

// The teleport target screen: the farthest ships dropped over the limit, the statuses and the
// boarding target they leave, the base's range and jamming, entries the list does not have,
// a selection kept from an earlier visit, and the loop's keys and clicks.
#include <gtest/gtest.h>

#include "game/deck/shell/game_state.h"
#include "game/platform/packs.h"
#include "game/space/campaign/campaign_check.h"
#include "game/space/campaign/ships.h"
#include "game/space/flight/system_view.h"
#include "game/space/teleport/teleport_screen.h"
#include "tests/game/space/galaxy_map/galaxy_screen_fixture.h"

namespace galaxy_test {
namespace {

constexpr uint16_t kBaseNumber = 3;

class TeleportScreen : public GalaxyScreenTest {
  protected:
    void SetUp() override {
        GalaxyScreenTest::SetUp();
        if (IsSkipped()) return;
        for (auto [slot, file] : {std::pair{kTeleportScreenSlot, "PACS/TELEPORT.PAC"},
                                  {kIconBankSlot, "PACS/IMPOSHIP.BIF"},
                                  {kAllShipsSlot, "PACS/ALLSHIPS.BIF"},
                                  {kPlanetsSlot, "PACS/PLANETS.BIF"},
                                  {kPlanetsHalfSlot, "PACS/PLNTHALF.BIF"}})
            *pack_slot(slot) = forged_pack(file);
        make_galaxy(2);
        g_current_system = 1;
        player_ = add_ship(kShipTypePlayer);
        player_->shields = 100;
        g_teleport_selection = 0;
        g_joystick_off = 1;
        g_time_compression = 1;
    }

    // A ship `distance` map pixels east of the player's.
    ShipRecord* ship_at_distance(int32_t distance, uint32_t shields = 0, int32_t type = 5) {
        ShipRecord* s = add_ship(type);
        s->map_x = player_->map_x + distance * 256;
        s->map_y = player_->map_y;
        s->shields = shields;
        s->devices[10].level_damage_hacked = 2;
        return s;
    }
    void give_base() { g_star_systems[1].base_number = kBaseNumber; }
    // The player's ship on the base planet of the flight view, `away` pixels right of it.
    void near_the_base(int32_t away) {
        ASSERT_GE(g_base_planet, 0);
        ASSERT_LT(g_base_planet, 8);
        player_->map_x = (g_planet_positions[g_base_planet][0] + away - 320) * 256;
        player_->map_y = (g_planet_positions[g_base_planet][1] - 172) * 256 * 3;
    }
    static int listed() { return g_teleport_ship_count; }
    // The screen as the player leaves it at once with the given selection.
    static uint32_t target_on_leaving(int32_t selection) {
        g_teleport_selection = selection;
        draw_teleport_screen();
        leave_teleport_screen();
        return g_boarding_target;
    }

    ShipRecord* player_ = nullptr;
};

TEST_F(TeleportScreen, SevenShipsWithABaseListTheFourNearestAndTheBase) {
    give_base();
    const int32_t distances[7] = {30, 80, 10, 70, 20, 60, 40};
    ShipRecord* ships[7];
    for (int i = 0; i < 7; ++i) ships[i] = ship_at_distance(distances[i]);
    set_up_teleport_targets();
    EXPECT_EQ(g_teleport_limit, 4);
    EXPECT_EQ(listed(), 4);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ((ships[i]->type & 0x80) != 0, distances[i] >= 60) << distances[i];
    // The fifth entry is the base; the list shows the nearest in chain order.
    EXPECT_TRUE(select_teleport_entry(4));
    EXPECT_FALSE(select_teleport_entry(5));
    g_teleport_selection = 1;
    draw_teleport_screen();
    EXPECT_EQ(g_boarding_target, ship_address(ships[2])) << "the second listed ship";
    leave_teleport_screen();
    for (ShipRecord* s : ships) EXPECT_EQ(s->type, 5) << "the marks are cleared";
}

TEST_F(TeleportScreen, OfShipsAtEqualDistanceTheLaterInTheChainIsDropped) {
    ShipRecord* ships[6];
    for (int i = 0; i < 6; ++i) ships[i] = ship_at_distance(i < 4 ? 10 : 50);
    set_up_teleport_targets();
    EXPECT_EQ(listed(), 5);
    EXPECT_EQ(ships[4]->type & 0x80, 0);
    EXPECT_NE(ships[5]->type & 0x80, 0);
}

TEST_F(TeleportScreen, OnlyAShipInRangeWithItsShieldsDownIsBoarded) {
    const struct {
        int32_t distance;
        uint32_t shields;
        const char* status;
        bool boarded;
    } cases[] = {{50, 0, kStatusShieldsDisabled, true},
                 {50, 40, kStatusShieldsActive, false},
                 {90, 0, kStatusShieldsDisabled, true},
                 {91, 0, kStatusOutOfRange, false}};
    for (const auto& c : cases) {
        ShipRecord* ship = ship_at_distance(c.distance, c.shields);
        set_up_teleport_targets();
        g_teleport_selection = 0;
        draw_teleport_screen();
        EXPECT_EQ(g_teleport_status, c.status) << c.distance << " " << c.shields;
        leave_teleport_screen();
        EXPECT_EQ(g_boarding_target, c.boarded ? ship_address(ship) : 0u)
            << c.distance << " " << c.shields;
        player_->next = -1;
    }
}

TEST_F(TeleportScreen, TheBaseIsReachedOnlyNearItsPlanetAndWithNoShipInTheSystem) {
    give_base();
    set_up_teleport_targets();
    near_the_base(0);
    EXPECT_EQ(target_on_leaving(0), uint32_t(-int32_t(kBaseNumber)));
    EXPECT_EQ(g_teleport_status, kStatusReadyToTeleport);
    near_the_base(64); // 64 squared is 4096: still in range
    EXPECT_EQ(target_on_leaving(0), uint32_t(-int32_t(kBaseNumber)));
    near_the_base(65);
    EXPECT_EQ(target_on_leaving(0), 0u);
    EXPECT_EQ(g_teleport_status, kStatusOutOfRange);

    // A ship in the system, even one dropped from the list, jams the beam.
    near_the_base(0);
    ship_at_distance(10, 50);
    set_up_teleport_targets();
    near_the_base(0);
    EXPECT_EQ(target_on_leaving(1), 0u);
    EXPECT_EQ(g_teleport_status, kStatusJammed);
}

TEST_F(TeleportScreen, EntriesTheListDoesNotHaveAreIgnored) {
    for (int i = 0; i < 3; ++i) ship_at_distance(10 * (i + 1));
    set_up_teleport_targets();
    g_teleport_selection = 1;
    for (int32_t entry : {3, 4, -1, -2, int32_t(uint32_t(2 - 16) / 122)})
        EXPECT_FALSE(select_teleport_entry(entry)) << entry;
    EXPECT_EQ(g_teleport_selection, 1);
    EXPECT_TRUE(select_teleport_entry(2));
    EXPECT_EQ(g_teleport_selection, 2);
}

TEST_F(TeleportScreen, AKeptSelectionBeyondTheListMovesToTheBaseOrTheLastShip) {
    ShipRecord* last = nullptr;
    for (int i = 0; i < 2; ++i) last = ship_at_distance(10 * (i + 1));
    set_up_teleport_targets();
    g_teleport_selection = 4;
    draw_teleport_screen();
    EXPECT_EQ(g_teleport_selection, 1);
    EXPECT_EQ(g_boarding_target, ship_address(last));

    give_base();
    set_up_teleport_targets();
    g_teleport_selection = 4;
    draw_teleport_screen();
    EXPECT_EQ(g_teleport_selection, 2) << "the base";
    EXPECT_EQ(g_boarding_target, 0u);
}

TEST_F(TeleportScreen, WithNothingToListTheOwnShipIsTheTargetAndTheStateStaysLoadable) {
    set_up_teleport_targets();
    EXPECT_EQ(target_on_leaving(0), 0u);
    EXPECT_EQ(g_teleport_selection, -1);
    EXPECT_EQ(g_teleport_status, kStatusShieldsActive) << "the own ship's status";
    EXPECT_EQ(check_campaign_state(g_game_state, 0), "");
    // Shields down, the own ship is the target: the pad does nothing with it.
    player_->shields = 0;
    EXPECT_EQ(target_on_leaving(-1), ship_address(player_));
}

TEST_F(TeleportScreen, TheLoopStepsByKeysAndClicksAndLeavesOnEnter) {
    ShipRecord* ships[3];
    for (int i = 0; i < 3; ++i) ships[i] = ship_at_distance(10 * (i + 1), i == 2 ? 0 : 50);
    press(0x4D);                  // right: entry 1
    click(16 + 122 * 4 + 10, 40); // the empty fifth frame: ignored
    click(5, 40);                 // left of the list: ignored
    press(0x4D);                  // right: entry 2
    press(0x4D);                  // no entry 3
    press(0x1C);
    choose_teleport_target();
    EXPECT_EQ(g_teleport_selection, 2);
    EXPECT_EQ(g_boarding_target, ship_address(ships[2]));

    click(16 + 122 + 10, 40); // entry 1, shields up
    press(0x01);
    choose_teleport_target();
    EXPECT_EQ(g_teleport_selection, 1);
    EXPECT_EQ(g_boarding_target, 0u);
}

} // namespace
} // namespace galaxy_test

/*
 * Checks the pods without any dialog input: how they are copied between ship and deck, the floor
 * heights that show them, whether one can be installed and which cargo slot is free. The fixture
 * makes the fourth record of the ship pool the player's ship, and a test calls build before it
 * uses a pedestal. Loading copies the ship's devices into g_deck_devices, where the deck changes
 * them, and store_deck_pods writes them back; in between, the ship's record can be out of date.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/deck/actors/pods.h"
#include "game/space/campaign/ship_record.h"
#include "tests/game/deck/tiny_deck.h"

namespace {

class Pods : public tiny::DeckTest {
  protected:
    void SetUp() override {
        DeckTest::SetUp();
        ship_ = reinterpret_cast<ShipRecord*>(g_game_state.ship_pool) + 3;
        // Must be the address of the same record as ship_, or the devices a test sets would not be
        // the ones loaded.
        g_player_ship = pc::linear_of(ship_);
        std::memset(ship_->devices, 0, sizeof ship_->devices);
        g_deck_ship_type = 2;
    }
    // Room 0 is the reference floor at 100; then the Lasers pedestal and its level column,
    // the Turbo pedestal (group 2) and a floor beside it.
    void build() {
        tiny::Deck deck;
        // A room type here is 16 + 4 * group + part: part 0 is the pedestal, 1 the level column
        // and 2 the floor beside it. Group 2 shows device 3, group 14 device 14.
        deck.rooms = {tiny::room(200, -256, 100), tiny::room(100, -256, 0, 16 + 14 * 4),
                      tiny::room(100, -256, 0, 17 + 14 * 4), tiny::room(100, -256, 0, 16 + 2 * 4),
                      tiny::room(100, -256, 0, 18 + 2 * 4)};
        for (int r = 1; r <= 4; ++r) deck.rooms[size_t(r)].linked = 0;
        load(deck);
    }
    int16_t floor(int room) { return map_sector(room)->floor; }
    ShipRecord* ship_ = nullptr;
};

TEST_F(Pods, PedestalsFollowTheShipsDevices) {
    build();
    ship_->devices[14].level_damage_hacked = 3;
    ship_->devices[3].level_damage_hacked = 0;
    load_ship_pods_into_deck(g_player_ship);
    EXPECT_EQ(floor(1), 100 - 64);
    // The column is 24 up at level 3, while a pedestal is 64 up at level 3 and at level 1 alike.
    EXPECT_EQ(floor(2), 100 - 24);
    EXPECT_EQ(floor(3), 100); // no Turbo: the pedestal is down
    EXPECT_EQ(floor(4), 0);   // floor beside it keeps its own height
    g_deck_devices[3].level_damage_hacked = 1;
    update_pedestals();
    EXPECT_EQ(floor(3), 100 - 64);
    // And back into the ship.
    g_deck_devices[14].wear = 55;
    store_deck_pods();
    EXPECT_EQ(ship_->devices[14].wear, 55);
    EXPECT_EQ(ship_->devices[3].level_damage_hacked, 1);
}

TEST_F(Pods, InstallingAndCargoRoom) {
    build();
    struct Case {
        int32_t device;
        uint8_t ship_level;
        bool installable;
    };
    // Devices 14 and 12 may replace a level 1 device, 14 no longer a level 2 one; 3 and 10 are
    // refused at level 1 already.
    for (const Case c : {Case{14, 0, true}, Case{14, 1, true}, Case{14, 2, false},
                         Case{3, 1, false}, Case{12, 1, true}, Case{10, 1, false}}) {
        SCOPED_TRACE(c.device);
        ship_->devices[c.device].level_damage_hacked = c.ship_level;
        g_pod_device = c.device;
        EXPECT_EQ(can_install_pod(), c.installable);
    }
    EXPECT_EQ(find_free_cargo_slot(), 11);
    g_cargo_items[11] = 4;
    g_cargo_items[5] = -1;
    for (int s = 0; s < 12; ++s)
        if (s != 5) g_cargo_items[s] = 2;
    EXPECT_EQ(find_free_cargo_slot(), 5);
    // Item 0 counts as taken too; a free slot is marked by -1.
    g_cargo_items[5] = 0;
    EXPECT_EQ(find_free_cargo_slot(), -1);
}

TEST_F(Pods, PodsThatAreNotOfferedLeaveEverythingAsItWas) {
    build();
    g_deck_devices[14].level_damage_hacked = 1; // a level-1 Lasers stays fitted
    g_deck_devices[3].level_damage_hacked = 0;  // no Turbo at all
    const int32_t energy = g_energy;
    // No keys are queued, so each call has to return without waiting for a choice, for the
    // pedestal and the level column alike.
    for (int part : {14 * 4, 14 * 4 + 1, 2 * 4, 2 * 4 + 1}) {
        open_pod_dialog(part);
        EXPECT_EQ(g_deck_devices[14].level_damage_hacked, 1);
        EXPECT_EQ(g_energy, energy);
    }
}

} // namespace

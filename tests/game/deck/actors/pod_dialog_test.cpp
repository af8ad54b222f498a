#include <gtest/gtest.h>

#include <string>

#include "game/deck/actors/pods.h"
#include "game/deck/shell/startup.h"
#include "tests/game/deck/shell/options_fixture.h"

namespace {

using options_test::Action;

class PodDialog : public options_test::OptionsTest {
  protected:
    void SetUp() override {
        OptionsTest::SetUp();
        if (IsSkipped()) return;
        // Room 0 the reference floor; room 1 the Lasers pedestal, room 2 (group 3) the Shield
        // Flare's.
        tiny::Deck pods;
        pods.rooms = {tiny::room(300, -256, 100), tiny::room(100, -256, 0, 16 + 14 * 4),
                      tiny::room(100, -256, 0, 16 + 3 * 4)};
        pods.rooms[1].linked = pods.rooms[2].linked = 0;
        load(pods);
        g_deck_ship_type = 2;
        g_joystick_off = 1;
        g_difficulty = 1;
        g_energy = 1000;
        g_pod_button = 1;
        for (DeviceSlot& d : g_ship_pool[0].devices) d = DeviceSlot{};
        for (DeviceSlot& d : g_deck_devices) d = DeviceSlot{};
    }
    void keys(std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes) act(Action{0, 0, c});
    }
    static std::string text(uint32_t address) {
        return address ? reinterpret_cast<const char*>(pc::host(address, 1)) : "";
    }
};

TEST_F(PodDialog, EscLeavesThePodAndThePedestal) {
    g_deck_devices[14].level_damage_hacked = 2;
    update_pedestals();
    keys({0x01});
    open_pod_dialog(14 * 4);
    EXPECT_EQ(g_deck_devices[14].level_damage_hacked, 2);
    EXPECT_EQ(map_sector(1)->floor, 100 - 64);
    EXPECT_EQ(g_energy, 1000);
}

TEST_F(PodDialog, AbsorbingGivesEnergyByEffectiveLevelAndDifficulty) {
    for (const int difficulty : {1, 0}) {
        SCOPED_TRACE(difficulty);
        g_difficulty = uint8_t(difficulty);
        g_energy = 1000;
        g_deck_devices[4].level_damage_hacked = 0x13; // level 3, damage 1
        update_pedestals();
        keys({0x4B, 0x1C});
        open_pod_dialog(3 * 4);
        EXPECT_EQ(g_energy, 1000 + (difficulty ? 125 : 160));
        EXPECT_EQ(g_deck_devices[4].level_damage_hacked, 0);
        EXPECT_EQ(map_sector(2)->floor, 100); // the pedestal is empty
        EXPECT_EQ(g_pod_button, 0);
    }
}

TEST_F(PodDialog, TakingALasersPodLeavesALevelOneLasers) {
    g_deck_devices[14] = {0x22, 80, 0, 9}; // level 2, damage 2
    keys({0x4D, 0x39});
    open_pod_dialog(14 * 4);
    EXPECT_EQ(g_cargo_items[11], 14);
    EXPECT_EQ(g_game_state.cargo_slots[44], 0x02); // damage cleared
    EXPECT_EQ(g_game_state.cargo_slots[46], 100);  // charged
    EXPECT_EQ(g_deck_devices[14].level_damage_hacked, 1);
    EXPECT_EQ(g_deck_devices[14].wear, 80);
    EXPECT_EQ(map_sector(1)->floor, 100 - 64);
    EXPECT_EQ(text(g_message_line.message_text), "Lasers");
    EXPECT_EQ(text(g_message_line.message_text2), "teleported to cargo");
}

TEST_F(PodDialog, OnTheOwnShipOnlyAbsorbing) {
    g_deck_ship_type = 13;
    g_deck_devices[4].level_damage_hacked = 1;
    keys({0x4D, 0x1C});
    open_pod_dialog(3 * 4);
    EXPECT_EQ(g_cargo_items[11], -1);
    EXPECT_EQ(g_energy, 1000 + 100);
}

TEST_F(PodDialog, WithCargoFullAndTheSlotTakenTakeCannotBeChosen) {
    for (int32_t& item : g_cargo_items) item = 3;
    g_ship_pool[0].devices[4].level_damage_hacked = 1;
    g_deck_devices[4].level_damage_hacked = 2;
    keys({0x4D, 0x1C});
    open_pod_dialog(3 * 4);
    EXPECT_EQ(g_energy, 1000 + 125);
    EXPECT_EQ(g_ship_pool[0].devices[4].level_damage_hacked, 1);
}

} // namespace

/*
 * Queues key presses, opens a pod's dialog on a three-room deck and then checks what the choice
 * did to the energy, the cargo, the ship's slots and the pedestal's floor. SetUp builds the deck
 * and resets the globals the dialog works from, among them g_pod_button, the button it starts on.
 * A test sets the pod's level in g_deck_devices, queues its input and then calls open_pod_dialog,
 * in that order, because the dialog is already finished when the call returns. The joystick test
 * also needs a timer, which presses a button while the dialog runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/deck/actors/pods.h"
#include "game/deck/player/player_control.h"
#include "game/deck/shell/startup.h"
#include "game/pc/joystick.h"
#include "game/pc/machine.h"
#include "game/space/cargo/cargo_screen.h"
#include "tests/game/deck/shell/options_fixture.h"

namespace {

using options_test::Action;

// Button 1 takes the pod and button 0 absorbs it. The argument of open_pod_dialog is the
// pedestal's room type less 16, so 3 * 4 opens group 3, whose device is number 4, and 14 * 4 opens
// group 14, whose device is number 14.
class PodDialog : public options_test::OptionsTest {
  protected:
    void SetUp() override {
        OptionsTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it has to be asked for here
        // before the deck is loaded.
        if (IsSkipped()) return;
        // Room 0 the reference floor; room 1 the Lasers pedestal, room 2 (group 3) the Shield
        // Flare's.
        tiny::Deck pods;
        pods.rooms = {tiny::room(300, -256, 100), tiny::room(100, -256, 0, 16 + 14 * 4),
                      tiny::room(100, -256, 0, 16 + 3 * 4)};
        // Both pedestals are linked to room 0, whose floor at 100 is the height they rise from.
        // Smaller numbers are higher: a raised pedestal stands at 100 - 64 = 36.
        pods.rooms[1].linked = pods.rooms[2].linked = 0;
        load(pods);
        g_deck_ship_type = 2;
        g_joystick_off = 1;
        g_difficulty = 1;
        g_energy = 1000;
        g_pod_button = 1;
        for (DeviceSlot& d : g_ship_pool[0].devices) d = DeviceSlot{};
        for (DeviceSlot& d : g_deck_devices) d = DeviceSlot{};
        g_auto_install = 0;
    }
    void TearDown() override {
        g_auto_install = 0;
        // TearDown also runs for tests that registered no timer, which -1 marks. The release comes
        // first so that the callback does not run while the base fixture is taken down.
        if (joystick_timer_ >= 0) pc::timer_release(joystick_timer_);
        OptionsTest::TearDown();
    }
    // A stick at rest that presses its button 2 (confirm) 60 ticks on.
    void stick_that_confirms_late() {
        pc::joystick_set_present(true);
        pc::joystick_host_axes(50, 50, 50, 50);
        pc::joystick_host_buttons(0);
        g_joystick_centre[0] = g_joystick_centre[1] = 50;
        g_joystick_off = 0;
        g_stick_ticks = 0;
        joystick_timer_ = pc::timer_register([](uint32_t) {
            // The count equals 60 once, so the button goes down once and stays down.
            if (++g_stick_ticks == 60) pc::joystick_host_buttons(1 << 2);
        });
        pc::timer_start(joystick_timer_);
    }
    // Static because the timer's callback captures nothing and cannot reach the fixture object.
    static inline int g_stick_ticks = 0;
    int joystick_timer_ = -1;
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
        // The damage is taken off the level: 3 - 1 = 2. That gives 125 at difficulty 1, as much as
        // the undamaged level 2 pod in the full-cargo test, and 160 at difficulty 0.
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
    // The state of cargo slot 11 starts at byte 11 * 4 = 44, with the level and damage first and
    // the charge at 46.
    EXPECT_EQ(g_cargo_items[11], 14);
    EXPECT_EQ(g_game_state.cargo_slots[44], 0x02); // damage cleared
    EXPECT_EQ(g_game_state.cargo_slots[46], 100);  // charged
    // The Lasers pedestal is not emptied, so its floor stays up at 36, and the deck's slot keeps
    // its wear of 80.
    EXPECT_EQ(g_deck_devices[14].level_damage_hacked, 1);
    EXPECT_EQ(g_deck_devices[14].wear, 80);
    EXPECT_EQ(map_sector(1)->floor, 100 - 64);
    EXPECT_EQ(text(g_message_line.message_text), "Lasers");
    EXPECT_EQ(text(g_message_line.message_text2), "teleported to cargo");
}

TEST_F(PodDialog, OnTheOwnShipOnlyAbsorbing) {
    g_deck_ship_type = 13;
    g_deck_devices[4].level_damage_hacked = 1;
    // Right would go to the take button, but ship type 13 does not offer it, so Enter still
    // absorbs. A level 1 pod gives 100.
    keys({0x4D, 0x1C});
    open_pod_dialog(3 * 4);
    EXPECT_EQ(g_cargo_items[11], -1);
    EXPECT_EQ(g_energy, 1000 + 100);
}

TEST_F(PodDialog, WithCargoFullAndTheSlotTakenTakeCannotBeChosen) {
    // No cargo slot is left at -1 and the ship's own slot is filled, so the pod has nowhere to go
    // and Enter absorbs it in spite of the right key.
    for (int32_t& item : g_cargo_items) item = 3;
    g_ship_pool[0].devices[4].level_damage_hacked = 1;
    g_deck_devices[4].level_damage_hacked = 2;
    keys({0x4D, 0x1C});
    open_pod_dialog(3 * 4);
    EXPECT_EQ(g_energy, 1000 + 125);
    EXPECT_EQ(g_ship_pool[0].devices[4].level_damage_hacked, 1);
}

TEST_F(PodDialog, WithTheJoystickInUseKeysAreNotRead) {
    g_deck_devices[4].level_damage_hacked = 2;
    stick_that_confirms_late();
    keys({0x01, 0x4B}); // Esc and left come first and change nothing
    open_pod_dialog(3 * 4);
    EXPECT_EQ(g_cargo_items[11], 4) << "the stick's confirm took it with the button kept";
    EXPECT_EQ(g_energy, 1000);
}

TEST_F(PodDialog, TakingInstallsOrStoresByTheAutoInstallOption) {
    // In order: the option off stores the pod; on, it installs into an empty slot; on with the
    // slot taken, it falls back to cargo; off with cargo full, it installs after all.
    const struct {
        uint8_t auto_install;
        bool slot_taken, cargo_full;
        bool installed;
    } cases[] = {{0, false, false, false},
                 {1, false, false, true},
                 {1, true, false, false},
                 {0, false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.auto_install) << c.slot_taken << c.cargo_full);
        for (int32_t& item : g_cargo_items) item = c.cargo_full ? 3 : -1;
        g_ship_pool[0].devices[4].level_damage_hacked = c.slot_taken ? 1 : 0;
        g_deck_devices[4].level_damage_hacked = 2;
        g_auto_install = c.auto_install;
        // Set again for each case so that Enter alone takes the pod, whatever button the last
        // dialog left.
        g_pod_button = 1;
        keys({0x1C});
        open_pod_dialog(3 * 4);
        // A pod that goes to cargo leaves the ship's level as it was, 1 for a taken slot and 0 for
        // an empty one.
        EXPECT_EQ(g_ship_pool[0].devices[4].level_damage_hacked, c.installed ? 2 : c.slot_taken);
        EXPECT_EQ(g_cargo_items[11], c.installed ? (c.cargo_full ? 3 : -1) : 4);
        EXPECT_EQ(text(g_message_line.message_text2),
                  c.installed ? "teleported to ship and Installed" : "teleported to cargo");
    }
}

} // namespace

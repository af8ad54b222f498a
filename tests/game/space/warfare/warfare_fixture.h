// The electronic-warfare screen's world for a test: the galaxy screens' fixture with the
// screen's packs, a system of one, the player's ship with a Scanner, Hacker, Jammer and
// Computer, and ships added after it.
#pragma once

#include <gtest/gtest.h>

#include "game/deck/shell/game_state.h"
#include "game/platform/maths.h"
#include "game/platform/packs.h"
#include "game/space/campaign/ships.h"
#include "game/space/space_screens.h"
#include "game/space/warfare/electronic_warfare.h"
#include "game/space/warfare/hack_jam_panels.h"
#include "tests/game/space/galaxy_map/galaxy_screen_fixture.h"

namespace galaxy_test {

inline constexpr int kCloaker = 0, kTurbo = 3, kImposter = 7, kHacker = 8, kJammer = 9,
                     kShields = 10, kScanner = 11, kComputer = 12, kReactor = 13, kLasers = 14,
                     kMagnaPulse = 15;

class WarfareTest : public GalaxyScreenTest {
  protected:
    void SetUp() override {
        GalaxyScreenTest::SetUp();
        if (IsSkipped()) return;
        for (auto [slot, file] : {std::pair{kScanScreenSlot, "PACS/SCANSCR.PAC"},
                                  {kIconBankSlot, "PACS/IMPOSHIP.BIF"},
                                  {kAllShipsSlot, "PACS/ALLSHIPS.BIF"}})
            *pack_slot(slot) = forged_pack(file);
        make_galaxy(1);
        g_current_system = 0;
        reset_game_rand();
        player_ = add_ship(kShipTypePlayer);
        player_->shields = 200;
        for (int d : {kHacker, kJammer, kScanner, kComputer}) set(player_, d, 4);
        g_player_target = 0;
        g_target_index = 0;
        g_ew_target = ship_address(player_);
    }

    static void set(ShipRecord* ship, int device, uint8_t level, uint8_t charge = 100) {
        ship->devices[device] = DeviceSlot{level, 0, charge, 0};
    }
    // A ship of the system with a few devices, shields up.
    ShipRecord* enemy(int32_t type = 5) {
        ShipRecord* s = add_ship(type);
        s->shields = 300;
        for (int d : {kShields, kReactor, kLasers}) set(s, d, 3);
        return s;
    }
    // The screen set up on the ship at `position` of the list.
    void show(int32_t position) {
        g_target_index = position;
        set_up_ew_screen();
    }
    // A click relative to a panel's top-left.
    static void click_panel(int panel, int32_t x, int32_t y) {
        if (panel == kHackPanel)
            hack_panel_click(100 + x, 404 + y);
        else
            jam_panel_click(336 + x, 404 + y);
    }
    static void button_a(int panel) { click_panel(panel, 190, 10); }
    static void button_b(int panel) { click_panel(panel, 190, 40); }
    // The panel opened, the device chosen and the start pressed.
    static void start(int panel, int device) {
        click_panel(panel, 40, 30);
        choose_ew_system(device);
        button_b(panel);
    }
    // The screen a leaving throws to.
    static SpaceScreen left_for() {
        try {
            leave_ew_screen(0, 0);
        } catch (const SpaceScreenJump& jump) {
            return jump.screen;
        }
        return SpaceScreen::GalaxyMap;
    }

    ShipRecord* player_ = nullptr;
};

} // namespace galaxy_test

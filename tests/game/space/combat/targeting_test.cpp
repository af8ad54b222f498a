/*
 * Checks how the player picks targets, starts devices, reads messages and steers by clicking, all
 * on one linked list of ship records. The target is kept twice, as an address in g_player_target
 * and as a position in g_target_index, and the two must change together; the player as its own
 * target with index -1 stands for no target. Cycling and clicking set both. Clicks depend on
 * positions stored by an earlier draw, so the view has to be built and drawn before a click can
 * find a ship.
 */
#include "game/space/combat/device_panel.h"
#include "game/space/combat/space_view.h"
#include "game/space/space_screens.h"
#include "tests/game/space/combat/combat_fixture.h"

namespace {

class Targeting : public CombatTest {
  protected:
    ShipRecord* target() { return ship_at(g_player_target); }
    // Records after the player: positions 0..n-1 as the target index counts them.
    void take(ShipRecord* ship, int32_t position) {
        g_player_target = ship_address(ship);
        g_target_index = position;
    }
    // Counts the player's own record too, so a list with one enemy has length 2.
    size_t list_length() {
        size_t n = 0;
        for (ShipRecord* s = player_ship(); s != nullptr; s = ship_by_index(s->next)) ++n;
        return n;
    }
};

TEST_F(Targeting, CyclingSkipsWhatCannotBeTargetedAndExaminesTheStartLast) {
    ShipRecord* a = enemy(0, 1000, 0);
    ShipRecord* cloaked = enemy(1, 2000, 0);
    device(cloaked, 0, 1, 0, 80);
    ShipRecord* away = enemy(2, 3000, 0);
    away->space_x = kNotInSpace;
    // A missile is passed over by the cycle, yet its record still takes position 3, which is why
    // the ship after it has index 4.
    shot(kTypeMissile, a, player_, 1);
    ShipRecord* e = enemy(4, 5000, 0);
    take(a, 0);
    cycle_target();
    EXPECT_EQ(target(), e);
    EXPECT_EQ(g_target_index, 4);
    cycle_target();
    EXPECT_EQ(target(), a) << "past the last back to the first";
    EXPECT_EQ(g_target_index, 0);
    e->space_x = kNotInSpace;
    cycle_target();
    EXPECT_EQ(target(), a) << "the start itself is examined last";
    a->space_x = kNotInSpace;
    cycle_target();
    EXPECT_EQ(g_player_target, g_player_ship);
    EXPECT_EQ(g_target_index, -1);
    g_game_mode = 2;
    // The record is still out of space, so a cycle in combat would give it up; the game mode alone
    // keeps it selected.
    take(a, 0);
    cycle_target();
    EXPECT_EQ(target(), a) << "only combat cycles";
}

TEST_F(Targeting, RestartBeginsAtTheSecondShipAndIncomingMissilesComeFirst) {
    ShipRecord* a = enemy(0, 1000, 0);
    ShipRecord* b = enemy(1, 2000, 0);
    restart_target_cycle();
    EXPECT_EQ(target(), b);
    b->space_x = kNotInSpace;
    restart_target_cycle();
    EXPECT_EQ(target(), a);
    EXPECT_FALSE(target_incoming_missile());
    // This missile flies at another ship. It comes first in the list, so a search that ignored the
    // missile's target would stop here instead of at position 3.
    shot(kTypeMissile, a, b, 1);
    ShipRecord* incoming = shot(kTypeMissile, a, player_, 1);
    EXPECT_TRUE(target_incoming_missile());
    EXPECT_EQ(target(), incoming);
    EXPECT_EQ(g_target_index, 3);
}

TEST_F(Targeting, ADeadTargetGivesWayOrSwitchesAutoFireAndEvasionOff) {
    ShipRecord* a = enemy(0, 1000, 0);
    ShipRecord* b = enemy(12, 2000, 0);
    take(a, 0);
    a->shields = 0;
    g_auto_fire = g_fire_selector = 1;
    g_evasive_switch = 1;
    g_fire_icon = 0; // not ready: nothing is fired
    check_combat_target();
    EXPECT_EQ(target(), b) << "The Black Ship is a ship like the others here";
    EXPECT_EQ(g_auto_fire, 1);
    // Both enemies now have no shields, so there is no living ship to switch to.
    b->shields = 0;
    check_combat_target();
    EXPECT_EQ(target(), b) << "the dead target stays selected";
    EXPECT_EQ(g_auto_fire, 0);
    EXPECT_EQ(g_evasive_switch, -1);
}

TEST_F(Targeting, AutoFireShootsOnEvenFramesOnlyAndNeverWithoutATarget) {
    ShipRecord* a = enemy(0, 1000, 0);
    player_->devices[14].level_damage_hacked = 1;
    player_->weapon_charge = 42;
    g_fire_selector = 1;
    g_auto_fire = 1;
    for (g_combat_frame = 0; g_combat_frame < 4; ++g_combat_frame) {
        // Icon 45 means ready to fire. It is set again before each call so that the frame number
        // decides whether a shot leaves.
        g_fire_icon = 45;
        check_combat_target();
    }
    EXPECT_EQ(list_length(), size_t(2)) << "no target yet: index -1";
    take(a, 0);
    for (g_combat_frame = 0; g_combat_frame < 4; ++g_combat_frame) {
        g_fire_icon = 45;
        check_combat_target();
    }
    EXPECT_EQ(list_length(), size_t(4)) << "frames 0 and 2";
}

TEST_F(Targeting, DeviceKeysStartReadyDevicesAndShowThePageOfOthers) {
    device(player_, 3, 2, 60);  // Turbo, charging
    device(player_, 1, 2, 100); // Demat, ready
    device(player_, 0, 0, 100); // no Cloaker
    // For these keys the device number is the key code less 2. A charging device opens its waiting
    // page (state 2), a ready one starts and closes the panel, and an absent one changes nothing.
    const struct {
        uint8_t key;
        int panel_state, panel_device;
        uint8_t countdown_device, countdown;
    } cases[] = {{0x05, 2, 3, 3, 0}, {0x03, 0, kPanelNone, 1, 90}, {0x02, 0, kPanelNone, 0, 0}};
    for (const auto& c : cases) {
        reset_device_panel();
        input_block().last_key = c.key;
        handle_device_keys();
        EXPECT_EQ(g_device_panel_state, c.panel_state) << int(c.key);
        EXPECT_EQ(g_panel_device, c.panel_device) << int(c.key);
        EXPECT_EQ(player_->devices[c.countdown_device].countdown, c.countdown) << int(c.key);
    }
    EXPECT_EQ(input_block().last_key, 0x02) << "a key for a missing device is left alone";
}

TEST_F(Targeting, PlayerDevicesRunTheirOwnTimes) {
    player_->shields = 200;
    const struct {
        int device;
        uint8_t level, countdown;
    } cases[] = {{0, 2, 103}, {1, 3, 90}, {3, 4, 72}, {7, 1, 255}, {2, 1, 87}, {4, 1, 72}};
    g_flare_power = 2;
    for (const auto& c : cases) {
        device(player_, c.device, c.level);
        activate_player_device(c.device);
        EXPECT_EQ(player_->devices[c.device].countdown, c.countdown) << c.device;
        EXPECT_EQ(player_->devices[c.device].charge, 0) << c.device;
    }
    // (2 + 1) * 200 / 4 = 150 shield points, stored in 256ths: 38400.
    EXPECT_EQ(player_->flare_energy, 3u * 50 * 256) << "power 2 is three quarters of 200";
}

TEST_F(Targeting, TheMessageLineHalvesItsFramesAndKeepsTheIntruderAlert) {
    auto drawn = [&] {
        for (int x = 16; x < 448; ++x)
            if (pixel(x, 322) != 0) return true;
        return false;
    };
    post_space_message("Demat", "Expired", 100);
    int frames = 0;
    for (int i = 0; i < 120; ++i) {
        // The row is wiped before each draw, otherwise text from an earlier frame would be counted
        // again. The 120 passes outlast the posted 100, so the count also shows that the message
        // ends.
        std::memset(back_buffer() + 322 * 640, 0, 640);
        draw_combat_message();
        frames += drawn();
    }
    EXPECT_EQ(frames, 50);
    g_intruder_count = 2;
    for (int i = 0; i < 5; ++i) {
        std::memset(back_buffer() + 322 * 640, 0, 640);
        draw_combat_message();
        EXPECT_TRUE(drawn()) << i;
    }
    // The alert would light the row by itself and hide the result of the width check below.
    g_intruder_count = 0;
    // Glyphs ten pixels wide: 47 + 1 + 47 characters pass the 432 pixels.
    for (uint32_t i = 0; i < kFontEntries; ++i) pc::write_u16(g_font_large + 4 + 4 * i, 10);
    // 95 characters of ten pixels need 950. A text too wide for the line leaves the row empty; it
    // is not cut to fit.
    post_space_message("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTU",
                       "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTU", 100);
    std::memset(back_buffer() + 322 * 640, 0, 640);
    draw_combat_message();
    EXPECT_FALSE(drawn());
}

TEST_F(Targeting, ClicksOnTheViewPickShipsOrAPointOnTheFloor) {
    load_combat_packs();
    ShipRecord* a = enemy(0, 0, 0);
    ShipRecord* hidden = enemy(1, 9000, 0);
    device(hidden, 0, 1, 0, 80);
    build_view_points();
    transform_view_points();
    draw_ships_below_floor();
    draw_ships_above_floor();
    // The arena's centre is at (230, 156): a ship there is hit, the cloaked one never.
    int32_t hx = 0, hy = 0;
    EXPECT_FALSE(drawn_screen_position(hidden, &hx, &hy));
    space_view_click(230, 156);
    EXPECT_EQ(target(), a);
    EXPECT_EQ(g_target_index, 0);
    g_nav_mode = 2;
    space_view_click(230, 156);
    EXPECT_EQ(g_nav_mode, 0) << "a second click on the target pursues it";
    // An empty place of the floor band becomes the destination, turned back by the yaw.
    space_view_click(230, 260);
    EXPECT_EQ(g_nav_mode, 2);
    EXPECT_EQ(player_->aim_x, 0);
    // The projection solved for depth: row 260 lies 616 below the horizon at -356, and 65536 *
    // 1280 / 616 = 136178. Less the camera distance 163840 that gives z = -27662; column 230 is
    // the middle, so x is 0.
    EXPECT_EQ(player_->aim_z, int32_t(65536LL * 1280 / 616) - 163840);
    const int32_t z = player_->aim_z;
    // A full turn is 0x4000, so this is a quarter, and the point that lay on the z axis must come
    // out on the x axis. The tolerance of 2 allows for rounding in the rotation.
    g_view_yaw = 0x1000;
    space_view_click(230, 260);
    EXPECT_NEAR(player_->aim_x, z, 2) << "a quarter turn back";
    player_->aim_x = 77;
    // The far edge of the floor is drawn at row 63, so row 40 meets no floor and the destination
    // must stay as it was.
    space_view_click(230, 40);
    EXPECT_EQ(player_->aim_x, 77) << "above the floor band nothing happens";
    player_->shields = 0;
    space_view_click(230, 260);
    EXPECT_EQ(player_->throttle, 0);
}

} // namespace

/*
 * Drives the per-frame player movement on small made-up decks and checks the globals it leaves
 * behind. A test describes rooms, things, triggers and scripts in `deck`, loads them, places the
 * player, puts key bits or a last key into the shared block and then calls player_control() once
 * per frame. Some tests call a single stage directly, after setting by hand the step and angle it
 * works from. Because the movement state lives in globals that outlast a test, the base SetUp puts
 * it back first, and the derived fixtures build on that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/deck/player/player_control.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_scripts.h"
#include "game/deck/world/sector_animation.h"
#include "game/pc/joystick.h"
#include "game/pc/mouse.h"
#include "game/platform/video_present.h"
#include "tests/game/deck/tiny_deck.h"

namespace {

using tiny::words;

class PlayerControl : public tiny::DeckTest {
  protected:
    tiny::Deck deck;
    void SetUp() override {
        DeckTest::SetUp();
        reset_player_control();
        // With the stick off it adds nothing to the walk and turn steps, so the exact numbers
        // expected below come from the keys alone.
        g_joystick_off = 1;
        g_fall_speed = g_fall_offset = 0;
        g_placing_player = 0;
        g_drift_x = g_drift_y = 0;
        reset_view_layout();
    }
    // One big room, 1000 by 200.
    void load_hall() {
        deck.rooms.assign(1, tiny::room(1000, -256, 0));
        load(deck);
    }
    // Replaces the whole set of bits instead of adding to it. The keys then stay down over later
    // frames until the next hold(), and hold(0) lets go of them all.
    void hold(uint16_t bits) { block().control_bits = bits; }
    // Monster records whose current animation has these flags.
    void animate_things(uint32_t flags) {
        // The block is a 24-byte header followed by a table of seven pointers that all lead back
        // to that header, so whichever entry is looked up, the same flags at offset 12 are found.
        // The records point at the table, not at the header. A map must be loaded first, since the
        // monster count comes from its header.
        const pc::Linear animation = pc::runtime_alloc(24 + 7 * 4);
        pc::write_u32(animation + 12, flags);
        for (uint32_t s = 0; s < 7; ++s) pc::write_u32(animation + 24 + 4 * s, animation);
        for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i) {
            monster_record(i)->animations = animation + 24;
            monster_record(i)->state = 1;
        }
    }
};

TEST_F(PlayerControl, WithNoKeyThePlayerGlidesToAStop) {
    load_hall();
    g_player_angle = 0x1000;
    g_walk_speed = 80;
    g_walk_direction = 0x1000;
    std::vector<int> speeds;
    for (int f = 0; f < 7; ++f) {
        player_control();
        speeds.push_back(g_walk_speed);
    }
    // Each speed is the one before less one, then halved and rounded down: 80 gives 39, 39 gives
    // 19, and 4 gives 1. The glide therefore reaches exactly 0 instead of hanging at 1.
    EXPECT_EQ(speeds, (std::vector<int>{39, 19, 9, 4, 1, 0, 0}));
    // 80 of steps in all, a quarter unit each: about 18 units along +x.
    EXPECT_NEAR(g_player_x, 100 + (39 + 19 + 9 + 4 + 1) / 4, 1);
    EXPECT_EQ(g_player_y, 100);
}

TEST_F(PlayerControl, TheWalkStepRampsAfterTurningAndHoldsWithNoKey) {
    load_hall();
    g_player_angle = 0x1000;
    hold(kKeyBitLeft);
    player_control();
    EXPECT_EQ(g_walk_step, 40);
    // A full circle is 0x4000, so 364 is about 8 degrees.
    EXPECT_EQ(g_player_angle, 0x1000 - 364);
    std::vector<int> steps;
    hold(kKeyBitForward);
    for (int f = 0; f < 4; ++f) {
        player_control();
        steps.push_back(g_walk_step);
    }
    // Each frame closes a quarter of the gap to 80, rounded down: 40 + 40/4 = 50, 50 + 30/4 = 57,
    // 57 + 23/4 = 62, 62 + 18/4 = 66.
    EXPECT_EQ(steps, (std::vector<int>{50, 57, 62, 66}));
    hold(0);
    player_control();
    EXPECT_EQ(g_walk_step, 66);
    // Turning ramps likewise, and a fast turn takes twice the maximum.
    g_turn_step = 100;
    g_player_angle = 0x2000;
    hold(kKeyBitRight);
    player_control();
    EXPECT_EQ(g_player_angle, 0x2000 + 100);
    // The turn above used the step as it stood, 100, and the ramp came after it: 100 + 264/4 = 166
    // is for the next frame.
    EXPECT_EQ(g_turn_step, 100 + (364 - 100) / 4);
    hold(kKeyBitTurnLeftFast | kKeyBitLeft);
    player_control();
    // The two keys add up: 728 for the fast turn and 364 for the plain one, although the step had
    // only ramped to 166.
    EXPECT_EQ(g_player_angle, 0x2000 + 100 - 3 * 364);
    hold(kKeyBitForward); // a frame without a turn key; with no key at all it is kept
    player_control();
    EXPECT_EQ(g_turn_step, 364);
}

TEST_F(PlayerControl, AnglesStayWithinFourteenBits) {
    load_hall();
    g_player_angle = 100;
    hold(kKeyBitLeft);
    player_control();
    // 100 - 364 is -264, which wraps to 16120 by adding a full circle.
    EXPECT_EQ(g_player_angle, 0x4000 + 100 - 364);
    pc::mouse_host_motion(-20, 0);
    player_control();
    EXPECT_GE(g_player_angle, 0);
    EXPECT_LT(g_player_angle, 0x4000);
}

TEST_F(PlayerControl, MonstersKeepThePlayer70UnitsAway) {
    // Angle 0 looks along +y and 0x1000 along +x, so dy is the distance ahead and dx the offset to
    // the right. Heights grow downward. Steps are quarter units: with a monster 100 ahead, 30
    // units are left before the limit of 70, so a step of 200 becomes 30 * 4 = 120. At (64, 64)
    // the distance is about 91, which gives 21 * 4 = 84. At (53, 53), about 75 away, the step is
    // halved and the direction turns by 0x0800, an eighth of a circle, away from the monster's
    // side.
    struct Case {
        const char* what;
        int dx, dy, height, step;
        uint32_t flags;
        bool stopped;
        int step_after, direction_after;
    } cases[] = {
        {"ahead at 70", 0, 70, -60, 80, 0, true, 80, 0},
        {"ahead at 100", 0, 100, -60, 200, 0, false, 120, 0},
        {"ahead but dead", 0, 70, -60, 80, 0x01, false, 80, 0},
        {"ahead but floating", 0, 70, -60, 80, 0x10, false, 80, 0},
        {"ahead but 130 lower", 0, 70, 70, 80, 0, false, 80, 0},
        {"behind", 0, -60, -60, 80, 0, false, 80, 0},
        {"close on the right, ahead", 53, 53, -60, 80, 0, false, 40, 0x3800},
        {"close on the left, ahead", -53, 53, -60, 80, 0, false, 40, 0x0800},
        {"farther on the right", 64, 64, -60, 80, 0, false, 84, 0},
    };
    for (const Case& c : cases) {
        deck.rooms.assign(1, tiny::room(1000, -256, 0));
        deck.things = {{500 + c.dx, 100 + c.dy, c.height}};
        load(deck);
        place(500, 100);
        // This has to follow load(), which brings in the records that the flags are hung on.
        animate_things(c.flags);
        g_move_step = c.step;
        g_trig_angle = 0;
        EXPECT_EQ(limit_move_by_monsters(), c.stopped) << c.what;
        EXPECT_EQ(g_move_step, c.step_after) << c.what;
        EXPECT_EQ(g_trig_angle, c.direction_after) << c.what;
    }
    // A stopped move does not move and leaves no glide.
    place(500, 100);
    // The monster now stands 60 units ahead, inside the limit. The walk speed is planted as 50 so
    // that the 0 found afterwards can only come from the stopped move.
    monster_record(0)->x = 500, monster_record(0)->y = 160, monster_record(0)->height = -60;
    g_walk_speed = 50;
    move_player(80, 0);
    EXPECT_EQ(g_player_y, 100);
    EXPECT_EQ(g_walk_speed, 0);
}

TEST_F(PlayerControl, WalkingIntoAWallAtAnAngleSlidesAlongIt) {
    load_hall();
    place(100, 170);
    g_player_angle = 0x0400; // toward the wall at y = 200, and along +x
    // Starting with the step already at its maximum skips the ramp, so the first frame moves at
    // full speed.
    g_max_walk_step = g_walk_step = 80;
    hold(kKeyBitForward);
    for (int f = 0; f < 10; ++f) {
        player_control();
        // The player is kept 16 units off the wall at y = 200. Checking inside the loop catches a
        // frame that overshoots even if a later one would bring the player back.
        ASSERT_LE(g_player_y, 184) << f;
    }
    EXPECT_GT(g_player_x, 130);
    EXPECT_EQ(g_trig_angle, 0x1080); // the wall's direction turned 0x80 away from it
}

TEST_F(PlayerControl, DriftCarriesMoveAStandingPlayer) {
    load_hall();
    // A conveyor's push adds up in the carries: 3 quarter units a frame is 3 units in 4 frames.
    for (int f = 0; f < 4; ++f) {
        g_drift_x += 3;
        player_control();
    }
    EXPECT_EQ(g_player_x, 103);
    // Twelve quarter units were moved out as three whole ones, so less than one unit may remain in
    // the carry. The cast makes a negative carry fail as well.
    EXPECT_LT(uint32_t(g_drift_x), 4u);
}

class Crossing : public PlayerControl {
  protected:
    void SetUp() override {
        PlayerControl::SetUp();
        // The rooms lie side by side along x, which puts boundary 1 at x = 200 and boundary 2 at x
        // = 240.
        deck.rooms = {tiny::room(200, -256, 0), tiny::room(40, -256, 0), tiny::room(200, -256, 0)};
        // Both commands set the light of sector 2, one to 99 and the other to 10, so the light
        // tells which script ran last.
        deck.commands = {words({10, 2, 99}), words({10, 2, 10})};
        deck.scripts = {{0}, {1}};
    }
    void walk_east(int frames) {
        g_player_angle = 0x1000;
        g_max_walk_step = g_walk_step = 80;
        hold(kKeyBitForward);
        for (int f = 0; f < frames; ++f) player_control();
        hold(0);
    }
};

TEST_F(Crossing, ACrossedSideRunsItsScriptAndAOnceTriggerDisablesItself) {
    // A trigger names a boundary and a byte: the low bits pick the script and 0x40 makes it fire
    // once. After firing, 0x80 is added, which is how 0x40 turns into the 0xC0 checked below.
    deck.triggers = {{1, 0x40}, {2, 0x01}};
    load(deck);
    place(150, 100);
    // A step of 80 is 20 units a frame, so three frames from x = 150 end near 210, past the
    // boundary at 200.
    walk_east(3); // across boundary 1 into the narrow room
    EXPECT_EQ(g_current_sector, 1);
    EXPECT_EQ(map_sector(2)->light.current, 99);
    EXPECT_EQ(map_side(1)->trigger, 0xC0);
    walk_east(5);
    EXPECT_EQ(g_current_sector, 2);
    EXPECT_EQ(map_sector(2)->light.current, 10);
    // Back west: the once trigger stays silent, the other fires again.
    map_sector(2)->light.current = 0;
    g_player_angle = 0x3000;
    hold(kKeyBitForward);
    for (int f = 0; f < 12; ++f) player_control();
    EXPECT_EQ(g_current_sector, 0);
    EXPECT_EQ(map_sector(2)->light.current, 10);
}

TEST_F(Crossing, AnImpassableSideStopsTheMove) {
    deck.impassable = {1};
    load(deck);
    place(180, 100);
    walk_east(10);
    EXPECT_EQ(g_current_sector, 0);
    EXPECT_LE(g_player_x, 200);
    EXPECT_EQ(g_move_stopped, 1);
}

TEST_F(Crossing, AMoveThatSkipsASegmentIsBlocked) {
    deck.triggers = {{1, 0x00}};
    load(deck);
    place(190, 100);
    // One sub-step of 60 units jumps over the narrow room without crossing a shared edge.
    g_move_step = 960;
    g_trig_angle = 0x1000;
    // Calling the sub-step on its own leaves out the setup of a normal move, so the sine and
    // cosine must be brought in line with the new angle here.
    compute_sin_cos();
    move_player_substep();
    EXPECT_EQ(g_current_segment, 0);
    EXPECT_EQ(g_player_x, 190);
    EXPECT_EQ(map_sector(2)->light.current, 0);
}

TEST_F(Crossing, TheUseProbeFiresTriggersAheadButNeverMovesThePlayer) {
    deck.rooms[1] = tiny::room(40, 0, 0, kRoomDoor);
    // The trigger sits beyond the door, whose ceiling and floor are both at 0, so the probe has to
    // pass through the shut room to reach it.
    deck.triggers = {{2, 0x00}};
    load(deck);
    place(190, 100);
    g_player_angle = 0x1000;
    block().last_key = 0x39;
    player_control();
    EXPECT_EQ(g_player_x, 190);
    EXPECT_EQ(g_current_sector, 0);
    EXPECT_EQ(map_sector(2)->light.current, 99); // the probe went through the closed door
    EXPECT_EQ(map_sector(1)->ceiling, -1);       // and touched it open
    EXPECT_EQ(g_placing_player, 0);
    EXPECT_EQ(block().last_key, 0);
}

TEST_F(Crossing, AProbeThatTriggersAPushMovesThePlayerByIt) {
    deck.commands = {words({30, 0, 50})};
    deck.scripts = {{0}};
    deck.triggers = {{1, 0x00}};
    load(deck);
    place(190, 100);
    g_player_angle = 0x1000;
    use_probe();
    // The probe's own travel along +x is undone, while the script's push of 50 along +y is kept.
    EXPECT_EQ(g_player_x, 190);
    EXPECT_EQ(g_player_y, 150);
    EXPECT_EQ(g_current_sector, 0);
}

TEST_F(Crossing, AProbeThatTriggersATeleportLeavesThePlayerAtItsTarget) {
    deck.commands = {words({14, 400, 50})};
    deck.scripts = {{0}};
    deck.triggers = {{1, 0x00}};
    load(deck);
    place(190, 100);
    g_player_angle = 0x1000;
    use_probe();
    // The script's target is an absolute position. Putting the player back at x = 190 after the
    // probe would undo the teleport.
    EXPECT_EQ(g_player_x, 400);
    EXPECT_EQ(g_player_y, 50);
    EXPECT_EQ(g_current_sector, 2);
}

TEST_F(PlayerControl, CommandKeys) {
    load_hall();
    struct Case {
        uint8_t key;
        bool handled; // the frame timing restarts and the key is taken
    } cases[] = {{0x24, true},  {0x06, true},  {0x3F, true},  {0x57, true},  {0x39, true},
                 {0x03, false}, {0x09, false}, {0x0A, false}, {0x02, false}, {0x1E, false}};
    for (const Case& c : cases) {
        g_frame_counter = 50;
        block().tick_count = 70;
        block().last_key = c.key;
        g_last_view[3] = 5;
        player_control();
        EXPECT_EQ(block().last_key, c.handled ? 0 : c.key) << int(c.key);
        EXPECT_EQ(g_frame_counter, c.handled ? 1u : 50u) << int(c.key);
        EXPECT_EQ(block().tick_count, c.handled ? 0u : 70u) << int(c.key);
        // Keys 0x09 and 0x0A stay in last_key and leave the timing alone, yet they still mark the
        // stored view as out of date, so that mark does not follow from `handled` alone.
        const bool moved = c.handled || c.key == 0x09 || c.key == 0x0A;
        EXPECT_EQ(g_last_view[3], moved ? -1 : 5) << int(c.key);
    }
}

TEST_F(PlayerControl, JumpOnlyFromStandingAndTabStepsTheDisplayMode) {
    load_hall();
    block().last_key = 0x24;
    player_control();
    EXPECT_EQ(g_fall_speed, -7);
    EXPECT_EQ(g_fall_offset, -1);
    // A fall speed other than 0 means the player is off the floor, so the second press must leave
    // the 3 alone instead of setting -7 again.
    g_fall_speed = 3;
    block().last_key = 0x24;
    player_control();
    EXPECT_EQ(g_fall_speed, 3);
    g_display_mode = 1;
    g_hud_dirty = 0;
    block().last_key = 0x0F;
    player_control();
    EXPECT_EQ(g_display_mode, 2);
    EXPECT_EQ(g_view_layout.width, 320);
    EXPECT_EQ(g_hud_dirty, uint32_t(-1));
    // The view is held level while 9 stays the last key.
    g_view_layout.horizon = 10;
    block().last_key = 0x0A;
    player_control();
    EXPECT_EQ(g_view_layout.horizon, g_view_layout.level_horizon);
}

class Joystick : public PlayerControl {
  protected:
    void SetUp() override {
        PlayerControl::SetUp();
        pc::reset_joystick(true);
        // The base SetUp has switched the stick off, so it is switched on again afterwards. The
        // axes must rest at the centre before calibration reads them.
        g_joystick_off = 0;
        pc::joystick_host_axes(40, 40, 0, 0);
        calibrate_joystick();
        load_hall();
    }
};

TEST_F(Joystick, CalibrationTakesTheCentreAndARange) {
    EXPECT_EQ(g_joystick_off, 0);
    EXPECT_EQ(g_joystick_centre[0], 40);
    // The range runs from half the centre reading to one and a half times it: 20 to 60 around 40.
    EXPECT_EQ(g_joystick_range[0], 20);
    EXPECT_EQ(g_joystick_range[1], 60);
    pc::joystick_host_axes(200, 200, 0, 0); // no valid reading at all
    calibrate_joystick();
    EXPECT_EQ(g_joystick_off, 1);
    // A failed calibration switches the stick off but keeps the earlier centre.
    EXPECT_EQ(g_joystick_centre[1], 40);
}

TEST_F(Joystick, TurnsAndWalksOutsideTheDeadZones) {
    // Around the centre of 40 the stick may move 14 sideways and 4 lengthwise without effect. From
    // 15 on, the turn is 16 units for each step off centre, so x = 55 turns by 240, while y only
    // sets a walk bit.
    struct Case {
        int x, y;
        int32_t turn;
        uint16_t bits;
    } cases[] = {
        {54, 40, 0, 0}, {55, 40, 16 * 15, 0},     {25, 40, -16 * 15, 0},
        {40, 44, 0, 0}, {40, 45, 0, kKeyBitBack}, {40, 35, 0, kKeyBitForward},
    };
    for (const Case& c : cases) {
        // The range is put back for each case, so that no result depends on what an earlier
        // reading did to it.
        g_joystick_range[0] = 20, g_joystick_range[1] = 60;
        g_joystick_range[2] = 20, g_joystick_range[3] = 60;
        g_joystick_walking = 0;
        hold(0);
        place(500, 100);
        g_player_angle = 0x2000;
        pc::joystick_host_axes(uint16_t(c.x), uint16_t(c.y), 0, 0);
        player_control();
        EXPECT_EQ(g_player_angle, 0x2000 + c.turn) << c.x << "," << c.y;
        EXPECT_EQ(block().control_bits & 0x1FF, c.bits) << c.x << "," << c.y;
    }
    // Back in the middle the stick lets go of the walk bits it set.
    pc::joystick_host_axes(40, 40, 0, 0);
    player_control();
    EXPECT_EQ(block().control_bits & 0x1FF, 0);
    // Buttons 3 and 4 together open the slot screen; button 3 alone is the use key.
    pc::joystick_host_buttons(0x0C);
    player_control();
    pc::joystick_host_buttons(0x04);
    block().last_key = 0;
    g_joystick_off = 0;
    player_control();
    EXPECT_EQ(block().last_key, 0); // taken by the use probe
    EXPECT_EQ(g_frame_counter, 1u);
}

} // namespace

/*
 * Checks how ships move in combat space. Steps, steering, speed and distances are tested by direct
 * calls, while hold, pursuit, evasion and the throttle are tested through
 * move_ships_and_resolve_hits, where one call is one frame. A ship's position is space_x, space_y
 * and space_z and its destination is the matching aim fields; place() sets both, so a test gives
 * the destination after placing the ship. The player's modes are globals read during the frame,
 * with a switch at 1 for on and -1 for off, and they act relative to g_player_target.
 */
#include "tests/game/space/combat/combat_fixture.h"

namespace {

using Movement = CombatTest;

TEST_F(Movement, StepsGoAlongTheHeadingOrStraightAndArriveWithinAStep) {
    ShipRecord* ship = enemy(0, 0, 0);
    EXPECT_EQ(step_toward_destination(ship, 500), StepResult::NoMove) << "at its destination";
    ship->aim_z = 1000;
    ship->aim_y = 400;
    // A full turn is 64 headings with 0 along +z, so 16 is a quarter turn away from the
    // destination.
    ship->heading = 16; // pointing along +x, its destination lies along +z
    EXPECT_EQ(step_toward_destination(ship, 100), StepResult::Moving);
    EXPECT_EQ(ship->space_x, 100) << "a ship keeps moving forward while it turns";
    EXPECT_EQ(ship->space_z, 0);
    // Height ignores the heading and takes its share of the step: the distance is sqrt(1000² +
    // 400²), about 1077, so y rises by 400 * 100 / 1077 = 37.
    EXPECT_EQ(ship->space_y, 400 * 100 / 1077);
    ShipRecord* beam = shot(kTypeLaserBeam, player_, ship, 1);
    // shot() starts the beam at the shooter's position, so it is moved to the origin before its
    // destination is set.
    place(beam, 0, 0, 0);
    // A 3-4-5 triangle: the way is 5000 long, so a step of 500 covers a tenth of each axis, 300
    // and 400.
    beam->aim_x = 3000;
    beam->aim_z = 4000;
    beam->heading = 0;
    EXPECT_EQ(step_toward_destination(beam, 500), StepResult::Moving);
    EXPECT_EQ(beam->space_x, 300) << "shots fly straight";
    EXPECT_EQ(beam->space_z, 400);
    // 4500 remain, less than the step, so the beam lands exactly on its destination instead of
    // flying past it.
    EXPECT_EQ(step_toward_destination(beam, 9000), StepResult::Arrived);
    EXPECT_EQ(beam->space_x, 3000);
    EXPECT_EQ(beam->space_z, 4000);
}

TEST_F(Movement, HeadingsTurnTheShorterWayByTheirClassesTurboRate) {
    const struct {
        int32_t type;
        uint8_t heading, frame;
        bool turbo;
        uint8_t after;
    } cases[] = {
        {0, 0, 0, false, 1},   // heading 32 wanted: a half turn away turns up
        {0, 40, 1, false, 39}, // 8 past it: down
        {0, 20, 1, false, 21}, // 12 short of it: up
        {2, 40, 8, true, 36},  // class 2 with its Turbo: every eighth frame, four headings
        {2, 40, 4, true, 40},  // not on its frame
        {3, 40, 0, true, 40},  // stations do not steer while their Turbo runs
        {13, 40, 2, true, 36}, // the player's ship steers every other frame
    };
    for (const auto& c : cases) {
        ShipRecord* ship = c.type == 13 ? player_ : add_ship(c.type);
        place(ship, 0, 0, 0);
        ship->heading = c.heading;
        // A destination along -z asks for heading 32 in every case; the cases differ in which way
        // is shorter and in how far and how often the ship may turn.
        ship->aim_z = -1000;
        ship->devices[3].countdown = c.turbo ? 50 : 0;
        // Whether a ship may steer in this frame depends on the frame counter: with frame 4 the
        // class 2 ship keeps heading 40, with frame 8 it turns to 36.
        g_combat_frame = c.frame;
        steer_heading(ship);
        EXPECT_EQ(ship->heading, c.after) << c.type << " from " << int(c.heading);
    }
}

TEST_F(Movement, HoldDistanceKeepsTheRangeUntilTheTargetStopsOrTheArenaEnds) {
    ShipRecord* target = enemy(0, 0, 10000);
    g_player_target = ship_address(target);
    place(player_, 0, 0, 0);
    g_hold_switch = 1;
    g_hold_lamp = 6;
    g_hold_distance = 4000;
    move_ships_and_resolve_hits();
    // The held point lies on the line between the ships: 10000 - 4000 = 6000.
    EXPECT_EQ(player_->aim_z, 6000) << "4000 short of the target on the line to it";
    EXPECT_EQ(g_hold_switch, 1);
    // On the target's point the distance counts as 1: no division by 0.
    place(player_, 0, 0, 10000);
    place(target, 0, 0, 10000);
    target->aim_z = 20000;
    move_ships_and_resolve_hits();
    EXPECT_EQ(g_hold_switch, 1);
    g_hold_distance = 50000;
    move_ships_and_resolve_hits();
    EXPECT_EQ(g_hold_switch, -1) << "the held point would leave the arena";
    // The arena's edge has just switched the hold off, so it is switched on again before the next
    // case.
    g_hold_switch = 1;
    target->speed = 0;
    move_ships_and_resolve_hits();
    EXPECT_EQ(g_hold_switch, -1) << "a stopped target ends the hold";
}

TEST_F(Movement, PursuitAimsBesideTheTargetAndNoTargetSwitchesTheLitModesOff) {
    ShipRecord* target = enemy(0, 5000, 9000);
    g_player_target = ship_address(target);
    move_ships_and_resolve_hits();
    // Pursuit aims 100 beyond the target in x and in z, not at its exact position.
    EXPECT_EQ(player_->aim_x, 5100);
    EXPECT_EQ(player_->aim_z, 9100);
    g_nav_mode = 2;
    player_->aim_x = 1;
    move_ships_and_resolve_hits();
    EXPECT_EQ(player_->aim_x, 1) << "the chosen point stays";
    // The player's own ship as the target stands for no target, which evasion and hold cannot work
    // with.
    g_player_target = g_player_ship;
    g_evasive_switch = g_hold_switch = 1;
    g_evasive_lamp = g_hold_lamp = 6;
    move_ships_and_resolve_hits();
    EXPECT_EQ(g_evasive_switch, -1);
    EXPECT_EQ(g_hold_switch, -1);
}

TEST_F(Movement, EvasionJittersThePositionButLeavesDestinationThrottleAndSpeed) {
    g_nav_mode = 2;
    place(player_, 0, 0, 0);
    player_->aim_z = 20000;
    device(player_, 13, 2);
    player_->throttle = g_saved_throttle = 100;
    g_evasive_switch = 1;
    g_evasive_lamp = 6;
    ShipRecord* target = enemy(0, 0, 30000);
    g_player_target = ship_address(target);
    move_ships_and_resolve_hits();
    EXPECT_EQ(player_->aim_z, 20000);
    EXPECT_EQ(player_->aim_x, 0);
    // The destination differs from the start only in z, so movement in x has to come from the
    // jitter.
    EXPECT_NE(player_->space_x, 0) << "the jitter moved the ship";
    // The throttle is back (the nudge cannot pass the set throttle) and so is the speed.
    EXPECT_EQ(player_->throttle, 100);
    // Working the speed out again from the restored throttle must give the stored value; a
    // difference would mean the evasive frame left its temporary speed behind.
    const int32_t speed = player_->speed;
    compute_ship_speed(player_);
    EXPECT_EQ(player_->speed, speed);
}

TEST_F(Movement, TheNudgeNeverPassesTheSetThrottleAndSlowsNearTheGoal) {
    g_nav_mode = 2;
    place(player_, 0, 0, 0);
    player_->aim_z = 30000;
    player_->throttle = 120;
    g_saved_throttle = 124;
    move_ships_and_resolve_hits();
    // One frame raises the throttle from 120 to the set 124, and the next leaves it there.
    EXPECT_EQ(player_->throttle, 124);
    move_ships_and_resolve_hits();
    EXPECT_EQ(player_->throttle, 124);
    place(player_, 0, 0, 29900);
    // place() has just put the destination on the ship, so it is set again; 100 remain, inside the
    // 200 where the ship slows.
    player_->aim_z = 30000;
    move_ships_and_resolve_hits();
    EXPECT_EQ(player_->throttle, 122) << "within 200: -2 a frame";
}

TEST_F(Movement, DistancesDoNotWrapFarOutOfTheArena) {
    ShipRecord* away = enemy(0, 0, 0);
    away->space_x = kNotInSpace;
    away->space_y = INT32_MAX;
    away->space_z = INT32_MAX;
    // The y difference alone is 2³² - 1, too wide for signed 32-bit arithmetic.
    // distance_between_ships stops at UINT32_MAX, and squared_distance32 returns false when the
    // square does not fit, so its output may be used only after true.
    place(player_, INT32_MAX, INT32_MIN, INT32_MIN);
    EXPECT_EQ(distance_between_ships(player_, away), UINT32_MAX);
    uint32_t squared = 0;
    EXPECT_FALSE(squared_distance32(player_, away, &squared));
    place(away, 3, 4, 0);
    place(player_, 0, 0, 0);
    EXPECT_EQ(distance_between_ships(player_, away), 5u);
    ASSERT_TRUE(squared_distance32(player_, away, &squared));
    EXPECT_EQ(squared, 25u);
}

TEST_F(Movement, ShipsWithTurboTakeLongerStepsInQuarters) {
    ShipRecord ship{};
    ship.speed = 400;
    EXPECT_EQ(combat_step(&ship), 100);
    // A running countdown is what counts, even at charge 0. Here 400 * 3 / 2 = 600, doubled and
    // added to 400 is 1600, and a quarter of that is 400, four times the plain step.
    ship.devices[3] = DeviceSlot{3, 0, 0, 60};
    EXPECT_EQ(combat_step(&ship), (400 + 2 * (400 * 3 / 2)) / 4);
}

} // namespace

/*
 * Checks how ships in a system move, chase, fire and go over to combat, and how a click on the map
 * steers the player. Positions are 256ths of a map pixel, and ship_at sets a ship's goal to its
 * own place, so its first step only picks a new goal. Whether a ship then fires depends on
 * distance, weapon charge, cloak and disguise. Some paths leave by an exception: a lost game by
 * LoseGameSignal and the start of combat by SpaceScreenJump.
 */
#include <cmath>

#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/space/campaign/ships.h"
#include "game/space/flight/system_ships.h"
#include "game/space/galaxy_map/course.h"
#include "game/space/space_screens.h"
#include "tests/game/space/flight/flight_fixture.h"

namespace {

class SystemShips : public FlightTest {
  protected:
    void SetUp() override {
        FlightTest::SetUp();
        // With 0xFF the disguise does not protect the player; a test that wants an Imperial to
        // count as friendly sets this to 0.
        g_player_unmasked = 0xFF;
        player->disguise_type = 0;
        for (int32_t& item : g_cargo_items) item = -1;
    }
    // The player at map pixel (x, y) heading for (dx, dy) with a step of `speed`.
    void player_flies(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t speed) {
        place(player, x, y);
        player->dest_x = dx * 256;
        player->dest_y = dy * 256;
        player->speed = speed;
    }
    ShipRecord* hostile(int32_t behaviour, int32_t x, int32_t y, int32_t speed) {
        ShipRecord* s = ship_at(4, x, y); // a Varg: the player shows an Imperial disguise
        s->behaviour = behaviour;
        s->speed = speed;
        return s;
    }
};

struct Goal {
    int32_t x, y; // map pixels
};
// Drops the fraction toward zero, so goals are compared to the whole map pixel.
Goal goal(const ShipRecord* s) {
    return {s->dest_x / 256, s->dest_y / 256};
}

// Rows give the behaviour, the pursuer's place and speed, then the player's place, destination and
// speed. The interception solves 500t = sqrt(100 * 100 + 300t * 300t): t is 0.25, so they meet 75
// along the course after the pursuer's 125. Where no meeting exists the 30-pixel lead stands in,
// and a lead from 260 to 290 falls beyond the map, so the player's own place is taken.
TEST_F(SystemShips, PursuersChaseLeadProjectOrInterceptByTheirBehaviour) {
    struct Case {
        const char* what;
        int32_t behaviour, ex, ey, espeed;
        int32_t px, py, pdx, pdy, pspeed;
        Goal expected;
    } cases[] = {
        {"a stopped player is chased", 3, 100, 100, 500, 0, 0, 0, 0, 0, {0, 0}},
        {"a drifting player gets the 30-pixel lead", 3, 100, 100, 500, 0, 0, 6, 0, 100, {30, 0}},
        {"behaviour 0 always chases", 0, 100, 100, 500, 0, 0, 200, 0, 300, {0, 0}},
        {"behaviour 1 leads by 30", 1, 100, 100, 500, 0, 0, 200, 0, 300, {30, 0}},
        {"behaviour 2 aims at its projection on the course",
         2,
         100,
         100,
         500,
         0,
         0,
         200,
         0,
         300,
         {100, 0}},
        {"behaviour 2 behind the player chases", 2, -100, 10, 500, 0, 0, 200, 0, 300, {0, 0}},
        {"a faster fleeing player finds no interception",
         3,
         -100,
         0,
         300,
         0,
         0,
         200,
         0,
         600,
         {30, 0}},
        // From 100 pixels off the course at 5/3 of the player's speed: they meet 75 along it.
        {"a real interception", 3, 0, 100, 500, 0, 0, 200, 0, 300, {75, 0}},
        {"a lead point beyond the map is chased", 1, 100, 100, 500, 260, 0, 300, 0, 300, {260, 0}},
    };
    for (const Case& c : cases) {
        player_flies(c.px, c.py, c.pdx, c.pdy, c.pspeed);
        ShipRecord* e = hostile(c.behaviour, c.ex, c.ey, c.espeed);
        choose_pursuit_goal(e);
        EXPECT_EQ(goal(e).x, c.expected.x) << c.what;
        EXPECT_EQ(goal(e).y, c.expected.y) << c.what;
        // Cuts the finished pursuer off the ship list, so the next row starts without it.
        player->next = -1;
    }
}

TEST_F(SystemShips, ShipsStepTowardTheirGoalsAndThePlayerStopsOnArrival) {
    player_flies(0, 0, 100, 0, 256); // one map pixel a step
    player->throttle = 20;
    ShipRecord* e = hostile(0, 50, 0, 512);
    move_system_ships();
    EXPECT_EQ(player->map_x, 256);
    EXPECT_EQ(e->map_x, 50 * 256) << "at its goal already, it only re-aims";
    EXPECT_EQ(e->dest_x, player->map_x);
    move_system_ships();
    EXPECT_EQ(e->map_x, 50 * 256 - 512);
    place(player, 100, 0);
    // On arrival the throttle drops by 8 a call and stops at 0: 20, 12, 4, 0.
    for (const uint8_t expected : {12, 4, 0, 0}) {
        move_system_ships();
        EXPECT_EQ(player->throttle, expected);
        EXPECT_EQ(player->map_x, 100 * 256) << "it stays where it is";
    }
    // A running Turbo lengthens the step.
    e->devices[kDeviceTurbo] = DeviceSlot{2, 0, 0, 40};
    // Level 2 at speed 512: (2 * 512) >> 1 is 512, which doubled and added to the speed makes
    // 1536.
    EXPECT_EQ(ship_step_length(e), 512 + 2 * ((2 * 512) >> 1));
}

TEST_F(SystemShips, UnderACloakOrAFriendlyFlagShipsWanderAndHoldTheirFire) {
    g_star_cursor = -1;
    // Fills the planet positions, from which a ship that cannot see the player takes its goal.
    draw_flight_system_view();
    ASSERT_GE(g_planet_count, 4);
    player_flies(0, 0, 0, 0, 0);
    ShipRecord* e = hostile(3, 10, 0, 600);
    e->weapon_charge = 42;
    player->devices[kDeviceCloaker].countdown = 50;
    for (int step = 0; step < 20; ++step) move_system_ships();
    bool at_planet = false;
    // Screen positions become map units as for a click: minus the centre 320, 172, y times three,
    // then times 256.
    for (int i = 0; i < g_planet_count; ++i)
        at_planet = at_planet || (e->dest_x == (g_planet_positions[i][0] - 320) << 8 &&
                                  e->dest_y == (g_planet_positions[i][1] - 172) * 3 << 8);
    EXPECT_TRUE(at_planet) << "off to a planet";
    // Wandering took the ship away; back within range and fully charged, it is the cloak that
    // holds its fire.
    place(e, 10, 0);
    run_enemy_fire_in_flight();
    EXPECT_EQ(e->weapon_charge, 42) << "no fire at a cloaked ship";
    EXPECT_EQ(player->shields, 150u);
    // Uncloaked but flying an Imperial's colours, unseen: an Imperial leaves him alone.
    player->devices[kDeviceCloaker].countdown = 0;
    g_player_unmasked = 0;
    e->type = 1;
    EXPECT_TRUE(is_friendly(e));
    run_enemy_fire_in_flight();
    EXPECT_EQ(e->weapon_charge, 42);
    g_player_unmasked = 0xFF;
    EXPECT_FALSE(is_friendly(e));
}

TEST_F(SystemShips, AShipInRangeFiresForItsReactorAndWeaponsAverage) {
    struct Case {
        const char* what;
        uint8_t demat_level;
        uint32_t shields_before, shields_after;
        int32_t down_count;
        bool beam;
    } cases[] = {
        {"a plain hit", 0, 150, 118, 0, true},
        {"the Demat at level 2 takes 4 a level", 2, 150, 126, 0, false},
        {"shields that do not hold fall to 0", 0, 20, 0, -12, true},
        {"a small overshoot still counts as -10", 0, 30, 0, -10, true},
    };
    // The damage is 8 * (1 + 3) = 32, with 3 the average of levels 4 and 2. So 150 falls to 118,
    // or to 126 with the Demat's 2 * 4 taken off; 20 overshoots by 12, and 30 by just 2, which is
    // counted as 10.
    for (const Case& c : cases) {
        player->next = -1;
        player_flies(0, 0, 0, 0, 100);
        g_saved_throttle = 0x80;
        g_shields_down_count = 0;
        g_time_compression = 8;
        std::memset(back_buffer(), 0, kBackBufferBytes);
        player->shields = c.shields_before;
        player->devices[kDeviceDemat] =
            DeviceSlot{c.demat_level, 0, 0, uint8_t(c.demat_level ? 90 : 0)};
        ShipRecord* e = hostile(0, 40, 0, 0);   // 40 pixels: just in range
        e->devices[13].level_damage_hacked = 4; // Reactor 4, Lasers 2: 8 * (1 + 3) = 32
        e->devices[14].level_damage_hacked = 2;
        e->weapon_charge = 42;
        run_enemy_fire_in_flight();
        EXPECT_EQ(player->shields, c.shields_after) << c.what;
        EXPECT_EQ(g_shields_down_count, c.down_count) << c.what;
        EXPECT_EQ(e->weapon_charge, 0) << c.what;
        EXPECT_EQ(g_time_compression, 1) << c.what;
        // The attacker stands at 360 on the screen, so 340 is halfway along the beam.
        EXPECT_EQ(pixel(340, 172), c.beam ? 0x2A : 0) << c.what;
        if (c.shields_after == 0) {
            EXPECT_EQ(player->speed, 0) << c.what;
            EXPECT_EQ(g_saved_throttle, 0) << c.what;
        }
    }
    // 41 pixels away, or without a full charge, nothing happens.
    player->next = -1;
    player->shields = 150;
    ShipRecord* far = hostile(0, 41, 0, 0);
    far->weapon_charge = 42;
    far->devices[14].level_damage_hacked = 2;
    run_enemy_fire_in_flight();
    EXPECT_EQ(far->weapon_charge, 42);
    place(far, 40, 0);
    far->weapon_charge = 41;
    run_enemy_fire_in_flight();
    EXPECT_EQ(player->shields, 150u);
}

TEST_F(SystemShips, TheBlackShipBoardsAndWithNothingToStealItEndsTheGame) {
    player_flies(0, 0, 0, 0, 0);
    // No devices, and SetUp left no cargo, so the boarding finds nothing and the game is lost
    // instead of an item.
    for (DeviceSlot& s : player->devices) s = DeviceSlot{};
    ShipRecord* black = hostile(0, 30, 0, 0);
    black->type = kShipTypeBlackShip;
    black->weapon_charge = 42;
    // Shields up, but the Black Ship does not shoot: it boards, and there is nothing to take.
    ready_for_the_space_death();
    EXPECT_THROW(run_enemy_fire_in_flight(), LoseGameSignal);
    EXPECT_EQ(player->shields, 150u);
    EXPECT_EQ(black->weapon_charge, 0);
}

TEST_F(SystemShips, CombatPlacesTheShipsWithin64MapPixels) {
    player_flies(0, 0, 0, 0, 0);
    ShipRecord* near = ship_at(0, 10, 0);
    ShipRecord* edge = ship_at(1, 0, 63);
    ShipRecord* station = ship_at(3, 20, 20);
    ShipRecord* out = ship_at(2, 64, 0);
    EXPECT_THROW(start_space_combat(), SpaceScreenJump);
    auto radius = [](const ShipRecord* s) {
        return std::hypot(double(s->space_x), double(s->space_z));
    };
    // The radius is 1000 plus 512 a map pixel: 10 gives 6120 and 63 gives 33256. The player gets
    // the bare 1000, the station the origin, and 64 pixels is already too far.
    EXPECT_NEAR(radius(near), 6120, 2);
    EXPECT_NEAR(radius(edge), 33256, 2);
    EXPECT_NEAR(radius(player), 1000, 2);
    EXPECT_EQ(player->space_y, -8000);
    EXPECT_EQ(station->space_x, 0);
    EXPECT_EQ(station->space_z, 0);
    EXPECT_EQ(out->space_x, kNotInSpace);
    EXPECT_GE(near->space_y, -8192);
    EXPECT_LT(near->space_y, 8192);
    g_game_mode = 2;
    join_combat_if_fighting(out, 64);
    EXPECT_EQ(out->space_x, kNotInSpace) << "only while combat runs";
}

TEST_F(SystemShips, AClickOnTheMapSetsTheDestinationAndPicksAMarker) {
    // Starts at rest and at compression 1, to show that a click gets the ship moving at 0x80 and
    // restores the chosen 4.
    g_saved_throttle = 0;
    g_time_compression = 1;
    g_chosen_time_compression = 4;
    const struct {
        int32_t x, y, link;
    } clicks[] = {{552 - 20, 66, 0},     {552, 66 + 25, 0}, {552 - 30, 66, -1},
                  {80 + 12, 66 + 12, 1}, {80, 280, 2},      {552, 280 - 26, -1}};
    // Markers catch a click within 26 pixels: 12 and 12 give 288, under 676, while exactly 26
    // misses. A miss sets the link to -1, and the destination is set either way.
    for (const auto& c : clicks) {
        system_view_click(c.x, c.y);
        EXPECT_EQ(g_selected_link, c.link) << c.x << "," << c.y;
        EXPECT_EQ(player->dest_x, (c.x - 320) << 8);
        EXPECT_EQ(player->dest_y, (c.y - 172) * 3 << 8);
    }
    EXPECT_EQ(player->throttle, 0x80);
    EXPECT_EQ(g_saved_throttle, 0x80);
    EXPECT_EQ(g_time_compression, 4) << "the chosen compression back in force";
}

TEST_F(SystemShips, ShotsAimAheadOfTheirTargetInSpace) {
    ShipRecord* target = ship_at(0, 0, 0);
    ShipRecord* shot = ship_at(16, 0, 0);
    target->space_x = target->space_y = target->space_z = 0;
    // The aim point gives the heading; equal to the position it means no motion, so the shot aims
    // at the target's own place.
    target->aim_x = target->aim_y = target->aim_z = 0; // standing still
    target->speed = 0;
    shot->space_x = 0;
    shot->space_y = 0;
    shot->space_z = 4000;
    shot->speed = 2000;
    compute_intercept_3d(shot, target);
    EXPECT_EQ(shot->aim_x, 0);
    EXPECT_EQ(shot->aim_z, 0);
    // Moving along x: the aim lies on its course, ahead of it.
    target->aim_x = 20000;
    target->speed = 800;
    compute_intercept_3d(shot, target);
    EXPECT_GT(shot->aim_x, 0);
    EXPECT_EQ(shot->aim_y, 0);
    EXPECT_EQ(shot->aim_z, 0);
    EXPECT_EQ(g_pursuit_speed, 800 >> 4);
}

TEST_F(SystemShips, PositionsFromASaveAreKeptInsideTheSystem) {
    ShipRecord* s = ship_at(0, 0, 0);
    s->map_x = 0x7FFFFFF0;
    s->map_y = -0x7FFFFFF0;
    s->dest_x = 1234;
    // This one is in range and the next is a marker rather than a position, so clamping must leave
    // both as they are.
    s->dest_y = kNotInSpace;
    clamp_map_positions();
    EXPECT_EQ(s->map_x, kMapRange);
    EXPECT_EQ(s->map_y, -kMapRange);
    EXPECT_EQ(s->dest_x, 1234);
    EXPECT_EQ(s->dest_y, kNotInSpace);
}

} // namespace

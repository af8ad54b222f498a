/*
 * Steps lights, sector heights and the player's eye height one frame at a time and compares what
 * comes out with frame-by-frame lists written by hand. The light and motion tests work on plain
 * structs and need no deck; the DeckHeights tests load a tiny deck first, then drive it through
 * animate_sectors or update_player_height. Heights grow downwards, so a smaller number is higher
 * up, and a standing eye is at its floor minus 60. The player tests share the height and fall
 * globals, which is why they set them before a new case.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/deck/world/sector_animation.h"
#include "game/deck/world/sector_world.h"
#include "game/platform/maths.h"
#include "tests/game/deck/tiny_deck.h"

namespace {

// Works on its own copy of the light, so the caller's keeps its starting state. The starting
// brightness is not recorded: the first entry is the value after one step.
std::vector<int> run_light(SectorLight light, int frames) {
    std::vector<int> seen;
    for (int f = 0; f < frames; ++f) {
        animate_light(&light);
        seen.push_back(light.current);
    }
    return seen;
}

using Frames = std::vector<int>;

// Ramps move by 16 a frame and are cut off at their end. The first sawtooth goes 150, 134, 118,
// 102, then 100 rather than 86; the jump back to 150 loads the delay of 2, so 150 shows three
// times before 134. In the last row 250 stops at 255 instead of passing it.
TEST(SectorLights, EachModeFrameByFrame) {
    struct Case {
        const char* what;
        SectorLight light; // mode, repeat, current, A, B, C, delay, reload
        Frames frames;
    } cases[] = {
        {"blink", {2, 0, 10, 0, 200, 0, 0, 1}, {200, 200, 10, 10, 200}},
        {"sawtooth down to B, pause at A",
         {3, 0, 150, 150, 100, 0, 0, 2},
         {134, 118, 102, 100, 150, 150, 150, 134}},
        {"triangle, pause at A",
         {4, 0, 100, 100, 100, 132, 0, 1},
         {100, 100, 116, 132, 116, 100, 100, 116}},
        {"triangle, pause at both ends",
         {5, 0, 100, 100, 100, 132, 0, 1},
         {100, 100, 116, 132, 132, 116, 100, 100}},
        {"sawtooth, pause at B", {6, 0, 100, 100, 132, 0, 0, 1}, {116, 132, 132, 100, 116, 132}},
        {"no mode", {0, 0, 50, 0, 200, 0, 0, 0}, {50, 50}},
        {"mode 7", {7, 0, 50, 0, 200, 0, 0, 0}, {50, 50}},
        {"stopped", {0x82, 0, 50, 0, 200, 0, 0, 0}, {50, 50}},
        {"never past the top", {6, 0, 250, 0, 255, 0, 0, 0}, {255, 0, 16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_light(c.light, int(c.frames.size())), c.frames) << c.what;
}

TEST(SectorLights, RandomStaysWithinItsEndsAndRepeatsStop) {
    reset_game_rand();
    // The light starts at 0, outside its range of 120 to 180, so the very first step must already
    // bring it inside.
    SectorLight light{1, 0, 0, 180, 0, 120, 0, 0};
    for (int f = 0; f < 500; ++f) {
        animate_light(&light);
        ASSERT_GE(light.current, 120);
        ASSERT_LE(light.current, 180);
    }
    // A repeat count of 1 runs one cycle and stops with bit 7 set.
    SectorLight once{3, 1, 120, 120, 100, 0, 0, 0};
    EXPECT_EQ(run_light(once, 4), (Frames{104, 100, 120, 120}));
    SectorLight forever{2, 0, 1, 0, 2, 0, 0, 0};
    run_light(forever, 50);
    EXPECT_EQ(forever.mode, 2);
    SectorLight counted{2, 3, 1, 0, 2, 0, 0, 0};
    // In this mode one swap uses up one repeat: 1 to 2, back to 1, to 2 again, and then the light
    // holds. In the sawtooth above, a repeat is the whole ramp and its return.
    EXPECT_EQ(run_light(counted, 5), (Frames{2, 1, 2, 2, 2}));
}

TEST(SectorMotions, EachModeFrameByFrame) {
    struct Case {
        const char* what;
        SectorMotion motion; // A, B, delay, reload, mode, repeat, speed, phase
        int16_t height;
        Frames frames;
    } cases[] = {
        {"swap", {-10, -50, 0, 0, 2, 0, 0, 0}, 0, {-50, -10, -50}},
        {"run to B, back to A", {0, -60, 0, 0, 3, 0, 25, 0}, 0, {-25, -50, -60, 0, -25}},
        {"run to B, reload there", {0, -60, 0, 1, 6, 0, 25, 0}, 0, {-25, -50, -60, -60, 0}},
        {"ping-pong", {0, -50, 0, 1, 4, 0, 25, 0}, 0, {-25, -50, -25, 0, 0, -25}},
        {"ping-pong, pause at both",
         {0, -50, 0, 1, 5, 0, 25, 0},
         0,
         {-25, -50, -50, -25, 0, 0, -25}},
        {"no mode", {0, -50, 0, 0, 0, 0, 25, 0}, 7, {7, 7}},
    };
    for (const Case& c : cases) {
        SectorMotion m = c.motion;
        int16_t h = c.height;
        Frames seen;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            // The loop counts the delay itself, and such a frame leaves the height alone. With a
            // reload of 1 at B, -60 is therefore seen twice before the return to 0.
            if (m.delay != 0)
                --m.delay;
            else
                animate_motion(&m, &h);
            seen.push_back(h);
        }
        EXPECT_EQ(seen, c.frames) << c.what;
    }
    reset_game_rand();
    SectorMotion random{-40, 20, 0, 0, 1, 0, 0, 0};
    int16_t h = 0;
    for (int f = 0; f < 300; ++f) {
        animate_motion(&random, &h);
        ASSERT_GE(h, -40);
        ASSERT_LE(h, 20);
    }
}

class DeckHeights : public tiny::DeckTest {
  protected:
    tiny::Deck deck;
    // Heights frame by frame, relative to the first eye.
    Frames fall_frames(int frames) {
        Frames seen;
        for (int f = 0; f < frames; ++f) {
            update_player_height();
            seen.push_back(g_player_height);
        }
        return seen;
    }
};

// The touch itself lifts the ceiling to -1, and later frames move it by 25: -26 up to -126, then
// -128 where the limit cuts the step short. It holds for 25 more frames, comes down through -103
// to -3, and ends at 0.
TEST_F(DeckHeights, ATouchedDoorRisesWaitsClosesAndStops) {
    deck.rooms.resize(3);
    deck.rooms[1] = tiny::room(32, 0, 0, kRoomDoor);
    load(deck);
    MapSector* door = map_sector(1);
    open_door_on_touch(0); // not a door
    EXPECT_FALSE(map_sector(0)->flags & kSectorAnimated);
    open_door_on_touch(1);
    EXPECT_EQ(door->ceiling, -1);
    EXPECT_TRUE(door->flags & kSectorAnimated);
    EXPECT_EQ(g_route_countdown, 5);
    Frames seen;
    for (int f = 0; f < 45; ++f) {
        animate_sectors();
        seen.push_back(door->ceiling);
        // Frame 10 falls within the wait at -128; a touch that restarted the motion or its delay
        // would shift the closing frames.
        if (f == 10) open_door_on_touch(1); // an open door is not touched again
    }
    Frames expected = {-26, -51, -76, -101, -126, -128};
    expected.insert(expected.end(), 25, -128);
    for (int c : {-103, -78, -53, -28, -3}) expected.push_back(c);
    expected.insert(expected.end(), 45 - expected.size(), 0);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(door->ceiling_motion.mode & 0x80);
    // Shut and stopped, the door can be touched again and runs from -1 as before.
    open_door_on_touch(1);
    animate_sectors();
    EXPECT_EQ(door->ceiling, -26);
}

TEST_F(DeckHeights, AnimatedSectorsScrollTheirFloors) {
    deck.rooms.resize(2);
    deck.rooms[0].fields.flags = kSectorAnimated;
    deck.rooms[0].fields.floor_u = 120;
    deck.rooms[0].fields.floor_u_scroll = 10;
    deck.rooms[0].fields.floor_v_scroll = 0x7F;
    deck.rooms[1].fields.floor_u_scroll = 10;
    load(deck);
    animate_sectors();
    // The offset wraps at 128: 120 + 10 gives 2, while 127 below is still in range. The second
    // room has a scroll speed but no animated flag, so it stays at 0.
    EXPECT_EQ(map_sector(0)->floor_u, 2);
    EXPECT_EQ(map_sector(0)->floor_v, 127);
    EXPECT_EQ(map_sector(1)->floor_u, 0);
}

TEST_F(DeckHeights, AJumpRisesAbout42AndLandsInTenFrames) {
    deck.rooms.resize(1);
    load(deck);
    // Each frame moves the eye by the offset, then adds 2 to the speed and the speed to the
    // offset. The moves are -1, -6, -9, -10, -9, -6, -1, 6, 15; the next would be 26, but the
    // floor stops it at -60.
    g_fall_speed = -7;
    g_fall_offset = -1;
    EXPECT_EQ(fall_frames(11), (Frames{-61, -67, -76, -86, -95, -101, -102, -96, -81, -60, -60}));
    EXPECT_EQ(g_fall_speed, 0);
}

TEST_F(DeckHeights, SmallDropsSnapLargerOnesFall) {
    // A drop of 16 is taken in one frame. At 17 the fall begins with moves of 0 and 2, and the 15
    // then left is snapped.
    struct Case {
        int floor;
        Frames frames;
    } cases[] = {
        {16, {-44, -44}},
        {17, {-60, -58, -43, -43}},
        {100, {-60, -58, -52, -40, -20, 10, 40, 40}}, // 2 units a frame faster each frame
        {-20, {-80}},                                 // a step up is taken at once
    };
    for (const Case& c : cases) {
        deck.rooms.assign(1, {});
        deck.rooms[0].floor = c.floor;
        load(deck);
        g_player_height = -60;
        g_fall_speed = g_fall_offset = 0;
        EXPECT_EQ(fall_frames(int(c.frames.size())), c.frames) << "floor " << c.floor;
    }
}

TEST_F(DeckHeights, LiftsFloatUpToTheirLimitAndSinkToTheFloor) {
    deck.rooms.resize(2);
    deck.rooms[0] = tiny::room(200, -480, 0, kRoomLiftUp);
    deck.rooms[1] = tiny::room(200, -480, 0, kRoomLiftDown);
    load(deck);
    // At 5 a frame, the 320 from -60 to -380 takes 64 frames, so index 63 is the first at the
    // limit and the remaining frames show that it holds.
    Frames up = fall_frames(70);
    EXPECT_EQ(up[0], -65);
    EXPECT_EQ(up[1], -70);
    EXPECT_EQ(up.back(), -380); // 100 below the ceiling
    EXPECT_EQ(up[63], -380);
    EXPECT_EQ(up[62], -375);
    place(300, 100);
    g_player_height = -380;
    Frames down = fall_frames(70);
    EXPECT_EQ(down[0], -375);
    EXPECT_EQ(down.back(), -60);
}

TEST_F(DeckHeights, PlacingPutsTheFeetOnTheFloor) {
    deck.rooms.resize(2);
    deck.rooms[1] = tiny::room(200, -300, 0, kRoomLiftUp);
    load(deck);
    g_placing_player = 1;
    // An eye 10 too high or too low is set to -60 at once, but one at -200 stays there for this
    // frame, as a fall starts with a move of 0. On the lift the first rise of 5 is already
    // included.
    struct Case {
        int x, eye, placed;
    } cases[] = {{100, -70, -60}, {100, -50, -60}, {100, -200, -200}, {300, -60, -65}};
    for (const Case& c : cases) {
        place(c.x, 100);
        g_player_height = c.eye;
        g_fall_speed = g_fall_offset = 0;
        update_player_height();
        EXPECT_EQ(g_player_height, c.placed) << c.x << " " << c.eye;
        EXPECT_EQ(g_standing_height, c.placed);
    }
    // The flag is global and would otherwise still be set for tests that run later in the same
    // process.
    g_placing_player = 0;
}

} // namespace

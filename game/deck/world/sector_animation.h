// Sector lights, moving floors and ceilings, doors that open on touch, and the player's
// height: standing, falling, jumping and riding lifts.
#pragma once

#include <cstdint>

#include "game/deck/world/deck_map_format.h"

// Set while the deck set-up places the player and while the use probe runs: movement then
// ignores floors and walls.
extern int32_t g_placing_player;
// The vertical motion: a negative speed rises (a jump), 0 with offset 0 stands.
extern int32_t g_fall_speed;
extern int32_t g_fall_offset;

inline constexpr uint16_t kRoomDoor = 1, kRoomLiftUp = 2, kRoomLiftDown = 3;

void animate_sectors();
void open_door_on_touch(int32_t sector);
void update_player_height();
void reset_sector_animation();

// One frame of a light block, and of a floor or ceiling motion block on `height`.
void animate_light(SectorLight* light);
void animate_motion(SectorMotion* motion, int16_t* height);

// Routines and values electronic warfare and the teleport screen use whose owners are still
// being written: flight (the system view's base picture, the system name, the ring around a
// ship, the device widget) and combat (the map distance, the frame counter). Each has a weak
// definition in warfare_pending.cpp, so the owner's real one replaces it; delete the line here
// when the owner has landed.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

extern int32_t g_base_planet_image;                      // flight: the base planet's picture
uint32_t map_distance_to_player(const ShipRecord* ship); // combat: system-map distance

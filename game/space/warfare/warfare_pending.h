// Routines and values electronic warfare and the teleport screen use whose owners are still
// being written: flight (the system view's base picture, the ring around a ship, the system
// name, the device widget) and combat (the map distance, the frame counter, the hack and jam
// tables). Each has a weak definition in warfare_pending.cpp, so the owner's real one
// replaces it; delete the line here when the owner has landed.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

extern int32_t g_base_planet_image;      // flight: the base planet's picture
void draw_orbit_ellipse(int32_t radius); // flight: a flattened ring
void draw_system_name(int32_t row);      // flight: the current system's name
void draw_device_widget(const DeviceSlot& slot, int32_t x, int32_t y, int device); // flight
uint32_t map_distance_to_player(const ShipRecord* ship); // combat: system-map distance
extern uint8_t g_combat_frame;                           // combat: +1 a frame
// Combat: the shared tables by levels 1..8, a level outside that range reading as the nearest.
uint8_t hack_success_percent(int32_t hacker_level, int32_t difficulty_column);
uint8_t jam_reduction(int32_t jammer_level, int32_t device_level);

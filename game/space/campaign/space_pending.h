// Routines and values the ship pool, the campaign and the fleet use whose owners are still
// being written: the system view and flight screen. Each has a weak definition in
// space_pending.cpp, so the owner's real one replaces it; delete the line here when the owner
// has landed.
#pragma once

#include <cstdint>

extern int32_t g_planet_count;           // system view: planets of the view built last
extern int32_t g_planet_positions[8][2]; // system view: screen x, y of each planet
extern int32_t g_view_centre_x;          // system view: screen point of the sun
extern int32_t g_view_centre_y;
void draw_flight_system_view(); // flight: the current system's view

// Routines and values the galaxy map, the course and the jump use whose owners are still
// being written: the star-system view. Each has a weak
// definition in galaxy_map_pending.cpp, so the owner's real one replaces it; delete the line
// here when the owner has landed.
#pragma once

#include <cstdint>

void draw_system_view();      // system view: planets of g_star_cursor
extern int32_t g_view_scale;  // system view
extern int32_t g_base_planet; // system view: the base's planet, -1 none

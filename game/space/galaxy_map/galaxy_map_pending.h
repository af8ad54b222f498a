// Routines and values the galaxy map, the course and the jump use whose owners are still
// being written: the clip player and the star-system view. Each has a weak
// definition in galaxy_map_pending.cpp, so the owner's real one replaces it; delete the line
// here when the owner has landed.
#pragma once

#include <cstdint>

#include "game/platform/heap.h"

void open_clip(int channel, uint32_t code);                    // clips
void request_clip(int channel, uint32_t code, uint32_t owner); // clips
extern HeapHandle g_clip_frame_buffer;                         // clips: the shown frame
void draw_system_view();      // system view: planets of g_star_cursor
extern int32_t g_view_scale;  // system view
extern int32_t g_base_planet; // system view: the base's planet, -1 none

// The sun clip that waits on channel 0 of the map: scene PL, action SUN.
inline constexpr uint32_t kSunClipCode = 13 | 22 << 8;

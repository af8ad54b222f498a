// Sector lights, moving floors and ceilings, and the player's height.
#pragma once

#include <cstdint>

extern int32_t g_placing_player;
void animate_sectors();
void update_player_height();

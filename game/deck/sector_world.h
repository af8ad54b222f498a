// The sector world of the current deck: segments, levels, the player's place, monster links
// and the monsters' route map.
#pragma once

#include <cstdint>

struct LevelTest {
    bool ok;
    int32_t floor;
    int32_t sector; // the sector describing that level (the sector or its linked sector)
};

void find_player_segment();
LevelTest test_level(int32_t sector, int32_t foot_height);
void link_monsters_to_segments();
void build_route_map();
void tick_route_map();

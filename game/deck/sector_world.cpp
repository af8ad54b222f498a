#include "game/deck/sector_world.h"

#include "game/deck/game_state.h"

// Filled by the sector-world work; until then the player stands nowhere.
void find_player_segment() {
    g_current_segment = -1;
    g_current_sector = -1;
}
LevelTest test_level(int32_t sector, int32_t) { return {false, 0, sector}; }
void link_monsters_to_segments() {}
void build_route_map() {}
void tick_route_map() {}

#include "game/space/warfare/warfare_pending.h"

#include "game/platform/maths.h"
#include "game/space/campaign/ships.h"

// Stand-ins until their owners land; see the header.
#define PENDING __attribute__((weak))

PENDING int32_t g_base_planet_image = 0;

PENDING uint32_t map_distance_to_player(const ShipRecord* ship) {
    const ShipRecord* player = player_ship();
    if (player == nullptr) return 0;
    const int64_t dx = (ship->map_x >> 8) - (player->map_x >> 8);
    const int64_t dy = (ship->map_y >> 8) - (player->map_y >> 8);
    return compute_square_root64(uint64_t(dx * dx + dy * dy));
}

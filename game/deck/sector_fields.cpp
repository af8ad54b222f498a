/*
 * Reads single fields from a sector's map record, so that callers need a sector index and not the
 * record's layout. The index must be one that map_sector can resolve, as its result is
 * dereferenced at once.
 */
#include "game/deck/sector_fields.h"

#include "game/deck/deck_map.h"

uint16_t sector_room_type(int32_t sector) {
    return map_sector(sector)->room_type;
}
int8_t sector_health_change(int32_t sector) {
    return map_sector(sector)->health_change;
}
int16_t sector_floor_height(int32_t sector) {
    return map_sector(sector)->floor;
}

// The floor's scroll bytes are also the conveyor's push.
void sector_conveyor_bytes(int32_t sector, uint8_t* first, uint8_t* second) {
    const MapSector* s = map_sector(sector);
    *first = s->floor_u_scroll;
    *second = s->floor_v_scroll;
}

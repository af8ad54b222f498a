#include "game/deck/sector_fields.h"

// Until the deck map can be read, every sector is an ordinary room with a level floor.
uint16_t sector_room_type(int32_t) { return 0; }
int8_t sector_health_change(int32_t) { return 0; }
int16_t sector_floor_height(int32_t) { return 0; }
void sector_conveyor_bytes(int32_t, uint8_t* first, uint8_t* second) {
    *first = 0;
    *second = 0;
}

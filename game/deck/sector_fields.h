// The sector fields the main loop reads, by sector index.
#pragma once

#include <cstdint>

uint16_t sector_room_type(int32_t sector);
int8_t sector_health_change(int32_t sector);
int16_t sector_floor_height(int32_t sector);
void sector_conveyor_bytes(int32_t sector, uint8_t* first, uint8_t* second);

// The monster cache MONSDATA.TMP: the monster records of planetary bases and boarded ships,
// one 24,576-byte slot per deck, kept between visits.
#pragma once

#include <cstdint>

inline constexpr uint32_t kCacheSlotBytes = 24576;
inline constexpr int kCacheSlotCount = 25;
inline constexpr uint32_t kCacheFileBytes = kCacheSlotBytes * kCacheSlotCount;
inline constexpr int kFirstShipSlot = 18;
inline constexpr char kMonsterCacheFile[] = "MONSDATA.TMP";

void create_monster_cache_file();
void write_cache_slot();
void read_ship_cache_slot(int32_t ship_index);
void read_base_cache_slot(int32_t base_number);
// The index in the ship pool of a ship reference, -1 when it names no ship record.
int32_t ship_record_index(uint32_t address);

// Intruders aboard the player's ship: boarders beam in at fixed spawn points, each aimed at a
// device or at the cargo, and beam out with it when its theft timer runs out.
#pragma once

#include <cstdint>

#include "game/deck/world/deck_map_format.h"
#include "game/space/campaign/ship_record.h"

inline constexpr int kIntruderSpawnCount = 32;
inline constexpr uint32_t kTargetCargo = 18;
inline constexpr uint32_t kTargetNone = 19;
inline constexpr uint32_t kSpawnInUse = 0x80000000u;
inline constexpr uint8_t kFreedSpawn = 0x20; // the spawn number of an intruder set free

#pragma pack(push, 1)
struct IntruderSpawn {
    int32_t x, y;
    int32_t direction; // eighths of a turn
    uint32_t target;   // bits 0-4 target, bit 31 in use
};
#pragma pack(pop)
static_assert(sizeof(IntruderSpawn) == 16);

// The monster kind of an intruder by the attacker's race.
extern const int32_t g_intruder_kinds[4];

// Spawn point i of the game-state block.
IntruderSpawn* intruder_spawn(int i);
// The spawn points a new game starts with.
void reset_intruder_spawns();

// An intruder of the own ship still bound to its spawn point: a monster aboard the player's
// ship whose spawn number names a point in use.
bool is_bound_intruder(const MonsterRecord* record);
// Whether the record is one of the intruders g_intruder_count holds: bound, or set free by
// the player's aim (spawn number 0x20).
bool is_counted_intruder(const MonsterRecord* record);
// One intruder fewer aboard; the last one killed starts the eliminated banner. The count
// never goes below 0 and is left alone while the banner runs.
void count_lost_intruder(bool killed);

bool find_stealable_item();
void spawn_boarders(const ShipRecord* attacker);
void spawn_intruder(const ShipRecord* attacker);
void update_intruders();
void finish_pending_thefts();

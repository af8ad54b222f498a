// Intruders aboard the player's ship: boarders beam in at fixed spawn points, each aimed at a
// device or at the cargo, and beam out with it when its theft timer runs out.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

inline constexpr int kIntruderSpawnCount = 32;
inline constexpr uint32_t kTargetCargo = 18;
inline constexpr uint32_t kTargetNone = 19;
inline constexpr uint32_t kSpawnInUse = 0x80000000u;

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

bool find_stealable_item();
void spawn_boarders(const ShipRecord* attacker);
void spawn_intruder(const ShipRecord* attacker);
void update_intruders();
void finish_pending_thefts();

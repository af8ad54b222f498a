// The enemy ships in combat: where they fly, which of their devices they start, how they
// hack and jam the player, and the per-frame effects of the passive devices of every ship.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

// The shared tables by device levels 1..8; a level outside that range reads as the nearest.
uint8_t hack_success_percent(int32_t hacker_level, int32_t difficulty_column);
uint8_t jam_reduction(int32_t jammer_level, int32_t device_level);
int32_t standoff_distance(int32_t own_weapon, int32_t target_weapon);

void apply_passive_devices();
void run_enemy_ai();
void use_enemy_stealth_devices(ShipRecord* ship);

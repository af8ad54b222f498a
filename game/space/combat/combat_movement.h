// Movement in combat space: the per-frame step of every ship and shot toward its
// destination, the headings ships turn by, the player's navigation modes and the distances
// the combat screens share.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

extern int32_t g_nav_mode; // 0 pursue the target, 2 fly to the chosen point
extern int32_t g_hold_switch, g_hold_lamp, g_hold_distance;
extern int32_t g_evasive_switch, g_evasive_lamp;
extern int8_t g_throttle_nudge;

enum class StepResult { NoMove, Moving, Arrived };

void move_ships_and_resolve_hits();
StepResult step_toward_destination(ShipRecord* ship, int32_t step);
// The step a record takes this frame: its speed, raised while its Turbo runs, in quarters.
int32_t combat_step(const ShipRecord* ship);
void steer_heading(ShipRecord* ship);

uint32_t distance_to_destination(const ShipRecord* ship);
uint32_t distance_between_ships(const ShipRecord* a, const ShipRecord* b);
uint32_t distance_to_player(const ShipRecord* ship);
uint32_t map_distance_to_player(const ShipRecord* ship);
// The squared distance between two records, or false when it does not fit 32 bits.
bool squared_distance32(const ShipRecord* a, const ShipRecord* b, uint32_t* squared);

void reset_combat_movement();

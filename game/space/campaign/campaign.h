// A new campaign and the population of the star systems.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"
#include "game/space/campaign/star_system.h"

extern int32_t g_upgrade_budget;
extern const uint8_t g_ship_loadouts[14][18];

// The system a new game starts in: 94 in a galaxy that has it, else 0. Its planetary base 0
// is the player's own ship.
int32_t start_system(uint32_t star_count);
void start_new_campaign();
void create_player_ship_and_fleet();
void populate_current_system();
void init_ship_by_type(ShipRecord* ship);
void place_ship_near_planet(ShipRecord* ship);
// The system's ships field takes the player's list in the generated form. A first ship the
// field cannot name (index 255 or more) first gives its place to a record it can.
void store_player_list(StarSystem* system);

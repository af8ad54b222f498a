// A new campaign and the population of the star systems.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

extern int32_t g_upgrade_budget;
extern const uint8_t g_ship_loadouts[14][18];

void start_new_campaign();
void create_player_ship_and_fleet();
void populate_current_system();
void init_ship_by_type(ShipRecord* ship);
void place_ship_near_planet(ShipRecord* ship);

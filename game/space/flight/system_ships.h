// The ships of the player's star system on the flat system map: their movement, the pursuit
// and interception of the player's ship, their fire while he flies, their markers on the
// flight screen, the click that sets his destination, and the way into combat space.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

// Map positions are kept within this many 8.8 units of the sun (512 map pixels).
inline constexpr int32_t kMapRange = 0x20000;

extern int32_t g_pursuit_speed;

// A ship's step on the map: its speed, more while its Turbo runs.
int32_t ship_step_length(const ShipRecord* ship);
// Ships of the player's disguise's race leave him alone while he is unseen.
bool is_friendly(const ShipRecord* ship);
bool is_player_cloaked();

void move_system_ships();
void choose_pursuit_goal(ShipRecord* ship);
void compute_intercept_3d(ShipRecord* shot, const ShipRecord* target);
void run_enemy_fire_in_flight();
void draw_system_ships();
void system_view_click(int32_t x, int32_t y);
void combat_button(int32_t x, int32_t y);
void galaxy_map_button(int32_t x, int32_t y);
// Places the ships near the player in combat space and enters combat; never returns.
[[noreturn]] void start_space_combat();
void join_combat_if_fighting(ShipRecord* ship, uint32_t map_distance);
void place_ship_in_space(ShipRecord* ship, uint32_t map_distance);
// The map positions of every record kept within kMapRange (a loaded save may hold any value).
void clamp_map_positions();

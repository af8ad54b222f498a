// The Dark Beings' fleet, its step, and the two status lines of the galaxy map.
#pragma once

#include <cstdint>

inline constexpr int kFleetTargetCount = 40;
inline constexpr int32_t kFleetEndMark = -2;
inline constexpr int32_t g_fleet_start_system = 38;
// The countdown while the destruction clip shows; the screen showing it lets the fleet go on.
inline constexpr int32_t kFleetParked = 0x7FFFFFFF;
extern const int32_t g_initial_fleet_targets[kFleetTargetCount + 1];
extern const int32_t g_stasis_piece_systems[6];
extern int32_t g_status_system;

void fleet_step();
void free_ship_chain(int32_t first_index);
// Frees the records after the player's ship, each released from every reference first; his
// list then ends with him.
void cut_player_list();
void draw_fleet_status();
void draw_goal_status();

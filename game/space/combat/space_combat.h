// Space combat: the screen's set-up and frame loop, its keys and message line, and the
// player's choice of target.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

extern int32_t g_view_focal;
extern int32_t g_camera_position[3];
extern int32_t g_view_yaw;     // 14-bit angle the arena is turned by for viewing
extern uint8_t g_combat_frame; // +1 a frame, in flight too

// The combat loop; entered through the space screens' dispatch, never called directly.
void run_space_combat();

void check_combat_target();
void draw_combat_message();
void handle_device_keys();
void handle_view_keys();
void cycle_target();
void restart_target_cycle();
bool target_incoming_missile();
void space_view_click(int32_t x, int32_t y);
void activate_player_device(int device);
// The two cockpit buttons of the keys P and S.
void leave_combat_for_flight(int32_t x, int32_t y);
void open_warfare_from_combat(int32_t x, int32_t y);

// A record of the player's system list named by its address; none for 0, an address outside
// the pool or a record that is not in the list (freed, or of another system).
ShipRecord* live_ship(uint32_t address);
// The player's target when it is a live record other than the player's own ship.
ShipRecord* player_target_ship();
// The ship shown for a record: its disguise while its Imposter runs.
int32_t shown_type(const ShipRecord* ship);
bool is_cloaked(const ShipRecord* ship);
bool in_combat_space(const ShipRecord* ship);

void reset_combat_state();

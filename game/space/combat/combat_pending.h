// Routines combat uses whose owners are still being written: flight (the combat set-up, the
// ships of the system, the shields readout, the device widgets) and the system view (its
// circle). Each has a weak definition in combat_pending.cpp, so the owner's
// real one replaces it; delete the line here when the owner has landed.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

[[noreturn]] void start_space_combat();                                // flight: places the ships
void place_ship_in_space(ShipRecord* ship, uint32_t map_distance);     // flight
void join_combat_if_fighting(ShipRecord* ship, uint32_t map_distance); // flight
void move_system_ships();                                              // flight: the map movement
void compute_intercept_3d(ShipRecord* shot, const ShipRecord* target); // flight: a shot's aim
void draw_shields_readout();                                           // flight: shared readout
void draw_weapon_charge();                                             // device widgets: the bars
void update_weapon_charge_display();                                   // device widgets
void draw_device_widget(const DeviceSlot& slot, int32_t x, int32_t y, int device); // widgets
void draw_turbo_level_boxes(int32_t x, int32_t y);                                 // device widgets
void draw_disguise_choice(int32_t x, int32_t y);                                   // device widgets
void draw_circle(int32_t radius);                                                  // system view

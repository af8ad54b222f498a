// The device widget the space screens share (the device's icon, a ring that counts down its
// run time, the look of a hacked or damaged device, the recharging overlay), the flight
// screen's device panel with its quick devices, the Turbo level boxes and the disguise
// choice the cockpit shares, and the combat screen's weapon-charge bars and fire icon.
#pragma once

#include <cstdint>

#include "game/deck/shell/game_state.h"
#include "game/space/campaign/ship_record.h"

// Run times the player's quick start gives; other devices run as activation sets them.
inline constexpr uint8_t kTurboRunTime = 72;
inline constexpr uint8_t kDematRunTime = 90;
// A countdown at or above this runs slowly (every 8th frame) and shows a full ring.
inline constexpr uint8_t kSlowCountdown = 72;

// 1 for every ship type the Imposter may show.
inline uint8_t (&g_known_disguises)[16] = g_game_state.known_disguises;

void draw_device_widget(const DeviceSlot& slot, int32_t x, int32_t y, int device);
void draw_countdown_ring(uint8_t countdown, int32_t x, int32_t y);
void draw_flight_device_panel();
void flight_device_panel_click(int32_t x, int32_t y);
void draw_turbo_level_boxes(int32_t x, int32_t y);
void draw_disguise_choice(int32_t x, int32_t y);
// The player's disguise steps by +1 or -1 to the next type he may show.
void step_disguise(int32_t direction);
void update_weapon_charge_display();
void draw_weapon_charge();

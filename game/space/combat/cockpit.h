// The combat cockpit around the space view: its button table, the power sliders and the
// throttle lever, the hold-distance and evasive switches with their lamps, the fire lamps,
// the weapon panel and the target readouts with the distance gauge.
#pragma once

#include <cstdint>

#include "game/platform/text.h"
#include "game/space/campaign/ship_record.h"

inline constexpr int32_t kCombatButtonCount = 18;
extern const ButtonRect g_combat_buttons[kCombatButtonCount];
extern void (*const g_combat_handlers[kCombatButtonCount])(int32_t x, int32_t y);

extern int32_t g_auto_lamp, g_single_lamp;
extern uint8_t g_fire_icon; // 45 ready, 46, 47 not enough charge
extern uint8_t g_shot_cost;
extern int32_t g_gauge_ship; // pool index of the ship last shown on the gauge, -1 none
extern uint32_t g_gauge_scale;

void draw_slider_bar(int32_t slider, int32_t value);
void draw_power_panel();
void power_slider_click(int32_t slider, int32_t x);
void throttle_slider_click(int32_t x, int32_t y);
void throttle_lever_click(int32_t x, int32_t y);
void toggle_hold_distance();
void toggle_evasive();
void animate_cockpit_lamps();
void weapon_button_click(int32_t weapon);
void draw_weapon_panel();
void draw_target_name();
void clear_target_readouts();
void draw_target_readouts();
void draw_range_gauge();
void draw_target_device_icons();
// Fills a rectangle of the back buffer with colour 0.
void clear_screen_area(uint32_t offset, int32_t width, int32_t height);

void reset_cockpit();

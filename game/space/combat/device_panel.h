// The cockpit's device panel: the grid of the first eight devices, the page of a chosen
// device with its confirm and cancel (or its charging, running or hacked state), the flare
// power and disguise choices, and the running-time gauges below the view.
#pragma once

#include <cstdint>

extern uint8_t g_flare_power; // 0..3
extern uint8_t g_running_marks[10];

inline constexpr int32_t kPanelNone = 0xFE, kPanelLeft = 0xFF;

void device_panel_click(int32_t x, int32_t y);
void reset_device_panel();
void draw_device_panel();
void clear_device_panel();
int32_t draw_device_details(int32_t device);
// The cell under a point, or -1.
int32_t device_at_point(int32_t x, int32_t y);
void show_hovered_device();
void draw_device_timers();

void reset_device_panel_state();

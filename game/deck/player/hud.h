// The status panel's health counter, the small panel of display mode 3, and the frame
// timing that scales walking and turning to the real frame rate.
#pragma once

#include <cstdint>

// One tick count a frame, the last eight frames.
extern uint32_t g_tick_stamps[8];
extern uint32_t g_tick_stamp_index;

void update_frame_timing();
void update_health_counter();
void refresh_health_counter();
void draw_low_res_hud();
// Last key and tick counter to 0, the frame counter to 1, the view marked as moved.
void reset_frame_timing();
void reset_hud();

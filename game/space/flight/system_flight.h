// The in-system flight screen: the system map with its ships and jump points, the throttle,
// the time compression, the quick devices, the shields, the pieces found, the message line
// and the clips, and the way to combat, the galaxy map, electronic warfare and the jump.
#pragma once

#include <cstdint>

inline constexpr int32_t kFlightMapCentreX = 320, kFlightMapCentreY = 172;
inline constexpr int32_t kFlightMapScale = 280;
// The jump-point markers of the links by ordinal, screen centres.
inline constexpr int32_t kJumpPointMarkers[4][2] = {{552, 66}, {80, 66}, {80, 280}, {552, 280}};
inline constexpr int32_t kJumpRadiusSquared = 26 * 26;
inline constexpr int32_t kMaxJumpGlow = 6;

extern uint8_t g_jump_glow;     // 0..6; the jump needs 6
extern uint8_t g_at_jump_point; // the player's ship stood at a marker this frame
extern uint8_t g_jump_marker_phase[4];

// The screen's own values as the program starts with them.
void reset_flight_state();

void run_system_flight();
// Flight again when another space screen hands control back to it.
void return_to_system_flight();

// One frame of the screen: false when Esc leaves it.
bool run_flight_frame();
void set_up_flight_screen();
void draw_flight_screen();
void draw_flight_system_view();
void draw_system_name(int32_t row);
void step_jump_glow();
void shift_jump_glow(int32_t step);
void draw_jump_points();
void draw_jump_marker(int k);
void draw_shields_readout();
void highlight_time_compression();
void unhighlight_time_compression();
// Puts a compression in force with the box highlight moved to it.
void set_time_compression(int32_t compression);
void time_compression_click(int32_t x, int32_t y);
void relax_time_compression();
void flight_throttle_click(int32_t x, int32_t y);
void draw_flight_throttle();
void draw_flight_message();
void update_flight_clips();
void handle_flight_key(uint8_t code);
void use_quick_device(int device);

// The mouse driver (int 33h): reset, button press data, motion counters.
#pragma once

#include <cstdint>

namespace pc {

void reset_mouse(bool driver_present = true);
void mouse_set_driver_present(bool present);

// Host side: relative motion in mickeys and button changes (0 left, 1 right, 2 middle).
void mouse_host_motion(int32_t dx, int32_t dy);
void mouse_host_button(int button, bool down);

// 00h: AX = 0xFFFF and the button count when a driver answers, else 0.
uint16_t mouse_driver_reset(uint16_t* buttons);
// 05h: button status now; presses of `button` since the last call (then cleared) and the
// position at the last press.
uint16_t mouse_button_press_data(uint16_t button, uint16_t* presses, uint16_t* x, uint16_t* y);
// How many times the game has read the button status (05h) since the driver was reset.
uint32_t mouse_status_reads();
// 0Bh: motion counters since the last call (consumed), as the driver's signed 16-bit values.
void mouse_motion_counters(int16_t* dx, int16_t* dy);

} // namespace pc

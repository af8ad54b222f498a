// The BIOS joystick service (int 15h AH=84h) and the game port 201h.
#pragma once

#include <cstdint>

namespace pc {

void reset_joystick(bool present = false);
bool joystick_present();
void joystick_set_present(bool present);
// Host side: axes of stick A (x, y) and B (x, y) as the BIOS counts them (about 5..95, centre
// about 50); buttons bits 0..3 held.
void joystick_host_axes(uint16_t ax, uint16_t ay, uint16_t bx, uint16_t by);
void joystick_host_buttons(uint8_t held);

// AH=84h DX=0: switch settings in bits 4..7 of AL, active low. False (carry) without a stick.
bool joystick_read_buttons(uint8_t* al);
// AH=84h DX=1: AX, BX, CX, DX = A(x), A(y), B(x), B(y). False (carry) without a stick.
bool joystick_read_axes(uint16_t* ax, uint16_t* bx, uint16_t* cx, uint16_t* dx);
uint8_t joystick_read_port201();

} // namespace pc

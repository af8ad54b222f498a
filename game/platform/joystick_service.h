// The BIOS joystick service (int 15h AH=84h) as every screen reads it.
#pragma once

#include <cstdint>

// DX=1: the axes of the first stick; false (carry) when no stick answers.
bool bios_joystick_axes(int32_t* x, int32_t* y);
// DX=0: the switch byte, buttons active low in bits 4..7; false when no stick answers, and
// the byte then reads 0xFF (no button held).
bool bios_joystick_switches(uint8_t* switches);

/*
 * Calls BIOS int 15h through a simulated real-mode interrupt and takes the carry flag as failure;
 * the axis outputs are written even then, so test the result before using them.
 */
#include "game/platform/joystick_service.h"

#include "game/pc/memory.h"

bool bios_joystick_axes(int32_t* x, int32_t* y) {
    pc::RealModeRegisters r{};
    r.eax = 0x8400;
    r.edx = 1;
    pc::dpmi_simulate_real_mode_interrupt(0x15, r);
    *x = int32_t(r.eax & 0xFFFF);
    *y = int32_t(r.ebx & 0xFFFF);
    return !(r.flags & pc::kCarryFlag);
}

bool bios_joystick_switches(uint8_t* switches) {
    pc::RealModeRegisters r{};
    r.eax = 0x8400;
    r.edx = 0;
    pc::dpmi_simulate_real_mode_interrupt(0x15, r);
    bool ok = !(r.flags & pc::kCarryFlag);
    *switches = ok ? uint8_t(r.eax) : 0xFF;
    return ok;
}

// Real-mode interrupt services of the virtual PC's BIOS and drivers, reached through
// DPMI 0300h (and directly by the typed functions of each module).
#pragma once

#include "game/pc/memory.h"

namespace pc {

using RealModeService = bool (*)(RealModeRegisters& regs);

// The BIOS, mouse driver and extensions install their services here at reset.
void install_real_mode_interrupt_service(uint8_t interrupt, RealModeService service);
void reset_interrupt_services();
// Runs the service; false when there is none (the call returns with the registers as given).
bool call_real_mode_interrupt_service(uint8_t interrupt, RealModeRegisters& regs);

} // namespace pc

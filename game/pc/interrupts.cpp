#include "game/pc/interrupts.h"

#include <array>

namespace pc {
namespace {
std::array<RealModeService, 256>& services() {
    static std::array<RealModeService, 256> table{};
    return table;
}
} // namespace

void install_real_mode_interrupt_service(uint8_t interrupt, RealModeService service) {
    services()[interrupt] = service;
}

void reset_interrupt_services() {
    // Services are installed by their modules and survive a reset; nothing to clear.
}

bool call_real_mode_interrupt_service(uint8_t interrupt, RealModeRegisters& regs) {
    RealModeService service = services()[interrupt];
    if (service == nullptr) return false;
    return service(regs);
}

} // namespace pc

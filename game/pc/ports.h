// The I/O ports the game touches: keyboard controller 60h/61h, interrupt controller 20h,
// VGA DAC 3C7h-3C9h, input status 3DAh, game port 201h.
#pragma once

#include <cstdint>

namespace pc {

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);

} // namespace pc

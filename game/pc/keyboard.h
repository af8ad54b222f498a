// The keyboard controller and the interrupt controller: set-1 scan bytes on port 60h,
// delivered one by one as IRQ 1 to the installed interrupt-9 handler, typematic repeat of
// the key held last, and the BIOS's own handler that turns keys into characters.
#pragma once

#include <cstdint>

namespace pc {

void reset_keyboard();

// A byte from the host (make, break or E0 prefix); queued until the next poll point.
void keyboard_queue_byte(uint8_t scan_byte);
// Delivers queued bytes and typematic repeats that are due (poll points only).
void keyboard_deliver(uint64_t now_us);

uint8_t keyboard_read_port60();
uint8_t keyboard_read_port61();
void keyboard_write_port61(uint8_t value);
void interrupt_controller_write(uint8_t value);
// End-of-interrupt codes sent since reset (tests check the handler's acknowledge).
uint32_t interrupt_controller_eoi_count();

// The BIOS keyboard buffer (filled by the BIOS handler while the game's own handler is not
// installed): characters for the console.
bool bios_key_available();
// (scan code << 8) | character; 0 when the buffer is empty.
uint16_t bios_read_key();

} // namespace pc

/*
 * Routes port reads and writes to the keyboard, joystick, interrupt controller and video code by
 * port number, keeping no state of its own.
 */
#include "game/pc/ports.h"

#include "game/pc/joystick.h"
#include "game/pc/keyboard.h"
#include "game/pc/video.h"

namespace pc {

uint8_t port_in(uint16_t port) {
    switch (port) {
    case 0x60:
        return keyboard_read_port60();
    case 0x61:
        return keyboard_read_port61();
    case 0x201:
        return joystick_read_port201();
    case 0x3C9:
        return dac_read_data();
    // The monochrome and colour addresses of the same VGA status register.
    case 0x3BA:
    case 0x3DA:
        return read_input_status();
    default:
        // An unhandled port reads with all bits set, as an empty bus does.
        return 0xFF;
    }
}

void port_out(uint16_t port, uint8_t value) {
    switch (port) {
    case 0x20:
        interrupt_controller_write(value);
        break;
    case 0x61:
        keyboard_write_port61(value);
        break;
    case 0x3C7:
        dac_read_index(value);
        break;
    case 0x3C8:
        dac_write_index(value);
        break;
    case 0x3C9:
        dac_write_data(value);
        break;
    // Writes to other ports are dropped.
    default:
        break;
    }
}

} // namespace pc

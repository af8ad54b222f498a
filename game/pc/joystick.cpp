/*
 * The host side stores stick positions and held buttons in one shared state, and the program reads
 * them through the interrupt service, the typed functions or the port. The service is a wrapper
 * that moves the typed results into registers. reset_joystick has to run before interrupt 15h
 * reaches it, as it installs the service.
 */
#include "game/pc/joystick.h"

#include "game/pc/interrupts.h"

namespace pc {
namespace {

struct JoystickState {
    bool present = false;
    uint16_t axes[4] = {50, 50, 50, 50}; // the centre of the small counts the port gives
    // A set bit means held; both readers invert it.
    uint8_t buttons = 0;
};

JoystickState& js() {
    static JoystickState s;
    return s;
}

bool int15_service(RealModeRegisters& r) {
    // Failure is told by the carry flag, while the return value stays true because the interrupt
    // was handled.
    if ((r.eax >> 8 & 0xFF) != 0x84) {
        r.flags |= kCarryFlag;
        return true;
    }
    bool ok = false;
    if ((r.edx & 0xFFFF) == 0) {
        uint8_t al = 0;
        ok = joystick_read_buttons(&al);
        // AL alone changes here, and it becomes 0 without a stick; the axes branch overwrites all
        // four registers.
        r.eax = (r.eax & 0xFFFFFF00u) | al;
    } else {
        uint16_t a = 0, b = 0, c = 0, d = 0;
        ok = joystick_read_axes(&a, &b, &c, &d);
        r.eax = a;
        r.ebx = b;
        r.ecx = c;
        r.edx = d;
    }
    if (ok) {
        r.flags &= uint16_t(~kCarryFlag);
    } else {
        r.flags |= kCarryFlag;
    }
    return true;
}

} // namespace

void reset_joystick(bool present) {
    js() = JoystickState{};
    js().present = present;
    install_real_mode_interrupt_service(0x15, int15_service);
}

bool joystick_present() {
    return js().present;
}
void joystick_set_present(bool present) {
    js().present = present;
}

void joystick_host_axes(uint16_t ax, uint16_t ay, uint16_t bx, uint16_t by) {
    auto& s = js();
    s.axes[0] = ax;
    s.axes[1] = ay;
    s.axes[2] = bx;
    s.axes[3] = by;
}

void joystick_host_buttons(uint8_t held) {
    js().buttons = held & 0x0F;
}

// With button 0 held, the inverted nibble is 0x0E and AL is 0xE0; with none held it is 0xF0.
bool joystick_read_buttons(uint8_t* al) {
    if (!js().present) return false;
    *al = uint8_t((~js().buttons & 0x0F) << 4);
    return true;
}

bool joystick_read_axes(uint16_t* ax, uint16_t* bx, uint16_t* cx, uint16_t* dx) {
    auto& s = js();
    if (!s.present) return false;
    *ax = s.axes[0];
    *bx = s.axes[1];
    *cx = s.axes[2];
    *dx = s.axes[3];
    return true;
}

uint8_t joystick_read_port201() {
    // Buttons active low in bits 4..7; the axis one-shots read as timed out.
    if (!js().present) return 0xFF;
    // The low four bits stay 0, so a loop waiting for the axis bits to drop ends at once.
    return uint8_t(((~js().buttons & 0x0F) << 4));
}

} // namespace pc

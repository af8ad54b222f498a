/*
 * Models a mouse driver behind int 33h. Host motion and button changes gather in one static
 * MouseState; the interrupt service, installed by reset_mouse, moves values between the registers
 * and the public functions. Reading motion or a button's presses consumes them.
 */
#include "game/pc/mouse.h"

#include <algorithm>

#include "game/pc/interrupts.h"

namespace pc {
namespace {

struct MouseState {
    bool present = true;
    uint16_t buttons = 0;
    int32_t x = 320, y = 100; // the driver's own cursor (0..639, 0..199)
    // Summed in 64 bits and narrowed only when read.
    int64_t motion_x = 0, motion_y = 0;
    uint16_t presses[3] = {};
    uint16_t press_x[3] = {}, press_y[3] = {};
    uint32_t status_reads = 0;
};

MouseState& ms() {
    static MouseState s;
    return s;
}

// 40,000 becomes 32,767 instead of wrapping round to -25,536.
int16_t saturate16(int64_t v) {
    return int16_t(std::clamp<int64_t>(v, -32768, 32767));
}

bool int33_service(RealModeRegisters& r) {
    uint16_t ax = uint16_t(r.eax);
    switch (ax) {
    case 0x00: {
        uint16_t buttons = 0;
        r.eax = mouse_driver_reset(&buttons);
        r.ebx = buttons;
        return true;
    }
    case 0x05: {
        uint16_t presses = 0, x = 0, y = 0;
        r.eax = mouse_button_press_data(uint16_t(r.ebx), &presses, &x, &y);
        r.ebx = presses;
        r.ecx = x;
        r.edx = y;
        return true;
    }
    case 0x0B: {
        int16_t dx = 0, dy = 0;
        mouse_motion_counters(&dx, &dy);
        // The cast to unsigned keeps a negative count in the low 16 bits: -1 is stored as
        // 0x0000FFFF.
        r.ecx = uint16_t(dx);
        r.edx = uint16_t(dy);
        return true;
    }
    // Other functions count as handled and leave the registers unchanged.
    default:
        return true;
    }
}

} // namespace

void reset_mouse(bool driver_present) {
    ms() = MouseState{};
    ms().present = driver_present;
    install_real_mode_interrupt_service(0x33, int33_service);
}

void mouse_set_driver_present(bool present) {
    ms().present = present;
}

void mouse_host_motion(int32_t dx, int32_t dy) {
    auto& s = ms();
    s.motion_x += dx;
    s.motion_y += dy;
    s.x = std::clamp(s.x + dx, 0, 639);
    s.y = std::clamp(s.y + dy, 0, 199);
}

void mouse_host_button(int button, bool down) {
    auto& s = ms();
    if (button < 0 || button > 2) return;
    uint16_t bit = uint16_t(1u << button);
    // Only a change from up to down counts, so a repeated down neither adds a press nor moves its
    // position.
    if (down && !(s.buttons & bit)) {
        ++s.presses[button];
        s.press_x[button] = uint16_t(s.x);
        s.press_y[button] = uint16_t(s.y);
    }
    s.buttons = down ? uint16_t(s.buttons | bit) : uint16_t(s.buttons & ~bit);
}

uint16_t mouse_driver_reset(uint16_t* buttons) {
    auto& s = ms();
    if (!s.present) {
        if (buttons) *buttons = 0;
        return 0;
    }
    // Presence belongs to the configuration, so it survives the reset that clears everything else.
    bool present = s.present;
    s = MouseState{};
    s.present = present;
    if (buttons) *buttons = 2;
    return 0xFFFF;
}

uint16_t mouse_button_press_data(uint16_t button, uint16_t* presses, uint16_t* x, uint16_t* y) {
    auto& s = ms();
    // An unknown button number reads as the left button.
    if (button > 2) button = 0;
    *presses = s.presses[button];
    *x = s.press_x[button];
    *y = s.press_y[button];
    // Only the count is cleared; the position of the last press stays readable.
    s.presses[button] = 0;
    ++s.status_reads;
    return s.buttons;
}

uint32_t mouse_status_reads() {
    return ms().status_reads;
}

void mouse_motion_counters(int16_t* dx, int16_t* dy) {
    auto& s = ms();
    *dx = saturate16(s.motion_x);
    *dy = saturate16(s.motion_y);
    // Motion beyond the 16-bit range is dropped, not carried over to the next read.
    s.motion_x = 0;
    s.motion_y = 0;
}

} // namespace pc

#include "game/platform/mouse_pointer.h"

#include <algorithm>

#include "game/pc/memory.h"
#include "game/pc/mouse.h"

namespace {

void queue_click(uint32_t* bytes, uint32_t* write, ClickPoint* ring, uint16_t x, uint16_t y) {
    if (*bytes >= 32) return;
    ring[(*write % 32) / 4] = ClickPoint{x, y};
    *write += 4;
    *bytes += 4;
}

} // namespace

void poll_mouse() {
    InputTimerBlock& b = input_block();
    pc::RealModeRegisters r{};
    r.eax = 5;
    r.ebx = 0;
    pc::dpmi_simulate_real_mode_interrupt(0x33, r);
    uint16_t status = uint16_t(r.eax);
    if (status & 4) status |= 2;
    r = {};
    r.eax = 0x0B;
    pc::dpmi_simulate_real_mode_interrupt(0x33, r);
    // Counts are clamped first, so a large movement cannot wrap to the far edge.
    int32_t dx = std::clamp<int32_t>(int16_t(r.ecx), -1000, 1000);
    int32_t dy = std::clamp<int32_t>(int16_t(r.edx), -1000, 1000);
    int32_t x = std::clamp<int32_t>(b.pointer_x + 2 * dx, 0, 628) & ~1;
    int32_t y = std::clamp<int32_t>(b.pointer_y + 2 * dy, 0, 460);
    b.pointer_x = uint16_t(x);
    b.pointer_y = uint16_t(y);
    uint16_t buttons = uint16_t(((status & 1) ? 0x0001 : 0) | ((status & 2) ? 0x0200 : 0));
    if (buttons == b.mouse_buttons) return;
    uint16_t changed = buttons ^ b.mouse_buttons;
    b.drawn_x = 0xFFFF;
    b.mouse_buttons = buttons;
    if (changed & 0x0001) {
        if (buttons & 0x0001) queue_click(&b.click_bytes, &b.click_write, b.clicks, uint16_t(x), uint16_t(y));
    } else if (buttons & 0x0200) {
        queue_click(&b.click_bytes, &b.click_write, b.clicks, uint16_t(x), uint16_t(y | 0x8000));
    }
}

bool get_click(ClickPoint* click) {
    InputTimerBlock& b = input_block();
    if (b.inject_bytes != 0) {
        *click = b.injected_clicks[((b.inject_write - b.inject_bytes) % 32) / 4];
        b.inject_bytes -= 4;
        return true;
    }
    if (b.click_bytes != 0) {
        *click = b.clicks[((b.click_write - b.click_bytes) % 32) / 4];
        b.click_bytes -= 4;
        return true;
    }
    return false;
}

void inject_click(uint16_t x, uint16_t y) {
    InputTimerBlock& b = input_block();
    queue_click(&b.inject_bytes, &b.inject_write, b.injected_clicks, x, y);
}

// The pointer's drawing comes with the screens that show it.
void repeat_held_click(const ButtonRect&) {}
void redraw_pointer_if_moved() {}
void draw_pointer() {}
void draw_pointer_core() {}
void restore_under_pointer() {}
void wait_joystick_release() {}

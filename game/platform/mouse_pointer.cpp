/*
 * Turns mouse driver counts into a pointer position, button state and queued clicks, and draws the
 * pointer over the shown page. poll_mouse fills the shared input block, and get_click drains the
 * two rings kept there. Drawing saves the pixels under the pointer in the module before covering
 * them, so restore_under_pointer must run before the next draw. Both walk the banked video window
 * and can leave another bank mapped; redraw_pointer_if_moved puts the old one back.
 */
#include "game/platform/mouse_pointer.h"

#include <algorithm>

#include <cstring>

#include "game/deck/shell/startup.h"
#include "game/pc/machine.h"
#include "game/pc/memory.h"
#include "game/pc/mouse.h"
#include "game/pc/ports.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"

namespace {

void queue_click(uint32_t* bytes, uint32_t* write, ClickPoint* ring, uint16_t x, uint16_t y) {
    // A ring holds 32 bytes, eight clicks of 4 bytes, and a click that finds it full is dropped.
    // The write count keeps growing and is reduced on use: 36 means slot 1.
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
    // The middle button (bit 2) counts as the right one (bit 1).
    if (status & 4) status |= 2;
    r = {};
    // Function 0Bh returns the signed movement since its last call, so the position has to be
    // accumulated in the block.
    r.eax = 0x0B;
    pc::dpmi_simulate_real_mode_interrupt(0x33, r);
    // Counts are clamped first, so a large movement cannot wrap to the far edge.
    int32_t dx = std::clamp<int32_t>(int16_t(r.ecx), -1000, 1000);
    int32_t dy = std::clamp<int32_t>(int16_t(r.edx), -1000, 1000);
    // Two pixels per count, with x kept even. The limits keep the whole 12 by 20 image on a 640 by
    // 480 page: 628 + 12 and 460 + 20.
    int32_t x = std::clamp<int32_t>(b.pointer_x + 2 * dx, 0, 628) & ~1;
    int32_t y = std::clamp<int32_t>(b.pointer_y + 2 * dy, 0, 460);
    b.pointer_x = uint16_t(x);
    b.pointer_y = uint16_t(y);
    uint16_t buttons = uint16_t(((status & 1) ? 0x0001 : 0) | ((status & 2) ? 0x0200 : 0));
    if (buttons == b.mouse_buttons) return;
    uint16_t changed = buttons ^ b.mouse_buttons;
    // No pointer position equals 0xFFFF, so the next redraw_pointer_if_moved draws even without
    // movement and picks the image for the new button state.
    b.drawn_x = 0xFFFF;
    b.mouse_buttons = buttons;
    // Only presses are queued. Bit 15 of y marks the right button and cannot clash with a
    // position, since y is at most 460. If both buttons change in one poll, only the left is
    // considered.
    if (changed & 0x0001) {
        if (buttons & 0x0001)
            queue_click(&b.click_bytes, &b.click_write, b.clicks, uint16_t(x), uint16_t(y));
    } else if (buttons & 0x0200) {
        queue_click(&b.click_bytes, &b.click_write, b.clicks, uint16_t(x), uint16_t(y | 0x8000));
    }
}

bool get_click(ClickPoint* click) {
    InputTimerBlock& b = input_block();
    if (b.inject_bytes != 0) {
        *click = b.injected_clicks[((b.inject_write - b.inject_bytes) % 32) / 4];
        // The click is copied before its bytes are given up, because a full ring writes its next
        // click into this very slot.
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

namespace {

// The arrow, both images alike (. transparent).
constexpr const char* kArrow[20] = {
    "oo..........", "oao.........", "oaao........", "oabao.......", "oabbao......",
    "oabcbao.....", "oabccbao....", "oabcdcbao...", "oabcdecbao..", "oabcddcbbao.",
    "oabcbcbaaao.", "oabbabaooo..", "oabaoaao....", "oaao.oaao...", ".oo..oaao...",
    "......oaao..", "......oaao..", ".......oaao.", ".......oaao.", "........oo..",
};

// Transparent pixels map to 0, which draw_pointer_core skips, so a visible colour must not be 0.
uint8_t arrow_colour(char c) {
    switch (c) {
    case 'o':
        return 0xD3;
    case 'a':
        return 0xD7;
    case 'b':
        return 0xD9;
    case 'c':
        return 0xDB;
    case 'd':
        return 0xDD;
    case 'e':
        return 0xDF;
    default:
        return 0;
    }
}

uint8_t* module_bytes(uint32_t offset, uint32_t size) {
    return pc::host(g_module_address + offset, size);
}

// Walks the 20 rows of 12 pixels of the pointer at page offset `place` on the shown page,
// mapping each bank as the walk enters it.
template <typename Visit> void walk_pointer_pixels(uint32_t place, Visit visit) {
    InputTimerBlock& b = input_block();
    // XOR with 5 swaps pages starting at bank 0 and bank 5. A page of 307,200 bytes fits in five
    // banks of 65,536.
    const uint16_t shown = uint16_t(b.draw_page ^ 5);
    uint8_t* window = pc::host(g_video_window, pc::kVideoWindowSize);
    for (uint32_t row = 0; row < kPointerHeight; ++row) {
        for (uint32_t col = 0; col < kPointerWidth; ++col) {
            const uint32_t offset = place + row * 640 + col;
            const uint16_t bank = uint16_t(shown + (offset >> 16));
            // Tested for each pixel because a row can straddle banks: at x 250, y 102 the offset
            // is 65,530, so column 6 starts the next bank.
            if (bank != b.current_bank) {
                b.current_bank = bank;
                if (g_set_bank_routine) g_set_bank_routine();
            }
            visit(row * kPointerWidth + col, window[offset & 0xFFFF]);
        }
    }
}

} // namespace

void install_pointer_images() {
    uint8_t* normal = module_bytes(kModulePointerImage, kPointerBytes);
    uint8_t* held = module_bytes(kModulePointerImageHeld, kPointerBytes);
    for (uint32_t row = 0; row < kPointerHeight; ++row)
        for (uint32_t col = 0; col < kPointerWidth; ++col)
            normal[row * kPointerWidth + col] = held[row * kPointerWidth + col] =
                arrow_colour(kArrow[row][col]);
}

// Queues one click per call while a button is held, so the caller's pace sets the repeat rate. The
// rectangle's edges count as inside, and bit 15 of y stays clear whichever button is down.
void repeat_held_click(const ButtonRect& rect) {
    const InputTimerBlock& b = input_block();
    if (b.mouse_buttons == 0) return;
    if (b.pointer_x < rect.x0 || b.pointer_x > rect.x1 || b.pointer_y < rect.y0 ||
        b.pointer_y > rect.y1)
        return;
    inject_click(b.pointer_x, b.pointer_y);
}

void redraw_pointer_if_moved() {
    InputTimerBlock& b = input_block();
    if (b.pointer_y == b.drawn_y && b.pointer_x == b.drawn_x) return;
    b.drawn_y = b.pointer_y;
    b.drawn_x = b.pointer_x;
    // The BIOS data area holds the CRT controller's base port at 0x63; six above it is the status
    // register, whose bit 3 is set during vertical retrace. Drawing then reduces flicker.
    while (!(pc::port_in(uint16_t(pc::read_u16(pc::kBiosDataArea + 0x63) + 6)) & 8)) {
    }
    // The code that was interrupted may be in the middle of drawing through this bank.
    const uint16_t bank = b.current_bank;
    restore_under_pointer();
    draw_pointer_core();
    if (b.current_bank != bank) {
        b.current_bank = bank;
        if (g_set_bank_routine) g_set_bank_routine();
    }
}

void draw_pointer() {
    draw_pointer_core();
}

void draw_pointer_core() {
    InputTimerBlock& b = input_block();
    const uint32_t place = uint32_t(b.pointer_y) * 640 + b.pointer_x;
    // The place is kept with the pixels, so the restore finds the old spot after pointer_x and
    // pointer_y have moved on.
    std::memcpy(module_bytes(kModulePointerSave, 4), &place, 4);
    uint8_t* save = module_bytes(kModulePointerSave + 4, kPointerBytes);
    const uint8_t* image = module_bytes(
        b.mouse_buttons != 0 ? kModulePointerImageHeld : kModulePointerImage, kPointerBytes);
    walk_pointer_pixels(place, [&](uint32_t i, uint8_t& pixel) {
        // Transparent pixels are saved too, so the restore can copy all 240 without consulting the
        // image.
        save[i] = pixel;
        if (image[i]) pixel = image[i];
    });
}

void restore_under_pointer() {
    uint32_t place;
    std::memcpy(&place, module_bytes(kModulePointerSave, 4), 4);
    // A place the pointer can never have (the save area is the module's own) draws nothing.
    if (place > 460u * 640 + 628) return;
    const uint8_t* save = module_bytes(kModulePointerSave + 4, kPointerBytes);
    walk_pointer_pixels(place, [&](uint32_t i, uint8_t& pixel) { pixel = save[i]; });
}

void wait_joystick_release() {
    for (;;) {
        if (g_joystick_off != 0) return;
        pc::RealModeRegisters r{};
        r.eax = 0x8400;
        r.edx = 0;
        pc::dpmi_simulate_real_mode_interrupt(0x15, r);
        // Without a stick the service fails: nothing can be held.
        if (r.flags & pc::kCarryFlag) return;
        // A held button reads 0: 0xE0 keeps waiting, 0xF0 means all four are up.
        if ((r.eax & 0xF0) == 0xF0) return;
        pc::idle();
    }
}

/*
 * Keeps keyboard, timer and pointer state in a block of DOS memory that interrupt code and the
 * game share. Loading the real-mode module creates the block and must succeed before the keyboard
 * handlers are installed or input is read. From then on key interrupts fill a small queue and a
 * set of control bits, while timer ticks run the countdown, page flips and mouse polling. The game
 * takes keys from the queue and paces itself by waiting for the countdown.
 */
#include "game/platform/input_block.h"

#include <cstring>

#include "game/pc/machine.h"
#include "game/pc/ports.h"
#include "game/platform/cd_audio.h"
#include "game/platform/heap.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/video_present.h"

// Zero means that the module is not loaded; input_block_loaded tests exactly this.
pc::Linear g_input_timer_block = 0;
pc::Linear g_module_address = 0;
uint16_t g_module_segment = 0;
uint16_t g_module_selector = 0;
uint16_t g_transfer_segment = 0;
uint16_t g_transfer_offset = 0;
pc::Linear g_transfer_address = 0;

namespace {

// Down/X, Up/W, keypad 5/S, Home/Q, PgUp/E, Left/A, Right/D, End/Z, PgDn/C.
const uint8_t kKeyPairs[9][2] = {{0x50, 0x2D}, {0x48, 0x11}, {0x4C, 0x1F},
                                 {0x47, 0x10}, {0x49, 0x12}, {0x4B, 0x1E},
                                 {0x4D, 0x20}, {0x4F, 0x2C}, {0x51, 0x2E}};

uint16_t g_saved_rm_segment = 0, g_saved_rm_offset = 0;
pc::InterruptHandler g_saved_pm_vector = nullptr;
bool g_handlers_installed = false;

// What both keyboard handlers do with the byte on port 60h.
void handle_scan_code() {
    InputTimerBlock& b = input_block();
    uint8_t code = pc::port_in(0x60);
    // Bit 7 marks a release, which changes only the control bits and is never queued.
    if (code & 0x80) {
        update_control_bits(code);
    } else if (code != 0x2A) {
        update_control_bits(code);
        b.last_key = code;
        // When eight keys are waiting, new ones are dropped and the oldest are kept. last_key is
        // updated even then.
        if (b.key_count < 8) {
            b.keys[b.key_write % 8] = code;
            ++b.key_write;
            ++b.key_count;
        }
    }
    // Pulsing bit 7 of port 61h acknowledges the byte to the keyboard. The write to port 20h ends
    // the interrupt; without it no further key interrupts would arrive.
    uint8_t v = pc::port_in(0x61);
    pc::port_out(0x61, v | 0x80);
    pc::port_out(0x61, v);
    pc::port_out(0x20, 0x20);
}

} // namespace

bool input_block_loaded() {
    return g_input_timer_block != 0;
}
bool keyboard_handlers_installed() {
    return g_handlers_installed;
}

// Only forgets the state: no memory is freed and no vector is put back, so installed handlers must
// be restored beforehand.
void reset_input_block() {
    g_input_timer_block = 0;
    g_module_address = 0;
    g_module_segment = g_module_selector = 0;
    g_transfer_segment = g_transfer_offset = 0;
    g_transfer_address = 0;
    g_saved_rm_segment = g_saved_rm_offset = 0;
    g_saved_pm_vector = nullptr;
    g_handlers_installed = false;
}

void load_real_mode_module() {
    uint16_t segment = 0, selector = 0, largest = 0;
    // One allocation holds the module and, right behind it, the transfer area.
    if (!pc::dpmi_allocate_dos_memory(kModuleParagraphs + kTransferAreaParagraphs, &segment,
                                      &selector, &largest))
        return; // the caller checks input_block_loaded()
    g_module_segment = segment;
    g_module_selector = selector;
    set_real_mode_module_selector(selector);
    // A real-mode segment counts 16-byte paragraphs: segment 0x2000 lies at linear address
    // 0x20000.
    g_module_address = pc::Linear(segment) * 16;
    // Interrupt handlers use this memory, so it must not be paged out.
    pc::dpmi_lock_linear_region(g_module_address, kModuleSize);
    // Starting from zeros also clears the input block, so the key queue begins empty.
    uint8_t image[kModuleSize] = {};
    write_cd_request_headers(image, segment);
    std::memcpy(pc::host(g_module_address, kModuleSize), image, kModuleSize);
    g_input_timer_block = g_module_address + kModuleInputBlock;
    install_pointer_images();
    g_transfer_segment = uint16_t(segment + kModuleParagraphs);
    g_transfer_offset = 0;
    g_transfer_address = pc::Linear(g_transfer_segment) * 16;
    pc::register_real_mode_routine(segment, kModuleRmKeyboardHandler, rm_keyboard_handler);
    g_input_timer_block = g_module_address + kModuleInputBlock;
    InputTimerBlock& b = input_block();
    // While busy is nonzero, timer_tick only counts and does no flip or mouse work.
    b.busy = 0xFF;
    b.draw_page = 0;
    set_display_start();
    b.current_bank = 5;
}

// Both vectors are replaced because a key interrupt can arrive in either processor mode. Calling
// this again without a restore would save our own handlers as the old ones.
void install_keyboard_handlers() {
    pc::dpmi_get_real_mode_vector(9, &g_saved_rm_segment, &g_saved_rm_offset);
    pc::dpmi_set_real_mode_vector(9, g_module_segment, kModuleRmKeyboardHandler);
    g_saved_pm_vector = pc::dpmi_get_protected_mode_vector(9);
    pc::dpmi_set_protected_mode_vector(9, keyboard_handler);
    InputTimerBlock& b = input_block();
    std::memcpy(b.key_pairs, kKeyPairs, sizeof kKeyPairs);
    b.drawn_x = b.drawn_y = b.pointer_x = b.pointer_y = 0;
    b.tick_count = 0;
    g_handlers_installed = true;
}

// Needs an earlier install, since the saved vectors are empty until then.
void restore_keyboard_handlers() {
    pc::dpmi_set_protected_mode_vector(9, g_saved_pm_vector);
    pc::dpmi_set_real_mode_vector(9, g_saved_rm_segment, g_saved_rm_offset);
    g_handlers_installed = false;
}

void update_control_bits(uint8_t code) {
    InputTimerBlock& b = input_block();
    uint8_t key = code & 0x7F;
    // Pair 0 owns bit 0x100 and pair 8 bit 1. Up (0x48) is in pair 1 and sets 0x80; its release
    // code 0xC8 clears it. The two keys of a pair share one bit.
    uint16_t bit = 0x100;
    for (int pair = 0; pair < 9; ++pair, bit >>= 1) {
        if (key == b.key_pairs[pair][0] || key == b.key_pairs[pair][1]) {
            if (code & 0x80) {
                b.control_bits &= uint16_t(~bit);
            } else {
                b.control_bits |= bit;
            }
            return;
        }
    }
}

void keyboard_handler() {
    handle_scan_code();
}
void rm_keyboard_handler() {
    handle_scan_code();
}

void timer_callback(uint32_t) {
    // A tick without a loaded block has nowhere to count, so it is ignored.
    if (!input_block_loaded()) return;
    InputTimerBlock& b = input_block();
    if (b.in_tick == 0) --b.tick_divider;
    timer_tick();
}

void timer_tick() {
    InputTimerBlock& b = input_block();
    ++b.tick_count;
    // The counters advance even when the rest of the tick is skipped, so waits on the countdown
    // still finish.
    if (b.countdown != 0) --b.countdown;
    if (b.busy != 0 || b.in_tick != 0) return;
    // Stops a tick that arrives during this one from repeating the flip or pointer work.
    b.in_tick = 0xFF;
    if (b.flip_request != 0) {
        // Bit 3 of port 3DAh is set during vertical retrace, so the display start changes while no
        // picture is being drawn.
        while (!(pc::port_in(0x3DA) & 8)) {
        }
        set_display_start();
        b.flip_request = 0;
        // Switches between 0 and 5, the two values draw_page takes here.
        b.draw_page ^= 5;
        poll_mouse();
        draw_pointer_core();
    } else {
        poll_mouse();
        redraw_pointer_if_moved();
    }
    b.in_tick = 0;
}

uint8_t get_key() {
    InputTimerBlock& b = input_block();
    if (b.key_count == 0) return 0;
    // The oldest key lies key_count places behind the write position: with 10 written and 3
    // waiting, that is slot 7. Wrapping at 256 does no harm, as 256 is a multiple of 8.
    uint8_t code = b.keys[uint8_t(b.key_write - b.key_count) % 8];
    // Lowered only after the read, so that a key interrupt cannot reuse the slot first.
    --b.key_count;
    return code;
}

void flush_input() {
    while (get_key() != 0) {
    }
    ClickPoint click;
    while (get_click(&click)) {
    }
    InputTimerBlock& b = input_block();
    b.last_key = 0;
    // A key still held counts as released until the keyboard sends its press code again.
    b.control_bits = 0;
}

// Depends on timer ticks to lower the countdown, and unlike wait_frame does not look for a quit
// request.
void wait_countdown() {
    while (input_block().countdown != 0) pc::idle();
}

// Waits out the previous interval before starting the next, so work done between calls is
// included. With 4 ticks set and 3 spent working, it waits for 1. On quit the countdown is not
// restarted.
bool wait_frame(uint16_t ticks) {
    InputTimerBlock& b = input_block();
    while (b.countdown != 0) {
        if (pc::quit_requested()) return false;
        pc::idle();
    }
    b.countdown = ticks;
    return true;
}

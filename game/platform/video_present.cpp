/*
 * Copies the back buffer to video memory through a 64 KB window, switching banks by VESA calls.
 * detect_vesa must run before set_graphics_mode, which picks the bank routine and shift that the
 * copies depend on. present_screen and read_back_screen work on the page named by draw_page, while
 * present_frame and its helpers count banks from 0. The current bank, the draw page and the busy
 * and flip flags live in the input block.
 */
#include "game/platform/video_present.h"

#include <cstring>

#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/pc/machine.h"
#include "game/pc/ports.h"
#include "game/platform/input_block.h"
#include "game/platform/mouse_pointer.h"

pc::Linear g_back_buffer = 0;
pc::Linear g_video_window = pc::kVideoWindow;
uint16_t g_page_bank = 0;
uint16_t g_card_type = kCardNone;
void (*g_set_bank_routine)() = nullptr;
pc::Linear g_vesa_info_buffer = 0;
pc::Linear g_pixel_double_table = 0;
pc::Linear g_pixel_double_block = 0;
uint32_t g_hud_dirty = 0;
void (*low_res_hud_hook)() = nullptr;

namespace {

constexpr uint32_t kWindowBytes = 65536;

// Passes `buffer` as segment and offset, so it must lie below 1 MB: 0x12345 becomes 1234h:5. The
// result is AX, where 004Fh means success.
uint16_t call_vesa(uint16_t function, uint32_t bx, uint32_t cx, uint32_t dx, pc::Linear buffer) {
    pc::RealModeRegisters r{};
    r.eax = function;
    r.ebx = bx;
    r.ecx = cx;
    r.edx = dx;
    r.es = uint16_t(buffer >> 4);
    r.edi = buffer & 15;
    pc::dpmi_simulate_real_mode_interrupt(0x10, r);
    return uint16_t(r.eax);
}

void vesa_bank_routine() {
    InputTimerBlock& b = input_block();
    // VESA counts window positions in granularity units: with a shift of 4, bank 3 becomes
    // position 48. Windows A and B are both moved, so reads and writes see the same bank.
    uint32_t position = uint32_t(b.current_bank & 0xFF) << b.bank_shift;
    call_vesa(0x4F05, 0, 0, position, 0);
    call_vesa(0x4F05, 1, 0, position, 0);
}

// Rows 0 to 5 were chipset-specific modes; detection only ever picks VESA.
void no_bank_routine() {}
void vesa_mode_routine() {
    InputTimerBlock& b = input_block();
    call_vesa(0x4F01, 0, 0x101, 0, g_vesa_info_buffer);
    g_video_window = pc::Linear(pc::read_u16(g_vesa_info_buffer + 0x08)) * 16;
    call_vesa(0x4F02, 0x101, 0, 0, 0);
    uint16_t granularity = pc::read_u16(g_vesa_info_buffer + 0x04);
    uint16_t size = pc::read_u16(g_vesa_info_buffer + 0x06);
    // Both sizes are in KB: a 64 KB window with 4 KB granularity gives ratio 16 and shift 4. A
    // granularity of 0 skips the division and leaves shift 0.
    uint32_t ratio = granularity ? size / granularity : 1;
    uint8_t shift = 0;
    while (ratio > 1 && !(ratio & 1)) {
        ratio >>= 1;
        ++shift;
    }
    b.bank_shift = shift;
}

struct CardRoutines {
    uint16_t rm_bank_routine;
    void (*bank)();
    void (*mode)();
};

const CardRoutines kCards[7] = {
    {0, no_bank_routine, no_bank_routine},     {1, no_bank_routine, no_bank_routine},
    {2, no_bank_routine, no_bank_routine},     {3, no_bank_routine, no_bank_routine},
    {4, no_bank_routine, no_bank_routine},     {5, no_bank_routine, no_bank_routine},
    {6, vesa_bank_routine, vesa_mode_routine},
};

void map_bank() {
    if (g_set_bank_routine) g_set_bank_routine();
}

// Maps `bank` with `busy` held, as every bank switch of main code does.
void map_bank_busy(uint16_t bank) {
    InputTimerBlock& b = input_block();
    b.current_bank = bank;
    // The old value is put back rather than 0, so a caller that already held `busy` still holds
    // it.
    uint8_t busy = b.busy;
    b.busy = 0xFF;
    map_bank();
    b.busy = busy;
}

uint8_t* window() {
    return pc::host(g_video_window, kWindowBytes);
}

void wait_flip_done() {
    while (input_block().flip_request != 0) pc::idle();
}

} // namespace

void reset_video_present() {
    g_back_buffer = 0;
    g_video_window = pc::kVideoWindow;
    g_page_bank = 0;
    g_card_type = kCardNone;
    g_set_bank_routine = nullptr;
    g_vesa_info_buffer = 0;
    g_pixel_double_table = g_pixel_double_block = 0;
    g_hud_dirty = 0;
    low_res_hud_hook = nullptr;
}

// Returns the card type + 1: 7 for VESA, and 0 when mode 101h is not found, because FFFFh wraps
// round in 16 bits.
uint16_t detect_vesa() {
    g_card_type = kCardNone;
    g_vesa_info_buffer = g_module_address + kModuleVesaInfo;
    if (call_vesa(0x4F00, 0, 0, 0, g_vesa_info_buffer) == 0x004F) {
        uint16_t offset = pc::read_u16(g_vesa_info_buffer + 0x0E);
        uint16_t segment = pc::read_u16(g_vesa_info_buffer + 0x10);
        pc::Linear list = pc::Linear(segment) * 16 + offset;
        // The list ends at FFFFh; a list without an end stops at the top of memory.
        for (int i = 0; i < 4096 && pc::is_inside(list + 2 * i, 2); ++i) {
            uint16_t mode = pc::read_u16(list + 2 * i);
            if (mode == 0xFFFF) break;
            if (mode == 0x101) {
                g_card_type = kCardVesa;
                break;
            }
        }
    }
    input_block().window_segment = uint16_t(g_video_window / 16);
    return uint16_t(g_card_type + 1);
}

void set_graphics_mode() {
    InputTimerBlock& b = input_block();
    b.card_type = g_card_type;
    // kCardNone is FFFFh and ends here, with no mode set and the bank routine unchanged.
    if (g_card_type > 6) return;
    const CardRoutines& card = kCards[g_card_type];
    b.rm_bank_routine = uint16_t(kModuleRmBankRoutines + 16 * card.rm_bank_routine);
    g_set_bank_routine = card.bank;
    card.mode();
}

void set_display_start() {
    uint32_t start = uint32_t(input_block().draw_page) * 65536;
    call_vesa(0x4F07, 0, start % 640, start / 640, 0);
}

void select_page_bank() {
    map_bank_busy(uint16_t(g_page_bank + input_block().draw_page));
}

void next_page_bank() {
    ++g_page_bank;
    select_page_bank();
}

void reset_display_page() {
    InputTimerBlock& b = input_block();
    b.busy = 0xFF;
    b.flip_request = 0;
    b.draw_page = 0;
    set_display_start();
}

void present_screen() {
    wait_flip_done();
    const uint8_t* source = back_buffer();
    g_page_bank = 0;
    select_page_bank();
    for (int bank = 0; bank < 4; ++bank) {
        std::memcpy(window(), source, kWindowBytes);
        source += kWindowBytes;
        next_page_bank();
    }
    // Four full banks leave 307,200 - 262,144 = 45,056 bytes; the loop's last next_page_bank has
    // already mapped the fifth bank.
    std::memcpy(window(), source, 45056);
}

void present_doubled() {
    const uint32_t* table =
        reinterpret_cast<const uint32_t*>(pc::host(g_pixel_double_table, 65536 * 4));
    const uint8_t* source = back_buffer();
    uint16_t bank = 0;
    map_bank_busy(bank);
    uint32_t offset = 0;
    for (int row = 0; row < 200; ++row) {
        const uint8_t* line = source + row * 320;
        for (int copy = 0; copy < 2; ++copy) {
            for (int pair = 0; pair < 160; ++pair) {
                // Two neighbouring pixels index one entry: pixels 5 and 9 look up 0x0905 and yield
                // the bytes 5, 5, 9, 9.
                uint32_t quad = table[line[2 * pair] | line[2 * pair + 1] << 8];
                std::memcpy(window() + offset, &quad, 4);
                offset += 4;
                // Four divides 65,536, so a quad never straddles two banks, although a 640-byte
                // row can.
                if (offset == kWindowBytes) {
                    offset = 0;
                    map_bank_busy(++bank);
                }
            }
        }
    }
}

void present_panel() {
    // Row 400 starts at byte 256,000, which is 59,392 bytes into bank 3. So 6,144 bytes of the
    // panel's 80 rows fit there and the other 45,056 go into bank 4.
    const uint8_t* panel = back_buffer() + 400 * 640;
    map_bank_busy(3);
    std::memcpy(window() + 59392, panel, 6144);
    map_bank_busy(4);
    std::memcpy(window(), panel + 6144, 45056);
    g_hud_dirty = 0;
}

void present_frame() {
    uint8_t* buffer = back_buffer();
    // While this timer is not 0, the back buffer itself is recoloured: the low four bits stay and
    // the high ones become Dh, so 0x47 turns into 0xD7.
    if (g_spell_timers[0] != 0) {
        uint32_t n = uint32_t(g_view_layout.width) * uint32_t(g_view_layout.view_height);
        for (uint32_t i = 0; i < n && i < kBackBufferBytes; ++i)
            buffer[i] = uint8_t(0xD0 | (buffer[i] & 0x0F));
    }
    if (g_display_mode == 3) {
        uint32_t bytes = 51200;
        if (g_hud_dirty) {
            if (low_res_hud_hook) low_res_hud_hook();
            g_hud_dirty = 0;
            bytes = 64000;
        }
        std::memcpy(window(), buffer, bytes);
        return;
    }
    if (g_effective_display_mode == 2) {
        present_doubled();
    } else {
        map_bank_busy(0);
        const uint8_t* source = buffer;
        for (uint16_t bank = 0; bank < 3; ++bank) {
            std::memcpy(window(), source, kWindowBytes);
            source += kWindowBytes;
            map_bank_busy(uint16_t(bank + 1));
        }
        std::memcpy(window(), source, 59392);
    }
    if (g_hud_dirty) present_panel();
}

void wait_vertical_retrace() {
    // The BIOS word is the CRT controller's base port: 3D4h + 6 gives the status port 3DAh, where
    // bit 3 is set during retrace.
    uint16_t port = uint16_t(pc::read_u16(pc::kBiosDataArea + 0x63) + 6);
    // A retrace already in progress is waited out first, or the caller would get just its
    // remainder.
    while (pc::port_in(port) & 8) {
    }
    while (!(pc::port_in(port) & 8)) {
    }
}

void build_pixel_double_table() {
    uint32_t* table = reinterpret_cast<uint32_t*>(pc::host(g_pixel_double_table, 65536 * 4));
    for (uint32_t v = 0; v < 65536; ++v) {
        uint32_t p0 = v & 0xFF, p1 = v >> 8;
        table[v] = p0 | p0 << 8 | p1 << 16 | p1 << 24;
    }
}

void clear_view() {
    uint8_t* p = back_buffer() + g_view_layout.top_left;
    for (int32_t row = 0; row < g_view_layout.view_height; ++row) {
        std::memset(p, 0, size_t(g_view_layout.width / 4) * 4);
        p += g_render_pitch;
    }
}

void read_back_screen() {
    uint8_t* dest = back_buffer();
    g_page_bank = 0;
    select_page_bank();
    for (int bank = 0; bank < 4; ++bank) {
        std::memcpy(dest, window(), kWindowBytes);
        dest += kWindowBytes;
        next_page_bank();
    }
    std::memcpy(dest, window(), 45056);
}

void flip_page_now() {
    while (!(pc::port_in(0x3DA) & 8)) {
    }
    draw_pointer_core();
    // The finished page goes on show before the XOR switches draw_page between 0 and 5; the other
    // order would display the page about to be drawn.
    set_display_start();
    input_block().draw_page ^= 5;
}

void draw_backdrop(const uint8_t* panorama) {
    uint8_t* p = back_buffer() + g_view_layout.top_left;
    // 64 angle units make one panorama column, so angle 640 starts at column 10. The panorama
    // repeats after 256 pixels both ways.
    int32_t first = (g_player_angle >> 6) & 255;
    for (int32_t row = 0; row < g_view_layout.view_height; ++row) {
        for (int32_t x = 0; x < g_view_layout.width; ++x)
            p[x] = panorama[(row & 255) * 256 + ((first + x) & 255)];
        p += g_render_pitch;
    }
}

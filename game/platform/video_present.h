// Video modes, banks, page flipping and the presentation of the back buffer.
#pragma once

#include <cstdint>

#include "game/pc/memory.h"

inline constexpr uint32_t kBackBufferBytes = 640 * 480;
inline constexpr uint32_t kBackBufferBlockBytes = 311552;
inline constexpr uint16_t kCardVesa = 6;
inline constexpr uint16_t kCardNone = 0xFFFF;

extern pc::Linear g_back_buffer;
extern pc::Linear g_video_window;
extern uint16_t g_page_bank;
extern uint16_t g_card_type;
extern void (*g_set_bank_routine)();
extern pc::Linear g_vesa_info_buffer;
extern pc::Linear g_pixel_double_table; // 65,536 u32 entries, aligned to 256
extern pc::Linear g_pixel_double_block; // the block as allocated (262,400 bytes)
extern uint32_t g_hud_dirty;
extern void (*low_res_hud_hook)();

inline uint8_t* back_buffer() {
    return pc::host(g_back_buffer, kBackBufferBytes);
}

uint16_t detect_vesa();
void set_graphics_mode();
void set_display_start();
void select_page_bank();
void next_page_bank();
void reset_display_page();
void present_screen();
void present_frame();
void present_doubled();
void present_panel();
void build_pixel_double_table();
// Waits for the start of the next vertical retrace (status port from the BIOS data).
void wait_vertical_retrace();
void clear_view();
void read_back_screen();
void flip_page_now();
void draw_backdrop(const uint8_t* panorama);
void reset_video_present();

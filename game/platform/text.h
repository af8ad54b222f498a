// Bitmap-font text (.PRF fonts) with word wrap inside the text window, numbers, the timed
// message line and the button hit test.
#pragma once

#include <cstdint>
#include <string>

#include "game/pc/memory.h"

struct TextWindow {
    int32_t text_x, text_y, text_left, text_right, text_top, text_bottom;
};

struct MessageLine {
    uint32_t message_text;  // address of a text, 0 = none
    uint32_t message_text2; // a second text shown after a blank, 0 = none
    uint32_t message_frames;
};

struct ButtonRect {
    uint16_t x0, x1, y0, y1; // inclusive
};

extern pc::Linear g_font_large;
extern pc::Linear g_font_medium;
extern pc::Linear g_font_small;
extern pc::Linear g_font;
extern uint8_t g_text_colour;
extern uint8_t g_text_background; // 0 = leave the pixel alone
extern TextWindow g_text_window;
extern MessageLine g_message_line;
extern char g_text_buffer[128];
extern uint8_t* g_scratch_value; // where draw_text_at_cursor stopped

// The table of a font: one entry per character code from 32 up; (code - 32) mod 256 picks it.
inline constexpr uint32_t kFontEntries = 256;
inline constexpr uint32_t kFontTableEnd = 2 + 4 * kFontEntries;
inline constexpr uint32_t kFontMaxHeight = 64;
inline constexpr uint32_t kFontMaxWidth = 128;

// The first fault of a font file of `size` bytes, or "" when it can be drawn from.
std::string check_font(const uint8_t* font, uint32_t size);
// Checks the three loaded fonts; a bad one ends the start-up with a message naming it.
void check_fonts();

struct TextMeasure {
    int32_t width;
    int32_t count; // characters + 1
};

uint8_t* draw_char(uint8_t character, uint8_t* address);
uint8_t* draw_char_unwrapped(uint8_t character, uint8_t* address);
// A line of text from `address` on, whatever the text window: no wrapping, no clipping.
uint8_t* draw_string_unwrapped(const char* text, uint8_t* address);
uint8_t* draw_text(const char* text, uint8_t* address);
uint8_t* draw_text_continue(const char* text, uint8_t* address);
void draw_text_at_cursor(const char* text);
TextMeasure measure_text(const char* text);
uint8_t* draw_number(uint32_t value, uint8_t* address);
char* format_number(uint32_t value, char* buffer);
uint8_t* draw_hex_digit(uint32_t value, uint8_t* address);
uint8_t* draw_hex8(uint32_t value, uint8_t* address);
uint8_t* draw_hex16(uint32_t value, uint8_t* address);
uint8_t* draw_hex32(uint32_t value, uint8_t* address);
void draw_timed_message();
// A block of `bytes` in the PC's memory for a text the message line shows, kept in `*block`;
// laid out again after a reset of the PC, which the mark (up to 15 characters) behind it
// tells.
char* message_text_block(pc::Linear* block, uint32_t bytes, const char* mark);
// The highest-numbered rectangle holding (x, y), or -1; bit 15 of y (right button) is ignored.
int32_t find_hit_rectangle(const ButtonRect* table, int32_t last, uint16_t x, uint16_t y);
void reset_text();

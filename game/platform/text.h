// Bitmap-font text, the timed message line and the button hit test.
#pragma once

#include <cstdint>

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
    uint16_t x0, x1, y0, y1;
};

extern pc::Linear g_font_large;
extern pc::Linear g_font_medium;
extern pc::Linear g_font_small;
extern pc::Linear g_font;
extern uint8_t g_text_colour;
extern uint8_t g_text_background;
extern TextWindow g_text_window;
extern MessageLine g_message_line;

struct TextMeasure {
    int32_t width;
    int32_t count; // characters + 1
};

TextMeasure measure_text(const char* text);
void draw_text(const char* text, uint8_t* address);
void draw_timed_message();
void reset_text();

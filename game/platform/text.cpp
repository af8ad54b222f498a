#include "game/platform/text.h"

pc::Linear g_font_large = 0;
pc::Linear g_font_medium = 0;
pc::Linear g_font_small = 0;
pc::Linear g_font = 0;
uint8_t g_text_colour = 0;
uint8_t g_text_background = 0;
TextWindow g_text_window = {};
MessageLine g_message_line = {};

void reset_text() {
    g_font = 0;
    g_text_colour = g_text_background = 0;
    g_text_window = {};
    g_message_line = {};
}

// The font drawing comes with the text work; until then nothing is drawn.
TextMeasure measure_text(const char* text) {
    int32_t count = 1;
    while (*text++) ++count;
    return TextMeasure{0, count};
}
void draw_text(const char*, uint8_t*) {}
void draw_timed_message() {}

// Clipped drawing primitives into the back buffer (640 bytes a row), a string copy that
// returns its end, and the recolouring of rectangles by palette row.
#pragma once

#include <cstdint>

struct ClipWindow {
    int32_t left, top, right, bottom; // inclusive, back-buffer pixels
};

extern ClipWindow g_clip_window;
extern uint32_t g_line_colour; // only the low byte is written

void plot_pixel(int32_t x, int32_t y);
// `count` is one less than the number of pixels; below -1 nothing is drawn.
void draw_vertical_line(int32_t x, int32_t y, int32_t count);
void draw_horizontal_line(int32_t x, int32_t y, int32_t count);
void draw_rectangle(int32_t x, int32_t y, int32_t width_minus_one, int32_t height_minus_one);
void draw_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Cuts the segment to the clip window; false when nothing of it lies inside.
bool clip_line(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
// Both end points inside the window.
void draw_line_unclipped(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Copies the text with its terminator; returns the address of the copied terminator.
char* copy_string(const char* source, char* destination);

// Pixels of palette row `from_row` become `to_row` + their shade (modulo 256).
void recolour_rectangle(uint32_t offset, int32_t width, int32_t height, uint8_t from_row,
                        uint8_t to_row);
void shift_rectangle_colours(uint32_t offset, int32_t width, int32_t height, uint8_t row,
                             int32_t step);
void reset_draw_state();
// Sets the rectangle at back-buffer offset `offset` to colour 0, as far as it lies inside.
void clear_area(uint32_t offset, int32_t width, int32_t height);

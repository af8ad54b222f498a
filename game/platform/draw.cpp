/*
 * Draws points, lines and rectangles into the back buffer and recolours or clears areas of it.
 * Points and lines are cut to g_clip_window, itself limited to the buffer, and take their colour
 * from g_line_colour; both are shared state that a caller sets beforehand. The area routines
 * ignore that window and stop only at the end of the buffer.
 */
#include "game/platform/draw.h"

#include <algorithm>
#include <cstring>

#include "game/platform/video_present.h"

ClipWindow g_clip_window = {0, 0, 639, 479};
uint32_t g_line_colour = 0;

namespace {

constexpr int32_t kRow = 640;

// Makes no range check: callers must have clipped the point already.
inline void put(int32_t x, int32_t y) {
    back_buffer()[uint32_t(y) * kRow + uint32_t(x)] = uint8_t(g_line_colour);
}

// The clip window as far as it lies inside the back buffer: nothing outside it is written,
// whatever a screen sets.
ClipWindow effective_window() {
    return {std::max(g_clip_window.left, 0), std::max(g_clip_window.top, 0),
            std::min(g_clip_window.right, kRow - 1), std::min(g_clip_window.bottom, 479)};
}

// Cuts a run [start, start + count] to [low, high]; false when nothing is left.
bool clip_run(int64_t* start, int64_t* count, int32_t low, int32_t high) {
    // A count of n stands for n + 1 pixels. A run from -5 with count 9 and low 0 becomes start 0,
    // count 4, which is five pixels. The 64-bit values keep start + count from overflowing.
    if (*count < -1) return false;
    if (*start < low) {
        *count -= low - *start;
        if (*count < 0) return false;
        *start = low;
    }
    if (*start + *count > high) {
        *count -= *start + *count - high;
        if (*count < 0) return false;
    }
    return *count >= 0;
}

// Each row of the rectangle at `offset` as far as it lies inside the back buffer.
template <typename Visit>
void for_each_row(uint32_t offset, int32_t width, int32_t height, Visit visit) {
    // A negative width would become a huge unsigned length below, so it has to be turned away
    // here.
    if (width <= 0 || height <= 0) return;
    uint8_t* buffer = back_buffer();
    for (int32_t row = 0; row < height; ++row) {
        // Worked out in 64 bits so that a large offset cannot wrap round to a place inside the
        // buffer.
        const uint64_t start = uint64_t(offset) + uint64_t(row) * kRow;
        if (start >= kBackBufferBytes) return;
        const uint64_t end = std::min<uint64_t>(start + uint64_t(width), kBackBufferBytes);
        visit(buffer + start, size_t(end - start));
    }
}

} // namespace

void reset_draw_state() {
    g_clip_window = {0, 0, 639, 479};
    g_line_colour = 0;
}

void plot_pixel(int32_t x, int32_t y) {
    const ClipWindow w = effective_window();
    if (x >= w.left && x <= w.right && y >= w.top && y <= w.bottom) put(x, y);
}

void draw_vertical_line(int32_t x, int32_t y, int32_t count) {
    const ClipWindow w = effective_window();
    if (x < w.left || x > w.right || y > w.bottom) return;
    int64_t start = y, n = count;
    if (!clip_run(&start, &n, w.top, w.bottom)) return;
    for (int64_t i = 0; i <= n; ++i) put(x, int32_t(start + i));
}

void draw_horizontal_line(int32_t x, int32_t y, int32_t count) {
    const ClipWindow w = effective_window();
    if (y < w.top || y > w.bottom) return;
    int64_t start = x, n = count;
    if (!clip_run(&start, &n, w.left, w.right)) return;
    std::memset(back_buffer() + uint32_t(y) * kRow + uint32_t(start), uint8_t(g_line_colour),
                size_t(n + 1));
}

// Sizes are one less than the pixels covered, so 9 gives ten columns. Each side is clipped by
// itself, and sides outside the window simply vanish.
void draw_rectangle(int32_t x, int32_t y, int32_t width_minus_one, int32_t height_minus_one) {
    draw_horizontal_line(x, y, width_minus_one);
    draw_vertical_line(x, y, height_minus_one);
    draw_horizontal_line(x, y + height_minus_one, width_minus_one);
    draw_vertical_line(x + width_minus_one, y, height_minus_one);
}

// Cuts left and right with the points sorted by x, then top and bottom with them sorted by y. The
// end points may therefore come back exchanged; on false they are left as they were.
bool clip_line(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
    const ClipWindow w = effective_window();
    int64_t xp = *x0, yp = *y0, xq = *x1, yq = *y1;
    if (xp > xq) {
        std::swap(xp, xq);
        std::swap(yp, yq);
    }
    if (xp < w.left) {
        if (xq < w.left) return false;
        // Here xp < left <= xq, so the divisor is not zero. From (-10, 0) to (10, 20) with left 0,
        // y becomes 20 - 10 * 20 / 20 = 10.
        yp = yq - ((xq - w.left) * (yq - yp)) / (xq - xp);
        xp = w.left;
    }
    if (xq > w.right) {
        if (xp > w.right) return false;
        yq = yq - ((xq - w.right) * (yq - yp)) / (xq - xp);
        xq = w.right;
    }
    if (yp > yq) {
        std::swap(xp, xq);
        std::swap(yp, yq);
    }
    if (yp < w.top) {
        if (yq < w.top) return false;
        xp = xq - ((yq - w.top) * (xq - xp)) / (yq - yp);
        yp = w.top;
    }
    if (yq > w.bottom) {
        if (yp > w.bottom) return false;
        xq = xq - ((yq - w.bottom) * (xq - xp)) / (yq - yp);
        yq = w.bottom;
    }
    *x0 = int32_t(xp);
    *y0 = int32_t(yp);
    *x1 = int32_t(xq);
    *y1 = int32_t(yq);
    return true;
}

// Ordering the ends first gives the same pixels whichever way round a line is passed.
void draw_line_unclipped(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (x0 > x1 || (x0 == x1 && y0 > y1)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    int32_t x = x0, y = y0;
    put(x, y);
    if (x0 == x1 && y0 == y1) return;
    const int32_t dx = x1 - x0;
    const int32_t dy = y1 >= y0 ? y1 - y0 : y0 - y1;
    const int32_t step = y1 >= y0 ? 1 : -1;
    if (dx >= dy) {
        // The error term starts at half the long side and y moves when it falls below dy. From (0,
        // 0) to (4, 2) this sets (1, 0), (2, 1), (3, 1) and (4, 2).
        int32_t e = dx / 2;
        for (int32_t i = 0; i < dx; ++i) {
            ++x;
            if (e < dy) {
                e = e - dy + dx;
                y += step;
            } else {
                e -= dy;
            }
            put(x, y);
        }
    } else {
        // The same walk for steep lines, with y moving on each step and x now and then.
        int32_t e = dy / 2;
        for (int32_t i = 0; i < dy; ++i) {
            y += step;
            if (e < dx) {
                e = e - dx + dy;
                ++x;
            } else {
                e -= dx;
            }
            put(x, y);
        }
    }
}

void draw_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (clip_line(&x0, &y0, &x1, &y1)) draw_line_unclipped(x0, y0, x1, y1);
}

// The returned end lets calls be chained to append texts. The destination needs room for the
// terminator too.
char* copy_string(const char* source, char* destination) {
    while ((*destination = *source++) != 0) ++destination;
    return destination;
}

// from_row is compared with the high four bits, so it must be a multiple of 16. From 0x30 to 0x50,
// colour 0x35 becomes 0x55.
void recolour_rectangle(uint32_t offset, int32_t width, int32_t height, uint8_t from_row,
                        uint8_t to_row) {
    for_each_row(offset, width, height, [&](uint8_t* row, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if ((row[i] & 0xF0) == from_row) row[i] = uint8_t(to_row + (row[i] & 0x0F));
    });
}

void clear_area(uint32_t offset, int32_t width, int32_t height) {
    for_each_row(offset, width, height, [](uint8_t* row, size_t n) { std::memset(row, 0, n); });
}

void shift_rectangle_colours(uint32_t offset, int32_t width, int32_t height, uint8_t row,
                             int32_t step) {
    // The sum is cut to a byte, so steps may be negative: row 0x30 with step -16 gives 0x20.
    recolour_rectangle(offset, width, height, row, uint8_t(row + step));
}

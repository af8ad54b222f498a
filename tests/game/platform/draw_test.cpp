/*
 * Checks the drawing primitives by running them on a cleared back buffer and reading the pixels
 * back, mostly as the set of lit coordinates. The fixture allocates the buffer, resets the drawing
 * state and sets a line colour; tests then change g_clip_window, which the drawing calls obey with
 * its right and bottom edges included. Recolouring works on buffer offsets instead of coordinates,
 * and the last test covers copy_string, which needs no buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <utility>

#include "game/platform/draw.h"
#include "game/platform/heap.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"

namespace {

class Draw : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        reset_draw_state();
        // The low byte, 0x34, is what reaches the buffer. It must not be 0, because lit() takes a
        // zero byte for an undrawn pixel.
        g_line_colour = 0x1234;
    }
    std::set<std::pair<int, int>> lit() {
        std::set<std::pair<int, int>> s;
        for (uint32_t i = 0; i < kBackBufferBytes; ++i)
            if (back_buffer()[i]) s.insert({int(i % 640), int(i / 640)});
        return s;
    }
    void clear() { std::memset(back_buffer(), 0, kBackBufferBytes); }
};

TEST_F(Draw, LineWalksBresenhamFromTheLeftEnd) {
    // The right end is given first on purpose. At x = 5 the exact height is 1.5: a walk from the
    // left is still at y 1 there, whereas one from the right would be at 2, so the expected set
    // shows where the walk began.
    draw_line(10, 3, 0, 0);
    const std::set<std::pair<int, int>> want = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1},
                                                {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}};
    EXPECT_EQ(lit(), want);
    EXPECT_EQ(back_buffer()[0], 0x34) << "only the low byte is written";
    clear();
    draw_line(5, 5, 5, 5);
    EXPECT_EQ(lit(), (std::set<std::pair<int, int>>{{5, 5}}));
    clear();
    draw_line(-10, -10, -1, -50);
    draw_line(700, 0, 900, 479);
    EXPECT_TRUE(lit().empty());
}

TEST_F(Draw, ClipLineCutsEachEdgeTruncatingTowardZero) {
    g_clip_window = {10, 20, 100, 200};
    const struct {
        int32_t x0, y0, x1, y1;
        bool inside;
    } cases[] = {
        {-11, 31, 10, 25, true},   {0, 30, 40, 50, true},    {50, 30, 150, 31, true},
        {50, 0, 60, 100, true},    {50, 150, 53, 250, true}, {0, 0, 5, 300, false},
        {200, 30, 300, 40, false}, {50, 0, 60, 19, false},   {50, 201, 60, 900, false},
    };
    for (const auto& c : cases) {
        int32_t x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        ASSERT_EQ(clip_line(&x0, &y0, &x1, &y1), c.inside) << c.x0 << "," << c.y0;
        if (!c.inside) continue;
        // Clipping may hand the two ends back exchanged, so the bounds are checked on the smaller
        // and larger value and not on a particular end.
        EXPECT_GE(std::min(x0, x1), 10);
        EXPECT_LE(std::max(x0, x1), 100);
        EXPECT_GE(std::min(y0, y1), 20);
        EXPECT_LE(std::max(y0, y1), 200);
    }
    const struct {
        int32_t x0, y0, x1, y1;
        int32_t cx0, cy0, cx1, cy1;
    } cuts[] = {
        {0, 30, 40, 50, 10, 35, 40, 50},      // left: 50 - (30 * 20) / 40
        {-11, 47, 20, 31, 20, 31, 10, 36},    // left: 31 - (10 * -16) / 31, toward zero
        {50, 30, 150, 33, 50, 30, 100, 32},   // right: 33 - (50 * 3) / 100
        {50, 0, 60, 100, 52, 20, 60, 100},    // top: 60 - (80 * 10) / 100
        {50, 150, 53, 250, 50, 150, 52, 200}, // bottom: 53 - (50 * 3) / 100
    };
    // The second cut shows both the exchange and the rounding: -160 / 31 gives -5, so y is 31 + 5
    // = 36, where rounding down would give 37.
    for (const auto& c : cuts) {
        int32_t x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        ASSERT_TRUE(clip_line(&x0, &y0, &x1, &y1));
        EXPECT_EQ(x0, c.cx0) << c.x0 << "," << c.y0;
        EXPECT_EQ(y0, c.cy0) << c.x0 << "," << c.y0;
        EXPECT_EQ(x1, c.cx1) << c.x0 << "," << c.y0;
        EXPECT_EQ(y1, c.cy1) << c.x0 << "," << c.y0;
    }
}

TEST_F(Draw, RunsClipAtEveryEdgeAndCountsBelowMinusOneDrawNothing) {
    g_clip_window = {0, 0, 639, 479};
    // A run covers count + 1 pixels: this one spans x -5 to 4, of which 0 to 4 are visible. So a
    // count of 0 draws one pixel and -1 none, and INT32_MIN must not wrap round into a long run.
    draw_horizontal_line(-5, 0, 9);
    EXPECT_EQ(lit().size(), 5u);
    EXPECT_TRUE(lit().count({0, 0}) && lit().count({4, 0}));
    clear();
    const struct {
        int32_t x, y, count;
        size_t pixels;
    } horizontal[] = {{-20, 1, 9, 0}, {635, 1, 9, 5}, {0, -1, 9, 0},        {0, 480, 9, 0},
                      {3, 3, -1, 0},  {3, 3, -2, 0},  {3, 3, INT32_MIN, 0}, {3, 3, 0, 1}};
    for (const auto& h : horizontal) {
        clear();
        draw_horizontal_line(h.x, h.y, h.count);
        EXPECT_EQ(lit().size(), h.pixels) << h.x << "," << h.y << "," << h.count;
    }
    const struct {
        int32_t x, y, count;
        size_t pixels;
    } vertical[] = {{1, -5, 9, 5}, {1, 475, 9, 5},       {-1, 0, 9, 0}, {640, 0, 9, 0},
                    {1, 3, -2, 0}, {1, 3, INT32_MIN, 0}, {1, -20, 9, 0}};
    for (const auto& v : vertical) {
        clear();
        draw_vertical_line(v.x, v.y, v.count);
        EXPECT_EQ(lit().size(), v.pixels) << v.x << "," << v.y << "," << v.count;
    }
    clear();
    g_clip_window = {-100, -100, 2000, 2000}; // never outside the buffer
    draw_horizontal_line(-50, 479, 1000);
    draw_vertical_line(639, -50, 1000);
    // The row has 640 pixels and the column 480, but they share the corner at 639, 479, which the
    // set holds once.
    EXPECT_EQ(lit().size(), 640u + 479u);
}

TEST_F(Draw, RectangleOutlineAndPixelsInsideTheWindowOnly) {
    // Width and height follow the same rule as the runs: 3 and 2 give four columns and three rows,
    // with the inside left dark.
    draw_rectangle(10, 10, 3, 2);
    EXPECT_EQ(lit(), (std::set<std::pair<int, int>>{{10, 10},
                                                    {11, 10},
                                                    {12, 10},
                                                    {13, 10},
                                                    {10, 11},
                                                    {13, 11},
                                                    {10, 12},
                                                    {11, 12},
                                                    {12, 12},
                                                    {13, 12}}));
    clear();
    g_clip_window = {5, 5, 6, 6};
    plot_pixel(4, 5);
    plot_pixel(5, 5);
    plot_pixel(6, 7);
    EXPECT_EQ(lit(), (std::set<std::pair<int, int>>{{5, 5}}));
}

TEST_F(Draw, RecolouringTouchesOnlyTheNamedRow) {
    uint8_t* bb = back_buffer();
    const uint8_t pixels[] = {0x30, 0x3F, 0x2F, 0x40, 0x35};
    std::memcpy(bb + 640 + 2, pixels, 5);
    // Only the 16 colours from 0x30 to 0x3F change, each keeping its distance from the row's
    // start: 0x3F becomes 0x5F, while 0x2F and 0x40 on either side stay.
    recolour_rectangle(640 + 2, 5, 1, 0x30, 0x50);
    const uint8_t want[] = {0x50, 0x5F, 0x2F, 0x40, 0x55};
    EXPECT_EQ(std::memcmp(bb + 640 + 2, want, 5), 0);
    recolour_rectangle(640 + 2, 5, 1, 0x50, 0x37);
    EXPECT_EQ(bb[642], 0x37);
    EXPECT_EQ(bb[643], 0x46) << "0x37 + 15";
    // The result may leave the row it came from: the 0x40 at offset 645 becomes 0x3F.
    shift_rectangle_colours(640 + 2, 5, 1, 0x40, -1);
    EXPECT_EQ(bb[645], 0x3F);
    bb[kBackBufferBytes - 1] = 0x30;
    recolour_rectangle(kBackBufferBytes - 1, 50, 50, 0x30, 0x10); // stops at the buffer's end
    EXPECT_EQ(bb[kBackBufferBytes - 1], 0x10);
}

TEST_F(Draw, CopyStringReturnsTheCopiedTerminator) {
    char out[16] = "xxxxxxxx";
    char* end = copy_string("", out);
    EXPECT_EQ(end, out);
    EXPECT_EQ(out[0], 0);
    end = copy_string("PACS\\", out);
    // The returned pointer stands on the terminator, so the next copy overwrites it and the
    // strings join: 5 + 5 characters put the end at out + 10.
    end = copy_string("A.PAC", end);
    EXPECT_STREQ(out, "PACS\\A.PAC");
    EXPECT_EQ(end, out + 10);
}

} // namespace

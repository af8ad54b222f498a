/*
 * Checks the fixed-point trigonometry, square roots, compass directions and random generators. A
 * full turn is 0x4000, with 0 along positive y and 0x1000 along positive x, and a sine of 1 is
 * 0x40000000. compute_sin_cos takes its angle from a global and leaves its results in others, so
 * the angle is set before each call. The fixture fills the sine table first because the results
 * come from it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/platform/maths.h"
#include "tests/game/fixture.h"

namespace {

class Maths : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // Entry i is the sine of i/4096 of a quarter turn, times 2^30.
        for (uint32_t i = 0; i < kSineEntries; ++i)
            g_sine_table[i] = int32_t(std::llround(std::sin(i / 4096.0 * M_PI / 2) * 1073741824.0));
    }
};

TEST_F(Maths, SineAndCosineByQuadrant) {
    struct Case {
        int32_t angle, sine, cosine;
    } cases[] = {
        {0x1000, 0x40000000, 0},  {0x2000, 0, -0x40000000}, {0x4000, 0, 0x40000000},
        {0x3000, -0x40000000, 0}, {0, 0, 0x40000000},
    };
    for (const Case& c : cases) {
        g_trig_angle = c.angle;
        compute_sin_cos();
        EXPECT_EQ(g_trig_sin, c.sine) << c.angle;
        EXPECT_EQ(g_trig_cos, c.cosine) << c.angle;
    }
    // One step past the quarter turn the sine is read backwards from the table, 4096 - 1 = 4095,
    // and the cosine turns negative.
    g_trig_angle = 0x1001;
    compute_sin_cos();
    EXPECT_EQ(g_trig_sin, g_sine_table[4095]);
    EXPECT_EQ(g_trig_cos, -g_sine_table[1]);
    g_trig_angle = 0x5000;
    compute_sin_cos();
    EXPECT_EQ(g_trig_angle, 0x1000) << "masked in place";
}

// 3 has root 1 and remainder 2, so it gives 2; 5 has root 2 and remainder 1, so it stays at 2.
// Zero stays 0. The floor variant rounds in the same way.
TEST_F(Maths, SquareRootsRoundUpWhenTheRemainderReachesTheRoot) {
    struct Case {
        uint32_t n, root;
    } cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 2}, {5, 2}, {6, 3}, {12, 4}, {16, 4}, {0xFFFFFFFF, 65536}};
    for (const Case& c : cases) {
        EXPECT_EQ(compute_square_root32(c.n), c.root) << c.n;
        EXPECT_EQ(compute_square_root_floor(c.n), c.root) << c.n;
        EXPECT_EQ(compute_square_root64(c.n), c.root) << c.n;
    }
    EXPECT_EQ(compute_square_root64(uint64_t(1) << 62), 1u << 31);
    // The two arguments are the high and low halves of one 64-bit number, here 12.
    EXPECT_EQ(compute_square_root_halves(0, 12), 4u);
}

TEST_F(Maths, VectorAngles) {
    struct Case {
        int32_t dx, dy;
        uint32_t angle;
    } cases[] = {{1, 0, 0x1000},          {0, 1, 0},           {-1, 0, 0x3000}, {0, -1, 0x2000},
                 {1, 1, 0x800},           {100, -100, 0x1800}, {0, 0, 0x1000},  {-5, 5, 0x3800},
                 {100000, 100000, 0x800}, {-7, -7, 0x2800}};
    for (const Case& c : cases)
        EXPECT_EQ(compute_vector_angle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
    // Round trip against sine and cosine within a step of the table.
    for (int32_t a = 0; a < 0x4000; a += 0x123) {
        g_trig_angle = a;
        compute_sin_cos();
        // Sine is the x part and cosine the y part; the shift brings the vector's length from 2^30
        // down to 2^14.
        uint32_t back = compute_vector_angle(g_trig_sin >> 16, g_trig_cos >> 16);
        int32_t diff = int32_t((back - uint32_t(a)) & 0x3FFF);
        // Differences go round the circle: 0x3FFF counts as -1.
        if (diff > 0x2000) diff -= 0x4000;
        EXPECT_LE(std::abs(diff), 2) << a;
    }
}

TEST(Directions, SixteenAndEightSectors) {
    struct Case {
        int32_t dx, dy;
        int d16, d8;
    } cases[] = {{0, 0, -1, -1}, {0, 5, 0, 0},   {5, 0, 4, 2},  {0, -5, 8, 4},   {-5, 0, 12, 6},
                 {1, 4, 1, 0},   {1, 5, 0, 0},   {3, 2, 3, 1},  {2, 3, 2, 1},    {1, 2, 1, 0},
                 {2, 1, 3, 1},   {-1, -2, 9, 4}, {1, -1, 6, 3}, {-1, 100, 0, 0}, {-100, 1, 12, 6}};
    // The eight-way sector is half the sixteen-way one, rounded down: 3 gives 1 and 9 gives 4. A
    // zero vector has no direction and gives -1 in both.
    for (const Case& c : cases) {
        EXPECT_EQ(get_direction_16(c.dx, c.dy), c.d16) << c.dx << "," << c.dy;
        EXPECT_EQ(get_direction_8(c.dx, c.dy), c.d8) << c.dx << "," << c.dy;
    }
    for (int32_t x = -20; x <= 20; ++x)
        for (int32_t y = -20; y <= 20; ++y) EXPECT_LT(get_direction_16(x, y), 16);
}

TEST(Random, ShiftRegistersFollowTheirRule) {
    g_random_state = 0xFF;
    // Each step shifts right and feeds a new bit in at the top: 0x07 becomes 0x03, or 0x83 with
    // the 1 that enters.
    const uint8_t expected[] = {0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x83, 0xC1, 0xE0};
    for (uint8_t e : expected) EXPECT_EQ(get_random_byte(), e);
    g_random_state = 0xFF;
    int period = 0;
    // The state begins at the value the loop waits for, so it must step before testing.
    do {
        get_random_byte();
        ++period;
    } while (g_random_state != 0xFF);
    EXPECT_EQ(period, 217);
    g_system_random_state = 0;
    EXPECT_EQ(get_system_random_byte(), 0);
    reset_game_rand();
    int first = game_rand();
    reset_game_rand();
    EXPECT_EQ(game_rand(), first);
    for (int i = 0; i < 100; ++i) EXPECT_LT(game_rand(), 32768);
}

} // namespace

/*
 * Checks the teleport effect on three levels: the wave that shifts one column, the darkening of
 * single pixels, and the whole beam-out and beam-in runs. The fixture gives every test a reset
 * effect and layout, a computed sine table and a back buffer. The two full runs also need the heap
 * and sound from run_on_the_tick; the last test leaves them out on purpose to reach the path
 * without a copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/deck/render/view_layout.h"
#include "game/deck/shell/teleport_beam.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"
#include "game/platform/sound.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"

namespace {

// No deck is loaded, so the view the effect renders is whatever the test leaves in the back
// buffer.
class TeleportBeam : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        reset_teleport_beam();
        reset_view_layout();
        load_real_mode_module();
        // A quarter turn spans 4096 entries and 1.0 is 2^30, so entry 2048 holds sin 45°, about
        // 759250125.
        for (uint32_t i = 0; i < kSineEntries; ++i)
            g_sine_table[i] = int32_t(std::llround(std::sin(i / 4096.0 * M_PI / 2) * 1073741824.0));
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
    }
    void TearDown() override {
        stop_game_timer();
        reset_view_layout();
        GameTest::TearDown();
    }
    void run_on_the_tick() {
        ASSERT_NE(heap_init(), 0u);
        init_sound();
        input_block().busy = 0;
    }
    // Follows the current layout, so set_view_layout must run before buffers are sized with it.
    uint32_t view_bytes() const {
        return uint32_t(g_view_layout.pitch) * uint32_t(g_view_layout.view_height);
    }
};

TEST_F(TeleportBeam, WavesMoveColumnsByAtMostSixRowsInTheSmallLayout) {
    g_display_mode = 2;
    set_view_layout();
    ASSERT_EQ(g_view_layout.level_horizon, 100);
    ASSERT_EQ(g_view_layout.half_width, 160);
    const int32_t pitch = g_view_layout.pitch, height = g_view_layout.view_height;
    std::vector<uint8_t> captured(view_bytes()), view(view_bytes());
    // Each pixel holds its own row number, so a shifted pixel tells which row it came from.
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < pitch; ++c) captured[size_t(r * pitch + c)] = uint8_t(r);
    int32_t largest = 0;
    // The loop counters are the globals that shift_beam_column reads its step and column from.
    for (g_beam_step = 17; g_beam_step >= 1; --g_beam_step)
        for (g_beam_column = pitch - 1; g_beam_column >= 0; --g_beam_column) {
            shift_beam_column(captured.data(), view.data());
            const int32_t c = g_beam_column;
            // Row r shows captured row r - d, wrapping: every row agrees on one shift.
            const int32_t d = (height - view[size_t(c)]) % height;
            for (int32_t r = 0; r < height; ++r)
                ASSERT_EQ(view[size_t(r * pitch + c)], uint8_t((r - d + height) % height))
                    << "column " << c << " row " << r;
            // Shifts past half the height count as negative: with 200 rows, a d of 194 is a shift
            // of -6.
            const int32_t shift = d > height / 2 ? d - height : d;
            largest = std::max(largest, std::abs(shift));
        }
    EXPECT_EQ(largest, 6);
}

TEST_F(TeleportBeam, FadesDarkenEachPaletteRowDownToColourZero) {
    // The low four bits are the shade: 0x3F by 15 stops at 0x30, but a step larger than the shade
    // gives 0, not a colour of the row below.
    const struct {
        uint8_t before;
        int32_t step;
        uint8_t after;
    } cases[] = {{0x37, 1, 0x36}, {0x30, 1, 0x00}, {0x3F, 17, 0x00}, {0x3F, 15, 0x30},
                 {0x01, 1, 0x00}, {0xA5, 3, 0xA2}, {0xA5, 6, 0x00}};
    for (const auto& c : cases) {
        uint8_t pixel = c.before;
        darken_beam_pixels(&pixel, 1, c.step);
        EXPECT_EQ(pixel, c.after) << int(c.before) << " by " << c.step;
    }
}

TEST_F(TeleportBeam, BeamOutEndsBlackAndRestoresTheFullView) {
    run_on_the_tick();
    std::memset(back_buffer(), 0x4F, kBackBufferBytes);
    play_beam_out_effect();
    EXPECT_EQ(g_beam_fading_in, 0);
    // The small layout was used: its view (320 x 200) is black after 17 darkenings.
    for (uint32_t i = 0; i < 320 * 200; ++i) ASSERT_EQ(back_buffer()[i], 0) << i;
    EXPECT_EQ(g_display_mode, 0);
    EXPECT_EQ(g_view_layout.width, 640);
}

TEST_F(TeleportBeam, BeamInEndsOneShadeBelowTheRenderedView) {
    run_on_the_tick();
    std::memset(back_buffer(), 0x4A, kBackBufferBytes);
    std::memset(back_buffer() + 320 * 50, 0x40, 320); // a row that fades to black
    play_beam_in_effect();
    EXPECT_EQ(g_beam_fading_in, 1);
    int black = 0;
    for (uint32_t i = 0; i < 320 * 200; ++i) {
        const uint8_t p = back_buffer()[i];
        ASSERT_TRUE(p == 0x49 || p == 0) << i;
        black += p == 0;
    }
    // The wave wraps whole columns, so each of the 320 columns still holds exactly one pixel of
    // the dark row, wherever it was moved.
    EXPECT_EQ(black, 320);
    EXPECT_EQ(g_display_mode, 0);
}

TEST_F(TeleportBeam, WithoutRoomForTheCopyOnlyTheViewIsRendered) {
    // No heap: nothing to copy into, so no wave and no fade.
    std::memset(back_buffer(), 0x4A, kBackBufferBytes);
    // A mode other than the 0 that the full runs end with shows that this path leaves it alone.
    g_display_mode = 1;
    play_beam_out_effect();
    // The stride of 97 shares no factor with the width of 320, so the samples drift across the
    // columns.
    for (uint32_t i = 0; i < 320 * 200; i += 97) ASSERT_EQ(back_buffer()[i], 0x4A) << i;
    EXPECT_EQ(g_display_mode, 1);
}

} // namespace

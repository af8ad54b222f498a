/*
 * Checks how the back buffer reaches video memory in several display modes. start() builds the
 * state in order: a reset machine, the real-mode module, VESA detection, the graphics mode, then
 * the buffers and a test pattern. A test then picks a mode through g_display_mode, calls
 * present_frame or present_screen and compares video memory with the pattern. g_hud_dirty decides
 * whether present_frame copies the panel below the view as well.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/pc/video.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"

namespace {

class Present : public GameTest {
  protected:
    void SetUp() override { start(small_pc()); }

    // Does the reset itself, so a test can call it again to get another configuration.
    void start(const pc::PcConfig& config) {
        reset(config);
        load_real_mode_module();
        ASSERT_EQ(detect_vesa(), kCardVesa + 1);
        set_graphics_mode();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        // 262400 is 262144 + 256: rounding the start up to a multiple of 256 skips at most 255
        // bytes and leaves 262144 for the table.
        g_pixel_double_block = pc::runtime_alloc(262400);
        g_pixel_double_table = (g_pixel_double_block + 255) & ~255u;
        build_pixel_double_table();
        // 13 * 640 is 128 modulo 256, so without the row number every second row would be equal
        // and a copy off by two rows would go unnoticed.
        for (uint32_t i = 0; i < kBackBufferBytes; ++i)
            back_buffer()[i] = uint8_t(i * 13 + i / 640);
    }
    const uint8_t* vram() { return pc::video_memory(); }
};

TEST_F(Present, DetectionFindsTheModeAndTheModeSetsTheBankShift) {
    EXPECT_EQ(g_card_type, kCardVesa);
    EXPECT_EQ(input_block().bank_shift, 0);
    EXPECT_EQ(input_block().window_segment, 0xA000);
    pc::PcConfig config = small_pc();
    // A 64 KB bank is 16 steps of 4 KB, a shift of 4, so bank 3 lies at position 3 << 4 = 48.
    config.video.window_granularity_kb = 4;
    start(config);
    EXPECT_EQ(input_block().bank_shift, 4);
    input_block().current_bank = 3;
    g_set_bank_routine();
    EXPECT_EQ(pc::window_offset(), 3u * 65536) << "bank 3 at position 48";
    config = small_pc();
    config.video.mode_101_listed = false;
    // start() asserts that detection succeeds, so the failing case takes its steps by hand.
    reset(config);
    load_real_mode_module();
    EXPECT_EQ(detect_vesa(), 0);
}

TEST_F(Present, FullViewCopiesFourHundredRowsAndThePanelOnlyWhenDirty) {
    g_display_mode = g_effective_display_mode = 0;
    input_block().draw_page = 5; // the deck view writes page 0 whatever this says
    g_hud_dirty = 0;
    present_frame();
    EXPECT_EQ(std::memcmp(vram(), back_buffer(), 640 * 400), 0);
    // The pattern holds 400 modulo 256 = 144 here, so a 0 shows that nothing was copied.
    EXPECT_EQ(vram()[640 * 400], 0) << "panel untouched";
    g_hud_dirty = 1;
    present_frame();
    EXPECT_EQ(std::memcmp(vram(), back_buffer(), kBackBufferBytes), 0);
    EXPECT_EQ(g_hud_dirty, 0u);
}

TEST_F(Present, HalfResolutionIsDoubledBothWays) {
    g_display_mode = 2;
    g_effective_display_mode = 2;
    present_frame();
    const uint8_t* b = back_buffer();
    for (int y : {0, 1, 101, 199})
        for (int x : {0, 1, 159, 160, 319}) {
            // The small view is packed at 320 bytes a row. Source (159, 101) fills columns 318 and
            // 319 of rows 202 and 203.
            uint8_t p = b[y * 320 + x];
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    ASSERT_EQ(vram()[(2 * y + dy) * 640 + 2 * x + dx], p) << x << "," << y;
        }
}

TEST_F(Present, VgaModeCopiesTheSmallViewAndThePanelWhenDirty) {
    static int hook_calls = 0;
    // The hook's lambda captures nothing, so the counter is static and outlives a run of the test.
    hook_calls = 0;
    low_res_hud_hook = [] { ++hook_calls; };
    pc::bios_set_video_mode(0x13);
    g_display_mode = 3;
    g_hud_dirty = 0;
    present_frame();
    const uint8_t* window = pc::host(pc::kVideoWindow, 64000);
    // The view is 320 * 160 bytes; the other 12800 up to 64000 are the panel.
    EXPECT_EQ(std::memcmp(window, back_buffer(), 51200), 0);
    EXPECT_EQ(window[51200], 0);
    EXPECT_EQ(hook_calls, 0);
    g_hud_dirty = 1;
    present_frame();
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(std::memcmp(window, back_buffer(), 64000), 0);
}

TEST_F(Present, MoltenManTintsTheViewIntoRowD0) {
    g_spell_timers[0] = 10;
    g_display_mode = g_effective_display_mode = 0;
    present_frame();
    for (uint32_t i : {0u, 1000u, 640u * 400 - 1}) {
        // Pixel 1000 holds 0xC9 and comes out as 0xD9: the high half is replaced, the low half
        // kept.
        EXPECT_EQ(vram()[i] & 0xF0, 0xD0);
        EXPECT_EQ(vram()[i] & 0x0F, uint8_t(i * 13 + i / 640) & 0x0F);
    }
}

TEST_F(Present, WholeScreenGoesToTheHiddenPageAfterTheFlip) {
    InputTimerBlock& b = input_block();
    b.busy = 0;
    b.draw_page = 5;
    present_screen();
    // Page 5 starts at 5 * 65536. A 640 by 480 picture is 0x4B000 bytes, so one in page 0 ends
    // below it.
    EXPECT_EQ(std::memcmp(vram() + 0x50000, back_buffer(), kBackBufferBytes), 0);
    // A pending flip holds the copy until a tick has shown it.
    b.flip_request = 0xFFFF;
    bool ticked = false;
    b.countdown = 0;
    uint32_t ticks = b.tick_count;
    pc::set_backend(nullptr);
    // No timer runs here, so deliver one tick by hand through the machine's timer.
    int timer = pc::timer_register([](uint32_t) { timer_tick(); });
    // The timer must run before the call, which waits for a tick to clear the pending request.
    pc::timer_start(timer);
    present_screen();
    ticked = b.tick_count > ticks;
    EXPECT_TRUE(ticked);
    EXPECT_EQ(b.flip_request, 0);
    EXPECT_EQ(b.draw_page, 0) << "the flip showed page 5";
    EXPECT_EQ(pc::display_start_offset(), 0x50000u);
    pc::timer_release(timer);
}

TEST_F(Present, ClearViewClearsOnlyTheView) {
    g_display_mode = 2;
    set_view_layout();
    clear_view();
    // The pattern held 86 at this byte and 191 at the one checked next, so a clear that is too
    // short or too long shows.
    EXPECT_EQ(back_buffer()[320 * 200 - 1], 0);
    EXPECT_NE(back_buffer()[320 * 200 + 7], 0);
}

} // namespace

#include <gtest/gtest.h>

#include "game/pc/memory.h"
#include "game/pc/ports.h"
#include "game/pc/video.h"
#include "tests/game/fixture.h"

namespace {

class Video : public GameTest {};

TEST_F(Video, ModeListAndModeInfo) {
    pc::Linear buffer = 0x20000;
    ASSERT_EQ(pc::vesa_get_controller_info(buffer), 0x004F);
    uint16_t offset = pc::read_u16(buffer + 0x0E), segment = pc::read_u16(buffer + 0x10);
    pc::Linear list = pc::Linear(segment) * 16 + offset;
    bool found = false;
    for (int i = 0; pc::read_u16(list + 2 * i) != 0xFFFF; ++i)
        found |= pc::read_u16(list + 2 * i) == 0x101;
    EXPECT_TRUE(found);
    ASSERT_EQ(pc::vesa_get_mode_info(0x101, buffer), 0x004F);
    EXPECT_EQ(pc::read_u16(buffer + 0x08), 0xA000);
    EXPECT_EQ(pc::read_u16(buffer + 0x12), 640);
}

TEST_F(Video, BankedWindowReachesAllOfVideoMemory) {
    pc::PcConfig config = small_pc();
    config.video.window_granularity_kb = 4;
    reset(config);
    ASSERT_EQ(pc::vesa_set_mode(0x101), 0x004F);
    // With a 4 KB granularity, bank 3 is position 48.
    ASSERT_EQ(pc::vesa_set_window(0, 48), 0x004F);
    *pc::host(pc::kVideoWindow + 5) = 0x77;
    ASSERT_EQ(pc::vesa_set_window(0, 0), 0x004F);
    EXPECT_EQ(pc::video_memory()[3 * 65536 + 5], 0x77);
    EXPECT_EQ(*pc::host(pc::kVideoWindow + 5), 0);
    pc::vesa_set_window(0, 48);
    EXPECT_EQ(*pc::host(pc::kVideoWindow + 5), 0x77);
    // Page 5 starts at line 512.
    pc::vesa_set_display_start(0, 512);
    EXPECT_EQ(pc::display_start_offset(), 0x50000u);
}

TEST_F(Video, DacTakesSixBitComponentsAndStatusPortTogglesRetrace) {
    pc::port_out(0x3C8, 2);
    pc::port_out(0x3C9, 0xFF);
    pc::port_out(0x3C9, 1);
    pc::port_out(0x3C9, 2);
    pc::port_out(0x3C9, 3);
    EXPECT_EQ(pc::dac_palette()[6], 0x3F);
    EXPECT_EQ(pc::dac_palette()[9], 3);
    bool seen_on = false, seen_off = false;
    for (int i = 0; i < 8; ++i) (pc::port_in(0x3DA) & 8 ? seen_on : seen_off) = true;
    EXPECT_TRUE(seen_on && seen_off);
}

TEST_F(Video, WithoutTheModeInTheListTheModeCannotBeSet) {
    pc::PcConfig config = small_pc();
    config.video.mode_101_listed = false;
    reset(config);
    EXPECT_NE(pc::vesa_set_mode(0x101), 0x004F);
    EXPECT_EQ(pc::display_kind(), pc::DisplayKind::Text);
}

} // namespace

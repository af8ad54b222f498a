/*
 * Works the emulated display as a DOS program does, through VESA calls, the 64 KB video window and
 * the DAC ports, and checks the video memory or the finished picture. A mode is set before the
 * window is written. Tests that need another configuration change the one from small_pc and reset
 * the fixture with it. The later tests look at whole pictures, either handed to a backend that
 * counts them or drawn directly by pc::render_display.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/pc/machine.h"
#include "game/pc/memory.h"
#include "game/pc/ports.h"
#include "game/pc/video.h"
#include "tests/game/fixture.h"

namespace {

class Video : public GameTest {};

TEST_F(Video, ModeListAndModeInfo) {
    pc::Linear buffer = 0x20000;
    // 0x004F is the VESA answer for a supported call that succeeded.
    ASSERT_EQ(pc::vesa_get_controller_info(buffer), 0x004F);
    // The mode list is given as a real-mode far pointer, offset first, so its linear address is
    // segment * 16 + offset. The list ends with 0xFFFF.
    uint16_t offset = pc::read_u16(buffer + 0x0E), segment = pc::read_u16(buffer + 0x10);
    pc::Linear list = pc::Linear(segment) * 16 + offset;
    bool found = false;
    for (int i = 0; pc::read_u16(list + 2 * i) != 0xFFFF; ++i)
        found |= pc::read_u16(list + 2 * i) == 0x101;
    EXPECT_TRUE(found);
    ASSERT_EQ(pc::vesa_get_mode_info(0x101, buffer), 0x004F);
    // Offset 0x08 holds the segment of the first window and 0x12 the width in pixels.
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
    // 48 * 4096 = 196608 = 3 * 65536, so the byte must be in the fourth bank, and the same window
    // address shows 0 once the window is back at the start.
    EXPECT_EQ(pc::video_memory()[3 * 65536 + 5], 0x77);
    EXPECT_EQ(*pc::host(pc::kVideoWindow + 5), 0);
    pc::vesa_set_window(0, 48);
    EXPECT_EQ(*pc::host(pc::kVideoWindow + 5), 0x77);
    // Page 5 starts at line 512.
    pc::vesa_set_display_start(0, 512);
    // 512 lines of 640 bytes are 327680, or 0x50000.
    EXPECT_EQ(pc::display_start_offset(), 0x50000u);
}

TEST_F(Video, DacTakesSixBitComponentsAndStatusPortTogglesRetrace) {
    // Port 0x3C8 selects an entry and 0x3C9 takes red, green and blue in turn, moving to the next
    // entry after the third. Entry 2 fills bytes 6 to 8, so the fourth value lands in byte 9, the
    // red of entry 3. 0xFF keeps its low six bits, 0x3F.
    pc::port_out(0x3C8, 2);
    pc::port_out(0x3C9, 0xFF);
    pc::port_out(0x3C9, 1);
    pc::port_out(0x3C9, 2);
    pc::port_out(0x3C9, 3);
    EXPECT_EQ(pc::dac_palette()[6], 0x3F);
    EXPECT_EQ(pc::dac_palette()[9], 3);
    // Bit 3 is the vertical retrace. A program that waits for it to come or go would hang if it
    // stood still, so both states must appear within a few reads.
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

// A window that counts the pictures it is given, on a virtual clock.
class CountingWindow : public pc::Backend {
  public:
    uint64_t now_us() override { return now_; }
    // Waiting jumps straight to the deadline, so no real time passes; the maximum keeps the clock
    // from going back for a deadline already past.
    void wait_until(uint64_t deadline) override { now_ = std::max(now_, deadline); }
    void poll_events(std::vector<pc::InputEvent>&) override {}
    void show(const pc::Picture& picture) override {
        ++shown;
        last = picture;
    }
    bool wants_pictures() const override { return true; }
    int shown = 0;
    pc::Picture last;

  private:
    uint64_t now_ = 0;
};

void set_dac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc::port_out(0x3C8, index);
    for (uint8_t v : {r, g, b}) pc::port_out(0x3C9, v);
}

TEST_F(Video, AFrameIsShownOnlyWhenThePictureOrThePaletteChanged) {
    CountingWindow window;
    pc::set_backend(&window);
    ASSERT_EQ(pc::vesa_set_mode(0x101), 0x004F);
    // Twenty idles give many chances to show a frame, so a count that rises by only one means that
    // unchanged frames were held back.
    auto settle = [] {
        for (int i = 0; i < 20; ++i) pc::idle();
    };
    settle();
    EXPECT_EQ(window.shown, 1) << "a picture at rest is shown once";
    *pc::host(pc::kVideoWindow + 640 + 3) = 5;
    settle();
    EXPECT_EQ(window.shown, 2) << "a pixel of the shown page changed";
    *pc::host(pc::kVideoWindow + 0x8000) = 0; // the same value again
    pc::vesa_set_display_start(0, 0);
    settle();
    EXPECT_EQ(window.shown, 2) << "nothing changed";
    set_dac(5, 63, 0, 0);
    settle();
    ASSERT_EQ(window.shown, 3) << "the palette changed";
    // The pixel written above holds index 5, whose red of 63 widens to 0xFF.
    EXPECT_EQ(window.last.pixels[640 + 3], 0xFF0000u);
    pc::vesa_set_display_start(0, 512);
    settle();
    EXPECT_EQ(window.shown, 4) << "the other page is shown";
    EXPECT_EQ(window.last.pixels[640 + 3], 0u);
    pc::bios_set_video_mode(pc::kBiosMode13h);
    settle();
    EXPECT_EQ(window.shown, 5) << "another mode";
    EXPECT_EQ(window.last.width, 320);
    // The window is a local of this test, so the machine must let go of it before it is destroyed.
    pc::set_backend(nullptr);
}

TEST_F(Video, EveryColourOfTheDacReachesThePicture) {
    ASSERT_EQ(pc::vesa_set_mode(0x101), 0x004F);
    // Entries 64 apart share their red and green, and only the blue, i >> 2, tells them apart, so
    // each of the 256 colours is different.
    for (int i = 0; i < 256; ++i)
        set_dac(uint8_t(i), uint8_t(i & 63), uint8_t(63 - (i & 63)), uint8_t(i >> 2));
    uint8_t* window = pc::host(pc::kVideoWindow, pc::kVideoWindowSize);
    for (uint32_t i = 0; i < pc::kVideoWindowSize; ++i) window[i] = uint8_t(i);
    pc::Picture picture;
    pc::render_display(picture);
    // Widens six bits to eight by repeating the top two at the bottom: 63 gives 252 | 3 = 255 and
    // 32 gives 128 | 2 = 130.
    auto expand = [](uint32_t v) { return (v << 2) | (v >> 4); };
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t expected =
            expand(i & 63) << 16 | expand(63 - (i & 63)) << 8 | expand(i >> 2);
        EXPECT_EQ(picture.pixels[i], expected) << i;
        EXPECT_EQ(picture.pixels[i + 640 * 50], expected) << i;
    }
}

} // namespace

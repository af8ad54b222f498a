/*
 * Drives the mouse, pointer-drawing and joystick code against a simulated PC: tests change the
 * host side with pc:: calls, let the game sample it, and check the resulting clicks, coordinates
 * or video memory. Button changes pass through poll_mouse into a ring in the shared input block,
 * and get_click takes them out. Because that block is shared state, several tests write its fields
 * directly to set up a case.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/pc/joystick.h"
#include "game/pc/machine.h"
#include "game/pc/mouse.h"
#include "game/pc/video.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"

namespace {

class Pointer : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        load_real_mode_module();
        ASSERT_EQ(detect_vesa(), kCardVesa + 1);
        set_graphics_mode();
    }
    InputTimerBlock& b() { return input_block(); }
    // Polls right after the host change, because a button state that no poll samples leaves no
    // trace.
    void press(int button) {
        pc::mouse_host_button(button, true);
        poll_mouse();
    }
    void release(int button) {
        pc::mouse_host_button(button, false);
        poll_mouse();
    }
};

TEST_F(Pointer, OnlySampledStatesMakeClicksAndLeftWinsOverRight) {
    // Host motion counts double on the screen: (50, 20) from the origin puts the pointer at (100,
    // 40), the coordinates expected of the clicks below.
    pc::mouse_host_motion(50, 20);
    pc::mouse_host_button(0, true);
    pc::mouse_host_button(0, false);
    poll_mouse();
    ClickPoint c;
    EXPECT_FALSE(get_click(&c)) << "a press and release between polls is no click";
    press(1);
    ASSERT_TRUE(get_click(&c));
    EXPECT_EQ(c.x, 100);
    EXPECT_EQ(c.y, 40 | 0x8000) << "right click marked";
    press(0);
    ASSERT_TRUE(get_click(&c));
    EXPECT_EQ(c.y, 40) << "a left press while right is held has no mark";
    release(1);
    release(0);
    EXPECT_FALSE(get_click(&c)) << "releases make no clicks";
    pc::mouse_host_button(0, true);
    pc::mouse_host_button(2, true);
    poll_mouse();
    ASSERT_TRUE(get_click(&c));
    EXPECT_EQ(c.y, 40) << "both changed: only the left counts";
    EXPECT_FALSE(get_click(&c));
}

TEST_F(Pointer, RingsKeepEightAndServeInjectedClicksFirst) {
    for (int i = 0; i < 9; ++i) {
        // Moving by 1 before each press gives each click its own x: 2, 4, up to 16 for the eighth.
        // The ninth, at 18, finds the ring full.
        pc::mouse_host_motion(1, 0);
        press(0);
        release(0);
    }
    EXPECT_EQ(b().click_bytes, 32u);
    for (uint16_t i = 0; i < 3; ++i) inject_click(uint16_t(500 + i), 7);
    ClickPoint c;
    for (uint16_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(get_click(&c));
        EXPECT_EQ(c.x, 500 + i);
    }
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(get_click(&c));
        EXPECT_EQ(c.x, 2 * (i + 1)) << "oldest first";
    }
    EXPECT_FALSE(get_click(&c)) << "the ninth was dropped";
    for (int i = 0; i < 9; ++i) inject_click(uint16_t(i), 0);
    EXPECT_EQ(b().inject_bytes, 32u);
}

TEST_F(Pointer, PositionIsClampedEvenAndSurvivesHugeMotion) {
    // The rows build on one another, as the position carries over: the last one gives 628 - 2 * 3
    // = 622. Doubling -40000 gives -80000, which no 16-bit value holds, so the clamping needs
    // greater width.
    const struct {
        int32_t dx, dy;
        uint16_t x, y;
    } cases[] = {{-5, -5, 0, 0},      {157, 33, 314, 66},      {1000, 1000, 628, 460},
                 {-40000, 0, 0, 460}, {40000, -40000, 628, 0}, {-3, 1, 622, 2}};
    for (const auto& c : cases) {
        pc::mouse_host_motion(c.dx, c.dy);
        poll_mouse();
        EXPECT_EQ(b().pointer_x, c.x) << c.dx;
        EXPECT_EQ(b().pointer_y, c.y) << c.dy;
        EXPECT_EQ(b().pointer_x & 1, 0);
    }
}

TEST_F(Pointer, HeldButtonRepeatsInsideTheInclusiveRectangle) {
    // The bounds are left, right, top, bottom. The pointer starts on the far corner (120, 60),
    // which still counts as inside; at x = 122 the call injects nothing.
    const ButtonRect rect{100, 120, 50, 60};
    b().pointer_x = 120;
    b().pointer_y = 60;
    repeat_held_click(rect);
    EXPECT_EQ(b().inject_bytes, 0u) << "no button down";
    b().mouse_buttons = 0x0200;
    repeat_held_click(rect);
    b().pointer_x = 122;
    repeat_held_click(rect);
    ClickPoint c;
    ASSERT_TRUE(get_click(&c));
    EXPECT_EQ(c.x, 120);
    EXPECT_EQ(c.y, 60) << "no right-button mark";
    EXPECT_FALSE(get_click(&c));
}

TEST_F(Pointer, PointerStraddlingABankIsDrawnWholeAndPutBack) {
    // Filled through the window, bank by bank, as the card sees writes.
    uint8_t* window = pc::host(g_video_window, pc::kVideoWindowSize);
    for (uint16_t bank = 0; bank < 16; ++bank) {
        // g_set_bank_routine takes no argument and maps the bank found in current_bank, so the
        // field must be set first.
        b().current_bank = bank;
        g_set_bank_routine();
        // The pattern runs from 1 to 251 and is never 0, the value that is transparent in the
        // pointer image. Since 251 does not divide 65536, neighbouring banks differ.
        for (uint32_t i = 0; i < pc::kVideoWindowSize; ++i)
            window[i] = uint8_t((bank * 65536u + i) % 251 + 1);
    }
    const uint8_t* vram = pc::video_memory();
    std::vector<uint8_t> before(vram, vram + pc::kVideoMemorySize);
    b().draw_page = 0; // page 5 is shown
    b().current_bank = 0;
    // 65536 - 102 * 640 = 256, so the first row puts 6 of its 12 pixels in bank 5 and 6 in bank 6;
    // the later rows lie wholly in bank 6.
    b().pointer_x = 250; // row 102 crosses 65536 at x = 256
    b().pointer_y = 102;
    b().mouse_buttons = 0;
    draw_pointer_core();
    const uint8_t* image = pc::host(g_module_address + kModulePointerImage, kPointerBytes);
    const uint8_t* shown = pc::video_memory() + 5 * 65536;
    EXPECT_EQ(image[0], 0xD3);
    for (uint32_t row = 0; row < 20; ++row)
        for (uint32_t col = 0; col < 12; ++col) {
            const uint32_t at = (102 + row) * 640 + 250 + col;
            const uint8_t want =
                image[row * 12 + col] ? image[row * 12 + col] : before[5 * 65536 + at];
            ASSERT_EQ(shown[at], want) << row << "," << col;
        }
    EXPECT_EQ(b().current_bank, 6) << "the last bank used stays mapped";
    EXPECT_EQ(std::memcmp(pc::video_memory(), before.data(), 5 * 65536), 0)
        << "hidden page untouched";
    b().pointer_x = 300;
    b().current_bank = 2;
    // Unlike draw_pointer_core, which leaves its last bank mapped, this must return both
    // current_bank and the window to bank 2, or main code would go on writing to the wrong bank.
    redraw_pointer_if_moved();
    EXPECT_EQ(b().current_bank, 2) << "the tick puts back the bank main code had";
    EXPECT_EQ(pc::window_offset(), 2u * 65536);
    // Comparing all of video memory after this also proves that the redraw restored the first
    // position when it moved to the second.
    restore_under_pointer();
    EXPECT_EQ(std::memcmp(pc::video_memory(), before.data(), pc::kVideoMemorySize), 0);
}

TEST_F(Pointer, JoystickReleaseWaitsForEveryButtonUnlessTheStickIsOff) {
    static uint64_t release_at = 0;
    const int timer = pc::timer_register([](uint32_t) {
        if (pc::machine_ticks() >= release_at) pc::joystick_host_buttons(0);
    });
    pc::timer_start(timer);
    pc::joystick_set_present(true);
    for (int button = 0; button < 4; ++button) {
        SCOPED_TRACE(button);
        const uint64_t before = pc::machine_ticks();
        // Must move ahead before the button goes down, as the timer callback clears the buttons
        // once release_at has passed.
        release_at = before + 30;
        pc::joystick_host_buttons(uint8_t(1 << button));
        g_joystick_off = 1;
        wait_joystick_release();
        EXPECT_EQ(pc::machine_ticks(), before) << "declined: no wait";
        g_joystick_off = 0;
        wait_joystick_release();
        EXPECT_GE(pc::machine_ticks(), release_at) << "held until released";
        EXPECT_LT(pc::machine_ticks(), release_at + 3);
    }
    // No stick answers: nothing can be held.
    pc::joystick_host_buttons(1);
    pc::joystick_set_present(false);
    const uint64_t before = pc::machine_ticks();
    release_at = before + 30;
    wait_joystick_release();
    EXPECT_EQ(pc::machine_ticks(), before);
    pc::timer_release(timer);
}

} // namespace

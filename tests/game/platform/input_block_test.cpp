/*
 * Drives the keyboard and timer handlers through the block of state they share. Bytes queued on
 * the simulated keyboard reach the handler when the machine is pumped; it updates the key ring,
 * the last key and the control bits, which get_key and the tests read. timer_tick counts time and
 * carries out page flips in the same block. The module is loaded before the handlers are
 * installed, and they are taken out before the base fixture shuts down.
 */
#include <gtest/gtest.h>

#include "game/pc/keyboard.h"
#include "game/pc/machine.h"
#include "game/platform/input_block.h"
#include "game/platform/mouse_pointer.h"
#include "tests/game/fixture.h"

namespace {

class InputBlock : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        load_real_mode_module();
        ASSERT_TRUE(input_block_loaded());
        install_keyboard_handlers();
    }
    void TearDown() override {
        restore_keyboard_handlers();
        GameTest::TearDown();
    }
    // Pumping after each byte lets the handler take it before the next one is queued.
    void key(uint8_t byte) {
        pc::keyboard_queue_byte(byte);
        pc::pump();
    }
};

TEST_F(InputBlock, ModuleLoadsWithBusySetAndTheTransferAreaBehindIt) {
    InputTimerBlock& b = input_block();
    EXPECT_EQ(g_input_timer_block, g_module_address + kModuleInputBlock);
    EXPECT_EQ(b.draw_page, 0);
    EXPECT_EQ(b.current_bank, 5);
    EXPECT_EQ(g_transfer_address, g_module_address + kModuleParagraphs * 16);
    // A far pointer holds its offset first, so the word at +2 is the segment, which has to match
    // where the module was loaded.
    EXPECT_EQ(pc::read_u16(g_module_address + kModuleCdFarPointer + 2), g_module_segment);
    uint16_t seg = 0, off = 0;
    pc::dpmi_get_real_mode_vector(9, &seg, &off);
    EXPECT_EQ(seg, g_module_segment);
    EXPECT_EQ(b.key_pairs[0][0], 0x50);
    EXPECT_EQ(b.key_pairs[8][1], 0x2E);
}

TEST_F(InputBlock, NineKeysQueueEightAndTheNinthIsOnlyTheLastKey) {
    const uint8_t codes[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    for (uint8_t c : codes) key(c);
    EXPECT_EQ(input_block().last_key, 0x0A);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(get_key(), codes[i]);
    EXPECT_EQ(get_key(), 0);
    // The byte that found the ring full must be acknowledged too, or the interrupt controller
    // would hold back later keys.
    EXPECT_GE(pc::interrupt_controller_eoi_count(), 9u);
}

TEST_F(InputBlock, LeftShiftIsIgnoredAndPairsShareABit) {
    key(0x2A);
    EXPECT_EQ(input_block().last_key, 0);
    EXPECT_EQ(get_key(), 0);
    key(0xE0);
    key(0x48); // Up
    key(0x11); // W
    EXPECT_EQ(input_block().control_bits, kKeyBitForward);
    // A release is the key's code plus 0x80. The pair shares one bit without a count, so letting
    // go of W clears it.
    key(0x91); // W released, Up still held
    EXPECT_EQ(input_block().control_bits, 0);
    key(0x1E);
    key(0x2E);
    EXPECT_EQ(input_block().control_bits, kKeyBitLeft | kKeyBitStrafeRight);
    key(0xE0);
    EXPECT_EQ(input_block().control_bits, kKeyBitLeft | kKeyBitStrafeRight)
        << "a prefix changes nothing";
}

TEST_F(InputBlock, TickCountsWhileBusyButTouchesTheScreenOnlyWhenFree) {
    InputTimerBlock& b = input_block();
    b.countdown = 2;
    b.flip_request = 0xFFFF;
    // Time goes on while busy is set, but the flip request waits; the first tick after busy clears
    // serves it and moves draw_page from 0 to 5.
    b.busy = 0xFF;
    timer_tick();
    EXPECT_EQ(b.tick_count, 1u);
    EXPECT_EQ(b.countdown, 1);
    EXPECT_EQ(b.flip_request, 0xFFFF) << "no flip while busy";
    b.busy = 0;
    timer_tick();
    EXPECT_EQ(b.countdown, 0);
    EXPECT_EQ(b.flip_request, 0);
    EXPECT_EQ(b.draw_page, 5);
    timer_tick();
    EXPECT_EQ(b.countdown, 0) << "stays at 0";
    EXPECT_EQ(b.in_tick, 0);
}

TEST_F(InputBlock, FlushEmptiesRingsButKeepsTimeAndPointer) {
    InputTimerBlock& b = input_block();
    key(0x1E);
    inject_click(10, 20);
    b.tick_count = 77;
    b.countdown = 9;
    b.pointer_x = 100;
    flush_input();
    EXPECT_EQ(get_key(), 0);
    ClickPoint click;
    EXPECT_FALSE(get_click(&click));
    EXPECT_EQ(b.last_key, 0);
    EXPECT_EQ(b.control_bits, 0);
    EXPECT_EQ(b.tick_count, 77u);
    EXPECT_EQ(b.countdown, 9);
    EXPECT_EQ(b.pointer_x, 100);
}

TEST_F(InputBlock, RestoringPutsBothVectorsBack) {
    restore_keyboard_handlers();
    EXPECT_EQ(pc::dpmi_get_protected_mode_vector(9), nullptr);
    // Starting from 1 shows that the 0 checked below came from the call.
    uint16_t seg = 1, off = 1;
    pc::dpmi_get_real_mode_vector(9, &seg, &off);
    EXPECT_EQ(seg, 0);
    install_keyboard_handlers();
}

} // namespace

/*
 * Checks the DPMI allocators for conventional and extended memory against exact addresses and
 * sizes. Each test starts with pc::reset_memory, which gives it an empty arena of known size, so
 * the results do not depend on the order of the tests.
 */
#include <gtest/gtest.h>

#include "game/pc/memory.h"

namespace {

TEST(Memory, DosBlocksComeFromTheArenaAndReportTheLargestOnFailure) {
    pc::reset_memory({.free_conventional = 0x10000, .extended = 1 << 20});
    uint16_t segment = 0, selector = 0, largest = 0;
    // Sizes count 16-byte paragraphs: 0x10000 bytes are 0x1000 of them, so this asks for one too
    // many.
    ASSERT_FALSE(pc::dpmi_allocate_dos_memory(0x1001, &segment, &selector, &largest));
    EXPECT_EQ(largest, 0x1000);
    ASSERT_TRUE(pc::dpmi_allocate_dos_memory(0x100, &segment, &selector, &largest));
    EXPECT_EQ(segment, (0xA0000 - 0x10000) / 16);
    ASSERT_FALSE(pc::dpmi_allocate_dos_memory(0xFFFF, &segment, &selector, &largest));
    EXPECT_EQ(largest, 0xF00);
    EXPECT_TRUE(pc::dpmi_free_dos_memory(selector));
    EXPECT_FALSE(pc::dpmi_free_dos_memory(selector));
}

TEST(Memory, ExtendedBlocksAreDeterministicAndReusable) {
    pc::reset_memory({.free_conventional = 0x10000, .extended = 1 << 20});
    uint32_t info[12];
    pc::dpmi_get_free_memory_information(info);
    EXPECT_EQ(info[0], 1u << 20);
    pc::Linear a = 0, b = 0;
    uint32_t ha = 0, hb = 0;
    ASSERT_TRUE(pc::dpmi_allocate_memory_block(0x1000, &a, &ha));
    ASSERT_TRUE(pc::dpmi_allocate_memory_block(0x2000, &b, &hb));
    EXPECT_EQ(a, pc::kExtendedStart);
    EXPECT_EQ(b, pc::kExtendedStart + 0x1000);
    EXPECT_FALSE(pc::dpmi_allocate_memory_block(1 << 20, &a, &ha));
    // The failed request above was given ha as well and must have left the first block's handle in
    // it.
    EXPECT_TRUE(pc::dpmi_free_memory_block(ha));
    pc::dpmi_get_free_memory_information(info);
    // This is the largest free block, not the total: the freed 0x1000 bytes lie below the second
    // block and cannot join the space above it.
    EXPECT_EQ(info[0], (1u << 20) - 0x3000);
}

} // namespace

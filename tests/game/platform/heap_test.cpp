/*
 * Exercises the movable heap and the DOS memory calls on a simulated PC whose memory size is set
 * before heap_init runs. The heap hands out handles instead of addresses, and the tests look a
 * block's address up again after compaction because blocks move. A request takes the best-fitting
 * freed block; when room runs short the heap compacts, then purges blocks marked as cached and
 * clears the pack slots that hold them. A handle of 0 means failure.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/platform/heap.h"
#include "tests/game/fixture.h"

namespace {

class Heap : public GameTest {
  protected:
    void SetUp() override {
        pc::PcConfig config = small_pc();
        config.memory.extended = 1u << 20;
        reset(config);
        // Of the 1048576 bytes offered the heap gets 983040; 65536 stay outside it.
        ASSERT_EQ(heap_init(), (1u << 20) - 65536);
    }
    uint32_t size_of(HeapHandle h) { return heap_entry(h)->size; }
};

TEST_F(Heap, SizesAreRoundedToFourAndZeroTakesFour) {
    HeapHandle a = heap_alloc(1), b = heap_alloc(0), c = heap_alloc(8);
    EXPECT_EQ(size_of(a), 4u);
    EXPECT_EQ(size_of(b), 4u);
    EXPECT_EQ(size_of(c), 8u);
    EXPECT_EQ(heap_address(b), heap_address(a) + 4);
    // 4 + 4 + 8 = 16 bytes: even the empty request takes room, so its handle has an address of its
    // own.
    EXPECT_EQ(g_heap_top, g_heap_base + 16);
    EXPECT_EQ(g_heap_free, g_heap_size - 16);
}

TEST_F(Heap, BestFitPrefersTheExactBlockThenTheEarlierOfEqualLeftovers) {
    // The four-byte spacers stay allocated, so the three freed blocks do not touch and keep their
    // separate sizes of 400, 100 and 400.
    HeapHandle big = heap_alloc(400), spacer1 = heap_alloc(4), exact = heap_alloc(100),
               spacer2 = heap_alloc(4), same = heap_alloc(400);
    (void)spacer1;
    (void)spacer2;
    heap_free(big);
    heap_free(exact);
    heap_free(same);
    HeapHandle got = heap_alloc(100);
    EXPECT_EQ(got, exact) << "the exact block, not the larger earlier one";
    EXPECT_EQ(size_of(got), 100u);
    int used = 0;
    for (int i = 0; i < kHeapEntryCount; ++i) used += heap_entry_at(i)->address != 0;
    EXPECT_EQ(used, 5) << "no entry was split";
    // Both 400-byte blocks would leave 100 over, so only their order decides.
    HeapHandle split = heap_alloc(300);
    EXPECT_EQ(split, big) << "equal leftovers: the earlier entry";
    EXPECT_EQ(size_of(split), 300u);
}

TEST_F(Heap, CachedBlocksSurviveCompactionAndGoOnlyInAPurge) {
    HeapHandle hole = heap_alloc(64);
    HeapHandle cached = heap_alloc(64);
    HeapHandle live = heap_alloc(64);
    std::memset(heap_pointer(cached), 0xAB, 64);
    std::memset(heap_pointer(live), 0xCD, 64);
    *pack_slot(3) = cached;
    // The flag shares the size field, so from here on size_of would not give the plain 64 for this
    // block.
    heap_entry(cached)->size |= kHeapCached;
    heap_free(hole);
    HeapHandle again = heap_alloc(64);
    EXPECT_NE(again, cached) << "a cached block is not handed out";
    heap_free(again);
    heap_compact();
    // The gap at the base is closed: both blocks slide down with their contents, while their
    // handles stay the same.
    EXPECT_EQ(heap_address(cached), g_heap_base);
    EXPECT_EQ(heap_pointer(cached)[63], 0xAB);
    EXPECT_EQ(heap_address(live), g_heap_base + 64);
    EXPECT_EQ(heap_pointer(live)[0], 0xCD);
    EXPECT_EQ(*pack_slot(3), cached);
    EXPECT_EQ(g_heap_top, g_heap_base + 128);
    heap_purge_compact();
    EXPECT_EQ(*pack_slot(3), 0u);
    EXPECT_EQ(heap_address(live), g_heap_base);
    EXPECT_EQ(heap_pointer(live)[0], 0xCD);
    EXPECT_EQ(g_heap_free, g_heap_size - 64);
}

TEST_F(Heap, AFullTableFailsWithoutChangingTheTop) {
    for (int i = 0; i < kHeapEntryCount; ++i) ASSERT_NE(heap_alloc(16), 0u);
    uint32_t top = g_heap_top, free_bytes = g_heap_free;
    EXPECT_EQ(heap_alloc(16), 0u);
    EXPECT_EQ(g_heap_top, top);
    EXPECT_EQ(g_heap_free, free_bytes);
}

TEST_F(Heap, RoomIsMadeByCompactingThenByPurging) {
    uint32_t half = (g_heap_size / 2) & ~3u;
    HeapHandle a = heap_alloc(half - 64);
    HeapHandle b = heap_alloc(half - 64);
    ASSERT_TRUE(a && b);
    heap_free(a);
    *pack_slot(0) = b;
    heap_entry(b)->size |= kHeapCached;
    // With the first block freed, compaction can gather about half + 64 bytes, 192 short of this
    // request, so the cached block has to go as well.
    HeapHandle c = heap_alloc(half + 256);
    ASSERT_NE(c, 0u) << "only the purge frees enough";
    EXPECT_EQ(*pack_slot(0), 0u);
    EXPECT_EQ(heap_alloc(g_heap_size), 0u);
}

TEST_F(Heap, LoadFileReadsWholeFilesOnly) {
    write_file("PACS/A.BIN", {1, 2, 3, 4, 5});
    HeapHandle h = heap_load_file("PACS\\A.BIN");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(size_of(h), 8u);
    EXPECT_EQ(heap_pointer(h)[4], 5);
    EXPECT_EQ(heap_load_file("PACS\\NONE.BIN"), 0u);
}

TEST(HeapInit, LessThanSixtyFourKilobytesGivesNothing) {
    pc::PcConfig config;
    // 60 KB is less than the 64 KB kept out of the heap, so nothing is left to manage and the
    // memory handle stays 0.
    config.memory.extended = 60 * 1024;
    pc::reset_pc(config);
    reset_startup_state();
    EXPECT_EQ(heap_init(), 0u);
    EXPECT_EQ(g_heap_memory_handle, 0u);
}

TEST(DosMemory, LargestBlockIsReportedInBytes) {
    pc::PcConfig config;
    config.memory.free_conventional = 311552;
    config.memory.extended = 1 << 20;
    pc::reset_pc(config);
    reset_startup_state();
    EXPECT_EQ(query_free_dos_memory(), 311552u);
    pc::Linear a = allocate_dos_memory(1000);
    // DOS memory comes in paragraphs of 16 bytes: 1000 bytes take 63 of them, which is 1008.
    EXPECT_EQ(a % 16, 0u);
    EXPECT_EQ(query_free_dos_memory(), 311552u - 1008);
}

} // namespace

/*
 * Manages one DPMI memory block as a heap whose blocks can move. A handle is the address of a
 * table entry, which stays put while compaction slides the data and updates the entry's address.
 * Freeing only sets a flag; the space is reused by a fitting request or recovered by compaction.
 * Since heap_alloc may compact, raw pointers from heap_pointer must be fetched again after it.
 * g_heap_free counts just the space above g_heap_top, not freed blocks below it.
 */
#include "game/platform/heap.h"

#include <cstring>

#include "game/deck/shell/startup.h"
#include "game/platform/files.h"

pc::Linear g_heap_entries = 0;
uint32_t g_heap_base = 0;
uint32_t g_heap_size = 0;
uint32_t g_heap_top = 0;
uint32_t g_heap_free = 0;
uint32_t g_heap_memory_handle = 0;
pc::Linear g_pack_slots = 0;

namespace {
uint16_t g_module_selector = 0;

// Freed blocks that carry the full kHeapCached mask are kept out of reuse; heap_purge_compact is
// what gives them up.
bool is_free_not_cached(const HeapEntry& e) {
    return e.address != 0 && (e.size & kHeapCached) == kHeapFree;
}

// Slides every remaining block down to the base in address order.
void slide_blocks() {
    // Each pass takes the lowest block at or above running, so the table needs no sorting. With
    // base 1000, a block of 100 at 1000 and one of 50 at 1300, the second moves to 1100 and the
    // top becomes 1150.
    uint32_t running = g_heap_base;
    for (;;) {
        HeapEntry* lowest = nullptr;
        for (int i = 0; i < kHeapEntryCount; ++i) {
            HeapEntry* e = heap_entry_at(i);
            if (e->address == 0 || e->address < running) continue;
            if (lowest == nullptr || e->address < lowest->address) lowest = e;
            // Nothing can lie lower than running itself, so the search may stop.
            if (e->address == running) break;
        }
        if (lowest == nullptr) break;
        uint32_t size = lowest->size & kHeapSizeMask;
        if (lowest->address != running)
            std::memmove(pc::host(running, size), pc::host(lowest->address, size), size);
        lowest->address = running;
        running += size;
    }
    g_heap_top = running;
}

HeapHandle handle_of(const HeapEntry* e) {
    return pc::linear_of(e);
}

HeapEntry* first_empty_entry() {
    for (int i = 0; i < kHeapEntryCount; ++i)
        if (heap_entry_at(i)->address == 0) return heap_entry_at(i);
    return nullptr;
}

// The caller must have checked g_heap_free. A full table gives 0 even when there is room.
HeapHandle take_from_top(uint32_t request) {
    HeapEntry* e = first_empty_entry();
    if (e == nullptr) return 0;
    e->address = g_heap_top;
    e->size = request;
    g_heap_top += request;
    g_heap_free -= request;
    return handle_of(e);
}

} // namespace

void heap_reserve_records() {
    g_heap_entries = pc::reserve_program_data(sizeof(HeapEntry) * kHeapEntryCount);
    g_pack_slots = pc::reserve_program_data(4 * kPackSlotCount);
    g_heap_base = g_heap_size = g_heap_top = g_heap_free = 0;
    g_heap_memory_handle = 0;
    g_module_selector = 0;
}

HeapEntry* heap_entry_at(int index) {
    return pc::at<HeapEntry>(g_heap_entries + uint32_t(index) * sizeof(HeapEntry));
}

HeapEntry* heap_entry(HeapHandle handle) {
    return handle ? pc::at<HeapEntry>(handle) : nullptr;
}
// Unlike heap_entry, this and heap_pointer do not test for a null handle, so it must not be 0.
uint32_t heap_address(HeapHandle handle) {
    return heap_entry(handle)->address;
}
uint8_t* heap_pointer(HeapHandle handle) {
    HeapEntry* e = heap_entry(handle);
    return pc::host(e->address, e->size & kHeapSizeMask);
}
uint32_t* pack_slot(int index) {
    return pc::at<uint32_t>(g_pack_slots + uint32_t(index) * 4);
}

uint32_t heap_init() {
    if (g_heap_entries == 0) heap_reserve_records();
    uint32_t info[12];
    pc::dpmi_get_free_memory_information(info);
    // Rounded down to whole 4096-byte pages; the loop below gives up one page at a time until an
    // allocation succeeds.
    uint32_t size = info[0] & ~4095u;
    pc::Linear address = 0;
    uint32_t handle = 0;
    while (size != 0 && !pc::dpmi_allocate_memory_block(size, &address, &handle)) size -= 4096;
    if (size == 0) return 0;
    // The first block only finds out what size can be had. It is given back and 64 KB less is
    // taken: 1048576 becomes 983040.
    pc::dpmi_free_memory_block(handle);
    if (size <= 65536) return 0;
    size -= 65536;
    if (!pc::dpmi_allocate_memory_block(size, &address, &handle)) return 0;
    g_heap_memory_handle = handle;
    g_heap_base = g_heap_top = address;
    g_heap_size = g_heap_free = size;
    pc::dpmi_lock_linear_region(address, size);
    std::memset(heap_entry_at(0), 0, sizeof(HeapEntry) * kHeapEntryCount);
    return size;
}

HeapHandle heap_alloc(uint32_t size) {
    // A zero-size entry would stall the slide: every block takes at least 4 bytes.
    uint32_t request = size == 0 ? 4 : (size + 3) & ~3u;
    // Rounding a size near the 32-bit limit wraps to a small request, so this test must come
    // before request is used.
    if (size > kHeapSizeMask - 3) return 0;
    HeapEntry* best = nullptr;
    uint32_t best_leftover = 0;
    for (int i = 0; i < kHeapEntryCount; ++i) {
        HeapEntry* e = heap_entry_at(i);
        if (!is_free_not_cached(*e)) continue;
        uint32_t block = e->size & kHeapSizeMask;
        if (block < request) continue;
        uint32_t leftover = block - request;
        // The smallest leftover wins: for a request of 100, a free block of 120 is preferred to
        // one of 400.
        if (best == nullptr || leftover < best_leftover) {
            best = e;
            best_leftover = leftover;
            if (leftover == 0) break;
        }
    }
    if (best != nullptr) {
        if (best_leftover == 0) {
            // Storing the plain size also clears the free flag.
            best->size = request;
            return handle_of(best);
        }
        // The remainder needs an entry of its own. When none is empty, the code goes on to the
        // compaction, which also empties entries of freed blocks.
        HeapEntry* spare = first_empty_entry();
        if (spare != nullptr) {
            best->size = request;
            spare->address = best->address + request;
            spare->size = best_leftover | kHeapFree;
            return handle_of(best);
        }
    } else if (g_heap_free >= request) {
        return take_from_top(request);
    }
    // Compaction moves blocks, and purging gives up cached data, so the cheaper step is tried
    // first.
    heap_compact();
    if (g_heap_free >= request) return take_from_top(request);
    heap_purge_compact();
    if (g_heap_free >= request) return take_from_top(request);
    return 0;
}

// The contents and g_heap_free stay as they are until the block is reused or compacted. A null
// handle is ignored.
void heap_free(HeapHandle handle) {
    if (HeapEntry* e = heap_entry(handle)) e->size |= kHeapFree;
}

HeapHandle heap_load_file(const char* name) {
    uint32_t size = 0;
    int32_t file = open_read_sized(name, &size);
    if (file < 0) return 0;
    HeapHandle handle = heap_alloc(size);
    if (handle == 0) {
        close_file(uint16_t(file));
        return 0;
    }
    DosResult read = read_from_file(uint16_t(file), size, heap_pointer(handle));
    close_file(uint16_t(file));
    // A file that cannot be read whole is no file at all.
    if (read.failed || read.value != size) {
        heap_free(handle);
        return 0;
    }
    return handle;
}

void heap_compact() {
    for (int i = 0; i < kHeapEntryCount; ++i) {
        HeapEntry* e = heap_entry_at(i);
        if (!is_free_not_cached(*e)) continue;
        g_heap_free += e->size & kHeapSizeMask;
        // Address 0 marks the entry as empty, so the slide passes over it and its space closes up.
        e->address = 0;
        e->size = 0;
    }
    slide_blocks();
}

void heap_purge_compact() {
    for (int i = 0; i < kHeapEntryCount; ++i) {
        HeapEntry* e = heap_entry_at(i);
        if (e->address == 0 || !(e->size & kHeapFree)) continue;
        if (e->size & kHeapPurgeable) {
            HeapHandle handle = handle_of(e);
            // A slot still holding this handle would later point at whatever block takes over the
            // entry, so it is cleared first.
            for (int s = 0; s < kPackSlotCount; ++s)
                if (*pack_slot(s) == handle) *pack_slot(s) = 0;
        }
        g_heap_free += e->size & kHeapSizeMask;
        e->address = 0;
        e->size = 0;
    }
    slide_blocks();
}

void heap_release() {
    if (g_heap_memory_handle != 0) pc::dpmi_free_memory_block(g_heap_memory_handle);
    g_heap_memory_handle = 0;
}

uint32_t query_free_dos_memory() {
    uint16_t segment = 0, selector = 0, largest = 0;
    // Asks for the largest possible amount; a refusal reports the largest free block in 16-byte
    // paragraphs. If it is granted, the memory is returned at once.
    if (pc::dpmi_allocate_dos_memory(0xFFFF, &segment, &selector, &largest)) {
        pc::dpmi_free_dos_memory(selector);
        return 0xFFFF * 16;
    }
    return uint32_t(largest) * 16;
}

pc::Linear allocate_dos_memory(uint32_t bytes) {
    uint16_t segment = 0, selector = 0, largest = 0;
    // Rounds up to whole paragraphs: 100 bytes take 7.
    uint32_t paragraphs = (bytes + 15) / 16;
    if (paragraphs > 0xFFFF ||
        !pc::dpmi_allocate_dos_memory(uint16_t(paragraphs), &segment, &selector, &largest))
        exit_game();
    // A real-mode segment begins at sixteen times its number in linear memory.
    pc::Linear address = pc::Linear(segment) * 16;
    pc::dpmi_lock_linear_region(address, bytes);
    return address;
}

void set_real_mode_module_selector(uint16_t selector) {
    g_module_selector = selector;
}

void free_real_mode_module() {
    if (g_module_selector != 0) pc::dpmi_free_dos_memory(g_module_selector);
    // Zero means no module is held, so a second call frees nothing.
    g_module_selector = 0;
}

/*
 * Holds the PC's address space as one host mapping, in which a linear address is simply an offset,
 * and hands out parts of it: DOS blocks from the conventional arena, program data from a bump
 * allocator, and extended blocks by first fit, on which runtime_alloc() builds. The books are kept
 * in MemoryState outside the space, next to the interrupt vectors and real-mode routines. host()
 * and the allocating calls set up a default space when there is none, so a reset with a chosen
 * configuration belongs before them: a later one wipes what they did.
 */
#include "game/pc/memory.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <sys/mman.h>

#include "game/pc/interrupts.h"

namespace pc {
namespace {

struct DosBlock {
    uint16_t segment;
    uint16_t paragraphs;
};

struct ExtendedBlock {
    Linear address;
    uint32_t size;
};

struct MemoryState {
    MemoryConfig config;
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    Linear program_data_top = kProgramData + kProgramDataFixed;
    // DOS arena: blocks by selector (selectors are small numbers of our own).
    std::map<uint16_t, DosBlock> dos_blocks;
    uint16_t next_selector = 0x100;
    uint16_t arena_first = 0;      // first paragraph of the arena
    uint16_t arena_paragraphs = 0; // paragraphs in the arena
    // Extended memory: blocks by handle.
    std::map<uint32_t, ExtendedBlock> extended_blocks;
    uint32_t next_handle = 1;
    std::map<Linear, uint32_t> runtime_blocks; // address -> DPMI handle
    std::array<uint32_t, 256> real_mode_vectors{};
    std::array<InterruptHandler, 256> protected_mode_vectors{};
    std::map<uint32_t, InterruptHandler> real_mode_routines;
};

MemoryState& state() {
    static MemoryState s;
    return s;
}

[[noreturn]] void bad_access(Linear address, uint32_t size) {
    std::fprintf(stderr, "pc: access of %u bytes at %08X outside the address space\n", size,
                 address);
    std::abort();
}

// The largest run of free paragraphs and where it starts.
void largest_dos_gap(uint16_t* start, uint16_t* length) {
    auto& s = state();
    // The map is ordered by selector, not by place, so the blocks are sorted before the gaps
    // between them are measured.
    std::vector<DosBlock> blocks;
    for (auto& [sel, block] : s.dos_blocks) blocks.push_back(block);
    std::sort(blocks.begin(), blocks.end(),
              [](const DosBlock& a, const DosBlock& b) { return a.segment < b.segment; });
    uint32_t cursor = s.arena_first;
    uint32_t end = uint32_t(s.arena_first) + s.arena_paragraphs;
    uint32_t best_start = cursor, best_length = 0;
    // The lowest of equal gaps wins. With the arena at 0x3000 to 0xA000 and blocks of 0x1000 at
    // 0x3000 and 0x5000, the gap of 0x1000 at 0x4000 is found first and then beaten by the 0x4000
    // left at 0x6000.
    for (const DosBlock& block : blocks) {
        if (block.segment > cursor && block.segment - cursor > best_length) {
            best_start = cursor;
            best_length = block.segment - cursor;
        }
        cursor = std::max<uint32_t>(cursor, uint32_t(block.segment) + block.paragraphs);
    }
    if (end > cursor && end - cursor > best_length) {
        best_start = cursor;
        best_length = end - cursor;
    }
    *start = uint16_t(best_start);
    *length = uint16_t(std::min<uint32_t>(best_length, 0xFFFF));
}

// First fit over the extended region.
bool find_extended_gap(uint32_t size, Linear* address) {
    auto& s = state();
    std::vector<ExtendedBlock> blocks;
    for (auto& [h, block] : s.extended_blocks) blocks.push_back(block);
    std::sort(blocks.begin(), blocks.end(),
              [](const ExtendedBlock& a, const ExtendedBlock& b) { return a.address < b.address; });
    // 64 bits, so that adding a size near 4 GB cannot wrap and seem to fit.
    uint64_t cursor = kExtendedStart;
    uint64_t end = uint64_t(kExtendedStart) + s.config.extended;
    for (const ExtendedBlock& block : blocks) {
        // The gap before this block is big enough, so cursor is the answer: after a block ending
        // at 0x201000, 0x2000 bytes fit before one at 0x203000.
        if (block.address >= cursor + size) break;
        cursor = std::max<uint64_t>(cursor, uint64_t(block.address) + block.size);
    }
    if (cursor + size > end) return false;
    *address = Linear(cursor);
    return true;
}

uint32_t largest_extended_gap() {
    auto& s = state();
    std::vector<ExtendedBlock> blocks;
    for (auto& [h, block] : s.extended_blocks) blocks.push_back(block);
    std::sort(blocks.begin(), blocks.end(),
              [](const ExtendedBlock& a, const ExtendedBlock& b) { return a.address < b.address; });
    uint64_t cursor = kExtendedStart, best = 0;
    for (const ExtendedBlock& block : blocks) {
        if (block.address > cursor) best = std::max<uint64_t>(best, block.address - cursor);
        cursor = std::max<uint64_t>(cursor, uint64_t(block.address) + block.size);
    }
    uint64_t end = uint64_t(kExtendedStart) + s.config.extended;
    if (end > cursor) best = std::max(best, end - cursor);
    return uint32_t(best);
}

} // namespace

// The mapping is made once and later resets only empty it, so old host pointers still point into
// the space while allocations, vectors and routines are gone.
void reset_memory(const MemoryConfig& config) {
    auto& s = state();
    uint32_t size = kExtendedStart + std::min(config.extended, kMaxExtended);
    if (s.bytes == nullptr) {
        // One reservation for the life of the process, so host pointers into the space
        // (the game state's field references) never move.
        void* p = mmap(nullptr, kExtendedStart + kMaxExtended, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) {
            std::fprintf(stderr, "pc: cannot reserve the address space\n");
            std::abort();
        }
        s.bytes = static_cast<uint8_t*>(p);
    } else {
        // Low memory is cleared by hand; the extended pages are given back to the kernel, which
        // supplies zeroed ones at the next touch.
        std::memset(s.bytes, 0, kExtendedStart);
        madvise(s.bytes + kExtendedStart, kMaxExtended, MADV_DONTNEED);
    }
    s.size = size;
    s.config = config;
    // Stored as clamped, so the gap searches stay within s.size.
    s.config.extended = size - kExtendedStart;
    s.program_data_top = kProgramData + kProgramDataFixed;
    s.dos_blocks.clear();
    s.next_selector = 0x100;
    uint32_t free_paragraphs = config.free_conventional / 16;
    uint32_t arena_top = kConventionalEnd / 16;
    // The arena ends at 640 KB and its start moves with the size: 0x70000 free bytes are 0x7000
    // paragraphs, so it starts at 0xA000 - 0x7000 = 0x3000. The inner minimum keeps it from
    // starting below kDosArenaStart.
    uint32_t first =
        arena_top - std::min<uint32_t>(free_paragraphs, arena_top - kDosArenaStart / 16);
    s.arena_first = uint16_t(first);
    s.arena_paragraphs = uint16_t(arena_top - first);
    s.extended_blocks.clear();
    s.next_handle = 1;
    s.runtime_blocks.clear();
    s.real_mode_vectors.fill(0);
    s.protected_mode_vectors.fill(nullptr);
    s.real_mode_routines.clear();
    // BIOS data: the CRTC base port of a colour adapter (status port = base + 6).
    uint16_t crtc = 0x3D4;
    std::memcpy(s.bytes + kBiosDataArea + 0x63, &crtc, 2);
    // Last, so nothing it sets up is cleared again by the lines above.
    reset_interrupt_services();
}

const MemoryConfig& memory_config() {
    return state().config;
}

uint32_t memory_size() {
    return state().size;
}

bool is_inside(Linear address, uint32_t size) {
    auto& s = state();
    return s.bytes != nullptr && uint64_t(address) + size <= s.size;
}

uint8_t* host(Linear address, uint32_t size) {
    auto& s = state();
    if (s.bytes == nullptr) reset_memory();
    // Summed in 64 bits, so an address near the top of the range cannot wrap round and pass the
    // check.
    if (uint64_t(address) + size > s.size) bad_access(address, size);
    return s.bytes + address;
}

Linear linear_of(const void* pointer) {
    auto& s = state();
    auto p = static_cast<const uint8_t*>(pointer);
    // The end itself is accepted, so a one-past-the-end pointer converts too.
    if (p < s.bytes || p > s.bytes + s.size) bad_access(0xFFFFFFFF, 0);
    return Linear(p - s.bytes);
}

// Nothing is freed singly; a reset takes the top back, so the same calls in the same order give
// the same addresses. A top of 0x120001 is rounded up to 0x120010.
Linear reserve_program_data(uint32_t size) {
    auto& s = state();
    if (s.bytes == nullptr) reset_memory();
    Linear address = (s.program_data_top + 15) & ~15u;
    if (uint64_t(address) + size > kProgramData + kProgramDataSize) {
        std::fprintf(stderr, "pc: program data area exhausted\n");
        std::abort();
    }
    s.program_data_top = address + size;
    std::memset(s.bytes + address, 0, size);
    return address;
}

Linear runtime_alloc(uint32_t size) {
    Linear address = 0;
    uint32_t handle = 0;
    // Whole 4 KB pages: 5000 bytes take 8192.
    uint32_t rounded = (uint64_t(size) + 4095) & ~4095ull;
    // dpmi_allocate_memory_block() refuses size zero, so an empty request still gets a page with
    // an address of its own.
    if (rounded == 0) rounded = 4096;
    if (!dpmi_allocate_memory_block(rounded, &address, &handle)) return 0;
    state().runtime_blocks[address] = handle;
    return address;
}

// An address that runtime_alloc() did not give, 0 included, is ignored.
void runtime_free(Linear address) {
    auto& s = state();
    auto it = s.runtime_blocks.find(address);
    if (it == s.runtime_blocks.end()) return;
    dpmi_free_memory_block(it->second);
    s.runtime_blocks.erase(it);
}

bool dpmi_allocate_dos_memory(uint16_t paragraphs, uint16_t* segment, uint16_t* selector,
                              uint16_t* largest_paragraphs) {
    auto& s = state();
    if (s.bytes == nullptr) reset_memory();
    uint16_t start = 0, length = 0;
    // The block is cut from the start of the largest gap, not the first that fits, so a nonzero
    // request is refused only when no gap could hold it.
    largest_dos_gap(&start, &length);
    if (paragraphs == 0 || paragraphs > length) {
        if (largest_paragraphs) *largest_paragraphs = length;
        return false;
    }
    uint16_t sel = s.next_selector;
    s.next_selector += 8;
    s.dos_blocks[sel] = DosBlock{start, paragraphs};
    if (segment) *segment = start;
    if (selector) *selector = sel;
    return true;
}

bool dpmi_free_dos_memory(uint16_t selector) {
    return state().dos_blocks.erase(selector) == 1;
}

void dpmi_get_real_mode_vector(uint8_t vector, uint16_t* segment, uint16_t* offset) {
    uint32_t v = state().real_mode_vectors[vector];
    *segment = uint16_t(v >> 16);
    *offset = uint16_t(v);
}

void dpmi_set_real_mode_vector(uint8_t vector, uint16_t segment, uint16_t offset) {
    state().real_mode_vectors[vector] = (uint32_t(segment) << 16) | offset;
}

InterruptHandler dpmi_get_protected_mode_vector(uint8_t vector) {
    return state().protected_mode_vectors[vector];
}

void dpmi_set_protected_mode_vector(uint8_t vector, InterruptHandler handler) {
    state().protected_mode_vectors[vector] = handler;
}

// The key is the exact pair: 0x1000:0x0010 and 0x1001:0x0000 are the same linear address but
// different entries.
void register_real_mode_routine(uint16_t segment, uint16_t offset, InterruptHandler routine) {
    state().real_mode_routines[(uint32_t(segment) << 16) | offset] = routine;
}

InterruptHandler real_mode_routine_at(uint16_t segment, uint16_t offset) {
    auto& routines = state().real_mode_routines;
    auto it = routines.find((uint32_t(segment) << 16) | offset);
    return it == routines.end() ? nullptr : it->second;
}

bool dpmi_simulate_real_mode_interrupt(uint8_t interrupt, RealModeRegisters& regs) {
    return call_real_mode_interrupt_service(interrupt, regs);
}

void dpmi_get_free_memory_information(uint32_t info[12]) {
    if (state().bytes == nullptr) reset_memory();
    // DPMI marks fields the host does not supply with all ones.
    for (int i = 0; i < 12; ++i) info[i] = 0xFFFFFFFF;
    info[0] = largest_extended_gap();
}

// On failure the outputs are left alone. The memory is not cleared, so a reused block shows its
// former bytes.
bool dpmi_allocate_memory_block(uint32_t size, Linear* address, uint32_t* handle) {
    auto& s = state();
    if (s.bytes == nullptr) reset_memory();
    if (size == 0) return false;
    Linear found = 0;
    if (!find_extended_gap(size, &found)) return false;
    uint32_t h = s.next_handle++;
    s.extended_blocks[h] = ExtendedBlock{found, size};
    *address = found;
    *handle = h;
    return true;
}

// Blocks from runtime_alloc() belong to runtime_free(), which also drops their entry in
// runtime_blocks; freed here, they would leave a stale one.
bool dpmi_free_memory_block(uint32_t handle) {
    return state().extended_blocks.erase(handle) == 1;
}

bool dpmi_lock_linear_region(Linear address, uint32_t size) {
    return is_inside(address, size);
}

} // namespace pc

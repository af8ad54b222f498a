// The game's own heap over one DPMI block: handles, best fit, compaction and a purgeable
// cache of released graphics.
#pragma once

#include <cstdint>

#include "game/pc/memory.h"

#pragma pack(push, 1)
struct HeapEntry {
    uint32_t address; // linear address of the block; 0 = empty entry
    uint32_t size;    // bits 0-29 size, bit 31 free, bit 30 purgeable (cached)
};
#pragma pack(pop)
static_assert(sizeof(HeapEntry) == 8);

inline constexpr int kHeapEntryCount = 64;
inline constexpr uint32_t kHeapFree = 0x80000000u;
inline constexpr uint32_t kHeapPurgeable = 0x40000000u;
inline constexpr uint32_t kHeapCached = kHeapFree | kHeapPurgeable;
inline constexpr uint32_t kHeapSizeMask = 0x3FFFFFFFu;
inline constexpr int kPackSlotCount = 44;

// A handle is the linear address of its HeapEntry; 0 = none.
using HeapHandle = uint32_t;

extern pc::Linear g_heap_entries; // HeapEntry[64]
extern uint32_t g_heap_base;
extern uint32_t g_heap_size;
extern uint32_t g_heap_top;
extern uint32_t g_heap_free;
extern uint32_t g_heap_memory_handle;
extern pc::Linear g_pack_slots; // u32[44] of heap handles (owned by the graphics packs)

// Lays the heap's fixed records into the program data (once per machine reset).
void heap_reserve_records();

uint32_t heap_init();
HeapHandle heap_alloc(uint32_t size);
void heap_free(HeapHandle handle);
HeapHandle heap_load_file(const char* name);
void heap_compact();
void heap_purge_compact();
void heap_release();

HeapEntry* heap_entry(HeapHandle handle);
HeapEntry* heap_entry_at(int index);
// Current address of a handle's block, and a host pointer to it.
uint32_t heap_address(HeapHandle handle);
uint8_t* heap_pointer(HeapHandle handle);
uint32_t* pack_slot(int index);

uint32_t query_free_dos_memory();
pc::Linear allocate_dos_memory(uint32_t bytes);
void free_real_mode_module();
void set_real_mode_module_selector(uint16_t selector);

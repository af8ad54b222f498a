// The virtual PC's flat 32-bit linear address space and the DPMI host's services over it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

using Linear = uint32_t;

// The fixed address map: the same blocks land at the same addresses on every run.
inline constexpr Linear kBiosDataArea = 0x400;
inline constexpr Linear kDosArenaStart = 0x10000;   // first paragraph DOS hands out
inline constexpr Linear kConventionalEnd = 0xA0000; // 640 KB
inline constexpr Linear kVideoWindow = 0xA0000;     // 64 KB banked window
inline constexpr uint32_t kVideoWindowSize = 0x10000;
inline constexpr Linear kVideoBiosRom = 0xC0000; // the VESA BIOS's own tables
inline constexpr Linear kProgramData = 0x100000; // the program's fixed records
inline constexpr uint32_t kProgramDataSize = 0x100000;
inline constexpr uint32_t kProgramDataFixed = 0x20000; // the game-state block's place
inline constexpr Linear kExtendedStart = 0x200000;     // what the DPMI host hands out
inline constexpr uint32_t kMaxExtended = 192u << 20;

struct MemoryConfig {
    // Largest free conventional-memory block at start, in bytes (rounded down to paragraphs).
    uint32_t free_conventional = 0x70000;
    // Extended memory the DPMI host manages.
    uint32_t extended = 48u << 20;
};

// Clears the whole space and sets the arenas up anew.
void reset_memory(const MemoryConfig& config = {});
const MemoryConfig& memory_config();

// Total bytes of the space.
uint32_t memory_size();
// Host address of `size` bytes at `address`; aborts on an access outside the space.
uint8_t* host(Linear address, uint32_t size = 1);
// Linear address of a host pointer into the space.
Linear linear_of(const void* pointer);
bool is_inside(Linear address, uint32_t size);

template <typename T> T* at(Linear address) {
    return reinterpret_cast<T*>(host(address, sizeof(T)));
}

// Values at any address (the PC has no alignment rules; the host does).
inline uint16_t read_u16(Linear address) {
    uint16_t v;
    __builtin_memcpy(&v, host(address, 2), 2);
    return v;
}
inline uint32_t read_u32(Linear address) {
    uint32_t v;
    __builtin_memcpy(&v, host(address, 4), 4);
    return v;
}
inline void write_u16(Linear address, uint16_t v) {
    __builtin_memcpy(host(address, 2), &v, 2);
}
inline void write_u32(Linear address, uint32_t v) {
    __builtin_memcpy(host(address, 4), &v, 4);
}

// The program's fixed data (records that a save writes or that hold addresses): a bump
// allocator in the program-data area, 16-byte aligned, zero-filled.
Linear reserve_program_data(uint32_t size);

// The run-time allocator of the program (what malloc gives under the extender): blocks of
// extended memory taken from the DPMI host. Returns 0 when none can be had.
Linear runtime_alloc(uint32_t size);
void runtime_free(Linear address);

// ---- DPMI 0.9 services (each returns false where the host sets carry) ----

// 0100h: allocate DOS memory. On failure `largest_paragraphs` receives the largest block.
bool dpmi_allocate_dos_memory(uint16_t paragraphs, uint16_t* segment, uint16_t* selector,
                              uint16_t* largest_paragraphs);
// 0101h: free DOS memory by selector.
bool dpmi_free_dos_memory(uint16_t selector);

// Real-mode vectors are segment:offset pairs; protected-mode vectors are host routines.
using InterruptHandler = void (*)();
void dpmi_get_real_mode_vector(uint8_t vector, uint16_t* segment, uint16_t* offset); // 0200h
void dpmi_set_real_mode_vector(uint8_t vector, uint16_t segment, uint16_t offset);   // 0201h
InterruptHandler dpmi_get_protected_mode_vector(uint8_t vector);                     // 0204h
void dpmi_set_protected_mode_vector(uint8_t vector, InterruptHandler handler);       // 0205h

// Real-mode routines of the program (code in its real-mode module) are host routines
// registered at the segment:offset where the module places them.
void register_real_mode_routine(uint16_t segment, uint16_t offset, InterruptHandler routine);
InterruptHandler real_mode_routine_at(uint16_t segment, uint16_t offset);

#pragma pack(push, 1)
// The register block of DPMI 0300h.
struct RealModeRegisters {
    uint32_t edi, esi, ebp, reserved, ebx, edx, ecx, eax;
    uint16_t flags, es, ds, fs, gs, ip, cs, sp, ss;
};
#pragma pack(pop)
static_assert(sizeof(RealModeRegisters) == 0x32);
inline constexpr uint16_t kCarryFlag = 0x0001;

// 0300h: simulate a real-mode interrupt (int 10h reaches the video BIOS, 15h the joystick
// service, 33h the mouse driver, 2Fh the CD-ROM extension when present).
bool dpmi_simulate_real_mode_interrupt(uint8_t interrupt, RealModeRegisters& regs);

// 0500h: free memory information; the first dword is the largest free block in bytes.
void dpmi_get_free_memory_information(uint32_t info[12]);
// 0501h / 0502h: extended memory blocks.
bool dpmi_allocate_memory_block(uint32_t size, Linear* address, uint32_t* handle);
bool dpmi_free_memory_block(uint32_t handle);
// 0600h: lock a region (there is no paging here; it only checks the range).
bool dpmi_lock_linear_region(Linear address, uint32_t size);

} // namespace pc

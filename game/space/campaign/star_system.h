// A star system of the galaxy table: 44 bytes, the record of PACS\STARS.DAT.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct StarSystem {
    int32_t x, y, z;
    uint8_t star_class;   // a multiple of 16: colour ramp and icon
    uint8_t strength;     // 0..15
    uint16_t base_number; // 0xFFFF = none
    uint32_t ships;       // list form, generated form, 0xC1 or -2 (ravaged)
    uint8_t links[4];     // 0xFF = empty slot
    uint8_t owner;        // 0 Imperial, 1 Varg, 2 Pirate, 3 Free
    uint8_t course_next;
    uint8_t reserved;
    uint8_t course_flags;
    char name[16]; // blank-padded, then a 0 byte
};
#pragma pack(pop)
static_assert(sizeof(StarSystem) == 44);
static_assert(offsetof(StarSystem, ships) == 16);
static_assert(offsetof(StarSystem, links) == 20);
static_assert(offsetof(StarSystem, owner) == 24);
static_assert(offsetof(StarSystem, name) == 28);

inline constexpr int kMaxStarSystems = 255;
inline constexpr uint32_t kStarRecordBytes = sizeof(StarSystem);
inline constexpr uint32_t kShipsRavaged = 0xFFFFFFFEu;
inline constexpr uint32_t kShipsEmptyGenerated = 0xFFFFFFFFu;
inline constexpr uint32_t kShipsDarkBeings = 0xC1;
inline constexpr uint8_t kNoLink = 0xFF;

// The generated form names the first ship in 8 bits: records 0..254, 0xFF meaning none.
inline constexpr int32_t kUnnamedHead = 0xFF;

inline bool is_generated_form(uint32_t ships) {
    return (ships & 8) != 0;
}
// The first record of a generated-form list, or -1 for none.
inline int32_t generated_first_index(uint32_t ships) {
    const int32_t index = int32_t((ships >> 8) & 0xFF);
    return index == kUnnamedHead ? -1 : index;
}
// The generated form of a list whose first ship is `first` (-1 for an empty list).
inline uint32_t generated_ships(int32_t first) {
    return first < 0 ? kShipsEmptyGenerated : (uint32_t(first) << 8) | 0xFF;
}

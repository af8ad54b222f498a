// A ship (and in combat every shot): 196 bytes in one pool of 512, chained by index.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Exactly four bytes, packed, because the campaign check steps through slots as raw bytes. The
// first byte holds three values: 0x98 is level 8, damage 1 and hacked.
struct DeviceSlot {
    uint8_t level_damage_hacked; // bits 0-3 level, 4-6 damage, 7 hacked
    uint8_t wear;
    uint8_t charge;
    uint8_t countdown;
};

// The fields of DeviceSlot::level_damage_hacked.
inline constexpr uint8_t kLevelBits = 0x0F;
inline constexpr uint8_t kDamageBits = 0x70;
inline constexpr uint8_t kHackedBit = 0x80;

// Records refer to each other in two ways: next and own_index are pool indices, with -1 ending a
// chain, while target, source and the victims are references that must be moved when a saved game
// loads. In a free record map_x links to the next free one.
struct ShipRecord {
    int32_t map_x, map_y, dest_x, dest_y;
    int32_t space_x, space_y, space_z;
    int32_t aim_x, aim_y, aim_z;
    int32_t speed;
    uint8_t weapons_slider, shields_slider, devices_slider, throttle;
    uint32_t target;
    uint32_t source;
    int32_t weapon;
    int32_t behaviour;
    int32_t type;
    int32_t disguise_type;
    DeviceSlot devices[18];
    uint32_t shields;
    uint32_t max_shields;
    uint32_t hack_victim;
    uint32_t jam_victim;
    uint8_t hacked_device;
    uint8_t jammed_device;
    uint8_t weapon_charge;
    uint8_t charge_cursor;
    uint32_t weapons_remainder;
    uint32_t devices_remainder;
    uint32_t shields_remainder;
    uint32_t flare_energy;
    uint32_t flare_fraction;
    uint16_t age;
    uint8_t random_byte;
    uint8_t heading;
    int32_t next;
    int32_t own_index;
};
#pragma pack(pop)
static_assert(sizeof(DeviceSlot) == 4);
// The asserts pin the size and offsets, so a field added or resized stops the build.
static_assert(sizeof(ShipRecord) == 196);
static_assert(offsetof(ShipRecord, type) == 64);
static_assert(offsetof(ShipRecord, devices) == 72);
static_assert(offsetof(ShipRecord, shields) == 144);
static_assert(offsetof(ShipRecord, age) == 184);
static_assert(offsetof(ShipRecord, next) == 188);

inline constexpr int kShipPoolSize = 512;
inline constexpr int kShipTypePlayer = 13;

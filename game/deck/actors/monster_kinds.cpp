/*
 * Holds the per-kind numbers of monsters, shots and blasts, and lays out their kind and animation
 * records in the machine's memory. block_image builds the whole block for a given base address;
 * kind_block places it on first use and later checks it against a fresh image before handing it
 * out. A lookup goes from the kind number through a table of addresses to a kind record, and from
 * there to seven animation addresses, one per state. take_kind copies the kind's values into a
 * deck record, and current_animation then picks the animation by the record's state. Once the
 * block moves, take_kind has to run again on records filled earlier.
 */
#include "game/deck/actors/monster_kinds.h"

#include <cstring>
#include <vector>

const int32_t g_monster_hit_points[kMonsterKindCount] = {151, 300, 30, 76, 20, 28, 70, 76, 50, 50,
                                                         50,  63,  76, 30, 50, 50, 50, 22, 76, 14};
// A 0 keeps think from striking at all.
const int32_t g_monster_melee_damage[kMonsterKindCount] = {21, 31, 5,  15, 0, 7, 13, 0,  0,  0,
                                                           0,  11, 13, 0,  0, 0, 0,  13, 11, 0};
// 0xFF means no shot, a set top bit means an instant shot with its damage in the low seven bits,
// and other values index the projectile tables. Kind 0 fires projectile 7, with damage 30 and
// speed 160; the damage of kind 4's instant shot is rolled from 14 points.
const uint8_t g_monster_ranged_attacks[kMonsterKindCount] = {7,         6,
                                                             8,         kNoRangedAttack,
                                                             0x80 + 14, kNoRangedAttack,
                                                             4,         5,
                                                             9,         11,
                                                             0x80 + 13, 0x80 + 13,
                                                             13,        0x80 + 11,
                                                             9,         10,
                                                             0x80 + 15, kNoRangedAttack,
                                                             12,        0x80 + 10};
const uint8_t g_monster_fire_sounds[kMonsterKindCount] = {25, 26, 27, 28, 25, 26, 27, 28, 26, 27,
                                                          28, 25, 29, 25, 26, 27, 28, 6,  29, 25};
const uint8_t g_monster_melee_sounds[kMonsterKindCount] = {25, 26, 27, 28, 25, 26, 27, 28, 26, 27,
                                                           28, 32, 32, 25, 26, 27, 28, 6,  6,  25};
// spawn_projectile copies the damage into the shot's hit_points, and the hit tests read it from
// there.
const int32_t g_projectile_damage[kProjectileKinds] = {40, 10, 20, 76, 11, 30, 50,
                                                       30, 25, 15, 17, 19, 13, 17};
// These speeds halve down to 25 or less without a remainder, so projectile_tick can shift the
// exact value back: 184 becomes 23 after three halvings, and 23 << 3 is 184.
const int32_t g_projectile_speed[kProjectileKinds] = {80,  160, 160, 160, 160, 120, 104,
                                                      160, 160, 184, 80,  80,  40,  40};
// The values start at 14 because the blast kinds follow the 14 projectile kinds; less 14, they
// index g_blast_sounds and blast_kind.
const uint8_t g_projectile_blasts[kProjectileKinds] = {19, 19, 17, 14, 18, 16, 19,
                                                       17, 14, 14, 15, 15, 15, 15};
const uint8_t g_blast_sounds[kBlastKinds] = {11, 11, 11, 10, 10, 11};

namespace {

// The states of a monster kind: first frames and lengths of pain, dying, dead, ranged and
// melee beside the common walk and stand; 0 length = the stand record is used.
struct MonsterFrames {
    uint32_t stand, pain, pain_next, dying, dead;
    uint32_t ranged, ranged_length, ranged_next;
    uint32_t melee, melee_length, melee_next;
};

// An animation with eight directions takes 8 times its length in sprite frames, so the states
// follow from one another. In the default case the walk fills 0 to 63, ranged starts at 64, melee
// at 64 + 2 * 8 = 80, dying at 80 + 3 * 8 = 104, stand at 112 and pain at 120.
MonsterFrames frames_of(int kind) {
    switch (kind) {
    case 1:
        return {136, 144, 0, 128, 135, 64, 4, 0, 96, 4, 1};
    case 2:
        return {120, 128, 1, 112, 119, 64, 2, 0, 80, 4, 1};
    case 3:
        // The 6 leads from the shot into the melee animation; the other kinds with ranged frames
        // go back to walking.
        return {136, 144, 1, 128, 135, 64, 4, 6, 96, 4, 1};
    case 5:
        return {96, 104, 1, 88, 95, 0, 0, 0, 64, 3, 1};
    case 6:
        return {96, 104, 1, 88, 95, 96, 1, 0, 64, 3, 1};
    case 7:
        return {104, 112, 1, 96, 103, 80, 2, 0, 64, 2, 1};
    case 17:
        return {120, 128, 1, 112, 119, 0, 0, 0, 64, 6, 1};
    case 4:
    case 8:
    case 9:
    case 10:
    case 13:
    case 14:
    case 15:
    case 16:
    case 19:
        return {88, 96, 1, 80, 87, 64, 2, 0, 0, 0, 0};
    default:
        return {112, 120, 1, 104, 111, 64, 2, 0, 80, 3, 1}; // 0, 11, 12, 18
    }
}

const uint32_t kMonsterScale[kMonsterKindCount] = {20480, 20480, 6144,  13312, 9752,  9752,  14628,
                                                   14628, 13312, 13312, 13312, 13312, 13312, 13312,
                                                   13312, 13312, 13312, 13312, 13312, 13312};
const uint32_t kMonsterAnchor[kMonsterKindCount] = {136, 136, 250, 120, 110, 110, 110,
                                                    105, 102, 102, 102, 102, 102, 102,
                                                    102, 102, 102, 102, 102, 102};

struct ItemLook {
    uint32_t sprite, length, directions, flags, end_action, scale, anchor;
};

ItemLook item_look(int n) {
    const int kind = kItemKindFirst + n;
    // The ranges are tested in ascending order, so each test needs only its upper bound. The last
    // eight keys reuse sprites: n = 24 gives sprite 8 and n = 31 gives 15.
    if (kind <= kKeyKindLast)
        return {uint32_t(n < 24 ? n : n - 16), 16, 1, kAnimFloating, 0, 11264, 80};
    if (kind <= kStasisKindLast) {
        const uint32_t scale[6] = {8192, 12288, 14336, 12288, 10240, 10240};
        const uint32_t anchor[6] = {115, 100, 70, 120, 135, 135};
        const int p = kind - kStasisKindFirst;
        const uint32_t length = p == 0 ? 16 : p == 2 ? 1 : 8;
        return {uint32_t(24 + p), length, 1, kAnimFloating, 0, scale[p], anchor[p]};
    }
    if (kind <= kNovaKindLast)
        return {uint32_t(30 + kind - kNovaKindFirst), 1, 1, kAnimFloating, 0, 16384, 60};
    if (kind <= kEnergyKindLast) {
        const uint32_t sprite[15] = {34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 47, 46, 47, 48};
        return {sprite[kind - kEnergyKindFirst], 1, 1, kAnimFloating, 0, 16384, 55};
    }
    if (kind <= kProjectileKindLast) {
        const int p = kind - kProjectileKindFirst;
        const uint32_t length[14] = {1, 1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1};
        const uint32_t directions[14] = {1, 1, 1, 1, 1, 8, 8, 1, 1, 8, 8, 8, 8, 8};
        return {uint32_t(49 + p), length[p], directions[p], kAnimProjectile, 0, 8192, 24};
    }
    const uint32_t anchor[6] = {40, 30, 45, 20, 20, 34};
    const int b = kind - kBlastKindFirst;
    // End action 2 frees the record after the 8 frames, and kAnimKeepHeight stops record_turn from
    // dropping the blast to the floor.
    return {uint32_t(63 + b), 8, 1, kAnimFloating | kAnimKeepHeight, 2, 16384, anchor[b]};
}

// Offsets in the block: the two kind tables, the kind records, the animation tables, the
// animation records.
constexpr uint32_t kAllKinds = kMonsterKindCount + kItemKindCount;
constexpr uint32_t kKindRecords = 4 * kAllKinds;
// A table takes 28 bytes: seven addresses of 4 bytes.
constexpr uint32_t kAnimationTables = kKindRecords + sizeof(MonsterKind) * kAllKinds;
constexpr uint32_t kAnimationRecords = kAnimationTables + 28 * kAllKinds;
// This is an upper bound, as monsters without ranged or melee frames share their stand record. The
// unused tail stays zero in image and block alike, so both can be compared in full.
constexpr uint32_t kMaxAnimationRecords = 7 * kMonsterKindCount + kItemKindCount;
constexpr uint32_t kBlockBytes = kAnimationRecords + sizeof(SpriteAnimation) * kMaxAnimationRecords;

// The stored addresses are base plus offset, so an image fits only the base it was built for.
std::vector<uint8_t> block_image(pc::Linear base) {
    std::vector<uint8_t> b(kBlockBytes, 0);
    uint32_t records = 0;
    auto put = [&](uint32_t offset, const void* p, size_t n) { std::memcpy(&b[offset], p, n); };
    auto add_animation = [&](const SpriteAnimation& a) {
        const uint32_t offset = kAnimationRecords + sizeof(SpriteAnimation) * records++;
        put(offset, &a, sizeof a);
        return base + offset;
    };
    for (uint32_t k = 0; k < kAllKinds; ++k) {
        const uint32_t kind_offset = kKindRecords + sizeof(MonsterKind) * k;
        const uint32_t table_offset = kAnimationTables + 28 * k;
        const uint32_t address = base + kind_offset;
        put(4 * k, &address, 4);
        uint32_t states[7];
        MonsterKind kind{};
        if (k < kMonsterKindCount) {
            const MonsterFrames f = frames_of(int(k));
            const uint32_t walk = add_animation({0, 8, 8, kAnimThinking, 0, 0});
            const uint32_t stand = add_animation({f.stand, 1, 8, kAnimThinking, 0, 0});
            const uint32_t pain = add_animation({f.pain, 1, 8, 0, 1, f.pain_next});
            // Dying ends in state 4, whose single frame repeats. Both carry kAnimDead, so a
            // monster stops being a target as soon as it begins to die.
            const uint32_t dying = add_animation({f.dying, 8, 1, kAnimDead, 1, 4});
            const uint32_t dead = add_animation({f.dead, 1, 1, kAnimDead, 0, 0});
            const uint32_t ranged =
                f.ranged_length ? add_animation({f.ranged, f.ranged_length, 8, 0, 1, f.ranged_next})
                                : stand;
            const uint32_t melee =
                f.melee_length ? add_animation({f.melee, f.melee_length, 8, 0, 1, f.melee_next})
                               : stand;
            // The order has to match MonsterState, because the state is the index into this table.
            const uint32_t s[7] = {walk, stand, pain, dying, dead, ranged, melee};
            std::memcpy(states, s, sizeof s);
            kind = {k, base + table_offset, kMonsterScale[k], kMonsterAnchor[k]};
        } else {
            const ItemLook look = item_look(int(k - kMonsterKindCount));
            const uint32_t a =
                add_animation({0, look.length, look.directions, look.flags, look.end_action, 0});
            // All seven states share one record, so an item, shot or blast looks the same in each
            // of them.
            for (uint32_t& s : states) s = a;
            kind = {look.sprite, base + table_offset, look.scale, look.anchor};
        }
        put(table_offset, states, sizeof states);
        put(kind_offset, &kind, sizeof kind);
    }
    return b;
}

pc::Linear g_kind_block = 0;

// The block is rebuilt when the machine was reset under it (its bytes no longer match).
pc::Linear kind_block() {
    if (g_kind_block != 0) {
        // A single changed byte is enough to have the block reserved and written anew.
        const std::vector<uint8_t> image = block_image(g_kind_block);
        if (std::memcmp(pc::host(g_kind_block, kBlockBytes), image.data(), kBlockBytes) == 0)
            return g_kind_block;
    }
    g_kind_block = pc::reserve_program_data(kBlockBytes);
    // The address must be known first, since the image contains it.
    const std::vector<uint8_t> image = block_image(g_kind_block);
    std::memcpy(pc::host(g_kind_block, kBlockBytes), image.data(), kBlockBytes);
    return g_kind_block;
}

} // namespace

pc::Linear g_monster_kinds() {
    return kind_block();
}

pc::Linear g_item_kinds() {
    return kind_block() + 4 * kMonsterKindCount;
}

const MonsterKind* monster_kind(int32_t kind) {
    pc::Linear table;
    int32_t index;
    if (kind >= kItemKindFirst) {
        table = g_item_kinds();
        index = kind - kItemKindFirst < kItemKindCount ? kind - kItemKindFirst : 0;
    } else {
        table = g_monster_kinds();
        // Kinds 20 to 127 lie between the two tables and read entry 0, as negative ones do.
        index = kind >= 0 && kind < kMonsterKindCount ? kind : 0;
    }
    return pc::at<MonsterKind>(pc::read_u32(table + 4 * uint32_t(index)));
}

const MonsterKind* blast_kind(int n) {
    return monster_kind(kBlastKindFirst + (n >= 0 && n < kBlastKinds ? n : 0));
}

namespace {

// An animation address is trusted only inside the kind block.
bool inside_block(pc::Linear address, uint32_t size) {
    // No address passes before the block is first placed. The end is tested as well, so that a
    // read of the given size stays inside.
    return g_kind_block != 0 && address >= g_kind_block &&
           address + size <= g_kind_block + kBlockBytes;
}

} // namespace

const SpriteAnimation* current_animation(const MonsterRecord* record) {
    if (record->state < 0 || record->state > 6 || !inside_block(record->animations, 28))
        return nullptr;
    // The state was checked above because it is the index here; the address read is checked in
    // turn before it is used.
    const uint32_t a = pc::read_u32(record->animations + 4 * uint32_t(record->state));
    if (!inside_block(a, sizeof(SpriteAnimation))) return nullptr;
    return pc::at<SpriteAnimation>(a);
}

uint32_t current_animation_flags(const MonsterRecord* record) {
    const SpriteAnimation* a = current_animation(record);
    // With all three bits set the hit tests pass over the record, and relink_monster skips its
    // floor test as for a projectile.
    return a ? a->flags : kAnimNotATarget;
}

void take_kind(MonsterRecord* record, const MonsterKind* kind) {
    // State and frame stay untouched, so a caller that changes the kind has to reset them, as
    // explode_projectile does.
    record->animations = kind->animations;
    record->scale = int32_t(kind->scale);
    record->anchor = int32_t(kind->anchor);
}

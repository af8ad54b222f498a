// The kinds of the deck's records: monsters, items, projectiles and blasts, with the
// animation records of each state, and the per-kind tables of the monsters and shots.
#pragma once

#include <cstdint>

#include "game/deck/world/deck_map_format.h"
#include "game/pc/memory.h"

#pragma pack(push, 1)
struct SpriteAnimation {
    uint32_t first;      // first frame in the sprite
    uint32_t length;     // frames per direction
    uint32_t directions; // 8 or 1
    uint32_t flags;
    uint32_t end_action; // 0 loop, 1 switch to next_state, 2 remove
    uint32_t next_state;
};
struct MonsterKind {
    uint32_t sprite;     // monsters: sprite set; items: object archive entry
    uint32_t animations; // address of 7 SpriteAnimation addresses, one per state
    uint32_t scale;
    uint32_t anchor;
};
#pragma pack(pop)
static_assert(sizeof(SpriteAnimation) == 24);
static_assert(sizeof(MonsterKind) == 16);

inline constexpr uint32_t kAnimDead = 0x01;
inline constexpr uint32_t kAnimThinking = 0x02;
inline constexpr uint32_t kAnimProjectile = 0x08;
inline constexpr uint32_t kAnimFloating = 0x10;
inline constexpr uint32_t kAnimKeepHeight = 0x20;
inline constexpr uint32_t kAnimNotATarget = 0x19; // dead, projectile or floating
inline constexpr uint32_t kAnimEveryTick = 0x38;

enum MonsterState : int32_t {
    kStateWalk,
    kStateStand,
    kStatePain,
    kStateDying,
    kStateDead,
    kStateRanged,
    kStateMelee
};

inline constexpr int32_t kItemKindFirst = 0x80;
inline constexpr int32_t kKeyKindLast = 0x9F;
inline constexpr int32_t kStasisKindFirst = 0xA0, kStasisKindLast = 0xA5;
inline constexpr int32_t kNovaKindFirst = 0xA6, kNovaKindLast = 0xA9;
inline constexpr int32_t kEnergyKindFirst = 0xAA, kEnergyKindLast = 0xB8;
inline constexpr int32_t kProjectileKindFirst = 0xB9, kProjectileKindLast = 0xC6;
inline constexpr int32_t kBlastKindFirst = 0xC7;
inline constexpr int kProjectileKinds = 14;
inline constexpr int kBlastKinds = 6;
inline constexpr uint8_t kNoRangedAttack = 0xFF;
inline constexpr uint8_t kInstantShot = 0x80;

extern const int32_t g_monster_hit_points[kMonsterKindCount];
extern const int32_t g_monster_melee_damage[kMonsterKindCount];
extern const uint8_t g_monster_ranged_attacks[kMonsterKindCount];
extern const uint8_t g_monster_fire_sounds[kMonsterKindCount];
extern const uint8_t g_monster_melee_sounds[kMonsterKindCount];
extern const int32_t g_projectile_damage[kProjectileKinds];
extern const int32_t g_projectile_speed[kProjectileKinds];
extern const uint8_t g_projectile_blasts[kProjectileKinds]; // blast kind - 0xB9
extern const uint8_t g_blast_sounds[kBlastKinds];

// The tables in the game's memory (laid out once per machine; the records hold addresses
// into them). g_monster_kinds and g_item_kinds are their two tables of kind addresses.
pc::Linear g_monster_kinds();
pc::Linear g_item_kinds();
// The kind record of a record's kind; a kind beyond its table reads entry 0.
const MonsterKind* monster_kind(int32_t kind);
// The kind record of blast n (0..5).
const MonsterKind* blast_kind(int n);
// The record's current animation, or nullptr when its table or state is not usable.
const SpriteAnimation* current_animation(const MonsterRecord* record);
// The current animation's flags; a record without a usable animation counts as no target.
uint32_t current_animation_flags(const MonsterRecord* record);
// Animation table, scale and anchor from the kind.
void take_kind(MonsterRecord* record, const MonsterKind* kind);

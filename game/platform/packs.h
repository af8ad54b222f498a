// Graphics packs: files kept in the heap by fixed slots, loaded as lists before a screen
// opens, released into the heap's purgeable cache when it closes, and taken back when
// loaded again. The monster sprite sets and the race's object sprites follow the deck.
#pragma once

#include <cstdint>

#include "game/platform/heap.h"

struct PackDescriptor {
    int slot;         // index in g_pack_slots
    const char* name; // the file; nullptr: the deck's texture set or the race's object file
};

// Slots of g_pack_slots (slot 0 is never used; the last 20 hold the monster sprite sets).
enum PackSlot : int {
    kLnavSlot = 1,
    kGaledSlot,
    kGnavSlot,
    kScanScreenSlot,
    kCombatScreenSlot,
    kIconBankSlot, // PACS\IMPOSHIP.BIF
    kAllShipsSlot,
    kUpliftsSlot,
    kTurniesSlot,
    kTeleportScreenSlot,
    kAllHalfSlot,
    kPlanetsSlot,
    kPlanetsHalfSlot,
    kPodScreenSlot,
    kPodulesSlot, // g_podules_bank
    kTextureSlot,
    kPlayConsoleSlot,
    kObjectsSlot, // g_objects_bank
    kSpellBankSlot,
    kOverlaysSlot,
    kMapSidesSlot,
    kOptionsScreenSlot,
    kBackdropSlot,
    kMonsterSpriteSlot0, // g_monster_sprite_sets: 20 slots
};
static_assert(kMonsterSpriteSlot0 + 20 == kPackSlotCount);
inline constexpr int kMonsterSpriteSets = 20;

extern const PackDescriptor* const g_space_pack_list[];
extern const PackDescriptor* const g_teleport_pack_list[];
extern const PackDescriptor* const g_cargo_pack_list[];
extern const PackDescriptor* const g_deck_pack_list[];
extern const char* const g_object_files[4];
extern const char* const g_monster_sprite_files[kMonsterSpriteSets];
extern uint32_t g_objects_index; // which object file g_objects_bank holds

inline HeapHandle& g_objects_bank() {
    return *pack_slot(kObjectsSlot);
}
inline HeapHandle& g_podules_bank() {
    return *pack_slot(kPodulesSlot);
}
inline HeapHandle& g_monster_sprite_set(int set) {
    return *pack_slot(kMonsterSpriteSlot0 + set);
}

// The file a descriptor loads now.
const char* pack_file_name(const PackDescriptor& pack);
// Loads each pack of the zero-terminated list (a cached one is taken back); a pack that
// cannot be loaded, or is damaged, ends the game with a message naming it.
void load_pack_list(const PackDescriptor* const* list);
// Marks each loaded pack of the list free and cached; its slot keeps the handle.
void release_pack_list(const PackDescriptor* const* list);

void load_space_assets();
void release_space_assets();
void load_teleport_assets();
void release_teleport_assets();
void load_cargo_assets();
void release_cargo_assets();
void load_deck_assets();
void release_deck_assets();
void load_monster_sprites();
void release_monster_sprites();
void select_race_assets();
// The heap handle slot of the deck's texture set (the texture entry of the deck packs).
uint32_t* texture_pack_slot();
void reset_packs();

/*
 * Loads groups of graphics files into the heap for a screen and gives them up when it closes. A
 * descriptor ties a file to a fixed slot; loading a list fills the empty slots and takes back the
 * handles still present, while releasing only flags the heap entries as cached. A file read from
 * disk is checked according to its kind before its handle reaches the slot. The lists share some
 * slots, so a pack cached by one screen can serve the next without a read. The sound bank and
 * object sprites follow the ship type and the system's owner through select_race_assets.
 */
#include "game/platform/packs.h"

#include <cstring>
#include <string>

#include "game/deck/render/texture_sets.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_map.h"
#include "game/platform/clips.h"
#include "game/platform/images.h"
#include "game/platform/sound.h"
#include "game/platform/sprite_files.h"

// Must match the file in the objects slot: select_race_assets compares against it to decide
// whether a reload is needed.
uint32_t g_objects_index = 0;

namespace {

const PackDescriptor kLnav = {kLnavSlot, "PACS\\LNAV.PAC"};
const PackDescriptor kGaled = {kGaledSlot, "PACS\\GALED.PAC"};
const PackDescriptor kGnav = {kGnavSlot, "PACS\\GNAV.PAC"};
const PackDescriptor kScanScreen = {kScanScreenSlot, "PACS\\SCANSCR.PAC"};
const PackDescriptor kCombatScreen = {kCombatScreenSlot, "PACS\\COMBASCR.PAC"};
const PackDescriptor kIconBank = {kIconBankSlot, "PACS\\IMPOSHIP.BIF"};
const PackDescriptor kAllShips = {kAllShipsSlot, "PACS\\ALLSHIPS.BIF"};
const PackDescriptor kUplifts = {kUpliftsSlot, "PACS\\UPLIFS.WIF"};
const PackDescriptor kTurnies = {kTurniesSlot, "PACS\\TURNIES.WAC"};
const PackDescriptor kTeleportScreen = {kTeleportScreenSlot, "PACS\\TELEPORT.PAC"};
const PackDescriptor kAllHalf = {kAllHalfSlot, "PACS\\ALLHALF.BIF"};
const PackDescriptor kPlanets = {kPlanetsSlot, "PACS\\PLANETS.BIF"};
const PackDescriptor kPlanetsHalf = {kPlanetsHalfSlot, "PACS\\PLNTHALF.BIF"};
const PackDescriptor kPodScreen = {kPodScreenSlot, "PACS\\PODSCRN.PAC"};
const PackDescriptor kPodules = {kPodulesSlot, "PACS\\PODULES.BIF"};
const PackDescriptor kTextures = {kTextureSlot, nullptr};
const PackDescriptor kPlayConsole = {kPlayConsoleSlot, "PACS\\PLAY_CON.PAC"};
const PackDescriptor kObjects = {kObjectsSlot, nullptr};
const PackDescriptor kSpellBank = {kSpellBankSlot, "PACS\\SPELSTUF.BIF"};
const PackDescriptor kOverlays = {kOverlaysSlot, "PACS\\OVERLAYS.WSP"};
const PackDescriptor kMapSides = {kMapSidesSlot, "PACS\\MAPSIDES.WAC"};
const PackDescriptor kOptionsScreen = {kOptionsScreenSlot, "PACS\\OPTIONSC.PAC"};
// In no list: the file is never loaded.
[[maybe_unused]] const PackDescriptor kBackdrop = {kBackdropSlot, "PACS\\BACKDROP.BIN"};

bool ends_with(const char* name, const char* tail) {
    const size_t n = std::strlen(name), t = std::strlen(tail);
    // The length test comes first so that the pointer cannot start before a name shorter than the
    // tail.
    return n >= t && std::strcmp(name + n - t, tail) == 0;
}

// The first fault of a loaded pack file, judged by its kind.
std::string check_pack_file(const char* name, const uint8_t* data, uint32_t size) {
    if (ends_with(name, ".BIF")) return check_image_bank(data, size);
    if (ends_with(name, ".PAC")) return check_packed_screen(data, size);
    if (ends_with(name, ".LIF")) return check_lif_sprite(data, size);
    if (ends_with(name, ".TEX")) return check_texture_set(size);
    // Must stay ahead of the general .WAC test, which would check these entries as sprites instead
    // of packed screens.
    if (ends_with(name, "MAPSIDES.WAC"))
        return check_sprite_archive(data, size, ArchiveEntries::PackedScreens);
    if (ends_with(name, ".WSP") || ends_with(name, ".WAC") || ends_with(name, ".WIF"))
        return check_sprite_archive(data, size, ArchiveEntries::Sprites);
    // An unknown kind has no format check and need only have some content.
    return size == 0 ? "empty" : "";
}

uint32_t file_size_of(HeapHandle handle) {
    // The size word also carries flags such as kHeapCached, so they are masked off.
    return heap_entry(handle)->size & kHeapSizeMask;
}

// heap_load_file into a slot, checked; every failure names the file before the exit.
void load_into_slot(uint32_t* slot, const char* name) {
    // The slot is written last, after the check has passed. This relies on exit_game_with_message
    // not returning, since the lines after each call go on to use the handle.
    const HeapHandle handle = heap_load_file(name);
    if (handle == 0)
        exit_game_with_message(("\nCannot load '" + std::string(name) + "'.\n").c_str());
    const std::string fault = check_pack_file(name, heap_pointer(handle), file_size_of(handle));
    if (!fault.empty()) {
        heap_free(handle);
        exit_game_with_message(
            ("\nThe file '" + std::string(name) + "' is damaged: " + fault + ".\n").c_str());
    }
    *slot = handle;
}

// Clears the flags and leaves the data where it is, so the pack is in use again without a disk
// read.
void take_back(HeapHandle handle) {
    heap_entry(handle)->size &= kHeapSizeMask;
}
void cache(HeapHandle handle) {
    HeapEntry* e = heap_entry(handle);
    // The old flags are masked off first, so caching an entry twice leaves the same value as once.
    e->size = (e->size & kHeapSizeMask) | kHeapCached;
}

// The name matters only for an empty slot. A kept handle is taken back whichever file it came
// from, so a slot whose file can vary must be emptied before a different one is loaded, as
// select_race_assets does for the objects.
void load_or_take_back(uint32_t* slot, const char* name) {
    if (*slot != 0) {
        take_back(*slot);
    } else {
        load_into_slot(slot, name);
    }
}

int32_t current_owner() {
    // Systems outside 0 to 254 count as owner 0, which keeps the index within the records. Each
    // record takes 44 bytes with the owner at byte 24, so system 2 is read at byte 112; owners
    // above 3 become 3.
    if (g_current_system < 0 || g_current_system >= 255) return 0;
    const uint8_t owner = g_game_state.star_systems[size_t(g_current_system) * 44 + 24];
    return owner > 3 ? 3 : owner;
}

} // namespace

// The closing nullptr is the only thing that stops the loops over a list.
const PackDescriptor* const g_space_pack_list[] = {
    &kLnav,     &kGaled,    &kGnav,    &kScanScreen, &kCombatScreen,
    &kIconBank, &kAllShips, &kUplifts, &kTurnies,    nullptr};
const PackDescriptor* const g_teleport_pack_list[] = {
    &kTeleportScreen, &kIconBank, &kAllShips, &kAllHalf, &kPlanets, &kPlanetsHalf, nullptr};
const PackDescriptor* const g_cargo_pack_list[] = {&kIconBank, &kPodScreen, &kPodules, nullptr};
const PackDescriptor* const g_deck_pack_list[] = {
    &kTextures, &kPlayConsole,   &kObjects, &kSpellBank, &kOverlays,
    &kMapSides, &kOptionsScreen, &kPodules, &kIconBank,  nullptr};

const char* const g_object_files[4] = {"PACS\\OBJECTS.WSP", "PACS\\OBJI.WSP", "PACS\\OBJV.WSP",
                                       "PACS\\OBJP.WSP"};
const char* const g_monster_sprite_files[kMonsterSpriteSets] = {
    "MONS\\D_DK.LIF",    "MONS\\D_DL.LIF",    "MONS\\D_DLW.LIF",   "MONS\\D_SN.LIF",
    "MONS\\V_GR.LIF",    "MONS\\V_NUT.LIF",   "MONS\\V_VA.LIF",    "MONS\\V_VC.LIF",
    "MONS\\I_CENTL.LIF", "MONS\\I_CENTM.LIF", "MONS\\I_CENTR.LIF", "MONS\\I_IMC.LIF",
    "MONS\\I_IMP.LIF",   "MONS\\I_MAR.LIF",   "MONS\\P_CORL.LIF",  "MONS\\P_CORM.LIF",
    "MONS\\P_CORR.LIF",  "MONS\\P_CUT.LIF",   "MONS\\P_PC.LIF",    "MONS\\P_PIR.LIF"};

void reset_packs() {
    g_objects_index = 0;
}

const char* pack_file_name(const PackDescriptor& pack) {
    // Texture and object packs have no fixed name, so theirs is looked up at the moment of
    // loading. The mask keeps the object index within the four files.
    if (pack.name != nullptr) return pack.name;
    if (pack.slot == kTextureSlot)
        return reinterpret_cast<const char*>(pc::host(g_texture_file_name, 1));
    // After a purge the slot is filled again with the race's own file.
    return g_object_files[g_objects_index & 3];
}

void load_pack_list(const PackDescriptor* const* list) {
    for (; *list != nullptr; ++list)
        load_or_take_back(pack_slot((*list)->slot), pack_file_name(**list));
}

// Empty slots are skipped. The handle stays in its slot, which is what lets a later load_pack_list
// take the pack back.
void release_pack_list(const PackDescriptor* const* list) {
    for (; *list != nullptr; ++list)
        if (const HeapHandle handle = *pack_slot((*list)->slot)) cache(handle);
}

void load_space_assets() {
    load_pack_list(g_space_pack_list);
    // Bank 4 belongs to this screen alone: select_race_assets chooses only 0 to 3 and 5 to 8.
    load_sound_bank(4);
    init_clip_channels(8);
}

void release_space_assets() {
    release_pack_list(g_space_pack_list);
    free_clip_channels();
    // Replaces the space sound bank with the one for the current ship, and makes sure the matching
    // object sprites are loaded.
    select_race_assets();
}

void load_teleport_assets() {
    load_pack_list(g_teleport_pack_list);
}
void release_teleport_assets() {
    select_race_assets();
    release_pack_list(g_teleport_pack_list);
}
void load_cargo_assets() {
    load_pack_list(g_cargo_pack_list);
}
void release_cargo_assets() {
    release_pack_list(g_cargo_pack_list);
}

// The deck map header and monster records must be in place first, as they decide which monster
// sprites are loaded.
void load_deck_assets() {
    load_pack_list(g_deck_pack_list);
    load_monster_sprites();
}

void release_deck_assets() {
    release_pack_list(g_deck_pack_list);
    release_monster_sprites();
}

void load_monster_sprites() {
    if (g_deck_map_header.monster_table == 0) return;
    const uint32_t count =
        g_deck_map_header.monster_count < 256 ? g_deck_map_header.monster_count : 256;
    // Monsters that share a set cost one file read: the first fills the slot and the later ones
    // merely take it back.
    for (uint32_t i = 0; i < count; ++i) {
        const MonsterRecord* record = monster_record(i);
        // Empty records and kinds with bit 0x80 set need no sprite set.
        if (record->x == kEmptyRecord || (record->kind & 0x80)) continue;
        // Every monster kind draws from the sprite set of its own number.
        const int set = record->kind >= 0 && record->kind < kMonsterSpriteSets ? record->kind : 0;
        load_or_take_back(&g_monster_sprite_set(set), g_monster_sprite_files[set]);
    }
}

// Goes through all the sets instead of the monster records, so it does not depend on the records
// being unchanged since the load.
void release_monster_sprites() {
    for (int set = 0; set < kMonsterSpriteSets; ++set)
        if (const HeapHandle handle = g_monster_sprite_set(set)) cache(handle);
}

void select_race_assets() {
    const int32_t owner = current_owner();
    const int32_t type = g_deck_ship_type;
    int bank;
    // Type 14 takes bank 5 to 8 from the owner. Type 13 takes bank 3 in the dark beings' system,
    // otherwise the owner's number, with owner 3 using bank 0.
    if (type == 14) {
        bank = 5 + owner;
    } else if (type == 13) {
        bank = g_current_system == g_game_state.dark_beings_system ? 3 : owner == 3 ? 0 : owner;
    } else {
        // Types are grouped in fours: type 9 gives 9 & 12 = 8, then 8 / 4 = 2, so bank 7.
        bank = 5 + (type & 12) / 4;
    }
    load_sound_bank(bank);
    // Only type 14 has object files by owner: owners 0, 1 and 2 use files 1, 2 and 3, and owner 3
    // shares file 3. Other types use file 0.
    const uint32_t index = type == 14 ? (owner < 3 ? uint32_t(owner) + 1 : 3) : 0;
    HeapHandle& objects = g_objects_bank();
    if (objects != 0) {
        // Taken back before the comparison, so a cached bank that already holds the right file is
        // in use again when the function returns early.
        take_back(objects);
        if (index == g_objects_index) return;
        heap_free(objects);
        objects = 0;
    }
    // Set together with the load, because pack_file_name uses this index to name the file if the
    // slot is later found empty.
    g_objects_index = index;
    load_into_slot(&objects, g_object_files[index]);
}

uint32_t* texture_pack_slot() {
    return pack_slot(kTextureSlot);
}

/*
 * Keeps the monster records of visited bases and boarded ships in a temporary file, so that a
 * later visit finds the deck as it was left. The file holds only records; g_monsdata_owners, in
 * memory, tells whose deck each slot holds. create_monster_cache_file must run first, as it sizes
 * the file and frees the slots. Bases use slots 0 to 17 and ships 18 to 24, so a base number and
 * an equal ship index cannot be confused. Reads replace the loaded map's records, so the map must
 * be in place before them.
 */
#include "game/deck/world/monster_cache.h"

#include <cstring>

#include "game/deck/actors/monsters.h"
#include "game/deck/actors/pickups.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/deck_validator.h"
#include "game/platform/files.h"
#include "game/platform/heap.h"
#include "game/space/campaign/ship_record.h"

namespace {

// Cannot clash with an owner, since ship indices start at 0 and base numbers are stored as
// positive values.
constexpr int32_t kFreeSlot = -1;

HeapHandle alloc_or_exit(uint32_t size) {
    const HeapHandle h = heap_alloc(size);
    if (h == 0) exit_game_with_message("\nNo memory for the monster cache.\n");
    return h;
}

// Searches downwards, so free slots fill from the top: the first ship gets slot 24 and the first
// base slot 17.
int find_slot(int first, int last, int32_t owner) {
    for (int s = last; s >= first; --s)
        if (g_monsdata_owners[s] == owner) return s;
    return -1;
}

// Whether every record of the slot is one the monster tick can run: the file is ours, but
// it lies in the game directory while the game runs.
bool slot_records_sound(const uint8_t* slot) {
    for (uint32_t i = 0; i < g_deck_map_header.monster_count && i < kMaxMonsterRecords; ++i) {
        MonsterRecord r;
        std::memcpy(&r, slot + i * sizeof r, sizeof r);
        // One bad record rejects the whole slot.
        if (!deck_validation::check_running_monster(r).empty()) return false;
    }
    return true;
}

// Reads slot `slot` over the deck's records; a damaged slot leaves the map's records.
void read_slot(int slot, bool base) {
    const DosResult file = open_file_read(kMonsterCacheFile);
    if (file.failed) return;
    const HeapHandle block = alloc_or_exit(kCacheSlotBytes);
    const uint16_t handle = uint16_t(file.value);
    // A short read counts as a failure too. Slot 18, for example, starts at byte 18 * 24,576 =
    // 442,368.
    const bool ok =
        !seek_file(handle, 0, int32_t(uint32_t(slot) * kCacheSlotBytes)).failed &&
        read_from_file(handle, kCacheSlotBytes, heap_pointer(block)).value == kCacheSlotBytes;
    close_file(handle);
    // The slot is checked in full before the first copy, so the deck never ends up with a mix of
    // old and new records.
    if (ok && slot_records_sound(heap_pointer(block))) {
        for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i) {
            // Here `r` still holds the map's own record, so this test has to come before the copy.
            // The low three bits choose the key: kind 0x8B gives key 3.
            MonsterRecord* r = monster_record(i);
            // A key placed in a base's map was picked up on an earlier visit.
            if (base && r->kind >= 0x80 && r->kind <= 0x9F) g_door_keys[r->kind & 7] = 1;
            std::memcpy(r, heap_pointer(block) + i * sizeof(MonsterRecord), sizeof *r);
            refresh_record_kind(r);
        }
    }
    heap_free(block);
    draw_key_indicators();
}

} // namespace

// Turns an address into a pool index and accepts only the exact start of a record. The lower bound
// is tested first because the unsigned subtraction would wrap.
int32_t ship_record_index(uint32_t address) {
    const uint32_t pool = kGameStateAddress + uint32_t(offsetof(GameState, ship_pool));
    if (address < pool) return -1;
    const uint32_t offset = address - pool;
    if (offset % sizeof(ShipRecord) != 0 || offset / sizeof(ShipRecord) >= uint32_t(kShipPoolSize))
        return -1;
    return int32_t(offset / sizeof(ShipRecord));
}

void create_monster_cache_file() {
    const HeapHandle block = alloc_or_exit(kCacheFileBytes);
    std::memset(heap_pointer(block), 0, kCacheFileBytes);
    const DosResult file = create_file(kMonsterCacheFile);
    if (file.failed) exit_game_with_message("\nCannot create MONSDATA.TMP.\n");
    const DosResult written =
        write_to_file(uint16_t(file.value), kCacheFileBytes, heap_pointer(block));
    close_file(uint16_t(file.value));
    heap_free(block);
    if (written.failed || written.value != kCacheFileBytes)
        exit_game_with_message("\nCannot write MONSDATA.TMP.\n");
    // Slots become free only once the whole file has been written.
    for (int32_t& owner : g_monsdata_owners) owner = kFreeSlot;
}

void write_cache_slot() {
    const uint32_t key = g_boarding_target;
    // 13 and 14 stand for the Dark Beings' second and third decks, not for a ship.
    if (key == 0 || key == g_player_ship || key == 13 || key == 14) return;
    int32_t owner;
    int first, last;
    // A negative target is a base: -5 means base 5. A positive one is the address of a ship
    // record.
    if (int32_t(key) < 0) {
        owner = -int32_t(key);
        first = 0;
        last = kFirstShipSlot - 1;
    } else {
        owner = ship_record_index(key);
        if (owner < 0) return;
        first = kFirstShipSlot;
        last = kCacheSlotCount - 1;
    }
    // A deck seen before reuses its slot. If no slot is free, nothing is saved and no other deck
    // is pushed out.
    int slot = find_slot(first, last, owner);
    if (slot < 0) slot = find_slot(first, last, kFreeSlot);
    if (slot < 0) return;
    g_monsdata_owners[slot] = owner;
    const HeapHandle block = alloc_or_exit(kCacheSlotBytes);
    // Clears the part of the slot behind the last record, so no leftover heap bytes reach the
    // file.
    std::memset(heap_pointer(block), 0, kCacheSlotBytes);
    for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i)
        std::memcpy(heap_pointer(block) + i * sizeof(MonsterRecord), monster_record(i),
                    sizeof(MonsterRecord));
    const DosResult file = open_file_update(kMonsterCacheFile);
    if (!file.failed) {
        const uint16_t handle = uint16_t(file.value);
        if (!seek_file(handle, 0, int32_t(uint32_t(slot) * kCacheSlotBytes)).failed)
            write_to_file(handle, kCacheSlotBytes, heap_pointer(block));
        close_file(handle);
    }
    heap_free(block);
}

void read_ship_cache_slot(int32_t ship_index) {
    const int slot = find_slot(kFirstShipSlot, kCacheSlotCount - 1, ship_index);
    // Without a slot, the records loaded with the map stay as they are.
    if (slot >= 0) read_slot(slot, false);
}

void read_base_cache_slot(int32_t base_number) {
    const int slot = find_slot(0, kFirstShipSlot - 1, base_number);
    if (slot >= 0) read_slot(slot, true);
}

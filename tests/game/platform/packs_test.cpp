/*
 * Checks how asset packs move between in use, cached and gone. Loading a list reads what its slots
 * lack and clears the cached mark on what they hold; releasing a list sets that mark without
 * freeing, and heap_purge_compact frees the marked blocks and empties their slots. The fixture
 * writes small files for the packs into the test directory, and tests then delete or retag them to
 * find out what was read again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/platform/heap.h"
#include "game/platform/packs.h"
#include "tests/game/fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The smallest valid file of each kind; `tag` makes files of one kind tell apart.
Bytes pack_bytes(const std::string& name, uint8_t tag) {
    auto ends = [&](const char* tail) {
        return name.size() >= std::strlen(tail) &&
               name.compare(name.size() - std::strlen(tail), std::string::npos, tail) == 0;
    };
    if (ends(".PAC")) return {0, 0, 0, 0, 0xFF, 0, 0, tag};
    if (ends(".BIF")) return {8, 0, 0, 0, 1, 0, 1, 0, 0, 0, tag, tag};
    // Nineteen bytes with the tag last, at index 18. The kinds that put 4 bytes in front of this
    // image have it at 22.
    const Bytes lif{2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 3, 1, tag};
    // Has to come before the general .WAC case, which would give this file the other layout.
    if (ends("MAPSIDES.WAC")) return {4, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, tag};
    if (ends(".LIF")) return lif;
    if (ends(".WSP") || ends(".WAC") || ends(".WIF")) {
        Bytes a = lif;
        a.insert(a.begin(), {4, 0, 0, 0});
        return a;
    }
    if (ends(".TEX")) return Bytes(70 * 16384, tag);
    return Bytes(64, tag);
}

class Packs : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        reset_packs();
        ASSERT_NE(heap_init(), 0u);
        for (const auto* list :
             {g_space_pack_list, g_teleport_pack_list, g_cargo_pack_list, g_deck_pack_list})
            for (; *list; ++list) put(pack_file_name(**list));
        for (const char* name : g_object_files) put(name);
        for (const char* name : g_monster_sprite_files) put(name);
    }
    // Only the path on disk gets forward slashes; pack_bytes sees the DOS name unchanged.
    void put(const std::string& dos_name, uint8_t tag = 1) {
        std::string path = dos_name;
        for (char& c : path)
            if (c == '\\') c = '/';
        write_file(path, pack_bytes(dos_name, tag));
    }
    void remove_all_files() {
        std::filesystem::remove_all(dir_ / "PACS");
        std::filesystem::remove_all(dir_ / "MONS");
        std::filesystem::remove_all(dir_ / "TEXAS");
    }
    // The cached mark is a bit in the heap entry's size field, so the result is 0 for a block in
    // use. The slot must hold a handle.
    uint32_t flags(int slot) { return heap_entry(*pack_slot(slot))->size & kHeapCached; }
};

TEST_F(Packs, ReleasedPacksComeBackWithoutReading) {
    load_space_assets();
    for (const auto* p = g_space_pack_list; *p; ++p) {
        ASSERT_NE(*pack_slot((*p)->slot), 0u);
        EXPECT_EQ(flags((*p)->slot), 0u);
    }
    const HeapHandle lnav = *pack_slot(kLnavSlot);
    release_pack_list(g_space_pack_list);
    EXPECT_EQ(flags(kLnavSlot), kHeapCached);
    EXPECT_EQ(*pack_slot(kLnavSlot), lnav) << "the slot keeps its handle";
    remove_all_files(); // a second load that read any file would fail
    load_pack_list(g_space_pack_list);
    EXPECT_EQ(*pack_slot(kLnavSlot), lnav);
    EXPECT_EQ(flags(kLnavSlot), 0u);
    load_pack_list(g_space_pack_list); // in use already: nothing changes
    EXPECT_EQ(flags(kLnavSlot), 0u);
}

TEST_F(Packs, APurgeDropsCachedPacksAndTheNextLoadReadsOnlyThose) {
    load_pack_list(g_space_pack_list);
    load_pack_list(g_cargo_pack_list);
    // The icon bank is in both lists and has no count of users: this marks it cached although the
    // space list still uses it, and only loading the space list again protects it from a purge.
    release_pack_list(g_cargo_pack_list);
    EXPECT_EQ(flags(kIconBankSlot), kHeapCached) << "the shared bank is cached by either list";
    load_pack_list(g_space_pack_list);
    EXPECT_EQ(flags(kIconBankSlot), 0u) << "and taken back by any list holding it";
    heap_entry(*pack_slot(kLnavSlot))->size |= kHeapCached;
    heap_purge_compact();
    EXPECT_EQ(*pack_slot(kLnavSlot), 0u);
    EXPECT_EQ(*pack_slot(kPodScreenSlot), 0u) << "cached with the cargo list: purged";
    EXPECT_NE(*pack_slot(kGnavSlot), 0u) << "in use: kept";
    remove_all_files();
    // Only this file is on disk now, with tag 7 where the first had 1, so the load below proves
    // that LNAV alone was read, and from the new file.
    put("PACS\\LNAV.PAC", 7);
    load_pack_list(g_space_pack_list);
    ASSERT_NE(*pack_slot(kLnavSlot), 0u);
    EXPECT_EQ(heap_pointer(*pack_slot(kLnavSlot))[7], 7) << "read again";
}

TEST_F(Packs, AMissingOrDamagedPackIsNamedBeforeTheExit) {
    std::filesystem::remove(dir_ / "PACS/GNAV.PAC");
    EXPECT_THROW(load_space_assets(), ExitGameSignal);
    write_file("PACS/GNAV.PAC", {0, 0, 0, 9}); // a block longer than the file
    *pack_slot(kGnavSlot) = 0;
    // The slot was cleared so that the load has to read the file. It must still be 0 after the
    // failure, or a later load would take the damaged pack for a loaded one.
    EXPECT_THROW(load_space_assets(), ExitGameSignal);
    EXPECT_EQ(*pack_slot(kGnavSlot), 0u);
    EXPECT_EQ(g_exit_code, 0u);
}

TEST_F(Packs, RaceAssetsFollowTheDeckAndReloadOnlyOnAChange) {
    // The owner matters only for ship type 14, where owners 0, 1, 2 and 3 give index 1, 2, 3 and
    // 3; types 13 and 5 give 0.
    const struct {
        int32_t ship_type, owner;
        uint32_t objects;
    } cases[] = {{14, 2, 3}, {14, 3, 3}, {14, 0, 1}, {13, 3, 0}, {5, 1, 0}, {14, 1, 2}};
    g_current_system = 4;
    for (const auto& c : cases) {
        g_deck_ship_type = c.ship_type;
        // The owner is byte 24 of a 44-byte record: 4 * 44 + 24 = 200 for system 4.
        g_game_state.star_systems[4 * 44 + 24] = uint8_t(c.owner);
        select_race_assets();
        EXPECT_EQ(g_objects_index, c.objects) << c.ship_type << "," << c.owner;
        ASSERT_NE(g_objects_bank(), 0u);
    }
    const HeapHandle bank = g_objects_bank();
    remove_all_files();
    select_race_assets(); // the same deck again: nothing read
    EXPECT_EQ(g_objects_bank(), bank);
}

TEST_F(Packs, AfterAPurgeTheObjectSlotGetsTheRacesOwnFile) {
    g_deck_ship_type = 14;
    g_current_system = 0;
    g_game_state.star_systems[24] = 1;
    // Tag 9 sets this file apart from those SetUp wrote with tag 1, so the byte at 22 tells which
    // file filled the slot after the purge.
    put("PACS\\OBJV.WSP", 9);
    select_race_assets();
    ASSERT_EQ(g_objects_index, 2u);
    load_pack_list(g_deck_pack_list);
    release_pack_list(g_deck_pack_list);
    heap_purge_compact();
    EXPECT_EQ(g_objects_bank(), 0u);
    load_pack_list(g_deck_pack_list);
    ASSERT_NE(g_objects_bank(), 0u);
    EXPECT_EQ(heap_pointer(g_objects_bank())[22], 9) << "PACS\\OBJV.WSP, not PACS\\OBJECTS.WSP";
}

} // namespace

// Save games: the file's layout field by field, the rules that move references on the way
// in and out, a save and a load through the options screen's dialogues, and every way a
// save or a load can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/monster_links.h"
#include "tests/game/deck/shell/options_fixture.h"

namespace {

using options_test::kPoolAddress;
using options_test::OptionsTest;

// Links in the running game point at each other by address from here, while a save holds offsets.
// A link takes eight bytes, so the second one is kLinkPool + 8 in play and 8 in the file.
constexpr pc::Linear kLinkPool = kGameStateAddress + pc::Linear(offsetof(GameState, monster_links));

// Puts `value` at `offset` of the saved map's first monster record.
void spoil_record(std::vector<uint8_t>& image, uint32_t offset, int32_t value) {
    // Tables in a saved map hold offsets from the map's own start, so the header leads to the
    // monster table, its first entry to the record, and `offset` to the field. Nothing is
    // bounds-checked, so the image must still be undamaged. The copies go through memcpy because
    // the bytes need not be aligned.
    uint8_t* map = image.data() + kSaveMapOffset;
    DeckMapHeader h;
    std::memcpy(&h, map, sizeof h);
    uint32_t record;
    std::memcpy(&record, map + h.monster_table, 4);
    std::memcpy(map + record + offset, &value, 4);
}

// Fixture for saves and loads, either on an image in memory or through the options screen. It adds
// a chain of two links and a patterned thumbnail to the game that the options fixture sets up.
class SaveGames : public OptionsTest {
  protected:
    void SetUp() override {
        OptionsTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // before the map is used.
        if (IsSkipped()) return;
        // Two links in the first room's chain, so that one points at the other.
        reset_monster_links();
        // Both links name record 0. The first then points at the second and the second ends the
        // chain, which gives one link to relocate and one end mark that must stay.
        ASSERT_TRUE(append_monster_link(map_segment(0), 0));
        ASSERT_TRUE(append_monster_link(map_segment(0), 0));
        g_thumbnail = heap_alloc(kThumbnailBytes);
        // The pattern repeats every 256 bytes, so a thumbnail byte i can be checked as uint8_t(i):
        // byte 15999 holds 127.
        for (uint32_t i = 0; i < kThumbnailBytes; ++i) heap_pointer(g_thumbnail)[i] = uint8_t(i);
    }
    GameState& state_in(std::vector<uint8_t>& image) {
        // The reference points into the vector, so writing through it changes the image. It is
        // valid only until the vector is resized or destroyed.
        return *reinterpret_cast<GameState*>(image.data() + kSaveStateOffset);
    }
    // Saves the running game into `slot` through the Save button and the dialogue's yes.
    void save_into(int slot) {
        draw_options_screen();
        g_selected_slot = slot;
        // The click is queued before the call, because save_game runs its dialogue itself and
        // takes the answer from the queue.
        click(600, 150); // yes
        save_game();
    }
    void load_from(int slot) {
        draw_options_screen();
        g_selected_slot = slot;
        // As with saving, the yes must already be waiting when the dialogue opens. If no dialogue
        // opens, it stays in the queue.
        click(600, 150);
        load_game();
    }
};

TEST_F(SaveGames, TheImageHoldsHeaderThumbnailStateMapAndCacheInPlace) {
    g_deck_ship_type = 14;
    g_current_system = 7;
    g_stasis_pieces = 3;
    g_nova_bomb_pieces = 0x5;
    // The header is a copy of the four values set above, so it is filled after them and before the
    // image is built.
    fill_save_header();
    g_boarding_target = uint32_t(-4);
    std::vector<uint8_t> image = image_of_game();
    EXPECT_EQ(image[0], 14);
    EXPECT_EQ(image[1], 7);
    EXPECT_EQ(image[2], 3);
    EXPECT_EQ(image[3], 5);
    for (uint32_t i : {0u, 159u, 160u, 15999u})
        EXPECT_EQ(image[kSaveThumbnailOffset + i], uint8_t(i));
    const GameState& saved = state_in(image);
    EXPECT_EQ(saved.player_x, g_player_x);
    EXPECT_EQ(saved.boarding_target, uint32_t(-4));
    EXPECT_EQ(saved.player_ship, kPoolAddress) << "ship references stay addresses";
    EXPECT_EQ(saved.saved_pool_address, kPoolAddress);
    EXPECT_EQ(int32_t(saved.texture_file_name), -2) << "IMPTEX is texture number -2";
    // Links: offsets from the pool's start; the chain's last stays -1.
    const MonsterLink* links = reinterpret_cast<const MonsterLink*>(saved.monster_links);
    // The live link holds kLinkPool + 8; less the pool's address that is 8, the place of the
    // second link.
    EXPECT_EQ(links[0].next, 8u);
    EXPECT_EQ(links[1].next, kEndOfChain);
    // The map's tables are file offsets again: the saved map is the deck file as it was.
    // (but for the chain head the links gave the first room).
    tiny::Bytes file = deck.build();
    // The live segment address less the map block's address is the segment's offset in the file,
    // and the chain head is the segment's second byte. Copying it over allows for the one
    // difference the fixture's links make; every other byte must match the deck file.
    file[map_segment_address(0) - g_map_block + 1] = map_segment(0)->chain_head;
    EXPECT_EQ(std::memcmp(image.data() + kSaveMapOffset, file.data(), file.size()), 0);
    // The running game keeps its addresses.
    EXPECT_EQ(monster_link(0)->next, kLinkPool + 8);
    EXPECT_EQ(map_segment_address(0), read_map_u32(g_deck_map_header.segment_table));
    EXPECT_GT(map_segment_address(0), g_map_block);
}

TEST_F(SaveGames, TextureNamesTravelAsTheirNumbers) {
    const struct {
        const char* name;
        // The numbers are places in a packed row of names, each ended by a zero byte, counted from
        // -2. "TEXAS\IMPTEX.TEX" has 16 characters and takes 17 bytes, so the next name is number
        // 15; that one takes 18, which leads to 33.
        int32_t number;
    } table[] = {
        {"TEXAS\\IMPTEX.TEX", -2},   {"TEXAS\\VARGTEX.TEX", 15},   {"TEXAS\\PIROTEX.TEX", 33},
        {"TEXAS\\PSCUTEX.TEX", 51},  {"TEXAS\\DARKTEX.TEX", 69},   {"TEXAS\\SHAALTEX.TEX", 87},
        {"TEXAS\\BASETEX.TEX", 106}, {"TEXAS\\PBASETEX.TEX", 124}, {"TEXAS\\VBASETEX.TEX", 143}};
    for (const auto& t : table) {
        const uint32_t address = texture_name_address(t.name);
        EXPECT_EQ(texture_number(address), t.number) << t.name;
        EXPECT_EQ(texture_address(t.number), address) << t.name;
    }
    ASSERT_NE(g_texture_name_buffer, nullptr);
    // The name buffer takes the number after the last fixed name: 143 plus the 19 bytes of
    // "TEXAS\VBASETEX.TEX" is 162.
    EXPECT_EQ(texture_number(pc::linear_of(g_texture_name_buffer)), 162);
    EXPECT_EQ(texture_address(162), pc::linear_of(g_texture_name_buffer));
    EXPECT_EQ(texture_number(0), kNoTextureNumber);
    // Number 16 falls inside the name that starts at 15. Only the start of a name is a valid
    // number, so the result is 0 and not an address within a string.
    EXPECT_EQ(texture_address(16), 0u);
    // A game naming no known set cannot be saved.
    g_texture_file_name = 0;
    std::vector<uint8_t> image(kSaveFileBytes);
    EXPECT_FALSE(build_save_image(image.data()));
}

TEST_F(SaveGames, OnlyValuesOfAHundredAndMoreAreShipReferences) {
    const struct {
        // The limit is compared as a signed number: uint32_t(-7) would be huge if unsigned, yet it
        // stays. 99 is the last value kept among the positive ones and 100 the first moved, to
        // 492.
        uint32_t value, moved;
    } table[] = {{0, 0},
                 {13, 13},
                 {14, 14},
                 {99, 99},
                 {uint32_t(-7), uint32_t(-7)},
                 {100, 100 + 392},
                 {kPoolAddress, kPoolAddress + 392}};
    for (const auto& t : table) {
        uint32_t value = t.value;
        adjust_ship_reference(&value, 392);
        EXPECT_EQ(value, t.moved) << t.value;
    }
}

TEST_F(SaveGames, LoadingASaveFromAnotherPoolPlaceKeepsTheRecordIndices) {
    // As though saved by a game whose pool lay two records lower.
    const int32_t d = 2 * 196;
    // The shift is the present pool address less the saved one, here 392 bytes. A reference to old
    // record 0 therefore lands on the present record 0, and one to old record 1 on the present
    // record 1.
    g_game_state.saved_pool_address = kPoolAddress - uint32_t(d);
    g_player_ship = kPoolAddress - uint32_t(d);           // record 0 then
    g_boarding_target = kPoolAddress + 196 - uint32_t(d); // record 1
    g_ship_pool[0].hack_victim = kPoolAddress + 2 * 196 - uint32_t(d);
    g_ship_pool[2].jam_victim = kPoolAddress - uint32_t(d);
    // A small code in a victim field is no address and must come through unshifted.
    g_ship_pool[1].hack_victim = 14;
    MonsterLink* links = reinterpret_cast<MonsterLink*>(g_game_state.monster_links);
    // The links and the texture name are put into their saved form, an offset and a number,
    // because relocation expects them so and turns both into addresses.
    links[0].next = 8;
    links[1].next = kEndOfChain;
    g_texture_file_name = 15;
    relocate_after_load();
    EXPECT_EQ(g_player_ship, kPoolAddress);
    EXPECT_EQ(g_boarding_target, kPoolAddress + 196);
    EXPECT_EQ(g_ship_pool[0].hack_victim, kPoolAddress + 2 * 196);
    EXPECT_EQ(g_ship_pool[2].jam_victim, kPoolAddress);
    EXPECT_EQ(g_ship_pool[1].hack_victim, 14u);
    EXPECT_EQ(links[0].next, kLinkPool + 8);
    EXPECT_EQ(links[1].next, kEndOfChain);
    EXPECT_EQ(g_texture_file_name, texture_name_address("TEXAS\\VARGTEX.TEX"));
    // Boarding targets that are no references stay.
    for (uint32_t target : {13u, 14u, uint32_t(-5), 0u}) {
        g_boarding_target = target;
        // The previous call turned the number into an address, so it has to be a number again
        // before relocation runs once more.
        g_texture_file_name = 15;
        relocate_after_load();
        EXPECT_EQ(g_boarding_target, target);
    }
}

TEST_F(SaveGames, ASaveAndALoadBringBackTheGameAndTheCache) {
    g_player_x = 123;
    g_health = 77;
    g_door_keys[3] = 1;
    g_boarding_target = 0;
    // The cache holds something of its own.
    std::vector<uint8_t> cache = read_bytes(dir_ / "MONSDATA.TMP");
    ASSERT_EQ(cache.size(), kCacheFileBytes);
    // One byte in every 4096 is marked, with values counting up from 1, so a block that is lost or
    // moved shows in the comparison.
    for (size_t i = 0; i < cache.size(); i += 4096) cache[i] = uint8_t(i / 4096 + 1);
    write_bytes(dir_ / "MONSDATA.TMP", cache);
    save_into(2);
    ASSERT_TRUE(std::filesystem::exists(slot_file(2)));
    EXPECT_EQ(std::filesystem::file_size(slot_file(2)), kSaveFileBytes);
    // The save is first written under the .NEW name beside the slot's file; after success nothing
    // may remain under it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "OLD_ONES" / "ZULSAVE2.NEW"));
    std::vector<uint8_t> file = read_bytes(slot_file(2));
    EXPECT_EQ(std::memcmp(file.data() + kSaveCacheOffset, cache.data(), cache.size()), 0);
    EXPECT_EQ(g_slot_colours[2], 0x4F) << "the redrawn screen shows the new save";
    // Play on, then load.
    g_player_x = 999;
    g_health = 5;
    g_door_keys[3] = 0;
    g_boarding_target = 13;
    monster_link(0)->next = kEndOfChain;
    // The cache on disk is blanked, so the later match can only come from the load writing the
    // saved copy back.
    write_bytes(dir_ / "MONSDATA.TMP", std::vector<uint8_t>(kCacheFileBytes, 0));
    load_from(2);
    EXPECT_EQ(g_player_x, 123);
    EXPECT_EQ(g_health, 77);
    EXPECT_EQ(g_door_keys[3], 1);
    EXPECT_EQ(g_boarding_target, 0u);
    EXPECT_EQ(g_player_ship, kPoolAddress);
    // The load turned the file's offset 8 back into an address, which also undoes the end mark
    // written above.
    EXPECT_EQ(monster_link(0)->next, kLinkPool + 8);
    EXPECT_EQ(g_texture_file_name, texture_name_address("TEXAS\\IMPTEX.TEX"));
    EXPECT_EQ(read_bytes(dir_ / "MONSDATA.TMP"), cache);
    EXPECT_EQ(map_segment_address(0), read_map_u32(g_deck_map_header.segment_table));
    // Loading leaves no slot selected, so another load or save needs a fresh choice.
    EXPECT_EQ(g_selected_slot, -1);
}

// A fight that leaves no enemy drops the target: its position is none then, and the game is
// saved and loaded like any other.
TEST_F(SaveGames, AGameWithoutACombatTargetIsSavedAndLoaded) {
    g_target_index = -1;
    g_health = 77;
    save_into(1);
    // The temporary vector lives until the end of the whole expression, so its pointer stays good
    // during the check.
    EXPECT_EQ(check_save_image(read_bytes(slot_file(1)).data(), kSaveFileBytes), "");
    g_health = 5;
    load_from(1);
    EXPECT_EQ(g_health, 77);
    EXPECT_EQ(g_target_index, -1);
}

TEST_F(SaveGames, NoSlotOrACancelledDialogueWritesNothing) {
    draw_options_screen();
    // No slot is selected and no click is queued, so the call has to return without waiting for an
    // answer.
    save_game();
    for (int slot = 0; slot < kSaveSlotCount; ++slot)
        EXPECT_FALSE(std::filesystem::exists(slot_file(slot)));
    g_selected_slot = 4;
    click(300, 300); // ignored: not in the box's rows
    click(500, 150); // between no and yes: ignored
    click(420, 150); // no
    // One dialogue takes the three clicks in order: it goes on waiting through the two that hit
    // nothing and ends at the no.
    save_game();
    EXPECT_FALSE(std::filesystem::exists(slot_file(4)));
}

TEST_F(SaveGames, AFailedWriteKeepsTheOldFileAndSaysSo) {
    save_into(1);
    // The old file's bytes are kept for comparison. The player's position is changed before the
    // second save, so a write that did get through would show.
    const std::vector<uint8_t> old = read_bytes(slot_file(1));
    // The new file beside the slot's cannot be made.
    std::filesystem::create_directory(dir_ / "OLD_ONES" / "ZULSAVE1.NEW");
    g_player_x = 4321;
    save_into(1);
    EXPECT_EQ(read_bytes(slot_file(1)), old);
    // "Save failed" is written over the slot: inked pixels of colour 0x3D in its rows.
    int inked = 0;
    // Column by column, this counts message-coloured pixels along the single row y = 60. More than
    // five are asked for, so a few stray pixels do not pass as text.
    for (int x = 196; x < 364; ++x) inked += pixel(x, 20 + 40) == 0x3D;
    EXPECT_GT(inked, 5);
}

TEST_F(SaveGames, DamagedSavesAreRefusedAndTheGameStaysAsItWas) {
    std::vector<uint8_t> good = image_of_game();
    // The undamaged image has to pass first, or a refusal further down would say nothing about the
    // value that was spoilt.
    ASSERT_EQ(check_save_image(good.data(), kSaveFileBytes), "");
    struct Damage {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer. Each gets
        // both the raw image and the state inside it and uses the one it needs.
        void (*spoil)(std::vector<uint8_t>& image, GameState& s);
    };
    const Damage damages[] = {
        {"texture", [](std::vector<uint8_t>&, GameState& s) { s.texture_file_name = 16; }},
        {"player ship",
         [](std::vector<uint8_t>&, GameState& s) { s.player_ship = kPoolAddress + 5; }},
        {"boarding", [](std::vector<uint8_t>&, GameState& s) { s.boarding_target = 0x7FFFFF00; }},
        {"chain loop",
         [](std::vector<uint8_t>&, GameState& s) {
             // Record 2 now leads back to record 0, so a walk to the end of the ship chain would
             // never finish.
             reinterpret_cast<ShipRecord*>(s.ship_pool)[2].next = 0;
         }},
        {"chain out",
         [](std::vector<uint8_t>&, GameState& s) {
             reinterpret_cast<ShipRecord*>(s.ship_pool)[1].next = 600;
         }},
        {"link",
         [](std::vector<uint8_t>&, GameState& s) {
             // At eight bytes a link, offset 4096 would be link 512, far beyond the pool: the next
             // entry shows that even a high-water mark of 257 is too much.
             reinterpret_cast<MonsterLink*>(s.monster_links)[0].next = 4096;
         }},
        {"links", [](std::vector<uint8_t>&, GameState& s) { s.link_high_water = 257; }},
        {"segment", [](std::vector<uint8_t>&, GameState& s) { s.current_segment = 2; }},
        {"stars", [](std::vector<uint8_t>&, GameState& s) { s.star_count = 256; }},
        {"nova pieces", [](std::vector<uint8_t>&, GameState& s) { s.nova_bomb_pieces = 0x1F; }},
        {"stasis pieces", [](std::vector<uint8_t>&, GameState& s) { s.stasis_pieces = 7; }},
        {"time compression", [](std::vector<uint8_t>&, GameState& s) { s.time_compression = 3; }},
        {"target position", [](std::vector<uint8_t>&, GameState& s) { s.target_index = -2; }},
        {"fleet target", [](std::vector<uint8_t>&, GameState& s) { s.fleet_targets[4] = 5; }},
        {"course", [](std::vector<uint8_t>&, GameState& s) { s.course_target = 0; }},
        {"teleport entry",
         [](std::vector<uint8_t>&, GameState& s) { s.teleport_selection = 1; }},
        {"panel state", [](std::vector<uint8_t>&, GameState& s) { s.ew_panel_states[1] = 5; }},
        {"jam", [](std::vector<uint8_t>&, GameState& s) { s.jam_reduction = 5; }},
        {"shown type", [](std::vector<uint8_t>&, GameState& s) { s.system_view_values[0] = 16; }},
        {"cargo item", [](std::vector<uint8_t>&, GameState& s) { s.cargo_items[3] = 18; }},
        {"galaxy record",
         [](std::vector<uint8_t>&, GameState& s) {
             // With a star count of one, system 0's record is in use and its owner has to be
             // valid.
             s.star_count = 1;
             s.star_systems[24] = 7; // system 0's owner
         }},
        {"free list",
         [](std::vector<uint8_t>&, GameState& s) { s.ship_free_head = 2; }}, // in use
        {"ship type",
         [](std::vector<uint8_t>&, GameState& s) {
             reinterpret_cast<ShipRecord*>(s.ship_pool)[1].type = 40;
         }},
        {"ship weapon",
         [](std::vector<uint8_t>&, GameState& s) {
             reinterpret_cast<ShipRecord*>(s.ship_pool)[2].weapon = 4;
         }},
        {"ship target",
         [](std::vector<uint8_t>&, GameState& s) {
             // The value is large enough to count as a ship reference but is not the address of a
             // record in the pool.
             reinterpret_cast<ShipRecord*>(s.ship_pool)[2].target = 0x7FFFFF00;
         }},
        {"base target", [](std::vector<uint8_t>&, GameState& s) { s.boarding_target = -49; }},
        {"darkness", [](std::vector<uint8_t>&, GameState& s) { s.deck_darkness = -4; }},
        {"deck device", [](std::vector<uint8_t>&, GameState& s) { s.deck_devices[8] = 9; }},
        {"spell in hand", [](std::vector<uint8_t>&, GameState& s) { s.hand_spells[1] = 0x10; }},
        {"cache owner", [](std::vector<uint8_t>&, GameState& s) { s.monsdata_owners[3] = 49; }},
        {"player angle", [](std::vector<uint8_t>&, GameState& s) { s.player_angle = -1; }},
        {"view angle", [](std::vector<uint8_t>&, GameState& s) { s.map_yaw = 0x7FFFFFF0; }},
        {"spawn direction",
         [](std::vector<uint8_t>&, GameState& s) { s.intruder_spawns[16 + 8 + 2] = 1; }},
        {"sector", [](std::vector<uint8_t>&, GameState& s) { s.current_sector = 2; }},
        {"place", [](std::vector<uint8_t>&, GameState& s) { s.player_x = 5000; }},
        {"link record",
         [](std::vector<uint8_t>&, GameState& s) {
             reinterpret_cast<MonsterLink*>(s.monster_links)[1].record = 1;
         }},
        {"free link", [](std::vector<uint8_t>&, GameState& s) { s.free_link = 1; }}, // chained
        {"monster segment",
         [](std::vector<uint8_t>& image, GameState&) { spoil_record(image, 48, 0x7FFFFFFF); }},
        {"monster elsewhere",
         [](std::vector<uint8_t>& image, GameState&) { spoil_record(image, 48, 1); }},
        {"monster kind",
         [](std::vector<uint8_t>& image, GameState&) { spoil_record(image, 40, 0x7F); }},
        {"monster state",
         [](std::vector<uint8_t>& image, GameState&) { spoil_record(image, 56, 7); }},
        {"monster place",
         [](std::vector<uint8_t>& image, GameState&) { spoil_record(image, 0, 70000); }},
        {"map",
         [](std::vector<uint8_t>& image, GameState&) {
             // Segment table entries take four bytes each, so a table with this many would run far
             // past the end of the map.
             uint32_t huge = 0x7FFFFFFF;
             std::memcpy(image.data() + kSaveMapOffset + 8, &huge, 4); // segment count
         }},
    };
    for (const Damage& d : damages) {
        // Each damage goes into a fresh copy, so a refusal can only come from that one value.
        std::vector<uint8_t> image = good;
        d.spoil(image, state_in(image));
        EXPECT_NE(check_save_image(image.data(), kSaveFileBytes), "") << d.what;
    }
    // The length is checked as well as the contents: one byte short is enough for a refusal.
    EXPECT_NE(check_save_image(good.data(), kSaveFileBytes - 1), "");
    // Through the Load button: a save that would crash or hang the game changes nothing.
    const struct {
        const char* what;
        // The message must give the bad value itself: 0x1F for the pieces, and 2147483647, which
        // is 0x7FFFFFFF in decimal, for the segment.
        const char* said;
    } refusals[] = {{"nova pieces", "Nova Bomb pieces 0x1F"},
                    {"monster segment", "in segment 2147483647"}};
    for (const auto& refusal : refusals) {
        // The result is dereferenced at once, so each name in the refusals has to match an entry
        // of the damage table exactly.
        const Damage& d =
            *std::find_if(std::begin(damages), std::end(damages),
                          [&](const Damage& x) { return std::string(x.what) == refusal.what; });
        std::vector<uint8_t> image = good;
        d.spoil(image, state_in(image));
        write_bytes(slot_file(6), image);
        // This differs from the position in the saved file, so even a partly applied load would
        // show. It is set before the snapshot, which must hold the state just as the load finds
        // it.
        g_player_x = 66;
        const std::vector<uint8_t> state(reinterpret_cast<uint8_t*>(&g_game_state),
                                         reinterpret_cast<uint8_t*>(&g_game_state + 1));
        // The map block lies outside the game state, so it needs a snapshot of its own. It is
        // compared whole, as a refused load must not touch the deck either.
        const std::vector<uint8_t> map(pc::host(g_map_block, kMapBlockSize),
                                       pc::host(g_map_block, kMapBlockSize) + kMapBlockSize);
        load_from(6);
        EXPECT_EQ(std::memcmp(state.data(), &g_game_state, state.size()), 0) << d.what;
        EXPECT_EQ(std::memcmp(map.data(), pc::host(g_map_block, kMapBlockSize), map.size()), 0)
            << d.what;
        // The message is kept as an address, with zero for none, so the test has to stop here
        // before it reads text through it.
        ASSERT_NE(g_message_line.message_text, 0u);
        const std::string message =
            reinterpret_cast<const char*>(pc::host(g_message_line.message_text, 1));
        EXPECT_NE(message.find(refusal.said), std::string::npos) << message;
    }
    // Through the Load button: a short file is refused and nothing of the game changes.
    good.resize(kSaveFileBytes - 100);
    write_bytes(slot_file(5), good);
    g_player_x = 55;
    load_from(5);
    EXPECT_EQ(g_player_x, 55);
    // The live link still holds an address, so neither the file's offsets nor a second relocation
    // reached the running game.
    EXPECT_EQ(monster_link(0)->next, kLinkPool + 8);
    ASSERT_NE(g_message_line.message_text, 0u);
    const char* message = reinterpret_cast<const char*>(pc::host(g_message_line.message_text, 1));
    EXPECT_NE(std::string(message).find("OLD_ONES\\ZULSAVE5.SAV"), std::string::npos) << message;
}

TEST_F(SaveGames, AnEmptyOrVanishedSlotLoadsNothingAndALostCacheEndsTheGame) {
    save_into(3);
    g_player_x = 31;
    load_from(0); // empty: no dialogue, nothing read
    EXPECT_EQ(g_player_x, 31);
    EXPECT_TRUE(options_test::g_actions.size() == 1) << "the yes click was never asked for";
    // The unused yes is thrown away, or the next dialogue would take it as its answer.
    options_test::g_actions.clear();
    // The file goes after the scan: the open fails and nothing changes.
    draw_options_screen();
    std::filesystem::remove(slot_file(3));
    g_selected_slot = 3;
    // The slot is marked by hand with the colour a filled one has, so that load_game treats it as
    // full and goes on to open the missing file.
    g_slot_colours[3] = 0x4F;
    click(600, 150);
    load_game();
    EXPECT_EQ(g_player_x, 31);
    // The cache cannot be made again once the game has been read: the game ends.
    save_into(3);
    std::filesystem::remove(dir_ / "MONSDATA.TMP");
    // A directory under the cache's name keeps the file from being created. It is made only after
    // the save, which has to read the real cache.
    std::filesystem::create_directory(dir_ / "MONSDATA.TMP");
    EXPECT_THROW(load_from(3), ExitGameSignal);
}

} // namespace

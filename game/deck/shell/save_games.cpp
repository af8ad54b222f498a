/*
 * Saves the running game to a slot's file and loads it back. A save is one image holding the
 * header, thumbnail, game state, deck map and monster cache. Saving copies live memory into the
 * image and turns addresses in the copy into offsets and numbers. Loading checks the whole image
 * first, copies it over live memory, then turns the offsets back into addresses. Ship references
 * are the exception: they are stored as addresses beside the pool address of the time, and are
 * moved by the difference on loading.
 */
#include "game/deck/shell/save_games.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/deck/actors/monsters.h"
#include "game/deck/automap/automap.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/options_screen.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/monster_cache.h"
#include "game/deck/world/monster_links.h"
#include "game/pc/dos.h"
#include "game/platform/files.h"
#include "game/platform/packs.h"
#include "game/platform/text.h"
#include "game/space/campaign/ship_record.h"
#include "game/space/flight/system_ships.h"

SaveHeader g_save_header = {};
char g_save_file_name[22] = "OLD_ONES\\ZULSAVE0.SAV";
// Address of the name whose textures load_game loaded last. An equal name after a load skips the
// reading.
uint32_t g_loaded_texture_name = 0;

namespace {

constexpr pc::Linear kShipPoolAddress =
    kGameStateAddress + pc::Linear(offsetof(GameState, ship_pool));
constexpr pc::Linear kLinkPoolAddress =
    kGameStateAddress + pc::Linear(offsetof(GameState, monster_links));

// The numbers a save stores for the texture names (the start-up name buffer is 162).
struct TextureNumber {
    // These numbers are written into save files, so changing one makes existing saves name another
    // set or none.
    int32_t number;
    const char* name;
};
constexpr TextureNumber kTextureNumbers[] = {
    {-2, "TEXAS\\IMPTEX.TEX"},   {15, "TEXAS\\VARGTEX.TEX"},   {33, "TEXAS\\PIROTEX.TEX"},
    {51, "TEXAS\\PSCUTEX.TEX"},  {69, "TEXAS\\DARKTEX.TEX"},   {87, "TEXAS\\SHAALTEX.TEX"},
    {106, "TEXAS\\BASETEX.TEX"}, {124, "TEXAS\\PBASETEX.TEX"}, {143, "TEXAS\\VBASETEX.TEX"}};
constexpr int32_t kStartUpTextureNumber = 162;

// The name the save of this slot is written under before it replaces the slot's file.
char g_new_save_name[22] = "OLD_ONES\\ZULSAVE0.NEW";

uint32_t get_u32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void put_u32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// The five tables of a map whose entries are addresses in the running game.
struct MapTable {
    uint32_t offset, count;
};
// make_map_relative subtracts the block's address from the entries of these tables, so a table
// added to the list must also be turned back when a save is loaded.
void map_tables(const DeckMapHeader& h, MapTable tables[5]) {
    tables[0] = {h.script_table, h.script_count};
    tables[1] = {h.command_table, h.command_count};
    tables[2] = {h.sector_table, h.sector_count};
    tables[3] = {h.segment_table, h.segment_count};
    tables[4] = {h.monster_table, h.monster_count};
}

} // namespace

// Changes both names together, because write_save_file renames one to the other. A single
// character is replaced, so the slot must be 0 to 9.
void set_save_slot_digit(int32_t slot) {
    g_save_file_name[kSaveSlotDigit] = char('0' + slot);
    g_new_save_name[kSaveSlotDigit] = char('0' + slot);
}

void fill_save_header() {
    g_save_header.deck_ship_type = uint8_t(g_deck_ship_type);
    g_save_header.current_system = uint8_t(g_current_system);
    g_save_header.stasis_pieces = uint8_t(g_stasis_pieces);
    g_save_header.nova_bomb_pieces = uint8_t(g_nova_bomb_pieces);
}

// Compares addresses, not text, so a name is found only if it is the start-up buffer or the very
// string texture_name_address gives.
int32_t texture_number(uint32_t texture_file_name) {
    if (g_texture_name_buffer != nullptr &&
        texture_file_name == pc::linear_of(g_texture_name_buffer))
        return kStartUpTextureNumber;
    for (const TextureNumber& t : kTextureNumbers)
        if (texture_file_name != 0 && texture_file_name == texture_name_address(t.name))
            return t.number;
    return kNoTextureNumber;
}

// Inverse of texture_number. 0 means an unknown number, on which check_deck_values refuses the
// save.
uint32_t texture_address(int32_t number) {
    if (number == kStartUpTextureNumber)
        return g_texture_name_buffer != nullptr ? pc::linear_of(g_texture_name_buffer) : 0;
    for (const TextureNumber& t : kTextureNumbers)
        if (t.number == number) return texture_name_address(t.name);
    return 0;
}

// The signed comparison leaves 0, the deck numbers 12 to 14 and negated base numbers as they are,
// since boarding targets share the field with addresses.
void adjust_ship_reference(uint32_t* value, int32_t d) {
    if (int32_t(*value) >= kFirstShipReference) *value += uint32_t(d);
}

// Works on the copy inside the save image, not on live memory. After a false return the copy may
// be half converted and must be dropped.
bool make_map_relative(uint8_t* state, uint8_t* map) {
    DeckMapHeader header;
    std::memcpy(&header, map, sizeof header);
    MapTable tables[5];
    map_tables(header, tables);
    for (const MapTable& t : tables) {
        // Summing in 64 bits keeps a huge offset or count from wrapping round to a small end.
        if (uint64_t(t.offset) + 4ull * t.count > kMapBlockSize) return false;
        for (uint32_t i = 0; i < t.count; ++i) {
            uint8_t* entry = map + t.offset + 4 * i;
            // With the map block at 0x20000, the address 0x20150 is stored as 0x150.
            put_u32(entry, get_u32(entry) - g_map_block);
        }
    }
    GameState& s = *reinterpret_cast<GameState*>(state);
    MonsterLink* links = reinterpret_cast<MonsterLink*>(s.monster_links);
    // Covers the whole pool, not just the links in use, exactly as relocate_after_load does on the
    // way back. The end mark is no address and stays.
    for (int i = 0; i < kMonsterLinkCount; ++i)
        if (links[i].next != kEndOfChain) links[i].next -= kLinkPoolAddress;
    s.saved_pool_address = kShipPoolAddress;
    const int32_t number = texture_number(s.texture_file_name);
    if (number == kNoTextureNumber) return false;
    s.texture_file_name = uint32_t(number);
    return true;
}

// The monster cache part is not filled here; save_game reads it into the image beforehand.
bool build_save_image(uint8_t* image) {
    std::memcpy(image, &g_save_header, sizeof g_save_header);
    if (g_thumbnail != 0)
        std::memcpy(image + kSaveThumbnailOffset, heap_pointer(g_thumbnail), kThumbnailBytes);
    else
        std::memset(image + kSaveThumbnailOffset, 0, kThumbnailBytes);
    std::memcpy(image + kSaveStateOffset, &g_game_state, sizeof(GameState));
    std::memcpy(image + kSaveMapOffset, pc::host(g_map_block, kMapBlockSize), kMapBlockSize);
    return make_map_relative(image + kSaveStateOffset, image + kSaveMapOffset);
}

// Must run once per load, after relocate_map_header: monster_record needs table entries that are
// addresses again, and a second run would add the link pool's address twice.
void relocate_after_load() {
    for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i) {
        MonsterRecord* record = monster_record(i);
        if (record->x != kEmptyRecord) refresh_record_kind(record);
    }
    MonsterLink* links = reinterpret_cast<MonsterLink*>(g_game_state.monster_links);
    for (int i = 0; i < kMonsterLinkCount; ++i)
        if (links[i].next != kEndOfChain) links[i].next += kLinkPoolAddress;
    // 0 when the pool is where it was at saving. If it now lies 0x400 higher, references move up
    // by 0x400 and name the same records.
    const int32_t d = int32_t(kShipPoolAddress - g_game_state.saved_pool_address);
    adjust_ship_reference(&g_boarding_target, d);
    adjust_ship_reference(&g_player_ship, d);
    // Saved as plain addresses too: moved by the same rule so they keep their records.
    adjust_ship_reference(&g_game_state.player_target, d);
    adjust_ship_reference(&g_game_state.ew_target, d);
    for (uint32_t& victim : g_game_state.ew_victims) adjust_ship_reference(&victim, d);
    // Needs g_player_ship already moved. The ships are chained by index, so next needs no
    // adjustment, and the step limit ends a looping chain.
    int32_t index = ship_record_index(g_player_ship);
    for (int steps = 0; index >= 0 && index < kShipPoolSize && steps < kShipPoolSize; ++steps) {
        ShipRecord& ship = g_ship_pool[index];
        adjust_ship_reference(&ship.hack_victim, d);
        adjust_ship_reference(&ship.jam_victim, d);
        index = ship.next;
    }
    clamp_map_positions();
    // The segment pointer is an address in the map block: taken afresh from the index.
    if (g_current_segment >= 0 && uint32_t(g_current_segment) < g_deck_map_header.segment_count)
        g_current_segment_ptr = map_segment_address(g_current_segment);
    // The field still holds the number from the save; load_game compares it with an address
    // afterwards, so it is converted here.
    g_texture_file_name = texture_address(int32_t(g_texture_file_name));
    select_texture_set(g_texture_file_name);
}

namespace {

// Writes the image beside the slot's file, then puts it in its place; the old file stays
// when anything fails.
bool write_save_file(const uint8_t* image) {
    const DosResult created = create_file(g_new_save_name);
    if (created.failed) return false;
    const uint16_t handle = uint16_t(created.value);
    const DosResult written = write_to_file(handle, kSaveFileBytes, image);
    close_file(handle);
    // The rename is tried only after a full-length write and with the file closed.
    if (written.failed || written.value != kSaveFileBytes ||
        pc::dos_rename(g_new_save_name, g_save_file_name).carry) {
        pc::dos_delete(g_new_save_name);
        return false;
    }
    return true;
}

bool read_monster_cache(uint8_t* destination) {
    const DosResult file = open_file_read(kMonsterCacheFile);
    if (file.failed) return false;
    const uint16_t handle = uint16_t(file.value);
    const DosResult read = read_from_file(handle, kCacheFileBytes, destination);
    close_file(handle);
    return !read.failed && read.value == kCacheFileBytes;
}

// The whole file of the slot; false with a fault when it cannot be used, and with an empty
// fault when it cannot be opened.
bool read_save_file(std::vector<uint8_t>* image, std::string* fault) {
    uint32_t size = 0;
    const int32_t handle = open_read_sized(g_save_file_name, &size);
    if (handle < 0) return false;
    // A file of the wrong size is not read: the image stays empty, and check_save_image reports
    // the size without touching it.
    if (size == kSaveFileBytes) {
        image->resize(kSaveFileBytes);
        const DosResult read = read_from_file(uint16_t(handle), kSaveFileBytes, image->data());
        // Passing on the number of bytes really read makes a short read fail the same size test.
        if (read.failed || read.value != kSaveFileBytes) size = read.failed ? 0 : read.value;
    }
    close_file(uint16_t(handle));
    *fault = check_save_image(image->data(), size);
    return fault->empty();
}

// The message line points into the PC's memory: the text lives in a block of the program
// data, laid out again after a reset of the PC (its mark is then gone).
constexpr uint32_t kMessageBytes = 160;
constexpr char kMessageMark[] = "save message";
pc::Linear g_save_message = 0;

char* save_message_text() {
    return message_text_block(&g_save_message, kMessageBytes, kMessageMark);
}

void report_damaged_save(int32_t slot, const std::string& fault) {
    // The text is cut to 160 bytes with its terminator, however long the fault is.
    std::snprintf(save_message_text(), kMessageBytes, "%s cannot be loaded: %s", g_save_file_name,
                  fault.c_str());
    g_message_line.message_text = g_save_message;
    g_message_line.message_text2 = 0;
    g_message_line.message_frames = 200;
    draw_options_screen();
    show_slot_message("Damaged file", slot);
}

} // namespace

void save_game() {
    fill_save_header();
    const int32_t slot = g_selected_slot;
    if (slot < 0 || slot >= kSaveSlotCount) return;
    draw_save_info();
    if (!ask_confirmation(1)) return;
    // Set after the confirmation, so a refusal leaves the file names as they were.
    set_save_slot_digit(slot);
    show_slot_message("Saving...", slot);
    fill_save_header();
    // Balanced by load_monster_sprites at the end, which runs whether the save worked or not.
    release_monster_sprites();
    std::vector<uint8_t> image(kSaveFileBytes);
    // The steps stop at the first failure, so the file is written only from a complete image.
    const bool saved = read_monster_cache(image.data() + kSaveCacheOffset) &&
                       build_save_image(image.data()) && write_save_file(image.data());
    draw_options_screen();
    if (!saved) show_slot_message("Save failed", slot);
    load_monster_sprites();
}

// Until the image has passed its check, a failure leaves the game state and map as they were. Once
// the copying has begun there is no way back, so a failure to write the cache file ends the
// program.
void load_game() {
    const int32_t slot = g_selected_slot;
    if (slot < 0 || slot >= kSaveSlotCount || g_slot_colours[slot] == kEmptySlotColour) return;
    if (!ask_confirmation(0)) return;
    set_save_slot_digit(slot);
    show_slot_message("Loading...", slot);
    std::vector<uint8_t> image;
    std::string fault;
    if (!read_save_file(&image, &fault)) {
        // An empty fault means the file could not be opened, and no damage is reported.
        if (!fault.empty()) report_damaged_save(slot, fault);
        return;
    }
    release_monster_sprites();
    std::memcpy(&g_save_header, image.data(), sizeof g_save_header);
    if (g_thumbnail != 0)
        std::memcpy(heap_pointer(g_thumbnail), image.data() + kSaveThumbnailOffset,
                    kThumbnailBytes);
    std::memcpy(&g_game_state, image.data() + kSaveStateOffset, sizeof(GameState));
    std::memcpy(pc::host(g_map_block, kMapBlockSize), image.data() + kSaveMapOffset, kMapBlockSize);
    note_map_file(g_save_file_name, kMapBlockSize);
    const DosResult cache = create_file(kMonsterCacheFile);
    if (cache.failed) exit_game_with_message("\nCannot create MONSDATA.TMP.\n");
    const DosResult written =
        write_to_file(uint16_t(cache.value), kCacheFileBytes, image.data() + kSaveCacheOffset);
    close_file(uint16_t(cache.value));
    if (written.failed || written.value != kCacheFileBytes)
        exit_game_with_message("\nCannot write MONSDATA.TMP.\n");
    relocate_map_header();
    relocate_after_load();
    select_save_slot(slot);
    // relocate_after_load has made this an address again, so the comparison is between like
    // values; before it, a saved number would be compared.
    if (g_texture_file_name != g_loaded_texture_name) {
        g_loaded_texture_name = g_texture_file_name;
        load_deck_texture_set();
    }
    load_monster_sprites();
    select_race_assets();
    draw_options_screen();
    compute_map_bounds();
    // A loaded angle is 0 or above, so -1 differs from it and makes the next pass set
    // g_view_moved.
    g_last_view[3] = -1;
}

// Forgetting the loaded texture name makes the next load read its textures again.
void reset_save_games() {
    g_save_header = {};
    set_save_slot_digit(0);
    g_loaded_texture_name = 0;
}

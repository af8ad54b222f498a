/*
 * Brings a ship or base deck into memory and makes it playable. load_ship_deck and load_base_deck
 * build a path in g_deck_path, read the map into g_map_block, load the texture set, run
 * set_up_loaded_deck, then link the monsters and load their sprites. Pending thefts are finished
 * before the old map is overwritten. The map block and the texture slot are replaced in place, so
 * a failed read leaves no deck to go back to, and fail_deck leaves the game.
 */
#include "game/deck/world/deck_loading.h"

#include <cstdio>
#include <cstring>

#include "game/deck/actors/intruders.h"
#include "game/deck/actors/monsters.h"
#include "game/deck/actors/pods.h"
#include "game/deck/automap/automap.h"
#include "game/deck/player/spells.h"
#include "game/deck/render/texture_sets.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_tables.h"
#include "game/deck/world/monster_links.h"
#include "game/deck/world/sector_animation.h"
#include "game/deck/world/sector_world.h"
#include "game/platform/files.h"
#include "game/platform/heap.h"
#include "game/platform/packs.h"
#include "game/platform/palette.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ship_record.h"

char g_deck_path[kDeckPathSize];

namespace {

// The longest names have 18 characters, 19 bytes with the terminator.
constexpr uint32_t kTextureNameBytes = 20;
constexpr int kTextureNameCount = 9;
const char* const kTextureNames[kTextureNameCount] = {
    "TEXAS\\IMPTEX.TEX",  "TEXAS\\VARGTEX.TEX",  "TEXAS\\PSCUTEX.TEX",
    "TEXAS\\PIROTEX.TEX", "TEXAS\\DARKTEX.TEX",  "TEXAS\\SHAALTEX.TEX",
    "TEXAS\\BASETEX.TEX", "TEXAS\\PBASETEX.TEX", "TEXAS\\VBASETEX.TEX"};
pc::Linear g_texture_names = 0; // kTextureNameCount names of 20 bytes in the program data

// Leaves by an exception, so callers need no path for failure. A long name is cut to fit the
// buffer.
[[noreturn]] void fail_deck(const char* what, const char* name) {
    static char message[128];
    std::snprintf(message, sizeof message, "\n%s %s.\n", what, name);
    exit_game_with_message(message);
}

void load_deck_map(const char* path) {
    uint32_t size = 0;
    if (load_file_to_buffer_bounded(path, pc::host(g_map_block, kMapBlockSize), kMapBlockSize,
                                    &size)
            .failed)
        fail_deck("Cannot read deck map", path);
    note_map_file(path, size);
}

void place_player_from_map() {
    const MapStart* start = map_start();
    g_player_x = start->x;
    g_player_y = start->y;
    g_player_height = start->eye_height;
    // A direction of 8 becomes an angle of 8 * 2048 = 16384.
    g_player_angle = int32_t(uint32_t(start->direction) << 11);
}

// Frees every intruder spawn point and the theft timer of its target.
void free_intruder_spawns() {
    g_intruder_count = 0;
    for (int i = 0; i < 32; ++i) {
        uint32_t target;
        std::memcpy(&target, &g_intruder_spawns[i * 16 + 12], 4);
        // Keeps the low five bits, the target's number, and drops the rest: 0x2C5 becomes 5.
        target &= 0x1F;
        std::memcpy(&g_intruder_spawns[i * 16 + 12], &target, 4);
        if (target < sizeof g_theft_timers) g_theft_timers[target] = 0;
    }
}

// The ship a boarding target names, or -1 for the player's ship, a base, or the Dark
// Beings' second and third decks.
int32_t boarded_ship_index() {
    const uint32_t target = g_boarding_target;
    // The signed test turns away 0 and values with the top bit set.
    if (target == 13 || target == 14 || int32_t(target) <= 0) return -1;
    return ship_record_index(target);
}

void finish_loading_monsters() {
    link_monsters_to_segments();
    load_monster_sprites();
}

} // namespace

// Returns an address that stays the same between resets, so the game state can hold it. The names
// are laid out on the first call; the third one starts 40 bytes in. The match is exact, and an
// unknown name gives 0.
pc::Linear texture_name_address(const char* name) {
    if (g_texture_names == 0) {
        g_texture_names = pc::reserve_program_data(kTextureNameBytes * kTextureNameCount);
        for (int i = 0; i < kTextureNameCount; ++i)
            std::snprintf(
                reinterpret_cast<char*>(
                    pc::host(g_texture_names + kTextureNameBytes * uint32_t(i), kTextureNameBytes)),
                kTextureNameBytes, "%s", kTextureNames[i]);
    }
    for (int i = 0; i < kTextureNameCount; ++i)
        if (std::strcmp(kTextureNames[i], name) == 0)
            return g_texture_names + kTextureNameBytes * uint32_t(i);
    return 0;
}

void reset_deck_loading() {
    // Makes the next texture_name_address call reserve and fill the names again.
    g_texture_names = 0;
    g_deck_path[0] = 0;
    g_deck_map_header = {};
}

// Returns the deck's darkness, 0 down to -3, and leaves the path in g_deck_path. A type without
// variants has one map and darkness 0.
int32_t build_ship_deck_path(int ship_type, uint8_t deck_byte) {
    const int variants = g_ship_deck_variants[ship_type];
    if (variants == 0) {
        std::snprintf(g_deck_path, sizeof g_deck_path, "SPAM\\%s.ZUL", g_ship_deck_dirs[ship_type]);
        return 0;
    }
    // Scales the byte to a variant: with 4 variants, 200 * 4 >> 8 is 3, which gives the digit 4.
    // The same byte gives darkness -1, as 200 >> 3 is 25 and its low two bits are 1.
    const char digit = char('1' + ((deck_byte * variants) >> 8));
    std::snprintf(g_deck_path, sizeof g_deck_path, "SPAM\\%s%c.ZUL", g_ship_deck_dirs[ship_type],
                  digit);
    return -((deck_byte >> 3) & 3);
}

void build_base_deck_path(int base_number) {
    std::snprintf(g_deck_path, sizeof g_deck_path, "SPAM\\%s.ZUL", g_base_decks[base_number].map);
}

void select_texture_set(uint32_t texture_file_name) {
    // The pack entry reloads the set from the buffer after a purge, so the buffer always
    // names the deck's own set.
    const char* name =
        reinterpret_cast<const char*>(pc::host(texture_file_name, kTextureNameBytes));
    // Returning on equal names also covers an address that is the buffer itself, where snprintf
    // would copy a string onto itself.
    if (g_texture_name_buffer == nullptr ||
        std::strncmp(name, g_texture_name_buffer, kTextureNameBytes) == 0)
        return;
    std::snprintf(g_texture_name_buffer, kTextureNameBytes, "%s", name);
}

void load_deck_texture_set() {
    const char* name =
        reinterpret_cast<const char*>(pc::host(g_texture_file_name, kTextureNameBytes));
    uint32_t* slot = texture_pack_slot();
    uint32_t size = 0;
    // Opened only to learn the size, which the check and the allocation below need before the set
    // is read.
    const int32_t handle = open_read_sized(name, &size);
    if (handle < 0) fail_deck("Cannot read texture set", name);
    close_file(uint16_t(handle));
    if (const std::string fault = check_texture_set(size); !fault.empty()) {
        static char message[160];
        std::snprintf(message, sizeof message, "\nTexture set %s is damaged: %s.\n", name,
                      fault.c_str());
        exit_game_with_message(message);
    }
    // Never read a set into a block smaller than the file.
    if (*slot != 0 && (heap_entry(*slot)->size & kHeapSizeMask) < size) {
        heap_free(*slot);
        *slot = 0;
    }
    if (*slot == 0) *slot = heap_alloc(size);
    if (*slot == 0) fail_deck("No memory for texture set", name);
    // The flag bits must also go because the read below takes this size as its bound.
    heap_entry(*slot)->size &= kHeapSizeMask; // in use, not a cache
    uint32_t read = 0;
    if (load_file_to_buffer_bounded(name, heap_pointer(*slot), heap_entry(*slot)->size, &read)
            .failed)
        fail_deck("Cannot read texture set", name);
}

// An out-of-range type falls back to 0. Thefts are finished first, since set_up_loaded_deck clears
// their timers.
void load_ship_deck(int ship_type) {
    if (ship_type < 0 || ship_type >= kShipDeckTypes) ship_type = 0;
    finish_pending_thefts();
    uint8_t deck_byte = 0;
    if (g_ship_deck_variants[ship_type] != 0) {
        // Without a ship record the byte stays 0, which selects variant 1 at darkness 0.
        const int32_t ship = boarded_ship_index();
        if (ship >= 0)
            deck_byte =
                reinterpret_cast<const ShipRecord*>(g_game_state.ship_pool)[ship].random_byte;
    }
    g_deck_darkness = build_ship_deck_path(ship_type, deck_byte);
    load_deck_map(g_deck_path);
    g_texture_file_name = texture_name_address(g_ship_textures[ship_type]);
    select_texture_set(g_texture_file_name);
    load_deck_texture_set();
    release_monster_sprites();
    set_up_loaded_deck();
    // Read after set_up_loaded_deck, which runs init_monsters, and before the monsters are linked
    // to segments.
    if (const int32_t ship = boarded_ship_index(); ship >= 0) read_ship_cache_slot(ship);
    finish_loading_monsters();
    store_deck_pods();
}

// Base 0, also used for a number out of range, is the special case: it gets ship type 13 and
// writes a cache slot, while the other bases get 14 and read theirs.
void load_base_deck(int base_number) {
    if (base_number < 0 || base_number >= kBaseCount) base_number = 0;
    g_deck_darkness = 0;
    if (base_number == 0) finish_pending_thefts();
    g_deck_ship_type = 14;
    release_monster_sprites();
    if (base_number == 0) {
        g_deck_ship_type = 13;
        // Written before load_deck_map replaces the map of the deck being left.
        write_cache_slot();
    }
    build_base_deck_path(base_number);
    load_deck_map(g_deck_path);
    const BaseDeck& base = g_base_decks[base_number];
    g_texture_file_name = texture_name_address(g_base_textures[base.texture]);
    select_texture_set(g_texture_file_name);
    load_deck_texture_set();
    set_up_loaded_deck();
    if (g_deck_ship_type != 13) read_base_cache_slot(base_number);
    finish_loading_monsters();
    // A negative boarding target leaves the pods alone.
    if (int32_t(g_boarding_target) < 0 && g_boarding_target != 13 && g_boarding_target != 14)
        return;
    // Storing into the boarded ship comes before the player's ship's pods are loaded into the
    // deck; that load happens with or without a boarded ship.
    if (const int32_t ship = boarded_ship_index(); ship >= 0)
        store_deck_pods_into_ship(g_boarding_target);
    load_ship_pods_into_deck(g_player_ship);
}

// Expects a freshly read map in g_map_block. The block is checked before its header is relocated,
// and the player is placed only after that, because the start position comes from the map.
void set_up_loaded_deck() {
    g_message_line.message_text = 0;
    g_message_line.message_text2 = 0;
    reset_monster_links();
    free_intruder_spawns();
    check_map_block_or_exit();
    relocate_map_header();
    place_player_from_map();
    // A segment index from the previous deck means nothing in the new map.
    g_current_segment = -1;
    const SegmentHit hit = find_player_segment();
    if (hit.index < 0) fail_deck("The start lies in no segment of", g_map_file_name);
    g_current_segment = hit.index;
    g_current_segment_ptr = hit.address;
    g_current_sector = segment_sector(map_segment(hit.index));
    // The flag is raised only for the height update and then put back, so a caller that had
    // already set it keeps its value.
    const int32_t placing = g_placing_player;
    g_placing_player = 1;
    update_player_height();
    g_placing_player = placing;
    g_standing_height = g_player_height;
    init_monsters();
    build_route_map();
    for (uint8_t& key : g_door_keys) key = 0;
    compute_map_bounds();
    select_race_assets();
}

// Reads no map or texture set itself; it works on the map that load_start_files left in
// g_map_block.
void prepare_start_deck() {
    set_view_layout();
    build_pixel_double_table();
    set_up_loaded_deck();
    link_monsters_to_segments();
    load_ship_pods_into_deck(g_player_ship);
    build_shade_table();
    build_shade_table();
    build_spell_list();
    create_monster_cache_file();
}

// The one block of game variables that a save stores whole. Its layout is a file format:
// every field sits at a fixed offset. The block lives in the program data of the virtual
// PC, at the same address on every run; each field is reached through a reference of its
// own name, so the code reads `g_player_x` and the save still sees one block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/pc/memory.h"
#include "game/space/campaign/ship_record.h"
#include "game/space/campaign/star_system.h"

#pragma pack(push, 1)
// Packed to single bytes, so the compiler adds no padding and the offsets noted beside the fields
// are exact. Changing the size or order of a field moves what lies behind it, and existing saves
// would then be read wrongly. Record tables are held as plain byte arrays here and get their types
// from the references further down.
struct GameState {
    int32_t player_x, player_height, player_y, player_angle; // 0x0000
    // A 32-bit address and not a host pointer, so the field keeps its four bytes whatever the
    // pointer size of the build.
    uint32_t player_ship;                                    // 0x0010 ShipRecord address
    int32_t fleet_x, fleet_y, fleet_z;                       // 0x0014
    int32_t dark_beings_system;                              // 0x0020
    uint8_t black_ship_disabled;                             // 0x0024
    uint8_t difficulty;                                      // 0x0025
    uint8_t auto_fire;                                       // 0x0026
    // Unused ranges must stay, as they hold the later fields in place: 0x27 plus 33 bytes is 0x48,
    // where deck_darkness begins.
    uint8_t unused_0027[33];
    int32_t deck_darkness;                                           // 0x0048
    int32_t fleet_countdown;                                         // 0x004C
    int32_t fleet_targets[41];                                       // 0x0050
    uint8_t known_disguises[16];                                     // 0x00F4
    int32_t shields_down_count;                                      // 0x0104
    uint32_t player_target;                                          // 0x0108
    uint32_t ew_target;                                              // 0x010C
    int32_t target_index;                                            // 0x0110
    uint8_t ew_panel_states[2];                                      // 0x0114
    uint8_t ew_devices[2];                                           // 0x0116
    uint32_t ew_victims[2];                                          // 0x0118
    // This and the next three single bytes fill 0x0120 to 0x0123, which puts the 32-bit map fields
    // back on a multiple of four.
    uint8_t jam_reduction;                                           // 0x0120
    uint8_t saved_throttle;                                          // 0x0121
    uint8_t intruder_count;                                          // 0x0122
    uint8_t player_unmasked;                                         // 0x0123
    int32_t map_focal, map_height, map_distance, map_pitch, map_yaw; // 0x0124
    int32_t deck_ship_type;                                          // 0x0138
    // Zero means there is no set to fetch: bind_deck_texture_set then does not call
    // load_deck_texture_set.
    uint32_t texture_file_name;            // 0x013C (an address; a texture number in a save)
    uint8_t door_keys[8];                  // 0x0140
    int32_t room_countdown;                // 0x0148
    int32_t cargo_items[12];               // 0x014C
    // Twelve slots of four bytes take 0x30 and end at 0x1AC. The size is written out as a number,
    // and the checks near the end of the header compare it with the real DeviceSlot.
    uint8_t cargo_slots[12 * 4];           // 0x017C DeviceSlot x 12
    // Unused, yet part of the block: reset_game_state fills it with 0xFF, not zero.
    uint8_t unused_01AC[144];              // 0xFF
    int32_t health, health_change, energy; // 0x023C
    int32_t feet_height, standing_height, eye_to_feet; // 0x0248
    int32_t move_step, drift_x, drift_y;               // 0x0254
    int32_t star_cursor;                               // 0x0260
    int32_t current_system;                            // 0x0264
    // Starts a new game at -1, unlike current_system just above, which starts at 0.
    int32_t course_target;                             // 0x0268
    int32_t time_compression;                          // 0x026C
    int32_t stasis_pieces;                             // 0x0270
    int32_t nova_bomb_pieces;                          // 0x0274
    uint8_t system_view_values[112];                   // 0x0278
    int32_t teleport_ship_count;                       // 0x02E8
    uint32_t boarding_target;                          // 0x02EC
    int32_t teleport_selection;                        // 0x02F0
    int32_t spell_list_count;                          // 0x02F4
    uint8_t spell_list[24];                            // 0x02F8
    int32_t spell_list_selection;                      // 0x0310
    uint8_t unused_0314[4];                            // 0xFF
    uint32_t hand_spells[2];                           // 0x0318
    uint8_t learnt_spells[15];                         // 0x0320
    // Makes the 15 bytes of learnt_spells up to 16, so that spell_timers starts at 0x330.
    uint8_t unused_032F;
    int32_t spell_timers[4];                 // 0x0330
    uint8_t deck_devices[18 * 4];            // 0x0340 DeviceSlot x 18
    int32_t star_count;                      // 0x0388
    // 255 records of 44 bytes are 11,220 (0x2BD4), which added to 0x38C gives 0x2F60 for the field
    // behind them.
    uint8_t star_systems[255 * 44];          // 0x038C StarSystem x 255
    int32_t ship_free_head, ship_high_water; // 0x2F60
    // By far the largest part of the block: 512 records of 196 bytes are 100,352 of its 115,208
    // bytes. One byte more per record would move everything behind the pool by 512.
    uint8_t ship_pool[512 * 196];            // 0x2F68 ShipRecord x 512
    uint32_t saved_pool_address;             // 0x1B768
    uint8_t monster_links[256 * 8];          // 0x1B76C MonsterLink x 256
    int32_t free_link, link_high_water;      // 0x1BF6C
    // -1 when the player stands in no segment, which is also the start value; test for it before
    // using this as an index. The same goes for current_sector.
    int32_t current_segment;                 // 0x1BF74
    uint32_t current_segment_ptr;            // 0x1BF78
    int32_t current_sector;                  // 0x1BF7C
    uint8_t intruder_spawns[32 * 16];        // 0x1BF80
    // Stays zero after reset_game_state, unlike the unused ranges marked 0xFF.
    uint8_t unused_1C180[16];
    uint8_t theft_timers[20];    // 0x1C190
    // All 25 entries start at -1, set by reset_game_state, because a zeroed entry would not read
    // as unowned.
    int32_t monsdata_owners[25]; // 0x1C1A4
};
#pragma pack(pop)

// The last field starts at 0x1C1A4 and takes 100 bytes, which gives 0x1C208, or 115,208.
static_assert(sizeof(GameState) == 115208);
// These checks sit at intervals through the block, so a wrong size is caught at compile time close
// to its place. With one more entry in fleet_targets this one would still hold and the next would
// fail. Swapping two fields of equal size between checks goes unnoticed, so compare the order by
// eye.
static_assert(offsetof(GameState, deck_darkness) == 0x48);
static_assert(offsetof(GameState, known_disguises) == 0xF4);
static_assert(offsetof(GameState, map_focal) == 0x124);
static_assert(offsetof(GameState, health) == 0x23C);
static_assert(offsetof(GameState, star_cursor) == 0x260);
static_assert(offsetof(GameState, teleport_ship_count) == 0x2E8);
static_assert(offsetof(GameState, spell_timers) == 0x330);
static_assert(offsetof(GameState, star_count) == 0x388);
static_assert(offsetof(GameState, ship_free_head) == 0x2F60);
static_assert(offsetof(GameState, saved_pool_address) == 0x1B768);
static_assert(offsetof(GameState, free_link) == 0x1BF6C);
static_assert(offsetof(GameState, current_segment) == 0x1BF74);
static_assert(offsetof(GameState, intruder_spawns) == 0x1BF80);
static_assert(offsetof(GameState, theft_timers) == 0x1C190);
static_assert(offsetof(GameState, monsdata_owners) == 0x1C1A4);

// The block's fixed place: the first record of the program data.
inline constexpr pc::Linear kGameStateAddress = pc::kProgramData;

// Bound once at start-up, so the host address of the program data has to stay the same for the
// whole run. The references below are bound through this one and must therefore come after it.
inline GameState& g_game_state = *pc::at<GameState>(kGameStateAddress);

// The fields under the names the game uses.
inline int32_t& g_player_x = g_game_state.player_x;
inline int32_t& g_player_height = g_game_state.player_height;
inline int32_t& g_player_y = g_game_state.player_y;
inline int32_t& g_player_angle = g_game_state.player_angle;
inline uint32_t& g_player_ship = g_game_state.player_ship;
inline uint8_t& g_difficulty = g_game_state.difficulty;
inline uint8_t& g_auto_fire = g_game_state.auto_fire;
inline int32_t& g_deck_darkness = g_game_state.deck_darkness;
inline uint8_t& g_saved_throttle = g_game_state.saved_throttle;
inline uint8_t& g_intruder_count = g_game_state.intruder_count;
inline int32_t& g_deck_ship_type = g_game_state.deck_ship_type;
inline uint32_t& g_texture_file_name = g_game_state.texture_file_name;
inline int32_t& g_room_countdown = g_game_state.room_countdown;
// A reference to the array itself, not a pointer to its first element, so sizeof and range-based
// loops still see all 12 entries.
inline int32_t (&g_cargo_items)[12] = g_game_state.cargo_items;
inline int32_t& g_health = g_game_state.health;
inline int32_t& g_health_change = g_game_state.health_change;
inline int32_t& g_energy = g_game_state.energy;
inline int32_t& g_feet_height = g_game_state.feet_height;
inline int32_t& g_standing_height = g_game_state.standing_height;
inline int32_t& g_eye_to_feet = g_game_state.eye_to_feet;
inline int32_t& g_move_step = g_game_state.move_step;
inline int32_t& g_drift_x = g_game_state.drift_x;
inline int32_t& g_drift_y = g_game_state.drift_y;
inline int32_t& g_current_system = g_game_state.current_system;
inline int32_t& g_time_compression = g_game_state.time_compression;
inline int32_t& g_stasis_pieces = g_game_state.stasis_pieces;
inline int32_t& g_nova_bomb_pieces = g_game_state.nova_bomb_pieces;
inline int32_t& g_teleport_ship_count = g_game_state.teleport_ship_count;
inline uint32_t& g_boarding_target = g_game_state.boarding_target;
inline int32_t& g_teleport_selection = g_game_state.teleport_selection;
inline int32_t& g_spell_list_count = g_game_state.spell_list_count;
inline uint8_t (&g_spell_list)[24] = g_game_state.spell_list;
inline int32_t& g_spell_list_selection = g_game_state.spell_list_selection;
inline uint32_t (&g_hand_spells)[2] = g_game_state.hand_spells;
inline int32_t (&g_spell_timers)[4] = g_game_state.spell_timers;
inline int32_t& g_star_count = g_game_state.star_count;
inline int32_t& g_current_segment = g_game_state.current_segment;
inline uint32_t& g_current_segment_ptr = g_game_state.current_segment_ptr;
inline int32_t& g_current_sector = g_game_state.current_sector;
inline int32_t (&g_monsdata_owners)[25] = g_game_state.monsdata_owners;
inline int32_t& g_free_link = g_game_state.free_link;
inline int32_t& g_link_high_water = g_game_state.link_high_water;
inline uint8_t (&g_door_keys)[8] = g_game_state.door_keys;
// One flat run of bytes and not 32 rows: entry n starts at byte n * 16, so entry 3 starts at 48.
inline uint8_t (&g_intruder_spawns)[32 * 16] = g_game_state.intruder_spawns;
inline uint8_t (&g_theft_timers)[20] = g_game_state.theft_timers;

// The byte-array fields under their record types.
inline StarSystem (&g_star_systems)[kMaxStarSystems] =
    *reinterpret_cast<StarSystem (*)[kMaxStarSystems]>(g_game_state.star_systems);
// Gives the same bytes another type without copying them, so a write through g_ship_pool changes
// the block that a save stores. An index must stay below kShipPoolSize, as the fields behind the
// pool follow without a gap.
inline ShipRecord (&g_ship_pool)[kShipPoolSize] =
    *reinterpret_cast<ShipRecord (*)[kShipPoolSize]>(g_game_state.ship_pool);
// Shares its record type with g_cargo_slots, so a change to DeviceSlot affects both tables.
inline DeviceSlot (&g_deck_devices)[18] =
    *reinterpret_cast<DeviceSlot (*)[18]>(g_game_state.deck_devices);
inline DeviceSlot (&g_cargo_slots)[12] =
    *reinterpret_cast<DeviceSlot (*)[12]>(g_game_state.cargo_slots);
// The records are declared in other headers, and these four checks stop the build when one of
// them, or its count, no longer fits the bytes set aside. Without them a DeviceSlot of 5 bytes
// would stretch the 18 deck devices from 72 to 90 bytes, and writing the last ones would overwrite
// star_count.
static_assert(sizeof(g_star_systems) == sizeof(GameState::star_systems));
static_assert(sizeof(g_ship_pool) == sizeof(GameState::ship_pool));
static_assert(sizeof(g_deck_devices) == sizeof(GameState::deck_devices));
static_assert(sizeof(g_cargo_slots) == sizeof(GameState::cargo_slots));
// More plain references into the block, with no storage of their own: resetting or loading the
// block changes what they read, and none of them has to be bound again.
inline int32_t& g_ship_free_head = g_game_state.ship_free_head;
inline int32_t& g_ship_high_water = g_game_state.ship_high_water;
inline int32_t& g_fleet_x = g_game_state.fleet_x;
inline int32_t& g_fleet_y = g_game_state.fleet_y;
inline int32_t& g_fleet_z = g_game_state.fleet_z;
inline int32_t& g_dark_beings_system = g_game_state.dark_beings_system;
inline uint8_t& g_black_ship_disabled = g_game_state.black_ship_disabled;
inline int32_t& g_fleet_countdown = g_game_state.fleet_countdown;
inline int32_t (&g_fleet_targets)[41] = g_game_state.fleet_targets;
inline int32_t& g_shields_down_count = g_game_state.shields_down_count;
inline uint32_t& g_player_target = g_game_state.player_target;
inline uint32_t& g_ew_target = g_game_state.ew_target;
inline int32_t& g_target_index = g_game_state.target_index;
inline uint8_t (&g_ew_panel_states)[2] = g_game_state.ew_panel_states;
inline uint32_t (&g_ew_victims)[2] = g_game_state.ew_victims;
inline uint8_t (&g_ew_devices)[2] = g_game_state.ew_devices;
inline uint8_t& g_jam_reduction = g_game_state.jam_reduction;
inline uint8_t& g_player_unmasked = g_game_state.player_unmasked;
inline int32_t& g_star_cursor = g_game_state.star_cursor;
// Compare with -1, the start value, and not with 0 to see whether it has been set.
inline int32_t& g_course_target = g_game_state.course_target;

// Sets the block to the program's start values (its data image).
void reset_game_state();

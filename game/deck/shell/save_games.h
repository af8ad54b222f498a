// Save games: eight slots in OLD_ONES, each an image of the running game (a header, a
// thumbnail, the game-state block, the map block and a copy of the monster cache), with the
// references made relative on the way out and moved back on the way in.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "game/deck/shell/save_check.h"
#include "game/space/campaign/campaign_check.h"

#pragma pack(push, 1)
struct SaveHeader {
    uint8_t deck_ship_type;
    uint8_t current_system;
    uint8_t stasis_pieces;
    uint8_t nova_bomb_pieces; // a bit mask of four pieces
};
#pragma pack(pop)
static_assert(sizeof(SaveHeader) == 4);

inline constexpr int kSaveSlotCount = 8;
inline constexpr uint32_t kThumbnailWidth = 160;
inline constexpr uint32_t kThumbnailHeight = 100;
inline constexpr uint32_t kThumbnailBytes = kThumbnailWidth * kThumbnailHeight;
inline constexpr uint32_t kSaveThumbnailOffset = 4;
inline constexpr uint32_t kSaveStateOffset = 16004;
inline constexpr uint32_t kSaveMapOffset = 131212;
inline constexpr uint32_t kSaveCacheOffset = 381212;
inline constexpr uint32_t kSaveFileBytes = 995612;
inline constexpr int kSaveSlotDigit = 16; // "OLD_ONES\ZULSAVE0.SAV"
inline constexpr int32_t kNoTextureNumber = INT32_MIN;

extern SaveHeader g_save_header;
extern char g_save_file_name[22];
// The texture set in the texture block when the options screen opened.
extern uint32_t g_loaded_texture_name;

// Puts the slot's digit into g_save_file_name.
void set_save_slot_digit(int32_t slot);
void reset_save_games();
void fill_save_header();
void save_game();
void load_game();

// The number a save stores for a texture name's address, kNoTextureNumber for none; and back
// (0 for a number that names no texture).
int32_t texture_number(uint32_t texture_file_name);
uint32_t texture_address(int32_t number);

// Builds the whole save image from the running game; false when the game holds a texture
// name a save cannot store.
bool build_save_image(uint8_t* image);
// Turns the addresses of copies of the state and map blocks into the forms a save stores.
bool make_map_relative(uint8_t* state, uint8_t* map);
// After the state and map blocks were read: pointers again, the texture set named.
void relocate_after_load();
void adjust_ship_reference(uint32_t* value, int32_t d);

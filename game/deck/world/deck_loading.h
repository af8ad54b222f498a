// Deck loading: ship and base decks, the start deck, texture sets and the monster cache.
#pragma once

#include <cstdint>

#include "game/deck/world/deck_map.h"
#include "game/deck/world/monster_cache.h"

inline constexpr int kDeckPathSize = 23;
extern char g_deck_path[kDeckPathSize];

// Builds the ship deck's path in g_deck_path from the ship's deck byte; returns the
// darkness (0 to -3).
int32_t build_ship_deck_path(int ship_type, uint8_t deck_byte);
void build_base_deck_path(int base_number);

void load_ship_deck(int ship_type);
void load_base_deck(int base_number);
void set_up_loaded_deck();
void prepare_start_deck();
void select_texture_set(uint32_t texture_file_name);
// Reads the texture set named by g_texture_file_name into the deck's texture block.
void load_deck_texture_set();
// The address of a texture name in the program data (for g_texture_file_name).
pc::Linear texture_name_address(const char* name);
// Forgets the program-data records (after a machine reset).
void reset_deck_loading();

// Deck loading: ship and base decks, the start deck, texture sets and the monster cache.
#pragma once

#include <cstdint>

#include "game/pc/memory.h"

inline constexpr uint32_t kMapBlockSize = 250000;

extern pc::Linear g_map_block; // 250,000 bytes, the loaded deck map

void load_ship_deck(int ship_type);
void load_base_deck(int base_number);
void set_up_loaded_deck();
void prepare_start_deck();
void create_monster_cache_file();
void select_texture_set(uint32_t texture_file_name);

#include "game/deck/deck_loading.h"

pc::Linear g_map_block = 0;

// Filled by the deck-loading work; empty until then.
void load_ship_deck(int) {}
void load_base_deck(int) {}
void set_up_loaded_deck() {}
void prepare_start_deck() {}
void create_monster_cache_file() {}
void select_texture_set(uint32_t) {}

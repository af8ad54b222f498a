// The drawing of monster and item records in the deck view.
#pragma once

#include <cstdint>

#include "game/deck/deck_map_format.h"

// Draws a record within the sprite clip with the segment's shade level.
void draw_monster_sprite(MonsterRecord* record);
// The width in pixels of the record's current sprite; 0 when it has none.
int32_t monster_sprite_width(const MonsterRecord* record);

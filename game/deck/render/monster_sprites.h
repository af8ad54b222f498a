// The drawing of monster and item records in the deck view: scaled, shaded sprites with up
// to eight facings, inside the clip columns of the segment being drawn.
#pragma once

#include <cstdint>

#include "game/deck/world/deck_map_format.h"

// Draws a record within the sprite clip with the segment's shade level.
void draw_monster_sprite(MonsterRecord* record);
// Projection, frame choice and drawing into the back buffer with the record's shade row.
void draw_scaled_sprite(MonsterRecord* record);
// The width in pixels of the record's current sprite; 0 when it has none.
int32_t monster_sprite_width(const MonsterRecord* record);

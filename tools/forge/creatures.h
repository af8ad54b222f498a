// The twenty creatures of the monster sprite sets (MONS\*.LIF), each modelled once in three
// dimensions: the game's frames (every state, every facing) and the encyclopedia's picture of
// the same enemy are drawn from that one model, in the game palette.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/forge/forge.h"

namespace forge {

enum class CreatureAction { Walk, Stand, Pain, Dying, Ranged, Melee };

struct SpriteSize {
    int width, height;
};
// The frame size of a set: its height is the kind's anchor, so a walker stands on the floor.
SpriteSize creature_sprite_size(int set);

// Frame `phase` of `phases` of an action, seen from direction `facing` (0 from behind, 2 it
// faces screen right, 4 from the front); palette indices, 0 transparent.
std::vector<uint8_t> creature_frame(int set, CreatureAction action, int facing, int phase,
                                    int phases);

// The encyclopedia's picture of the set's creature, width x height palette indices.
std::vector<uint8_t> creature_portrait(int set, int width, int height);

// The set shown for enemy 1..20 of the encyclopedia's table.
int creature_set_of_enemy(int enemy);

// The whole .LIF file of a set: every animation frame the game's kind records name.
Bytes make_monster_sprites(int set);
int monster_frame_count(int set);

} // namespace forge

// Monsters, items, projectiles and blasts of the deck: set-up after loading and the
// per-frame tick (animation, the monsters' minds, movement, shots and hits).
#pragma once

#include <cstdint>

#include "game/deck/world/deck_map_format.h"

extern uint32_t g_animation_phase;
extern int32_t g_monster_index;  // the record being processed; the owner links carry
extern int32_t g_spawned_record; // the record spawn_projectile took, -1 none
extern int32_t g_half_tick;      // 0 or -1, toggled each tick

void init_monsters();
// The animation table, scale and anchor of the record's kind (after a cache read or a load).
void refresh_record_kind(MonsterRecord* record);
void update_monsters();
void reset_monsters();
// Moves the record's link to the segment of its place (g_monster_index = its index); false
// when the new segment's sector does not admit a walker at its height.
bool relink_monster(MonsterRecord* record);
void spawn_projectile(int32_t x, int32_t y, int32_t height, int32_t heading, int32_t hint,
                      int32_t kind);
void fire_at_player(MonsterRecord* monster, uint8_t ranged_attack);

// Monsters, items and projectiles of the deck.
#pragma once

#include <cstdint>

extern uint32_t g_animation_phase;
extern int32_t g_walk_speed;
void update_monsters();

// Monsters, items and projectiles of the deck.
#pragma once

#include <cstdint>

extern uint32_t g_animation_phase;
void update_monsters();

// Routines that walking the deck calls whose owners are still being written: sound effects
// and the spell readouts of the small panel. Each has a weak empty definition
// in walk_pending.cpp, so the owner's real one replaces it; delete the line when it lands.
#pragma once

#include <cstdint>

void play_sound_effect(int effect);                          // sound: centred
void play_sound_effect_at(int effect, int32_t x, int32_t y); // sound: at a deck position

// The sound effects the deck plays, whose owner is still being written. Each has a weak
// empty definition in walk_pending.cpp, so the owner's real one replaces it; delete the line
// when it lands.
#pragma once

#include <cstdint>

// Sound effects (game/platform/sound.cpp): effect n of the deck's bank, centred or at a deck
// position.
void play_sound_effect(int effect);
void play_sound_effect_at(int effect, int32_t x, int32_t y);

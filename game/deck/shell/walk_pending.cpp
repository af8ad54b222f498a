/*
 * Weak, silent sound functions that yield to strong definitions at link time.
 */
#include "game/deck/shell/walk_pending.h"

#define PENDING __attribute__((weak))

PENDING void play_sound_effect(int) {}
PENDING void play_sound_effect_at(int, int32_t, int32_t) {}

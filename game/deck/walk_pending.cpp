#include "game/deck/walk_pending.h"

#define PENDING __attribute__((weak))

PENDING void play_sound_effect(int) {}
PENDING void play_sound_effect_at(int, int32_t, int32_t) {}
PENDING const char* g_spell_names[16] = {};
PENDING uint32_t get_selected_spell() {
    return 0xFFFFFFFFu;
}
PENDING int32_t get_spell_value(uint32_t) {
    return 0;
}

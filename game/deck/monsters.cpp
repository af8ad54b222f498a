#include "game/deck/monsters.h"

// Empty until this part of the game is built.
uint32_t g_animation_phase = 0;
void update_monsters() {}

#include "game/deck/monsters.h"

// Empty until this part of the game is built.
uint32_t g_animation_phase = 0;
int32_t g_walk_speed = 0;
void update_monsters() {}

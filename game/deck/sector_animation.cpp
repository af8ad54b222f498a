#include "game/deck/sector_animation.h"

// Empty until this part of the game is built.
int32_t g_placing_player = 0;
void animate_sectors() {}
void update_player_height() {}

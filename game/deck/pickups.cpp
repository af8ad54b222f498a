#include "game/deck/pickups.h"

// Empty until this part of the game is built.
void collect_pickups() {}
void draw_key_indicators() {}

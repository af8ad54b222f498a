#include "game/deck/pickups.h"

// Empty until this part of the game is built.
void collect_pickups() {}

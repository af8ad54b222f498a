#include "game/space/ships.h"

// Empty until this part of the game is built.
void release_ship_references(uint32_t) {}

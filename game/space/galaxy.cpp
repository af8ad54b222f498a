#include "game/space/galaxy.h"

// Empty until this part of the game is built.
void restore_star_table() {}

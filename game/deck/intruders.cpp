#include "game/deck/intruders.h"

// Empty until this part of the game is built.
void update_intruders() {}

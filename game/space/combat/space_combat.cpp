#include "game/space/combat/space_combat.h"

// Empty until the screen is built.
void start_space_combat() {}
void run_space_combat() {}

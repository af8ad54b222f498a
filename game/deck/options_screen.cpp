#include "game/deck/options_screen.h"

// Empty until this part of the game is built.
void run_options_screen() {}

#include "game/deck/overlay_screens.h"

// Empty until this part of the game is built.
void leave_overlay_screen() {}

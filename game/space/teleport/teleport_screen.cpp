#include "game/space/teleport/teleport_screen.h"

// Empty until the screen is built.
void choose_teleport_target() {}

#include "game/space/cargo_screen.h"

// Empty until the screen is built.
void run_cargo_screen() {}

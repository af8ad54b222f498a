#include "game/space/cargo/cargo_screen.h"

// Empty until the screen is built.
void run_cargo_screen() {}

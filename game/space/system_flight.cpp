#include "game/space/system_flight.h"

// Empty until the screen is built.
void run_system_flight() {}

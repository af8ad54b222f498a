#include "game/space/flight/system_flight.h"

// Empty until the screen is built.
void run_system_flight() {}

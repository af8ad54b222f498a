#include "game/space/flight/system_flight.h"

// Empty until the screen is built.
void run_system_flight() {}
void return_to_system_flight() {}

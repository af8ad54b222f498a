#include "game/space/galaxy_map/galaxy_map.h"

// Empty until the screen is built.
void run_galaxy_map() {}

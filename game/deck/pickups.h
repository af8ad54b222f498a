// Pick-ups near the player.
#pragma once

#include <cstdint>

void collect_pickups();

// Intruders aboard the player's ship.
#pragma once

#include <cstdint>

void update_intruders();

// Pick-ups near the player.
#pragma once

#include <cstdint>

void collect_pickups();
void draw_key_indicators();

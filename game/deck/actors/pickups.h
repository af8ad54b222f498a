// Items the player collects by walking onto them, and the door-key indicators.
#pragma once

#include <cstdint>

// Collects the first item within reach, at most one a frame.
void collect_pickups();
// Recolours the status panel's indicator of every held key.
void draw_key_indicators();

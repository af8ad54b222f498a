// Overlay screens opened from the deck, and the way back to it.
#pragma once

#include <cstdint>

void leave_overlay_screen();

// Routines the options screen uses whose owners are still being written: the cockpit's slider
// bars. Each has a weak definition in options_pending.cpp, so the owner's real one replaces
// it; delete the line when it lands.
#pragma once

#include <cstdint>

// Cockpit power sliders (game/space/combat): slider 0..6 drawn at a value 0..255.
void draw_slider_bar(int32_t slider, int32_t value);

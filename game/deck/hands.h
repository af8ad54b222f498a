// The two hands: firing and drawing them, and the spell timers.
#pragma once

#include <cstdint>

void update_hands();
void update_spell_timers();
void reset_hands();
void draw_energy_readout();
void draw_spell_timers();

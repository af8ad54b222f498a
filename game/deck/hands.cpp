#include "game/deck/hands.h"

// Empty until this part of the game is built.
void update_hands() {}
void update_spell_timers() {}
void reset_hands() {}
void draw_energy_readout() {}
void draw_spell_timers() {}

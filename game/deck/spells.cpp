#include "game/deck/spells.h"

// Empty until this part of the game is built.
void build_spell_list() {}
void step_spell_list(int) {}
void run_spell_slots() {}

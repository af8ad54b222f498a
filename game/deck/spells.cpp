#include "game/deck/spells.h"

// Empty until this part of the game is built.
void build_spell_list() {}
void step_spell_list(int) {}
void run_spell_slots() {}
void save_list_strips() {}
void draw_hand0_spell() {}
void draw_hand1_spell() {}
void draw_spell_list() {}

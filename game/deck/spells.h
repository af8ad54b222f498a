// Psionic spells and the list of spells the player can pick.
#pragma once

#include <cstdint>

void build_spell_list();
void step_spell_list(int direction);
void run_spell_slots();
void save_list_strips();
void draw_hand0_spell();
void draw_hand1_spell();
void draw_spell_list();

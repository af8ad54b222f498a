// The two hands: firing, casting, aiming the player's shots, drawing the hands over the view,
// and the timed spells with their status-panel gauges.
#pragma once

#include <cstdint>

#include "game/deck/world/deck_map_format.h"

extern int32_t g_hand_positions[2]; // -1 at rest, else the next step of the firing sequence
extern int32_t g_hand_ready[2];     // 1 = may fire
extern int32_t g_cast_hand;         // the hand that cast last: 0, 1, or 2 for the list

void update_hands();
void cast_spell(int hand);
// The nearest monster in the centre of the view within `tolerance` of the player's height.
MonsterRecord* find_aimed_monster(int32_t tolerance);
void draw_left_hand();
void draw_right_hand();
void update_spell_timers();
void reset_hands();
void draw_energy_readout();
void draw_spell_timers();

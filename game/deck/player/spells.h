// Psionic spells: the spell table, spell values of up to four spells (combispells), the list
// of selectable spells, their status-panel readouts and the slot screen.
#pragma once

#include <cstdint>

#include "game/deck/shell/game_state.h"
#include "game/pc/memory.h"

inline constexpr int kSpellCount = 16;
inline constexpr int kCombispellSlots = 5;
inline constexpr uint32_t kNoSpell = 0xFFFFFFFFu;

enum SpellAction : uint8_t {
    kSpellNone,
    kSpellHealing,
    kSpellTimed,
    kSpellProjectile,
    kSpellBlade
};

extern const char* g_spell_names[kSpellCount];
extern const int32_t g_spell_values[kSpellCount];
extern const uint8_t g_spell_actions[kSpellCount];
extern const uint8_t g_spell_sounds[kSpellCount];
extern const uint8_t g_spell_projectiles[kSpellCount];
extern const uint8_t g_spell_timer_slots[kSpellCount];
extern const uint8_t g_spell_heal_kinds[kSpellCount];

inline uint8_t (&g_learnt_spells)[15] = g_game_state.learnt_spells;
extern uint32_t g_combispells[kCombispellSlots];
extern const uint8_t g_slot_spells[10];
extern int32_t g_slot_selection;

// A spell value holding one spell.
inline constexpr uint32_t single_spell(uint32_t spell) {
    return 0xFFFFFF00u | spell;
}

// A spell's name as a text in the PC's memory (for the message line); "Expired" for -1.
pc::Linear spell_message_text(int spell);

void build_spell_list();
void reset_spells();
uint32_t get_selected_spell();
int32_t get_spell_value(uint32_t spell_value);
void step_spell_list(int direction);
void run_spell_slots();
void save_list_strips();
void draw_hand0_spell();
void draw_hand1_spell();
void draw_hand0_spell_name();
void draw_hand1_spell_name();
void draw_spell_list();
// The status panel's readouts in their order: both hands' spells, health, energy, the spell
// list and the spell timers (after a screen has drawn the panel anew).
void draw_status_readouts();

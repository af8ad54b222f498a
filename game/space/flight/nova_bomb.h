// The Nova Bomb: the panel of the flight screen with its four yields, and the detonation
// that strikes every other ship of the system, with its sequence of clips.
#pragma once

#include <cstdint>

inline constexpr int32_t kNovaBombComplete = 15; // all four pieces found
inline constexpr uint32_t kNovaPanelOpen = 0x80;
inline constexpr int32_t kNovaBase = 6; // the detonate button's base

extern uint32_t g_nova_panel; // bit 7 open, bits 0-3 the chosen yield 1..4
extern const int32_t g_nova_yields[4];

void draw_nova_bomb_icon();
// The player's ship lies inside the innermost orbit of the view built last.
bool is_inside_inner_orbit();
void nova_bomb_click(int32_t x, int32_t y);
void highlight_nova_choice();
void unhighlight_nova_choice();
void detonate_nova_bomb(int32_t base);
void finish_detonation();
// What follows when the clip of a channel above 0 ended on the flight screen.
void nova_clip_ended(int32_t channel);

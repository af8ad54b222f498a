// The teleport beam: the view waves and darkens before a deck change (out) and emerges from
// darkness with the same wave after it (in).
#pragma once

#include <cstdint>

inline constexpr int32_t kBeamSteps = 17;
inline constexpr int kBeamSoundEffect = 19;

extern int32_t g_beam_fading_in; // 1 beam in, 0 beam out
extern int32_t g_beam_step;      // steps left, 17 down to 1
extern int32_t g_beam_column;    // the column being shifted

void play_beam_out_effect();
void play_beam_in_effect();
// One column of the wave: the captured view's column rotated down by the step's shift.
void shift_beam_column(const uint8_t* captured, uint8_t* view);
// Every pixel one shade (or `step` shades) darker, colour 0 below the row's darkest.
void darken_beam_pixels(uint8_t* pixels, uint32_t count, int32_t step);
void reset_teleport_beam();

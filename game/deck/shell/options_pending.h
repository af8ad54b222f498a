// Routines and values the options screen and the save games use whose owners are still being
// written: the cockpit's slider bars and the sound volumes. Each has a weak definition in
// options_pending.cpp, so the owner's real one replaces it; delete the line when it lands.
#pragma once

#include <cstdint>

void draw_slider_bar(int32_t slider, int32_t value); // cockpit: sliders 0..6
void set_music_volume(int32_t volume);               // sound: 0..127
void set_effects_volume(int32_t volume);             // sound: 0..127

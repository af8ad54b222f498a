// The teleport beam transitions.
#pragma once

#include <cstdint>

void play_beam_out_effect();
void play_beam_in_effect();

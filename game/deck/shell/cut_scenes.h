// Cut-scenes and ending sequences.
#pragma once

#include <cstdint>

void play_opening_sequence();
void play_closing_sequence();

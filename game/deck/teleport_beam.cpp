#include "game/deck/teleport_beam.h"

// Empty until this part of the game is built.
void play_beam_out_effect() {}
void play_beam_in_effect() {}

// Sound effects and music over the sound kit.
#pragma once

#include <cstdint>

#include "game/pc/memory.h"

inline constexpr uint32_t kSoundBankBytes = 424852;
extern pc::Linear g_sound_bank;

// Starts the sound kit and the game's timer (the tick runs from here on).
void init_sound();
// Stops the timer that writes into the input block.
void stop_game_timer();
void play_music(int track);
void update_music();

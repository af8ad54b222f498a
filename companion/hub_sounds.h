// The companion's music and click sound. A sound that is missing or cannot be played never
// stops a window from opening or working: it is told once a run, in plain words naming the
// file, and the window goes on without it.
#pragma once

#include <string>

#include "companion/vcl/media_player.h"

namespace quorhub {

// Opens the player on the file (a program path) and plays it from its start. False, with the
// player closed, when the file is missing or cannot be played.
bool PlaySoundFile(vcl::TMediaPlayer& player, const std::string& path);

// Forgets what has been told, as at the start of a run.
void ForgetToldSounds();

} // namespace quorhub

// CD audio as the drive plays it: a stretch of one track's Ogg Vorbis file, decoded with
// libsndfile while the mixer pulls it as one of its streams (audio.h), at the drive's two
// channel volumes. The drive starts and stops it from main-line code; a mutex of its own
// guards the state (taken inside the mixer's, never around an audio_ call).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

// Plays `frames` CD frames (75 a second) of the file from frame `from` on. An empty path or
// a file that cannot be opened plays silence.
void cd_player_start(const std::string& path, uint32_t from, uint32_t frames);
void cd_player_stop();
// 0..255 for the left and right output.
void cd_player_set_volume(uint8_t left, uint8_t right);
// Adds what plays into `mix`: `count` interleaved stereo frames at `rate` Hz, on the scale
// of 16-bit samples. A null `mix` (nobody listens) only moves the stretch on.
void cd_player_mix(int32_t* mix, size_t count, int rate);
// True while decoded sound is still to come.
bool cd_player_sounding();
void reset_cd_player();

} // namespace pc

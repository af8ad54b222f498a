// Decodes a sound file whole into the mixer's format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vcl {

inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;

// Interleaved signed 16-bit stereo samples at kMixRate.
using PcmSamples = std::vector<int16_t>;

// MP3 by libmpg123, WAV by SDL, chosen by the extension as the player's device type is;
// raises EMCIDeviceError saying in plain words why it cannot be decoded.
PcmSamples DecodeAudioFile(const std::string& path);

} // namespace vcl

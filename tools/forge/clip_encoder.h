// The clip encoder: frames of one byte a pixel into the game's .MPG clip format (a header
// with the palette and the frame table, then one chunk a frame, key or delta coded).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/forge/forge.h"

namespace forge {

// The palette and six frame-table words: the game reads the second (the frames to show); the
// forge keeps a stamp of what the clip was made from in the third to sixth.
inline constexpr uint32_t kClipHeaderBytes = 788;
inline constexpr uint32_t kClipStampOffset = 780;
inline constexpr uint8_t kClipKeyFrame = 0x80, kClipDeltaFrame = 0x00;

struct ClipSource {
    int width = 0, height = 0;
    std::array<uint8_t, 768> palette{};       // 6-bit components
    std::vector<std::vector<uint8_t>> frames; // width * height pixels each
    uint64_t stamp = 0;
};

// The codes of one frame (without its type byte and the byte beside it).
Bytes encode_key_codes(const uint8_t* pixels, size_t count);
Bytes encode_delta_codes(const uint8_t* previous, const uint8_t* pixels, size_t count);

// The whole file: the first frame is a key frame, every later one a delta frame unless a key
// frame would be smaller.
Bytes encode_clip(const ClipSource& clip);

// The stamp a clip file carries (0 when it is no clip of ours).
uint64_t clip_stamp(const Bytes& file);

// The game palette in 6-bit components, as clips carry it.
std::array<uint8_t, 768> clip_game_palette();

} // namespace forge

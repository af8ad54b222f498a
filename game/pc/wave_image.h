// RIFF WAVE images as the sound kit plays them: PCM, 8 or 16 bits, mono or stereo, any rate.
// Every length is checked against the image, so a damaged one is refused, never overread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace pc {

struct WaveImage {
    uint32_t rate = 0;
    uint32_t channels = 0; // 1 or 2
    uint32_t bits = 0;     // 8 (unsigned) or 16 (signed, little-endian)
    const uint8_t* data = nullptr;
    uint32_t frames = 0;      // at least 1
    uint32_t image_bytes = 0; // the RIFF chunk with its header
};

// Parses the image in the `size` bytes at `bytes`; false when it is not one the mixer plays.
bool parse_wave_image(const uint8_t* bytes, uint32_t size, WaveImage* out);

// A sample ready to mix: signed 16-bit, interleaved when stereo.
struct SamplePcm {
    std::vector<int16_t> samples;
    uint32_t rate = 0;
    uint32_t channels = 1;
    uint32_t frames() const { return uint32_t(samples.size() / channels); }
};

std::shared_ptr<const SamplePcm> decode_wave_image(const WaveImage& image);

} // namespace pc

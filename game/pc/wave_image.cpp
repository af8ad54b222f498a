/*
 * Reads a RIFF WAVE image in two steps: parse_wave_image walks the chunks and checks the format,
 * then decode_wave_image turns the samples into signed 16-bit values. The parsed WaveImage points
 * into the caller's bytes, which must therefore stay in place until decoding is done.
 */
#include "game/pc/wave_image.h"

#include <cstring>

namespace pc {
namespace {

uint32_t u32le(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16le(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

constexpr uint32_t kMinRate = 1000, kMaxRate = 192000;

} // namespace

bool parse_wave_image(const uint8_t* bytes, uint32_t size, WaveImage* out) {
    if (bytes == nullptr || size < 12) return false;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
    const uint32_t riff = u32le(bytes + 4);
    if (riff < 4 || riff > size - 8) return false;
    const uint32_t end = riff + 8;
    const uint8_t* format = nullptr;
    const uint8_t* data = nullptr;
    uint32_t data_bytes = 0;
    // The position stays at or below the end, so the unsigned subtraction can't wrap.
    for (uint32_t at = 12; end - at >= 8;) {
        const uint32_t length = u32le(bytes + at + 4);
        const uint32_t body = at + 8;
        // Comparing with the room left avoids adding a huge length to an offset, which could
        // overflow.
        if (length > end - body) return false;
        if (std::memcmp(bytes + at, "fmt ", 4) == 0) {
            if (length < 16 || format != nullptr) return false;
            format = bytes + body;
        } else if (std::memcmp(bytes + at, "data", 4) == 0) {
            if (data != nullptr) return false;
            data = bytes + body;
            data_bytes = length;
        }
        // Chunks are padded to an even length; a missing pad byte at the very end is tolerated.
        const uint32_t padded = length + (length & 1);
        if (padded > end - body) break;
        at = body + padded;
    }
    if (format == nullptr || data == nullptr) return false;
    const uint32_t tag = u16le(format), channels = u16le(format + 2), rate = u32le(format + 4);
    const uint32_t align = u16le(format + 12), bits = u16le(format + 14);
    if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return false;
    if (rate < kMinRate || rate > kMaxRate || align != channels * bits / 8) return false;
    // An incomplete last frame is dropped: 10 bytes at 4 per frame give 2 frames.
    const uint32_t frames = data_bytes / align;
    if (frames == 0) return false;
    *out = WaveImage{rate, channels, bits, data, frames, end};
    return true;
}

std::shared_ptr<const SamplePcm> decode_wave_image(const WaveImage& image) {
    auto pcm = std::make_shared<SamplePcm>();
    pcm->rate = image.rate;
    pcm->channels = image.channels;
    const size_t count = size_t(image.frames) * image.channels;
    pcm->samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Unsigned bytes are centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        pcm->samples[i] = image.bits == 8 ? int16_t((int(image.data[i]) - 128) * 256)
                                          : int16_t(u16le(image.data + 2 * i));
    }
    return pcm;
}

} // namespace pc

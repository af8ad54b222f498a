/*
 * Turns an MP3 or WAV file into one block of samples in the mixer's format. DecodeAudioFile picks
 * the decoder by extension; each decoder gathers the whole sound in memory and hands it to
 * Convert, which changes sample format, channels and rate where they differ. Failures that the
 * code checks for leave through Fail as an EMCIDeviceError.
 */
#include "companion/vcl/audio_decoder.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <mpg123.h>
#include <span>

#include "companion/vcl/errors.h"

namespace vcl {
namespace {

// The reason in plain words; whoever tells the user names the file. The decoders' own texts
// and codes mean nothing to a user and are not passed on.
[[noreturn]] void Fail(const std::string& why) {
    throw EMCIDeviceError(why);
}

PcmSamples Convert(SDL_AudioFormat format, int channels, int rate, std::span<const uint8_t> data) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, uint8_t(channels), rate, AUDIO_S16SYS, kMixChannels,
                          kMixRate) < 0)
        Fail("its sound format cannot be converted");
    // SDL converts in place, so the buffer must have room for the data at its largest, len_mult
    // times the input. For example, 8-bit mono at 22050 Hz grows at least 2 x 2 x 2 = 8 times.
    std::vector<uint8_t> buffer(data.size() * size_t(cvt.len_mult) + 64);
    std::copy(data.begin(), data.end(), buffer.begin());
    cvt.buf = buffer.data();
    cvt.len = int(data.size());
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) Fail("its sound format cannot be converted");
    const size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : data.size();
    // Only whole frames of 4 bytes are kept: 10 bytes give 2 frames, so 4 samples.
    const size_t frames = bytes / (sizeof(int16_t) * kMixChannels);
    PcmSamples out(frames * kMixChannels);
    std::memcpy(out.data(), buffer.data(), out.size() * sizeof(int16_t));
    return out;
}

PcmSamples DecodeMp3(const std::string& path) {
    // Set up once per process; the result is remembered, so a failed start is not tried again.
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised) Fail("the MP3 decoder cannot start");
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) Fail("the MP3 decoder cannot start");
    // Releases the handle on every way out from here on, including the exceptions thrown by Fail.
    struct Closer {
        mpg123_handle* h;
        ~Closer() {
            mpg123_close(h);
            mpg123_delete(h);
        }
    } closer{handle};
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted output formats, then allows only signed 16-bit ones, so that the bytes
    // read match the AUDIO_S16SYS given to Convert below.
    mpg123_format_none(handle);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(handle, path.c_str()) != MPG123_OK) Fail("it cannot be opened");
    long rate = 0;
    int channels = 0, encoding = 0;
    // Asking for the format before the first read also settles it, so a later MPG123_NEW_FORMAT
    // means a real change partway through.
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK)
        Fail("it is not an MP3 piece");
    std::vector<uint8_t> raw;
    std::vector<uint8_t> chunk(1 << 16);
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle, chunk.data(), chunk.size(), &done);
        // The bytes are kept before the result is looked at, because the read that reports the end
        // can still deliver some.
        raw.insert(raw.end(), chunk.begin(), chunk.begin() + long(done));
        if (result == MPG123_DONE) break;
        if (result == MPG123_NEW_FORMAT) Fail("its sound format changes inside the file");
        if (result != MPG123_OK) Fail("it is damaged");
    }
    if (raw.empty()) Fail("it holds no sound");
    return Convert(AUDIO_S16SYS, channels, int(rate), raw);
}

PcmSamples DecodeWav(const std::string& path) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) Fail("it is not a WAV sound");
    PcmSamples out;
    try {
        out = Convert(spec.format, spec.channels, spec.freq, {buffer, length});
    } catch (...) {
        // The buffer belongs to SDL and has to be freed also when Convert throws.
        SDL_FreeWAV(buffer);
        throw;
    }
    SDL_FreeWAV(buffer);
    return out;
}

std::string LowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    // The cast matters for bytes above 127: std::tolower is undefined for negative values other
    // than EOF.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

PcmSamples DecodeAudioFile(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == "mp3") return DecodeMp3(path);
    if (ext == "wav") return DecodeWav(path);
    Fail("it is neither an MP3 piece nor a WAV sound");
}

} // namespace vcl

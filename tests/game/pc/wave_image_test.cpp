/*
 * Parses WAVE images built in memory and checks the fields read from good ones and the refusal of
 * damaged ones. The images come from sound_images::wave, whose header is 44 bytes with each field
 * at a fixed offset, and the tests rely on that when they insert a chunk or overwrite a field.
 * Decoding gives 16-bit samples whatever the width of the source.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/pc/wave_image.h"
#include "tests/game/pc/sound_images.h"

namespace {

using sound_images::Bytes;

TEST(WaveImage, ReadsPcmOfEitherWidthAndChannelCount) {
    // Eight-bit samples are unsigned with 128 as silence and decode as (v - 128) * 256: 0 gives
    // -32768, 255 gives 32512 and 129 gives 256.
    struct Case {
        uint32_t rate, channels, bits;
        std::vector<int> samples;
        std::vector<int16_t> decoded;
    } cases[] = {
        {22050, 1, 8, {0, 128, 255}, {-32768, 0, 32512}},
        {44100, 1, 16, {-32768, 0, 32767, 5}, {-32768, 0, 32767, 5}},
        {11025, 2, 16, {100, -100, 7, 8}, {100, -100, 7, 8}},
        {8000, 2, 8, {129, 127}, {256, -256}},
    };
    for (const Case& c : cases) {
        const Bytes image = sound_images::wave(c.rate, c.channels, c.bits, c.samples);
        pc::WaveImage wave;
        ASSERT_TRUE(pc::parse_wave_image(image.data(), uint32_t(image.size()), &wave)) << c.rate;
        EXPECT_EQ(wave.rate, c.rate);
        EXPECT_EQ(wave.channels, c.channels);
        EXPECT_EQ(wave.bits, c.bits);
        // A frame holds one sample for each channel, so four stereo samples are two frames.
        EXPECT_EQ(wave.frames, c.samples.size() / c.channels);
        EXPECT_EQ(wave.image_bytes, image.size());
        const auto pcm = pc::decode_wave_image(wave);
        EXPECT_EQ(pcm->samples, c.decoded) << c.rate;
    }
}

TEST(WaveImage, ChunksBeforeAndBetweenAreSkippedAndAnOddChunkIsPadded) {
    Bytes image = sound_images::wave(22050, 1, 8, {1, 2, 3});
    // A three-byte "LIST" chunk (padded to four) between the header and "fmt ".
    const Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 12 is just past "RIFF", the length and "WAVE", where the first chunk starts.
    image.insert(image.begin() + 12, list.begin(), list.end());
    // The RIFF length leaves out its own eight header bytes. It must grow with the inserted chunk,
    // or the data would run past the stated end.
    const uint32_t riff = uint32_t(image.size() - 8);
    std::memcpy(image.data() + 4, &riff, 4);
    pc::WaveImage wave;
    ASSERT_TRUE(pc::parse_wave_image(image.data(), uint32_t(image.size()), &wave));
    EXPECT_EQ(wave.frames, 3u);
    // The data chunk is three bytes long with no padding after it, so an odd chunk that ends the
    // image must be accepted as it is.
    EXPECT_EQ(wave.data[2], 3);
}

TEST(WaveImage, RefusesWhatTheMixerCannotPlayOrWhatOverrunsTheImage) {
    const Bytes good = sound_images::wave(22050, 1, 16, {1, 2, 3, 4});
    // These overwrite a field in place, where the helpers of the same names in sound_images
    // append. Offsets used below: 4 RIFF length, 16 fmt length, 20 format, 22 channels, 24 rate,
    // 32 block align, 34 bits, 40 data length. The good image has 52 bytes and a RIFF length of
    // 44, so writing 52 there claims eight bytes too many.
    auto put32 = [](Bytes& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    auto put16 = [](Bytes& b, size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"too short for a header", [](Bytes& b) { b.resize(11); }},
        {"not RIFF", [](Bytes& b) { b[0] = 'X'; }},
        {"not WAVE", [](Bytes& b) { b[8] = 'X'; }},
        {"RIFF longer than the image", [&](Bytes& b) { put32(b, 4, uint32_t(b.size())); }},
        {"RIFF length below its type", [&](Bytes& b) { put32(b, 4, 3); }},
        {"data longer than the RIFF", [&](Bytes& b) { put32(b, 40, 1000); }},
        {"fmt too short", [&](Bytes& b) { put32(b, 16, 14); }},
        {"no fmt", [](Bytes& b) { b[12] = 'x'; }},
        {"no data", [](Bytes& b) { b[36] = 'x'; }},
        {"not PCM", [&](Bytes& b) { put16(b, 20, 3); }},
        {"three channels", [&](Bytes& b) { put16(b, 22, 3); }},
        {"24 bits", [&](Bytes& b) { put16(b, 34, 24); }},
        {"rate 0", [&](Bytes& b) { put32(b, 24, 0); }},
        {"block align wrong", [&](Bytes& b) { put16(b, 32, 4); }},
        {"no whole frame", [&](Bytes& b) { put32(b, 40, 1); }},
        {"truncated inside data", [](Bytes& b) { b.resize(b.size() - 3); }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so a refusal comes from that one change.
        Bytes image = good;
        c.damage(image);
        pc::WaveImage wave;
        EXPECT_FALSE(pc::parse_wave_image(image.data(), uint32_t(image.size()), &wave)) << c.what;
    }
}

} // namespace

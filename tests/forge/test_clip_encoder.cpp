// The clip encoder against the game's frame decoders.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "game/platform/clips.h"
#include "tools/forge/clip_encoder.h"

namespace {

using forge::Bytes;

// Puts the codes behind a two-byte frame head: the type, then a byte left at zero.
std::vector<uint8_t> frame_bytes(uint8_t type, const Bytes& codes) {
    std::vector<uint8_t> f(codes.size() + 2, 0);
    f[0] = type;
    std::copy(codes.begin(), codes.end(), f.begin() + 2);
    return f;
}

// Pictures that exercise every code: long runs, long literal stretches, small changes.
std::vector<std::vector<uint8_t>> test_frames(size_t pixels, int count) {
    std::mt19937 rng(7);
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> f(pixels);
    // The first third is one run of 5; after it about six pixels in seven follow the index's low
    // byte and the rest are noise.
    for (size_t i = 0; i < pixels; ++i) f[i] = i < pixels / 3 ? 5 : uint8_t(rng() % 7 ? i : rng());
    frames.push_back(f);
    for (int n = 1; n < count; ++n) {
        for (int k = 0; k < 40; ++k) f[rng() % pixels] = uint8_t(rng());
        // The fill covers 300 + n pixels from a start below pixels - 400, so it stays inside while
        // n is at most 101. The noise below needs at least 600 pixels once n reaches 4.
        const size_t at = rng() % (pixels - 400);
        std::fill(f.begin() + long(at), f.begin() + long(at + 300 + n), uint8_t(n));
        if (n % 4 == 0) std::generate(f.begin(), f.begin() + 600, [&] { return uint8_t(rng()); });
        frames.push_back(f);
    }
    return frames;
}

TEST(ClipEncoder, KeyAndDeltaCodesDecodeToTheirSourceFrames) {
    const size_t pixels = 320 * 200;
    const auto frames = test_frames(pixels, 12);
    // The filler 0xEE can show up pixels the key frame fails to write. The buffer is then kept, as
    // each delta is applied to the picture decoded before it.
    std::vector<uint8_t> decoded(pixels, 0xEE);
    const Bytes key = forge::encode_key_codes(frames[0].data(), pixels);
    const auto kf = frame_bytes(forge::kClipKeyFrame, key);
    unpack_clip_key_frame(kf.data(), uint32_t(kf.size()), decoded.data(), uint32_t(pixels));
    ASSERT_EQ(decoded, frames[0]);
    EXPECT_LT(key.size(), pixels) << "runs are packed";
    for (size_t n = 1; n < frames.size(); ++n) {
        const Bytes delta =
            forge::encode_delta_codes(frames[n - 1].data(), frames[n].data(), pixels);
        const auto df = frame_bytes(forge::kClipDeltaFrame, delta);
        unpack_clip_delta_frame(df.data(), uint32_t(df.size()), decoded.data(), uint32_t(pixels));
        ASSERT_EQ(decoded, frames[n]) << "frame " << n;
        // One step alters at most 948 pixels (40 single ones, a run of 308 and 600 of noise at n =
        // 8), far under the limit of 16000.
        EXPECT_LT(delta.size(), pixels / 4) << "a delta holds only the changes";
    }
}

TEST(ClipEncoder, ADeltaFrameOfNoChangeIsTheEndCodeAndChangesNothing) {
    const std::vector<uint8_t> f(4000, 9);
    const Bytes delta = forge::encode_delta_codes(f.data(), f.data(), f.size());
    EXPECT_EQ(delta, (Bytes{0, 0}));
    // Filled with 3 while the source holds 9, so a pixel copied from the source would show.
    std::vector<uint8_t> decoded(f.size(), 3);
    const auto df = frame_bytes(0, delta);
    unpack_clip_delta_frame(df.data(), uint32_t(df.size()), decoded.data(), uint32_t(f.size()));
    EXPECT_EQ(decoded, std::vector<uint8_t>(f.size(), 3));
}

TEST(ClipEncoder, TheFileHasTheHeaderTheFrameTableAndEvenChunks) {
    forge::ClipSource clip;
    clip.width = 64;
    clip.height = 40;
    clip.palette = forge::clip_game_palette();
    clip.frames = test_frames(64 * 40, 9);
    const Bytes file = forge::encode_clip(clip);
    auto u16 = [&](size_t at) { return uint32_t(file[at] | file[at + 1] << 8); };
    ASSERT_EQ(u16(0), forge::kClipHeaderBytes);
    EXPECT_EQ(u16(2), 64u);
    EXPECT_EQ(u16(4), 40u);
    EXPECT_EQ(std::memcmp(file.data() + 8, clip.palette.data(), 768), 0);
    // The palette's 768 bytes start at 8 and end at 776; the count sits two bytes further on.
    EXPECT_EQ(u16(776 + 2), 9u) << "the frames to show";
    size_t at = forge::kClipHeaderBytes;
    int frames = 0, keys = 0;
    std::vector<uint8_t> decoded(64 * 40);
    while (at < file.size()) {
        // The length takes the first three bytes of a four-byte chunk head, lowest byte first.
        const uint32_t length = uint32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16);
        at += 4;
        ASSERT_EQ(length % 2, 0u);
        ASSERT_LE(at + length, file.size());
        const uint8_t* f = file.data() + at;
        // The top bit of the type byte picks the decoder; a delta needs the previous picture still
        // in decoded, so chunks are taken in file order.
        if (f[0] & 0x80) {
            ++keys;
            unpack_clip_key_frame(f, length, decoded.data(), uint32_t(decoded.size()));
        } else {
            unpack_clip_delta_frame(f, length, decoded.data(), uint32_t(decoded.size()));
        }
        EXPECT_NE(f[0] == 0x80 && f[1] == 0x80, true) << "never mistaken for a wrap mark";
        ASSERT_EQ(decoded, clip.frames[size_t(frames)]) << frames;
        at += length;
        ++frames;
    }
    EXPECT_EQ(frames, 9);
    EXPECT_GE(keys, 1);
}

} // namespace

/*
 * Checks the mixer's gains, interpolation, clamping and timing on short samples whose output can
 * be worked out by hand. A test starts voices or a sequence on a fresh mixer, renders frames of
 * interleaved left and right values, and compares them with the source. The last argument of each
 * start call is a token, which turns up in voice_done or music_done once that sound has ended.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/pc/mixer.h"
#include "game/pc/wave_image.h"

namespace {

std::shared_ptr<const pc::SamplePcm> pcm(uint32_t rate, uint32_t channels,
                                         std::vector<int16_t> samples) {
    auto p = std::make_shared<pc::SamplePcm>();
    p->rate = rate;
    p->channels = channels;
    p->samples = std::move(samples);
    return p;
}

// The values stay within -15000 to 15000, so one voice is not clamped, and neighbouring frames
// differ widely, so a frame out of place shows up.
std::vector<int16_t> ramp(int frames) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[size_t(i)] = int16_t((i * 2477) % 30001 - 15000);
    return s;
}

// Renders `frames` frames of the mixer, clamped.
std::vector<int16_t> render(pc::Mixer& m, size_t frames) {
    std::vector<int32_t> mix(2 * frames, 0);
    pc::mixer_render(m, mix.data(), frames);
    std::vector<int16_t> out(2 * frames);
    pc::mixer_clamp(mix.data(), out.data(), out.size());
    return out;
}

// Volume 127 must be a gain of exactly one, hence the comparison without tolerance. Pan 64 leaves
// both sides at full level; 0 and 127 silence the far side.
TEST(Mixer, AVoiceAtFullVolumeIsTheSampleItselfOnTheSidesItsPanGives) {
    const auto source = ramp(300);
    struct Case {
        int32_t pan;
        bool left, right;
    } cases[] = {{0, true, false}, {64, true, true}, {127, false, true}};
    for (const Case& c : cases) {
        pc::Mixer m;
        pc::mixer_start_voice(m, 3, pcm(44100, 1, source), 127, c.pan, 9);
        const auto out = render(m, 300);
        for (size_t i = 0; i < 300; ++i) {
            ASSERT_EQ(out[2 * i], c.left ? source[i] : 0) << "pan " << c.pan << " frame " << i;
            ASSERT_EQ(out[2 * i + 1], c.right ? source[i] : 0) << "pan " << c.pan << " frame " << i;
        }
    }
}

TEST(Mixer, VolumeAndPanScaleEachSide) {
    const auto source = ramp(200);
    // Pan lowers only the far side. At 96 the right keeps the full 100/127 while the left is cut
    // by a further (127 - 96)/63 = 31/63; at 32 the left is full and the right gets 32/64, one
    // half.
    struct Case {
        int32_t volume, pan;
        double left, right; // of the sample, within the rounding of two integer gains
    } cases[] = {
        {64, 64, 64.0 / 127, 64.0 / 127},
        {100, 96, 100.0 / 127 * 31 / 63, 100.0 / 127},
        {127, 32, 1.0, 0.5},
        {0, 64, 0, 0},
    };
    for (const Case& c : cases) {
        pc::Mixer m;
        pc::mixer_start_voice(m, 0, pcm(44100, 1, source), c.volume, c.pan, 1);
        const auto out = render(m, 200);
        for (size_t i = 0; i < 200; ++i) {
            ASSERT_LE(std::abs(out[2 * i] - source[i] * c.left), 1.5) << c.volume << "/" << c.pan;
            ASSERT_LE(std::abs(out[2 * i + 1] - source[i] * c.right), 1.5)
                << c.volume << "/" << c.pan;
        }
    }
}

TEST(Mixer, SlowerSamplesAreInterpolatedAndStereoKeepsItsSides) {
    pc::Mixer m;
    // 22,050 Hz: every other output frame lies halfway between two source frames.
    const std::vector<int16_t> slow = {0, 1000, -3000, 5000};
    pc::mixer_start_voice(m, 0, pcm(22050, 1, slow), 127, 64, 1);
    // 44,100 Hz stereo: left and right stay apart.
    pc::mixer_start_voice(m, 1, pcm(44100, 2, {10, -10, 20, -20, 30, -30}), 127, 64, 2);
    const auto out = render(m, 8);
    // The odd frames are means: (0 + 1000)/2 = 500, (1000 - 3000)/2 = -1000, (-3000 + 5000)/2 =
    // 1000. The last source frame has no successor and is held, so 5000 comes twice.
    const int expected_slow[8] = {0, 500, 1000, -1000, -3000, 1000, 5000, 5000};
    const int stereo_left[8] = {10, 20, 30, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(out[2 * i], expected_slow[i] + stereo_left[i]) << i;
        EXPECT_EQ(out[2 * i + 1], expected_slow[i] - stereo_left[i]) << i;
    }
    // Four source frames at half the rate fill exactly the eight rendered, so the voice must be
    // over in this very call and not in the next.
    EXPECT_FALSE(m.voices[0].playing);
    EXPECT_EQ(m.voice_done[0], 1u);
    EXPECT_EQ(m.voice_done[1], 2u);
}

TEST(Mixer, VoicesAddInThirtyTwoBitsAndTheSumIsClamped) {
    pc::Mixer m;
    for (int v = 0; v < 3; ++v)
        pc::mixer_start_voice(m, v, pcm(44100, 1, {20000, -20000, 10000}), 127, 64,
                              uint32_t(v + 1));
    // The sums are 60000, -60000 and 30000. The first two exceed 16 bits and would wrap if they
    // were added there; the third fits and must pass unchanged.
    const auto out = render(m, 3);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out[4], 30000);
}

TEST(Mixer, AVoiceEndsWhenItsLengthHasPlayedWhetherHeardOrNot) {
    // With a null buffer the mixer only keeps time, and the voice must end at the same frame as
    // when it is mixed.
    for (bool heard : {true, false}) {
        pc::Mixer m;
        // 1,000 frames at 11,025 Hz last 4,000 output frames.
        pc::mixer_start_voice(m, 5, pcm(11025, 1, std::vector<int16_t>(1000, 7)), 127, 64, 42);
        std::vector<int32_t> mix(2 * pc::kMixBlockFrames);
        size_t rendered = 0;
        // The upper bound stops the loop if a voice fails to end.
        while (m.voices[5].playing && rendered < 100000) {
            pc::mixer_render(m, heard ? mix.data() : nullptr, 500);
            rendered += 500;
        }
        EXPECT_EQ(rendered, 4000u) << heard;
        EXPECT_EQ(m.voice_done[5], 42u);
    }
}

TEST(Mixer, ASequenceKeepsItsTimeWithoutASynthesiserAndEndsAtItsLength) {
    auto sequence = std::make_shared<pc::XmidiSequence>();
    sequence->events = {{0, 0x90, 60, 100}, {120, 0x80, 60, 0}};
    sequence->length = 240; // two seconds
    pc::Mixer m;
    pc::mixer_start_music(m, 2, sequence, 127, 7);
    size_t rendered = 0;
    while (m.music[2].playing && rendered < 10 * pc::kMixRate) {
        pc::mixer_render(m, nullptr, 1000);
        rendered += 1000;
    }
    // 240 intervals at 120 a second are 2 * 44100 = 88200 frames, and blocks of 1000 reach that in
    // the 89th.
    EXPECT_EQ(rendered, 89000u) << "ends in the block that reaches frame 88,200";
    // Both events count as played although there is no synthesiser to hear them.
    EXPECT_EQ(m.music[2].next_event, 2u);
    EXPECT_EQ(m.music_done[2], 7u);
}

} // namespace

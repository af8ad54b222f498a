// The game heard as a player hears it: a headless walk to a door of the own ship, recorded
// with --audio-out. The door is heard when it opens, from its side, and the recording is the
// same on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/headless_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr double kTickSeconds = 0.021845;

// East along the hall, north up to the door between C3 and B3, then the use key. The use
// probe reaches into the door and opens it; its sound comes from the door's first corner at
// (820, -48), east of the player, who faces -y: on his left. 25 frames later it shuts.
constexpr int kUseTick = 480 + 1 + 111 + 30 + 1 + 42 + 30;
const char* const kScript = E2E_SKIP_OPENING "480 mouse move 512 0\n"
                                             "+1 key down W\n+111 key up W\n"
                                             "+30 mouse move 512 0\n"
                                             "+1 key down W\n+42 key up W\n"
                                             "+30 key SPACE\n"
                                             "+150 quit\n";

struct Recording {
    std::vector<int16_t> samples; // interleaved stereo
    double rms(int channel, double from, double to) const {
        const size_t a = size_t(std::max(0.0, from) * kRate), b = size_t(to * kRate);
        double sum = 0;
        size_t n = 0;
        for (size_t f = a; f < b && 2 * f + 1 < samples.size(); ++f, ++n)
            sum += double(samples[2 * f + channel]) * samples[2 * f + channel];
        return n ? std::sqrt(sum / double(n)) : 0;
    }
};

std::vector<uint8_t> read_all(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

bool read_wave(const std::vector<uint8_t>& bytes, Recording* out) {
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0)
        return false;
    uint16_t channels, bits;
    uint32_t rate, data;
    std::memcpy(&channels, bytes.data() + 22, 2);
    std::memcpy(&rate, bytes.data() + 24, 4);
    std::memcpy(&bits, bytes.data() + 34, 2);
    std::memcpy(&data, bytes.data() + 40, 4);
    if (channels != 2 || rate != kRate || bits != 16 || data != bytes.size() - 44) return false;
    out->samples.resize(data / 2);
    std::memcpy(out->samples.data(), bytes.data() + 44, data);
    return true;
}

TEST(EndToEnd, ADoorIsHeardWhenItOpensFromItsSideTheSameOnEveryRun) {
    const fs::path work = e2e::make_work_dir("door-sound");
    fs::remove_all(work / "DISC"); // no CD music over it
    std::vector<uint8_t> first;
    for (int run = 0; run < 2; ++run) {
        const fs::path wav = work / ("door" + std::to_string(run) + ".wav");
        std::string output;
        const int status = e2e::run_vant(work, kScript, &output, "--audio-out=" + wav.string());
        ASSERT_EQ(status, 0) << output;
        std::vector<uint8_t> bytes = read_all(wav);
        if (run == 0) {
            first = std::move(bytes);
            continue;
        }
        EXPECT_TRUE(bytes == first) << "the second run's sound differs from the first";
    }
    Recording r;
    ASSERT_TRUE(read_wave(first, &r));
    const double use = kUseTick * kTickSeconds;
    EXPECT_GT(r.samples.size(), size_t(2 * kRate * (use + 2))) << "the whole run is recorded";
    // The title's music, then nothing while the player walks.
    EXPECT_GT(r.rms(0, 1, 5) + r.rms(1, 1, 5), 500);
    EXPECT_LT(r.rms(0, use - 3, use - 0.2), 5);
    EXPECT_LT(r.rms(1, use - 3, use - 0.2), 5);
    // The door opens on the left.
    const double left = r.rms(0, use - 0.2, use + 0.8), right = r.rms(1, use - 0.2, use + 0.8);
    EXPECT_GT(left, 800);
    EXPECT_GT(left, 4 * right) << left << " left, " << right << " right";
    // It shuts 25 frames after it is up, the player now further south: still on the left.
    const double shut_left = r.rms(0, use + 1.5, use + 3),
                 shut_right = r.rms(1, use + 1.5, use + 3);
    EXPECT_GT(shut_left, 300);
    EXPECT_GT(shut_left, 1.5 * shut_right);
    fs::remove_all(work);
}

} // namespace

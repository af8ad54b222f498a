/*
 * Builds the forged sound banks in memory and checks them against the game's own loader, by
 * ear-like measurements and byte by byte. A bank is a 32-bit effect count, a table of 32-bit
 * offsets counted from byte 4, and the wave images those offsets lead to. For the listening test,
 * features reduces each decoded wave to a few numbers and distance weighs two such results into
 * one score. The tests share no state, but the first also reads the banks from the game directory,
 * so those files must have been forged from the same code beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "game/pc/wave_image.h"
#include "game/platform/sound.h"
#include "tools/forge/sound_banks.h"

namespace {

using forge::Bytes;

// What tells one effect from another by ear, roughly: its length, and the loudness and
// brightness (zero crossings a second) of each quarter of it.
struct Features {
    double seconds;
    double loudness[4];
    double crossings[4];
};

Features features(const pc::WaveImage& wave) {
    const auto pcm = pc::decode_wave_image(wave);
    const size_t n = pcm->samples.size();
    Features f{double(n) / wave.rate, {}, {}};
    // Starting at 1 keeps the later division defined for a silent wave.
    double peak = 1;
    for (int q = 0; q < 4; ++q) {
        // Multiplying before dividing spreads the remainder without losing samples: 10 samples
        // split at 0, 2, 5, 7 and 10.
        const size_t from = n * q / 4, to = n * (q + 1) / 4;
        double sum = 0;
        int crossings = 0;
        for (size_t i = from; i < to; ++i) {
            sum += double(pcm->samples[i]) * pcm->samples[i];
            // Zero counts as positive, and the first sample of a quarter is not compared with the
            // one before it.
            if (i > from && (pcm->samples[i] >= 0) != (pcm->samples[i - 1] >= 0)) ++crossings;
        }
        f.loudness[q] = std::sqrt(sum / double(std::max<size_t>(1, to - from)));
        f.crossings[q] = crossings / (double(to - from) / wave.rate);
        peak = std::max(peak, f.loudness[q]);
    }
    // Loudness becomes relative to the loudest quarter, so two effects that differ only in volume
    // do not count as different.
    for (double& l : f.loudness) l /= peak;
    return f;
}

double distance(const Features& a, const Features& b) {
    // The weights set what a score of 1 means: 0.1 seconds of length, a full step of relative
    // loudness in one quarter, or 500 crossings a second in one quarter.
    double d = std::fabs(a.seconds - b.seconds) * 10;
    for (int q = 0; q < 4; ++q)
        d += std::fabs(a.loudness[q] - b.loudness[q]) +
             std::fabs(a.crossings[q] - b.crossings[q]) / 500;
    return d;
}

TEST(SoundBanks, EightBanksTheGameLoadsEachWithEveryEffectNumberInTheBuffer) {
    std::set<std::string> wanted;
    // The game's table may hold null entries, which cannot become strings.
    for (const char* name : g_sound_bank_names)
        if (name) wanted.insert(name);
    const auto& names = forge::sound_bank_names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), wanted);
    for (const char* name : names) {
        const Bytes bank = forge::sound_bank(name);
        EXPECT_LE(bank.size(), kSoundBankBytes) << name;
        EXPECT_EQ(check_sound_bank(bank.data(), uint32_t(bank.size())), "") << name;
        uint32_t count;
        std::memcpy(&count, bank.data(), 4);
        // 0..29 and 32: the effects of the decks, their monsters and the space screens.
        EXPECT_EQ(count, uint32_t(forge::kBankEffects)) << name;
        EXPECT_EQ(forge::sound_bank(name), bank) << name << ": the same bytes every time";
        std::ifstream forged(std::filesystem::path(VANT_GAMEDIR) / "SOUNDS" /
                                 (std::string(name) + ".QVW"),
                             std::ios::binary);
        // A file that is missing reads as no bytes at all and so fails this comparison too.
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(forged), {}), bank) << name;
    }
}

TEST(SoundBanks, EveryEffectIsShortAudibleAndUnlikeTheOthersOfItsBank) {
    for (const char* name : forge::sound_bank_names()) {
        const Bytes bank = forge::sound_bank(name);
        std::vector<Features> all;
        for (int e = 0; e < forge::kBankEffects; ++e) {
            uint32_t offset;
            std::memcpy(&offset, bank.data() + 4 + 4 * e, 4);
            pc::WaveImage wave;
            // The table gives only where an effect starts, so the parser is handed everything up
            // to the end of the bank as its limit.
            ASSERT_TRUE(pc::parse_wave_image(bank.data() + 4 + offset,
                                             uint32_t(bank.size() - 4 - offset), &wave));
            const Features f = features(wave);
            EXPECT_GE(f.seconds, 0.1) << name << " " << e;
            EXPECT_LE(f.seconds, 1.3) << name << " " << e;
            // Measured on the raw samples because features has already scaled the volume away.
            // Converting to double before fabs lets -32768 through without overflow.
            double loudest = 0;
            const auto pcm = pc::decode_wave_image(wave);
            for (int16_t s : pcm->samples) loudest = std::max(loudest, std::fabs(double(s)));
            EXPECT_GT(loudest, 20000) << name << " " << e << ": near full scale";
            all.push_back(f);
        }
        for (size_t a = 0; a < all.size(); ++a)
            for (size_t b = a + 1; b < all.size(); ++b)
                EXPECT_GT(distance(all[a], all[b]), 1.0)
                    << name << ": effects " << a << " and " << b;
    }
}

TEST(SoundBanks, RacesSoundTheirOwnAndTheSpaceBankHasItsOwnFirstTwelve) {
    std::map<std::string, Bytes> banks;
    for (const char* name : forge::sound_bank_names()) banks[name] = forge::sound_bank(name);
    auto effect = [&](const char* bank, int e) {
        const Bytes& b = banks[bank];
        // An effect ends where the next begins, so offsets must rise with the effect number; the
        // last one keeps this default, the end of the bank. The name must be one loaded above,
        // because operator[] would insert an empty bank for an unknown one.
        uint32_t offset, next = uint32_t(b.size() - 4);
        std::memcpy(&offset, b.data() + 4 + 4 * e, 4);
        if (e + 1 < forge::kBankEffects) std::memcpy(&next, b.data() + 8 + 4 * e, 4);
        return Bytes(b.begin() + 4 + offset, b.begin() + 4 + next);
    };
    for (int e : {21, 22, 23, 24, 25, 26, 27, 28}) {
        std::set<Bytes> by_race;
        for (const char* bank : {"IMPERIAL", "VARGS", "PIRATE", "DARKIES"})
            by_race.insert(effect(bank, e));
        // The set drops equal byte strings, so a size of 4 means no two races share this effect.
        EXPECT_EQ(by_race.size(), 4u) << "effect " << e;
    }
    for (int e = 0; e < forge::kSpaceEffects; ++e)
        EXPECT_NE(effect("UPTIME", e), effect("PL_HUMAN", e)) << e;
    EXPECT_EQ(effect("UPTIME", 19), effect("PL_HUMAN", 19)) << "the beam sounds the same aboard";
    EXPECT_EQ(effect("VARGS", 4), effect("DARKIES", 4)) << "the player's own pick-up";
}

} // namespace

// The mixer's cost: one second of eight busy voices (resampled from 22,050 and 11,025 Hz) and
// a track of the game's music through the synthesiser. The mix must run at least 50 times
// faster than real time on one core; the "realtime" counter says how many times it does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/pc/midi_synth.h"
#include "game/pc/mixer.h"
#include "game/pc/xmidi.h"

namespace {

std::shared_ptr<const pc::SamplePcm> busy_sample(uint32_t rate, int seed) {
    auto p = std::make_shared<pc::SamplePcm>();
    p->rate = rate;
    p->channels = 1;
    uint32_t x = uint32_t(seed) * 2654435761u;
    for (uint32_t i = 0; i < rate * 2; ++i) {
        x = x * 1664525u + 1013904223u;
        p->samples.push_back(int16_t(x >> 17) - 16384);
    }
    return p;
}

void BM_MixOneSecondOfEightVoicesAndMusic(benchmark::State& state) {
    const std::string font = pc::find_soundfont("");
    pc::MidiSynth* synth = font.empty() ? nullptr : pc::shared_midi_synth(font);
    // The forged game directory beside the benchmark's build directory, or $VANT_GAMEDIR.
    const char* dir = std::getenv("VANT_GAMEDIR");
    const std::filesystem::path game =
        dir ? dir
            : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                  "gamedir";
    std::ifstream file(game / "SOUNDS" / "P_EDIT2.XMI", std::ios::binary);
    const std::vector<uint8_t> image(std::istreambuf_iterator<char>(file), {});
    auto sequence = std::make_shared<pc::XmidiSequence>();
    if (synth == nullptr ||
        !pc::read_xmidi(image.data(), uint32_t(image.size()), 0, sequence.get())) {
        state.SkipWithError("no soundfont or no forged combat music");
        return;
    }
    static pc::Mixer mixer;
    mixer.synth = synth;
    pc::mixer_start_music(mixer, 0, sequence, 100, 1);
    std::shared_ptr<const pc::SamplePcm> samples[pc::kMixVoices];
    for (int v = 0; v < pc::kMixVoices; ++v) samples[v] = busy_sample(v % 2 ? 22050 : 11025, v);
    std::vector<int32_t> mix(2 * pc::kMixBlockFrames);
    std::vector<int16_t> out(2 * pc::kMixBlockFrames);
    for (auto _ : state) {
        for (int v = 0; v < pc::kMixVoices; ++v)
            pc::mixer_start_voice(mixer, v, samples[v], 100, v * 16, 2);
        for (uint32_t done = 0; done < pc::kMixRate; done += pc::kMixBlockFrames) {
            std::fill(mix.begin(), mix.end(), 0);
            pc::mixer_render(mixer, mix.data(), pc::kMixBlockFrames);
            pc::mixer_clamp(mix.data(), out.data(), out.size());
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    pc::mixer_reset(mixer);
}
BENCHMARK(BM_MixOneSecondOfEightVoicesAndMusic)->Unit(benchmark::kMillisecond);

} // namespace

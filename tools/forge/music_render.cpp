/*
 * Renders a piece to interleaved stereo 16-bit samples through FluidSynth, and computes a text
 * stamp from a piece, a font and a version. The renderer turns notes into on and off events in
 * sample time and plays them into float buffers that run past the piece's end. It then folds that
 * tail onto the start or fades it out, and scales the result to a fixed peak.
 */
#include "tools/forge/music_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fluidsynth.h>
#include <stdexcept>

namespace forge {
namespace {

constexpr double kTailSeconds = 3.0;
// A track that rings out fades over the end of its tail and then keeps silent this long.
constexpr double kFadeSeconds = 1.5;
constexpr double kEndSilenceSeconds = 2.0;

// Takes the running hash and returns the new one, so calls chain and their order affects the
// result.
uint64_t Fnv(uint64_t h, const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i)
        h = (h ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    return h;
}

} // namespace

std::filesystem::path music_soundfont() {
    for (const char* path :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (std::filesystem::exists(path)) return path;
    throw std::runtime_error("no General MIDI soundfont (install timgm6mb-soundfont)");
}

// The font enters by its path and file size, not its contents. The result is 16 hex digits,
// zero-padded, which with the terminator fill the 17-byte buffer.
std::string music_stamp(const Piece& piece, const std::filesystem::path& font,
                        const std::string& version) {
    uint64_t h = 1469598103934665603ull;
    const std::string header =
        version + font.string() + std::to_string(std::filesystem::file_size(font));
    h = Fnv(h, header.data(), header.size());
    h = Fnv(h, &piece.tempo, sizeof piece.tempo);
    for (auto [ch, prog] : piece.programs) {
        const int v[2] = {ch, prog};
        h = Fnv(h, v, sizeof v);
    }
    for (const Note& n : piece.notes) {
        // The fields are copied into plain arrays because a struct's padding bytes could differ
        // between equal notes and change the hash.
        const double d[2] = {n.beat, n.length};
        const int v[3] = {n.channel, n.key, n.velocity};
        h = Fnv(h, d, sizeof d);
        h = Fnv(h, v, sizeof v);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

std::vector<int16_t> render_music(const Piece& piece, const std::filesystem::path& font,
                                  MusicEnding ending) {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kMusicRate);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        throw std::runtime_error("cannot load the soundfont " + font.string());
    }
    // Programs are selected after the font is loaded, since they pick presets from it.
    for (auto [ch, prog] : piece.programs) fluid_synth_program_change(synth, ch, prog);

    struct Event {
        size_t at;
        bool on;
        const Note* note;
    };
    // At a tempo of 120 a beat lasts half a second, so this is half of kMusicRate.
    const double samples_per_beat = kMusicRate * 60.0 / piece.tempo;
    std::vector<Event> events;
    for (const Note& n : piece.notes) {
        events.push_back({size_t(std::lround(n.beat * samples_per_beat)), true, &n});
        events.push_back({size_t(std::lround((n.beat + n.length) * samples_per_beat)), false, &n});
    }
    // At the same sample, note-offs go before note-ons; otherwise the end of one note would cut
    // off a repeat of the same key that starts there.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.at != b.at ? a.at < b.at : (!a.on && b.on);
    });

    const size_t loop = size_t(std::lround(piece.beats * samples_per_beat));
    const size_t total = loop + size_t(kTailSeconds * kMusicRate);
    std::vector<float> left(total), right(total);
    size_t done = 0, next = 0;
    while (done < total) {
        while (next < events.size() && events[next].at <= done) {
            const Event& e = events[next++];
            if (e.on) {
                fluid_synth_noteon(synth, e.note->channel, e.note->key, e.note->velocity);
            } else {
                fluid_synth_noteoff(synth, e.note->channel, e.note->key);
            }
        }
        // Events due by now have been sent, so rendering runs up to the next one, in pieces of at
        // most 4096 samples. This places each note on its exact sample.
        size_t until = next < events.size() ? std::min(events[next].at, total) : total;
        until = std::min(until, done + 4096);
        if (until > done) {
            fluid_synth_write_float(synth, int(until - done), left.data() + done, 0, 1,
                                    right.data() + done, 0, 1);
            done = until;
        }
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);

    size_t heard = loop;
    if (ending == MusicEnding::Loop) {
        // The tail is added to the opening samples, so notes still ringing at the end carry on
        // when playback jumps back to the start.
        for (size_t i = loop; i < total; ++i) {
            left[i - loop] += left[i];
            right[i - loop] += right[i];
        }
    } else {
        const size_t fade = size_t(kFadeSeconds * kMusicRate);
        for (size_t i = total - fade; i < total; ++i) {
            const float gain = float(total - i) / float(fade);
            left[i] *= gain;
            right[i] *= gain;
        }
        heard = total;
    }
    // The small starting peak keeps the division below finite for a silent piece. The loudest
    // sample ends up near 29163, which is 0.89 of 32767, so the conversion to 16 bits cannot
    // overflow.
    float peak = 1e-6f;
    for (size_t i = 0; i < heard; ++i)
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    const float scale = 0.89f * 32767.0f / peak;
    const size_t silence =
        ending == MusicEnding::Loop ? 0 : size_t(kEndSilenceSeconds * kMusicRate);
    std::vector<int16_t> pcm((heard + silence) * 2, 0);
    for (size_t i = 0; i < heard; ++i) {
        pcm[2 * i] = int16_t(std::lround(left[i] * scale));
        pcm[2 * i + 1] = int16_t(std::lround(right[i] * scale));
    }
    return pcm;
}

} // namespace forge

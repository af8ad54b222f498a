// The companion's sounds: the menu music, composed here, rendered with FluidSynth and a
// General MIDI soundfont and encoded to MP3; and the click, synthesised directly.
//
// Rendering takes a while, so the MP3 carries a stamp of everything it was made from (in an
// ID3 text frame) and is rendered again only when that changes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fluidsynth.h>
#include <fstream>
#include <iterator>
#include <lame/lame.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/forge/forge.h"

namespace forge {
namespace {

constexpr int kRate = 44100;
constexpr double kTempo = 96.0; // beats a minute
constexpr int kBars = 16;
constexpr double kTailSeconds = 3.0;
constexpr const char* kRenderVersion = "menu-music-1";

struct Note {
    double beat;   // start, in beats from the top
    double length; // in beats
    int channel, key, velocity;
};

struct Piece {
    std::vector<std::pair<int, int>> programs; // channel, General MIDI program
    std::vector<Note> notes;
    double beats = 0;
};

// Sixteen bars over a slow minor progression: string pad, vibraphone arpeggios, synth bass,
// a lead that enters in the second half, light drums. The last bar leads back into the first.
Piece ComposeMenuMusic() {
    Piece p;
    p.programs = {{0, 48}, {1, 11}, {2, 38}, {3, 81}};
    p.beats = kBars * 4;
    // Roots and chord tones (A minor: Am F C G, Dm Am Em E).
    const int roots[8] = {45, 41, 48, 43, 38, 45, 40, 40};
    const int chords[8][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62},
                              {57, 62, 65}, {57, 60, 64}, {55, 59, 64}, {56, 59, 64}};
    const int melody[2][16] = {{76, 0, 74, 72, 72, 0, 69, 0, 72, 74, 76, 0, 74, 0, 71, 0},
                               {74, 0, 72, 69, 69, 0, 71, 72, 71, 0, 67, 0, 68, 71, 76, 0}};
    for (int bar = 0; bar < kBars; ++bar) {
        const int c = bar % 8;
        const double top = bar * 4.0;
        for (int k : chords[c]) p.notes.push_back({top, 3.9, 0, k, 52});
        p.notes.push_back({top, 1.5, 2, roots[c], 96});
        p.notes.push_back({top + 1.5, 0.5, 2, roots[c], 80});
        p.notes.push_back({top + 2.0, 1.5, 2, roots[c] + 7, 88});
        p.notes.push_back({top + 3.5, 0.5, 2, roots[c] + 12, 76});
        for (int step = 0; step < 8; ++step) {
            const int k = chords[c][(step * 2 + step / 4) % 3] + (step >= 4 ? 12 : 0);
            p.notes.push_back({top + step * 0.5, 0.45, 1, k, step % 2 ? 58 : 72});
        }
        if (bar >= 8) {
            const int* line = melody[(bar / 2) % 2];
            for (int half = 0; half < 2; ++half) {
                const int k = line[(bar % 2) * 8 + half * 4];
                if (k) p.notes.push_back({top + half * 2.0, 1.8, 3, k, 70});
                const int k2 = line[(bar % 2) * 8 + half * 4 + 2];
                if (k2) p.notes.push_back({top + half * 2.0 + 1.0, 0.9, 3, k2, 62});
            }
        }
        if (bar >= 4) {
            for (int beat = 0; beat < 4; ++beat) {
                if (beat % 2 == 0) p.notes.push_back({top + beat, 0.5, 9, 36, 90});
                if (beat % 2 == 1) p.notes.push_back({top + beat, 0.5, 9, 38, 60});
                p.notes.push_back({top + beat, 0.25, 9, 42, 46});
                p.notes.push_back({top + beat + 0.5, 0.25, 9, 42, 34});
            }
        }
    }
    p.notes.push_back({0, 2.0, 9, 49, 70}); // a cymbal at the top of every turn
    return p;
}

// The encyclopedia's piece: sixteen quiet bars in D dorian, a warm pad, celesta arpeggios and a
// fretless bass, no drums, so that reading is not disturbed. It loops like the menu music.
Piece ComposeEncyclopediaMusic() {
    Piece p;
    p.programs = {{0, 89}, {1, 8}, {2, 35}, {3, 73}};
    p.beats = kBars * 4;
    const int roots[8] = {38, 43, 36, 45, 38, 41, 43, 45};
    const int chords[8][3] = {{57, 60, 65}, {55, 59, 62}, {55, 60, 64}, {57, 61, 64},
                              {57, 62, 65}, {57, 60, 65}, {55, 59, 62}, {57, 61, 64}};
    const int melody[16] = {74, 0, 72, 0, 69, 0, 67, 69, 71, 0, 72, 0, 74, 76, 74, 0};
    for (int bar = 0; bar < kBars; ++bar) {
        const int c = bar % 8;
        const double top = bar * 4.0;
        for (int k : chords[c]) p.notes.push_back({top, 3.95, 0, k, 44});
        p.notes.push_back({top, 3.0, 2, roots[c], 78});
        p.notes.push_back({top + 3.0, 1.0, 2, roots[c] + 7, 64});
        for (int step = 0; step < 4; ++step) {
            const int k = chords[c][step % 3] + 12;
            p.notes.push_back({top + step * 1.0, 0.9, 1, k, step == 0 ? 60 : 46});
        }
        if (bar >= 8) {
            const int k = melody[(bar % 4) * 4];
            if (k) p.notes.push_back({top, 2.8, 3, k, 54});
            const int k2 = melody[(bar % 4) * 4 + 2];
            if (k2) p.notes.push_back({top + 2.0, 1.8, 3, k2, 48});
        }
    }
    return p;
}

std::filesystem::path Soundfont() {
    for (const char* path :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (std::filesystem::exists(path)) return path;
    throw std::runtime_error("no General MIDI soundfont (install timgm6mb-soundfont)");
}

uint64_t Fnv(uint64_t h, const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i)
        h = (h ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    return h;
}

std::string SourceStamp(const Piece& piece, const std::filesystem::path& font) {
    uint64_t h = 1469598103934665603ull;
    const std::string header = std::string(kRenderVersion) + font.string() +
                               std::to_string(std::filesystem::file_size(font));
    h = Fnv(h, header.data(), header.size());
    for (auto [ch, prog] : piece.programs) {
        const int v[2] = {ch, prog};
        h = Fnv(h, v, sizeof v);
    }
    for (const Note& n : piece.notes) {
        const double d[2] = {n.beat, n.length};
        const int v[3] = {n.channel, n.key, n.velocity};
        h = Fnv(h, d, sizeof d);
        h = Fnv(h, v, sizeof v);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Interleaved stereo, seamless when played in a loop: the ringing after the last bar is
// folded into the first.
std::vector<int16_t> Render(const Piece& piece, const std::filesystem::path& font) {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        throw std::runtime_error("cannot load the soundfont " + font.string());
    }
    for (auto [ch, prog] : piece.programs) fluid_synth_program_change(synth, ch, prog);

    struct Event {
        size_t at;
        bool on;
        const Note* note;
    };
    const double samples_per_beat = kRate * 60.0 / kTempo;
    std::vector<Event> events;
    for (const Note& n : piece.notes) {
        events.push_back({size_t(std::lround(n.beat * samples_per_beat)), true, &n});
        events.push_back({size_t(std::lround((n.beat + n.length) * samples_per_beat)), false, &n});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.at != b.at ? a.at < b.at : (!a.on && b.on);
    });

    const size_t loop = size_t(std::lround(piece.beats * samples_per_beat));
    const size_t total = loop + size_t(kTailSeconds * kRate);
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

    for (size_t i = loop; i < total; ++i) {
        left[i - loop] += left[i];
        right[i - loop] += right[i];
    }
    float peak = 1e-6f;
    for (size_t i = 0; i < loop; ++i)
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    const float scale = 0.89f * 32767.0f / peak;
    std::vector<int16_t> pcm(loop * 2);
    for (size_t i = 0; i < loop; ++i) {
        pcm[2 * i] = int16_t(std::lround(left[i] * scale));
        pcm[2 * i + 1] = int16_t(std::lround(right[i] * scale));
    }
    return pcm;
}

Bytes EncodeMp3(const std::vector<int16_t>& pcm) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1); // the tag frame lets decoders drop the encoder's padding
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("cannot set up the MP3 encoder");
    }
    const int frames = int(pcm.size() / 2);
    Bytes mp3(size_t(1.25 * frames + 7200) + 16384);
    int n = lame_encode_buffer_interleaved(lame, const_cast<short*>(pcm.data()), frames, mp3.data(),
                                           int(mp3.size()));
    if (n >= 0) {
        const int flushed = lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n);
        n = flushed < 0 ? flushed : n + flushed;
    }
    if (n < 0) {
        lame_close(lame);
        throw std::runtime_error("MP3 encoding failed");
    }
    mp3.resize(size_t(n));
    lame_get_lametag_frame(lame, mp3.data(), mp3.size());
    lame_close(lame);
    return mp3;
}

constexpr const char* kStampName = "forge-source";

// An ID3v2.3 tag holding one user text frame with the stamp.
Bytes StampTag(const std::string& stamp) {
    // Text encoding 0 (ISO-8859-1), the description, a zero, the value.
    const std::string text = std::string(1, '\0') + kStampName + std::string(1, '\0') + stamp;
    const Bytes frame(text.begin(), text.end());
    Bytes tag = {'I', 'D', '3', 3, 0, 0};
    const uint32_t size = uint32_t(10 + frame.size());
    for (int shift : {21, 14, 7, 0}) tag.push_back(uint8_t((size >> shift) & 0x7F));
    put_tag(tag, "TXXX");
    put_u32be(tag, uint32_t(frame.size()));
    put_u16be(tag, 0);
    tag.insert(tag.end(), frame.begin(), frame.end());
    return tag;
}

bool StampMatches(const std::filesystem::path& file, const std::string& stamp) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    Bytes head(256);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    const Bytes want = StampTag(stamp);
    return head.size() >= want.size() && std::equal(want.begin(), want.end(), head.begin());
}

void WriteMusic(const Output& out, const char* name, const Piece& piece) {
    const std::filesystem::path font = Soundfont();
    const std::string stamp = SourceStamp(piece, font);
    if (StampMatches(out.host_path(name), stamp)) return;
    Bytes file = StampTag(stamp);
    const Bytes mp3 = EncodeMp3(Render(piece, font));
    file.insert(file.end(), mp3.begin(), mp3.end());
    out.write(name, file);
}

// A short rising blip with a soft attack, 22050 Hz mono.
Bytes ClickSound() {
    constexpr int rate = 22050, count = rate * 18 / 100;
    Bytes data;
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double freq = 520 + 1500 * t / 0.18;
        phase += 2 * M_PI * freq / rate;
        const double envelope = std::min(1.0, t / 0.004) * std::exp(-t * 22);
        const double v = envelope * (0.7 * std::sin(phase) + 0.25 * std::sin(2 * phase));
        put_u16le(data, uint16_t(int16_t(std::lround(v * 22000))));
    }
    Bytes wav;
    put_tag(wav, "RIFF");
    put_u32le(wav, uint32_t(36 + data.size()));
    put_tag(wav, "WAVE");
    put_tag(wav, "fmt ");
    put_u32le(wav, 16);
    put_u16le(wav, 1);
    put_u16le(wav, 1);
    put_u32le(wav, rate);
    put_u32le(wav, rate * 2);
    put_u16le(wav, 2);
    put_u16le(wav, 16);
    put_tag(wav, "data");
    put_u32le(wav, uint32_t(data.size()));
    wav.insert(wav.end(), data.begin(), data.end());
    return wav;
}

} // namespace

void forge_companion_sounds(const Output& out) {
    WriteMusic(out, "MP3\\music1.mp3", ComposeMenuMusic());
    WriteMusic(out, "MP3\\music3.mp3", ComposeEncyclopediaMusic());
    out.write("MP3\\start.wav", ClickSound());
}

} // namespace forge

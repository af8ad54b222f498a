// The companion's sounds: the menu music, composed here, rendered with FluidSynth and a
// General MIDI soundfont (music_render.h) and encoded to MP3; and the click, synthesised
// directly.
//
// Rendering takes a while, so the MP3 carries a stamp of everything it was made from (in an
// ID3 text frame) and is rendered again only when that changes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <lame/lame.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/forge/forge.h"
#include "tools/forge/music_render.h"
#include "tools/forge/sound_synth.h"

namespace forge {
namespace {

constexpr int kBars = 16;
constexpr const char* kRenderVersion = "menu-music-1";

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

Bytes EncodeMp3(const std::vector<int16_t>& pcm) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kMusicRate);
    lame_set_out_samplerate(lame, kMusicRate);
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
    const std::filesystem::path font = music_soundfont();
    const std::string stamp = music_stamp(piece, font, kRenderVersion);
    if (StampMatches(out.host_path(name), stamp)) return;
    Bytes file = StampTag(stamp);
    const Bytes mp3 = EncodeMp3(render_music(piece, font));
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
    return synth::wave_file(rate, 16, data);
}

} // namespace

void forge_companion_sounds(const Output& out) {
    WriteMusic(out, "MP3\\music1.mp3", ComposeMenuMusic());
    WriteMusic(out, "MP3\\music3.mp3", ComposeEncyclopediaMusic());
    out.write("MP3\\start.wav", ClickSound());
}

} // namespace forge

// The game's six music tracks, composed here and written as XMIDI: the title (also the
// victory), the galaxy map, in-system flight, combat, electronic warfare and the defeat. Each
// runs a little over a minute and its last bar leads back into its first, since the game
// starts a track again when it ends.
#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tools/forge/forge.h"
#include "tools/forge/music_render.h"
#include "tools/forge/xmidi_writer.h"

namespace forge {
namespace {

constexpr int kDrums = 9;
// General MIDI drum keys.
constexpr int kKick = 36, kRim = 37, kSnare = 38, kClap = 39, kClosedHat = 42, kOpenHat = 46,
              kCrash = 49, kRide = 51, kLowTom = 45, kHighTom = 50;

struct Track {
    Piece piece;
    std::vector<ChannelSetting> settings;
};

void add(Piece& p, double beat, double length, int channel, int key, int velocity) {
    p.notes.push_back({beat, length, channel, key, velocity});
}

void chord(Piece& p, double beat, double length, int channel, const std::vector<int>& keys,
           int velocity) {
    for (int k : keys) add(p, beat, length, channel, k, velocity);
}

// Volume, pan and reverb for each of the channels.
std::vector<ChannelSetting> mix(std::initializer_list<std::array<int, 4>> channels) {
    std::vector<ChannelSetting> s;
    for (const auto& c : channels) {
        s.push_back({c[0], 7, c[1]});
        s.push_back({c[0], 10, c[2]});
        s.push_back({c[0], 91, c[3]});
    }
    return s;
}

// The title: a slow D minor march for strings, horn and choir over timpani; the harp
// comes in on the second phrase, the horn sings the third and the choir joins the last.
Track title() {
    Track t;
    Piece& p = t.piece;
    p.tempo = 90;
    p.beats = 24 * 4;
    p.programs = {{0, 48}, {1, 60}, {2, 46}, {3, 52}, {4, 43}, {5, 47}};
    t.settings = mix({{0, 96, 54, 70},
                      {1, 110, 74, 60},
                      {2, 80, 40, 60},
                      {3, 84, 64, 90},
                      {4, 100, 64, 40},
                      {5, 96, 64, 50}});
    const int roots[8] = {38, 34, 43, 45, 38, 41, 36, 45};
    const std::vector<int> chords[8] = {{50, 53, 57}, {50, 53, 58}, {50, 55, 58}, {49, 52, 57},
                                        {50, 53, 57}, {48, 53, 57}, {48, 52, 55}, {49, 52, 57}};
    // Horn: (beat in bar, length, key) a bar at a time, for bars 8..15; bars 16..23 an
    // octave's third higher where the chords allow.
    struct Step {
        double at, length;
        int key;
    };
    const std::vector<Step> melody[8] = {
        {{0, 2, 62}, {2, 1, 65}, {3, 1, 69}},
        {{0, 3, 70}, {3, 1, 69}},
        {{0, 2, 67}, {2, 1, 65}, {3, 1, 64}},
        {{0, 4, 64}},
        {{0, 2, 62}, {2, 1, 65}, {3, 1, 69}},
        {{0, 2, 72}, {2, 2, 69}},
        {{0, 2, 67}, {2, 2, 64}},
        {{0, 3, 69}, {3, 1, 61}},
    };
    const std::vector<Step> answer[8] = {
        {{0, 2, 74}, {2, 2, 77}},
        {{0, 3, 74}, {3, 1, 72}},
        {{0, 2, 70}, {2, 1, 74}, {3, 1, 72}},
        {{0, 2, 73}, {2, 2, 76}},
        {{0, 2, 77}, {2, 1, 76}, {3, 1, 74}},
        {{0, 2, 72}, {2, 2, 77}},
        {{0, 2, 76}, {2, 2, 72}},
        {{0, 4, 69}},
    };
    for (int bar = 0; bar < 24; ++bar) {
        const int c = bar % 8;
        const double top = bar * 4.0;
        const int swell = bar < 8 ? 60 : bar < 16 ? 66 : 72;
        chord(p, top, 3.95, 0, chords[c], swell);
        add(p, top, 3.9, 4, roots[c], 90);
        add(p, top, 0.9, 5, roots[c] + (roots[c] < 40 ? 12 : 0), bar % 4 == 0 ? 110 : 84);
        if (c == 3 || c == 7) add(p, top + 3, 0.9, 5, roots[c], 96);
        if (bar >= 4)
            for (int step = 0; step < 8; ++step)
                add(p, top + step * 0.5, 0.9, 2, chords[c][step % 3] + 12 * (1 + step / 4), 64);
        if (bar >= 8 && bar < 16)
            for (const Step& s : melody[c]) add(p, top + s.at, s.length * 0.96, 1, s.key, 96);
        if (bar >= 16) {
            for (const Step& s : answer[c]) add(p, top + s.at, s.length * 0.96, 1, s.key, 96);
            chord(p, top, 3.95, 3, {chords[c][0] + 12, chords[c][2] + 12}, 60);
        }
    }
    // A timpani roll into the top again.
    for (int i = 0; i < 8; ++i) add(p, 23 * 4 + 2 + i * 0.25, 0.24, 5, 45, 60 + i * 6);
    return t;
}

// The galaxy map: slow, wide and still, F lydian chords on a warm pad and a choir of
// voices, a fretless bass, a celesta turning over a few notes and a vibraphone answering.
Track galaxy_map() {
    Track t;
    Piece& p = t.piece;
    p.tempo = 60;
    p.beats = 16 * 4;
    p.programs = {{0, 89}, {1, 8}, {2, 35}, {3, 91}, {4, 11}};
    t.settings = mix({{0, 124, 50, 100},
                      {1, 118, 84, 110},
                      {2, 127, 64, 50},
                      {3, 100, 78, 120},
                      {4, 104, 36, 110}});
    const int roots[4] = {41, 43, 45, 40};
    const std::vector<int> chords[4] = {
        {57, 60, 64, 65}, {55, 59, 62, 64}, {57, 60, 64, 67}, {55, 59, 62, 64}};
    const int turns[4][6] = {{77, 72, 76, 69, 72, 79},
                             {74, 79, 71, 74, 76, 83},
                             {76, 72, 79, 76, 71, 74},
                             {71, 74, 79, 76, 74, 67}};
    for (int bar = 0; bar < 16; ++bar) {
        const int c = (bar / 2) % 4;
        const double top = bar * 4.0;
        if (bar % 2 == 0) {
            chord(p, top, 7.9, 0, chords[c], 70);
            chord(p, top, 7.9, 3, {chords[c][1] + 12, chords[c][3] + 12}, 54);
        }
        add(p, top, 3.8, 2, roots[c], 84);
        const int* turn = turns[(bar + c) % 4];
        for (int i = 0; i < 3; ++i) add(p, top + i * 1.5, 1.4, 1, turn[i + (bar % 2) * 3], 70);
        if (bar % 4 == 3) add(p, top + 2.5, 1.4, 4, turn[5] - 12, 60);
    }
    return t;
}

// In-system flight: a steady eighth-note synth bass in A minor, electric piano on the
// off-beats, a pad, light drums, and a saw lead in the second and fourth phrases.
Track flight() {
    Track t;
    Piece& p = t.piece;
    p.tempo = 120;
    p.beats = 32 * 4;
    p.programs = {{0, 38}, {1, 4}, {2, 90}, {3, 81}, {kDrums, 0}};
    t.settings = mix({{0, 116, 64, 20},
                      {1, 96, 44, 60},
                      {2, 84, 84, 90},
                      {3, 100, 70, 70},
                      {kDrums, 104, 64, 30}});
    const int roots[4] = {45, 43, 41, 43};
    const std::vector<int> chords[4] = {{60, 64, 69}, {59, 62, 67}, {57, 60, 65}, {59, 62, 67}};
    const int lead[8][4] = {{76, 74, 72, 74}, {71, 0, 67, 71}, {72, 69, 0, 65},  {67, 71, 74, 0},
                            {76, 79, 76, 74}, {74, 71, 0, 67}, {69, 72, 69, 65}, {71, 0, 74, 0}};
    const int line[8] = {0, 0, 12, 0, 7, 0, 12, 10};
    for (int bar = 0; bar < 32; ++bar) {
        const int c = bar % 4;
        const double top = bar * 4.0;
        for (int e = 0; e < 8; ++e)
            add(p, top + e * 0.5, 0.42, 0, roots[c] + line[e], e % 2 ? 84 : 100);
        for (int b = 0; b < 4; ++b) chord(p, top + b + 0.5, 0.4, 1, chords[c], 62);
        if (c == 0) chord(p, top, 15.9, 2, {chords[0][0] - 12, chords[0][1], chords[0][2]}, 56);
        if (bar >= 4) {
            add(p, top, 0.5, kDrums, kKick, 96);
            add(p, top + 2, 0.5, kDrums, kKick, 88);
            add(p, top + 3, 0.5, kDrums, kRim, 60);
            for (int e = 0; e < 8; ++e)
                add(p, top + e * 0.5, 0.25, kDrums, kClosedHat, e % 2 ? 40 : 56);
        }
        if ((bar >= 8 && bar < 16) || bar >= 24) {
            const int* notes = lead[bar % 8];
            for (int i = 0; i < 4; ++i)
                if (notes[i]) add(p, top + i, 0.9, 3, notes[i], 86);
        }
    }
    add(p, 0, 1, kDrums, kCrash, 70);
    return t;
}

// Combat: fast and hard in E minor, chugging guitar power chords and bass, brass stabs,
// driving drums with a crash every four bars, strings holding the line in the second half.
Track combat() {
    Track t;
    Piece& p = t.piece;
    p.tempo = 150;
    p.beats = 40 * 4;
    p.programs = {{0, 30}, {1, 61}, {2, 34}, {3, 48}, {4, 84}, {kDrums, 0}};
    t.settings = mix({{0, 84, 40, 30},
                      {1, 96, 84, 50},
                      {2, 104, 64, 20},
                      {3, 80, 64, 80},
                      {4, 90, 70, 60},
                      {kDrums, 104, 64, 30}});
    const int roots[8] = {40, 40, 36, 38, 40, 40, 36, 35};
    const int stabs[4][3] = {{64, 67, 71}, {64, 67, 72}, {62, 66, 69}, {63, 66, 71}};
    const int riff[8] = {71, 0, 74, 76, 74, 71, 69, 67};
    for (int bar = 0; bar < 40; ++bar) {
        const int c = bar % 8;
        const double top = bar * 4.0;
        const int r = roots[c];
        for (int e = 0; e < 8; ++e) {
            const bool accent = e == 0 || e == 3 || e == 6;
            chord(p, top + e * 0.5, 0.4, 0, {r + 12, r + 19, r + 24}, accent ? 104 : 76);
            add(p, top + e * 0.5, 0.42, 2, r, accent ? 110 : 86);
        }
        if (bar % 2 == 1) {
            const int* s = stabs[(c / 2) % 4];
            chord(p, top + 1.5, 0.45, 1, {s[0], s[1], s[2]}, 100);
            chord(p, top + 3, 0.9, 1, {s[0], s[1], s[2]}, 108);
        }
        if (bar >= 20) chord(p, top, 3.95, 3, {r + 24, r + 31}, 76);
        if (bar >= 12 && bar < 20) {
            for (int i = 0; i < 8; ++i)
                if (riff[i]) add(p, top + i * 0.5, 0.45, 4, riff[i] + (c >= 4 ? 0 : -12), 92);
        }
        for (int b = 0; b < 4; ++b) {
            add(p, top + b, 0.3, kDrums, kKick, 110);
            if (b % 2) add(p, top + b, 0.3, kDrums, kSnare, 104);
            add(p, top + b + 0.5, 0.2, kDrums, kClosedHat, 64);
        }
        if (bar % 4 == 0) add(p, top, 1.5, kDrums, kCrash, 100);
        if (bar % 8 == 7)
            for (int i = 0; i < 4; ++i)
                add(p, top + 2 + i * 0.5, 0.4, kDrums, i < 2 ? kHighTom : kLowTom, 100);
    }
    return t;
}

// Electronic warfare: cold and busy, square-wave sixteenths spelling C sharp minor, a
// syncopated synth bass, crystal blips, a sweeping pad and drum-machine hats and claps.
Track warfare() {
    Track t;
    Piece& p = t.piece;
    p.tempo = 100;
    p.beats = 28 * 4;
    p.programs = {{0, 80}, {1, 39}, {2, 98}, {3, 95}, {kDrums, 0}};
    t.settings = mix({{0, 92, 40, 50},
                      {1, 116, 64, 20},
                      {2, 96, 96, 100},
                      {3, 88, 64, 100},
                      {kDrums, 104, 64, 30}});
    const int roots[4] = {37, 33, 42, 44};
    const int arps[4][4] = {{61, 64, 68, 73}, {61, 64, 69, 73}, {61, 66, 69, 73}, {60, 63, 68, 72}};
    const double bass_at[5] = {0, 0.75, 1.5, 2.5, 3.25};
    const int blips[7] = {85, 80, 88, 76, 92, 83, 78};
    for (int bar = 0; bar < 28; ++bar) {
        const int c = bar % 4;
        const double top = bar * 4.0;
        for (int s = 0; s < 16; ++s) {
            const int k = arps[c][(s * (bar % 8 < 4 ? 1 : 3)) % 4] + (s >= 8 ? 12 : 0);
            add(p, top + s * 0.25, 0.22, 0, k, s % 4 == 0 ? 84 : 60);
        }
        for (double at : bass_at) add(p, top + at, 0.4, 1, roots[c], 100);
        if (c == 0) chord(p, top, 15.9, 3, {arps[0][0] - 12, arps[0][1] - 12, arps[0][2]}, 58);
        if (bar >= 2) {
            for (int s = 0; s < 16; ++s)
                add(p, top + s * 0.25, 0.12, kDrums, kClosedHat, s % 2 ? 36 : 54);
            add(p, top, 0.3, kDrums, kKick, 100);
            add(p, top + 1.75, 0.3, kDrums, kKick, 84);
            add(p, top + 2.5, 0.3, kDrums, kKick, 92);
            add(p, top + 1, 0.3, kDrums, kClap, 80);
            add(p, top + 3, 0.3, kDrums, kClap, 86);
            if (bar % 4 == 3) add(p, top + 3.5, 0.5, kDrums, kOpenHat, 70);
        }
        if (bar >= 8 && bar % 2 == 0)
            add(p, top + 0.5 + (bar % 3) * 0.75, 0.7, 2, blips[bar % 7], 76);
        if (bar >= 16) add(p, top + 3.75, 0.2, kDrums, kRide, 50);
    }
    return t;
}

// The defeat: slow and heavy in B minor, a cello lament over choir and contrabass, a few
// piano chords and soft timpani.
Track defeat() {
    Track t;
    Piece& p = t.piece;
    p.tempo = 60;
    p.beats = 16 * 4;
    p.programs = {{0, 52}, {1, 42}, {2, 0}, {3, 43}, {4, 47}};
    t.settings = mix(
        {{0, 84, 64, 110}, {1, 108, 54, 80}, {2, 76, 80, 80}, {3, 96, 64, 60}, {4, 84, 64, 70}});
    const int roots[8] = {35, 31, 40, 42, 35, 38, 40, 42};
    const std::vector<int> chords[8] = {{59, 62, 66}, {59, 62, 67}, {59, 64, 67}, {58, 61, 66},
                                        {59, 62, 66}, {57, 62, 66}, {59, 64, 67}, {58, 61, 66}};
    const int lament[8][3] = {{66, 64, 62}, {62, 0, 59}, {64, 62, 0},  {61, 0, 58},
                              {66, 67, 69}, {69, 66, 0}, {67, 64, 62}, {61, 0, 0}};
    for (int bar = 0; bar < 16; ++bar) {
        const int c = bar % 8;
        const double top = bar * 4.0;
        chord(p, top, 3.95, 0, chords[c], bar < 8 ? 56 : 68);
        add(p, top, 3.9, 3, roots[c], 84);
        if (bar % 2 == 0) add(p, top, 1.9, 4, roots[c] + (roots[c] < 36 ? 12 : 0), 64);
        chord(p, top + 2, 1.9, 2, {chords[c][0] - 12, chords[c][1], chords[c][2] + 12}, 50);
        const int octave = bar >= 8 ? 0 : -12;
        const double at[3] = {0, 2, 3};
        const double length[3] = {1.95, 0.95, 0.95};
        for (int i = 0; i < 3; ++i)
            if (lament[c][i]) add(p, top + at[i], length[i], 1, lament[c][i] + octave, 92);
    }
    return t;
}

} // namespace

const std::vector<std::pair<const char*, Bytes>>& music_track_files() {
    static const std::vector<std::pair<const char*, Bytes>> files = [] {
        std::vector<std::pair<const char*, Bytes>> f;
        for (auto [name, make] :
             std::initializer_list<std::pair<const char*, Track (*)()>>{{"INTRO", title},
                                                                        {"P_EDIT1", galaxy_map},
                                                                        {"I_EDIT1", flight},
                                                                        {"P_EDIT2", combat},
                                                                        {"I_EDIT2", warfare},
                                                                        {"GOVER", defeat}}) {
            const Track t = make();
            f.push_back({name, write_xmidi(t.piece, t.settings)});
        }
        return f;
    }();
    return files;
}

void forge_music_tracks(const Output& out) {
    for (const auto& [name, bytes] : music_track_files())
        out.write(std::string("SOUNDS\\") + name + ".XMI", bytes);
}

} // namespace forge

// The disc's audio tracks: four pieces of our own for walking the decks, rendered with
// FluidSynth (music_render.h) and encoded to Ogg Vorbis with libsndfile. Track 1 is the data
// track, so they are TRACK02.OGG to TRACK05.OGG. Each is played once and rings out into two
// seconds of silence: the game starts the next track when less than that is left.
//
// Rendering and encoding take a few seconds, so each file carries a stamp of everything it
// was made from in its Vorbis comment and is made again only when that changes. The Ogg
// stream's serial number, which the encoder draws at random, is set to a fixed one, so the
// same sources give the same bytes.
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/forge/disc_clips.h"
#include "tools/forge/music_render.h"

namespace forge {
namespace {

constexpr const char* kRenderVersion = "disc-track-2";
constexpr const char* kStampKey = "forge-source=";
constexpr double kVorbisQuality = 0.45;
constexpr uint32_t kOggSerial = 0x51564F47;

void note(Piece& p, double beat, double length, int channel, int key, int velocity) {
    p.notes.push_back({beat, length, channel, key, velocity});
}

// Aboard: a slow pad over a fingered bass, a glockenspiel turning a few notes and the hum of
// the ship in a low choir; 20 bars in E minor at 70 beats a minute.
Piece hull_drift() {
    Piece p;
    p.tempo = 70;
    p.beats = 20 * 4;
    p.programs = {{0, 89}, {1, 33}, {2, 9}, {3, 52}};
    const int roots[4] = {40, 36, 43, 38};
    const int chords[4][3] = {{52, 55, 59}, {48, 52, 55}, {50, 55, 59}, {50, 54, 57}};
    const int bells[8] = {76, 79, 83, 81, 79, 76, 74, 71};
    for (int bar = 0; bar < 20; ++bar) {
        const int c = bar % 4;
        const double top = bar * 4.0;
        for (int k : chords[c]) note(p, top, 3.95, 0, k, 54);
        note(p, top, 2.5, 1, roots[c], 84);
        note(p, top + 2.5, 1.4, 1, roots[c] + 7, 70);
        if (bar >= 4 && bar % 2 == 0)
            for (int i = 0; i < 4; ++i)
                note(p, top + i * 1.0 + 0.5, 0.9, 2, bells[(bar / 2 + i) % 8], 44);
        if (bar >= 8) note(p, top, 3.9, 3, roots[c] + 24, 40);
    }
    return p;
}

// Down the corridors: a pulsing synth bass, string ostinato, a brushed beat and a lead that
// answers every second phrase; 32 bars in D minor at 112.
Piece corridor_pulse() {
    Piece p;
    p.tempo = 112;
    p.beats = 32 * 4;
    p.programs = {{0, 38}, {1, 49}, {2, 81}, {3, 95}};
    const int roots[8] = {38, 38, 34, 34, 36, 36, 33, 33};
    const int tops[8] = {62, 65, 65, 62, 64, 67, 64, 61};
    for (int bar = 0; bar < 32; ++bar) {
        const int c = bar % 8;
        const double top = bar * 4.0;
        for (int e = 0; e < 8; ++e)
            note(p, top + e * 0.5, 0.42, 0, roots[c] + (e % 4 == 3 ? 12 : 0), e % 2 ? 70 : 92);
        for (int q = 0; q < 4; ++q) note(p, top + q, 0.9, 1, tops[c] - (q % 2) * 5, 58);
        note(p, top, 3.9, 3, roots[c] + 24, 36);
        if (bar >= 4) {
            note(p, top, 0.3, 9, 36, 84);
            note(p, top + 2, 0.3, 9, 36, 78);
            note(p, top + 1, 0.3, 9, 38, 60);
            note(p, top + 3, 0.3, 9, 38, 64);
            for (int e = 0; e < 8; ++e) note(p, top + e * 0.5, 0.2, 9, 42, 34);
        }
        if (bar >= 8 && (bar / 4) % 2 == 1) {
            note(p, top, 1.5, 2, tops[c] + 12, 66);
            note(p, top + 1.5, 0.5, 2, tops[c] + 10, 58);
            note(p, top + 2, 1.9, 2, tops[c] + 7, 62);
        }
    }
    return p;
}

// The old machines of the lower decks: a music box over marimba, fretless bass and a space
// voice pad, with a far timpani; 24 bars in A dorian at 84.
Piece old_machines() {
    Piece p;
    p.tempo = 84;
    p.beats = 24 * 4;
    p.programs = {{0, 10}, {1, 12}, {2, 35}, {3, 91}, {4, 47}};
    const int roots[6] = {45, 43, 41, 43, 45, 40};
    const int tune[12] = {69, 72, 76, 74, 72, 71, 69, 67, 69, 71, 72, 74};
    for (int bar = 0; bar < 24; ++bar) {
        const int c = bar % 6;
        const double top = bar * 4.0;
        note(p, top, 3.9, 3, roots[c] + 12, 50);
        note(p, top, 1.9, 2, roots[c], 80);
        note(p, top + 2, 1.9, 2, roots[c] + 5, 70);
        for (int e = 0; e < 8; ++e)
            note(p, top + e * 0.5, 0.45, 1, roots[c] + 24 + (e % 3) * 3 + (e % 2) * 4,
                 e % 2 ? 48 : 60);
        if (bar >= 6)
            for (int i = 0; i < 3; ++i)
                note(p, top + i * 1.25, 1.2, 0, tune[(bar + i) % 12] + 12, 52);
        if (bar % 6 == 5) note(p, top + 3, 0.9, 4, 45, 70);
    }
    return p;
}

// Boarding: brass stabs, a driving bass and drums; 36 bars in C minor at 128.
Piece boarding_party() {
    Piece p;
    p.tempo = 128;
    p.beats = 36 * 4;
    p.programs = {{0, 61}, {1, 34}, {2, 48}, {3, 30}};
    const int roots[4] = {36, 32, 34, 31};
    const int stabs[4][3] = {{60, 63, 67}, {56, 60, 63}, {58, 62, 65}, {55, 59, 62}};
    for (int bar = 0; bar < 36; ++bar) {
        const int c = bar % 4;
        const double top = bar * 4.0;
        for (int e = 0; e < 8; ++e) note(p, top + e * 0.5, 0.4, 1, roots[c] + (e == 6 ? 7 : 0), 96);
        for (int k : stabs[c]) {
            note(p, top, 0.4, 0, k, 90);
            note(p, top + 1.5, 0.4, 0, k, 80);
            if (bar % 2) note(p, top + 3, 0.8, 0, k + 2, 86);
            note(p, top, 3.9, 2, k - 12, 48);
        }
        if (bar >= 2) {
            for (int q = 0; q < 4; ++q) note(p, top + q, 0.3, 9, q % 2 ? 38 : 36, q % 2 ? 80 : 100);
            for (int e = 0; e < 8; ++e) note(p, top + e * 0.5, 0.2, 9, e % 4 == 2 ? 46 : 42, 44);
        }
        if (bar >= 12 && bar % 4 == 3) note(p, top, 3.9, 3, roots[c] + 24, 64);
        if (bar % 8 == 0) note(p, top, 2, 9, 49, 80);
    }
    return p;
}

struct MemoryFile {
    Bytes bytes;
    sf_count_t at = 0;
};

SF_VIRTUAL_IO memory_io() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* u) { return sf_count_t(static_cast<MemoryFile*>(u)->bytes.size()); };
    io.seek = [](sf_count_t offset, int whence, void* u) {
        MemoryFile& m = *static_cast<MemoryFile*>(u);
        const sf_count_t base = whence == SEEK_SET   ? 0
                                : whence == SEEK_CUR ? m.at
                                                     : sf_count_t(m.bytes.size());
        m.at = std::max<sf_count_t>(0, base + offset);
        return m.at;
    };
    io.read = [](void* to, sf_count_t n, void* u) {
        MemoryFile& m = *static_cast<MemoryFile*>(u);
        const sf_count_t left = std::max<sf_count_t>(0, sf_count_t(m.bytes.size()) - m.at);
        n = std::min(n, left);
        std::memcpy(to, m.bytes.data() + m.at, size_t(n));
        m.at += n;
        return n;
    };
    io.write = [](const void* from, sf_count_t n, void* u) {
        MemoryFile& m = *static_cast<MemoryFile*>(u);
        if (size_t(m.at + n) > m.bytes.size()) m.bytes.resize(size_t(m.at + n));
        std::memcpy(m.bytes.data() + m.at, from, size_t(n));
        m.at += n;
        return n;
    };
    io.tell = [](void* u) { return static_cast<MemoryFile*>(u)->at; };
    return io;
}

uint32_t ogg_crc(const uint8_t* data, size_t size) {
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= uint32_t(data[i]) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Every page of the stream gets the fixed serial number and its checksum again.
void fix_ogg_serial(Bytes& ogg) {
    for (size_t at = 0; at + 27 <= ogg.size();) {
        if (std::memcmp(ogg.data() + at, "OggS", 4) != 0)
            throw std::runtime_error("not an Ogg page");
        const size_t segments = ogg[at + 26];
        if (at + 27 + segments > ogg.size()) throw std::runtime_error("an Ogg page cut short");
        size_t size = 27 + segments;
        for (size_t s = 0; s < segments; ++s) size += ogg[at + 27 + s];
        if (at + size > ogg.size()) throw std::runtime_error("an Ogg page cut short");
        for (int i = 0; i < 4; ++i) ogg[at + 14 + size_t(i)] = uint8_t(kOggSerial >> (8 * i));
        std::memset(ogg.data() + at + 22, 0, 4);
        const uint32_t crc = ogg_crc(ogg.data() + at, size);
        for (int i = 0; i < 4; ++i) ogg[at + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
        at += size;
    }
}

Bytes encode_ogg(const std::vector<int16_t>& pcm, const std::string& comment) {
    MemoryFile file;
    SF_VIRTUAL_IO io = memory_io();
    SF_INFO info{};
    info.samplerate = kMusicRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (f == nullptr) throw std::runtime_error("cannot start the Ogg Vorbis encoder");
    double quality = kVorbisQuality;
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    sf_set_string(f, SF_STR_COMMENT, comment.c_str());
    // In blocks: the encoder takes a few thousand frames at a time.
    const sf_count_t frames = sf_count_t(pcm.size() / 2), block = 4096;
    bool whole = true;
    for (sf_count_t at = 0; at < frames && whole; at += block) {
        const sf_count_t n = std::min(block, frames - at);
        whole = sf_writef_short(f, pcm.data() + 2 * at, n) == n;
    }
    sf_close(f);
    if (!whole) throw std::runtime_error("Ogg Vorbis encoding failed");
    fix_ogg_serial(file.bytes);
    return file.bytes;
}

// The comment of an existing track, or "" when there is none to read.
std::string track_comment(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr) return "";
    const char* c = sf_get_string(f, SF_STR_COMMENT);
    std::string comment = c ? c : "";
    sf_close(f);
    return comment;
}

} // namespace

void forge_disc_tracks(const Output& out) {
    const Piece pieces[] = {hull_drift(), corridor_pulse(), old_machines(), boarding_party()};
    const std::filesystem::path font = music_soundfont();
    int track = 2;
    for (const Piece& piece : pieces) {
        char name[32];
        std::snprintf(name, sizeof name, "DISC\\TRACK%02d.OGG", track++);
        const std::string comment = kStampKey + music_stamp(piece, font, kRenderVersion);
        if (track_comment(out.host_path(name)) == comment) continue;
        out.write(name, encode_ogg(render_music(piece, font, MusicEnding::RingOut), comment));
    }
}

void forge_disc(const Output& out) {
    write_disc_data_track(out, "DISC", forge_disc_clips(out));
    forge_disc_tracks(out);
}

} // namespace forge

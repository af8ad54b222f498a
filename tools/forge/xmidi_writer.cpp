/*
 * Turns a piece into the bytes of an XMIDI file. Programs, controllers and notes are gathered as
 * timed events, sorted by time, then written as one track with the gaps between them as delays.
 * The small helpers build the number encodings and the nested IFF chunks, innermost first, since a
 * chunk's size precedes its body.
 */
#include "tools/forge/xmidi_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace forge {
namespace {

constexpr double kIntervalsPerSecond = 120;

struct Timed {
    uint32_t time;
    Bytes bytes;
};

// Seven bits a byte, high group first, with the top bit set on all but the last: 200 becomes 0x81
// 0x48. Zero still yields one byte.
void put_quantity(Bytes& b, uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    while (n > 1) b.push_back(uint8_t(groups[--n] | 0x80));
    b.push_back(groups[0]);
}

// A delay is a run of bytes below 0x80 that add up.
void put_delay(Bytes& b, uint32_t delay) {
    // A delay of 300 becomes 127, 127, 46; zero writes nothing, so simultaneous events sit back to
    // back.
    for (; delay >= 0x7F; delay -= 0x7F) b.push_back(0x7F);
    if (delay > 0) b.push_back(uint8_t(delay));
}

Bytes chunk(const char* id, const Bytes& body) {
    Bytes b;
    put_tag(b, id);
    put_u32be(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    // IFF chunks start on even offsets; the pad byte is not counted in the size.
    if (body.size() & 1) b.push_back(0);
    return b;
}

Bytes form(const char* id, const char* type, const Bytes& body) {
    Bytes inner;
    put_tag(inner, type);
    inner.insert(inner.end(), body.begin(), body.end());
    return chunk(id, inner);
}

uint8_t data_byte(int v) {
    return uint8_t(std::clamp(v, 0, 127));
}

} // namespace

Bytes write_xmidi(const Piece& piece, const std::vector<ChannelSetting>& settings) {
    const double per_beat = kIntervalsPerSecond * 60.0 / piece.tempo;
    // Rounding absolute positions, not gaps, keeps errors from adding up. At tempo 120 a beat is
    // 60 intervals.
    auto at = [&](double beat) { return uint32_t(std::lround(beat * per_beat)); };
    const uint32_t end = at(piece.beats);
    std::vector<Timed> events;
    Bytes timbres;
    for (auto [channel, program] : piece.programs) {
        events.push_back({0, {uint8_t(0xC0 | (channel & 15)), data_byte(program)}});
        if (channel != 9) {
            timbres.push_back(data_byte(program));
            timbres.push_back(0);
        }
    }
    for (const ChannelSetting& s : settings)
        events.push_back(
            {0, {uint8_t(0xB0 | (s.channel & 15)), data_byte(s.controller), data_byte(s.value)}});
    for (const Note& n : piece.notes) {
        const uint32_t start = at(n.beat);
        if (start >= end) throw std::runtime_error("a note starts after the end of its piece");
        // At least one interval long; start < end keeps that true after the cut.
        const uint32_t stop = std::min(end, std::max(start + 1, at(n.beat + n.length)));
        // Velocity 0 would mean note-off in MIDI, hence the floor of 1.
        Bytes note = {uint8_t(0x90 | (n.channel & 15)), data_byte(n.key),
                      data_byte(std::max(1, n.velocity))};
        put_quantity(note, stop - start);
        events.push_back({start, note});
    }
    // Stability keeps programs and controllers ahead of notes at time 0.
    std::stable_sort(events.begin(), events.end(),
                     [](const Timed& a, const Timed& b) { return a.time < b.time; });
    Bytes track;
    uint32_t now = 0;
    for (const Timed& e : events) {
        put_delay(track, e.time - now);
        now = e.time;
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    }
    // Keeps any silence after the last event.
    put_delay(track, end - now);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    Bytes timb;
    put_u16le(timb, uint16_t(timbres.size() / 2));
    timb.insert(timb.end(), timbres.begin(), timbres.end());
    Bytes sequence = chunk("TIMB", timb);
    const Bytes evnt = chunk("EVNT", track);
    sequence.insert(sequence.end(), evnt.begin(), evnt.end());
    Bytes info;
    put_u16le(info, 1);
    Bytes file = form("FORM", "XDIR", chunk("INFO", info));
    const Bytes catalogue = form("CAT ", "XMID", form("FORM", "XMID", sequence));
    file.insert(file.end(), catalogue.begin(), catalogue.end());
    return file;
}

} // namespace forge

/*
 * Extracts one sequence from an XMIDI image as a time-ordered list of MIDI events and its timbre
 * list. read_xmidi finds the wanted form, read_form collects its chunks, and read_events decodes
 * the event stream. Chunks are pointers into the image, which must outlive the call; the results
 * are copies. A false return can leave the output partly changed, since the timbres are filled
 * before the events are read.
 */
#include "game/pc/xmidi.h"

#include <algorithm>
#include <cstring>

namespace pc {
namespace {

// Longest track accepted: a day of intervals keeps every sum far from overflowing.
constexpr uint64_t kMaxTime = uint64_t(kXmidiIntervalsPerSecond) * 86400;

struct Chunk {
    const uint8_t* id;
    const uint8_t* body;
    uint32_t length;
};

// The IFF chunks laid end to end in [bytes, bytes + size); false when one overruns.
bool split_chunks(const uint8_t* bytes, uint32_t size, std::vector<Chunk>* out) {
    uint32_t at = 0;
    while (size - at >= 8) {
        const uint8_t* p = bytes + at;
        // Chunk lengths are big-endian, unlike the little-endian counts inside INFO and TIMB.
        const uint32_t length =
            uint32_t(p[4]) << 24 | uint32_t(p[5]) << 16 | uint32_t(p[6]) << 8 | p[7];
        if (length > size - at - 8) return false;
        out->push_back({p, p + 8, length});
        at += 8 + length;
        // Odd chunks are followed by a pad byte, which may be absent after the last one.
        if (length & 1) {
            if (at == size) break;
            ++at;
        }
    }
    return at == size || size - at < 8;
}

bool is(const uint8_t* id, const char* name) {
    return std::memcmp(id, name, 4) == 0;
}

// A form's type and its chunks.
bool open_form(const Chunk& c, const char* type, std::vector<Chunk>* inner) {
    if ((!is(c.id, "FORM") && !is(c.id, "CAT ")) || c.length < 4 || !is(c.body, type)) return false;
    return split_chunks(c.body + 4, c.length - 4, inner);
}

struct Reader {
    const uint8_t* p;
    uint32_t size;
    uint32_t at = 0;
    bool byte(uint8_t* v) {
        if (at >= size) return false;
        *v = p[at++];
        return true;
    }
    bool data(uint8_t* v) { return byte(v) && *v < 0x80; }
    // Seven bits per byte, highest first, with the top bit set on all but the last: 0x81 0x48
    // gives 1 * 128 + 72 = 200. A fourth byte that still has its top bit set is refused.
    bool quantity(uint32_t* v) {
        *v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!byte(&b)) return false;
            *v = *v << 7 | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool skip(uint32_t n) {
        if (n > size - at) return false;
        at += n;
        return true;
    }
};

struct Timed {
    uint64_t time;
    int rank; // at one time: note-offs of earlier notes, then events, then zero-length offs
    uint32_t order;
    MidiEvent event;
};

bool read_events(const uint8_t* bytes, uint32_t size, XmidiSequence* out) {
    Reader r{bytes, size};
    std::vector<Timed> list;
    uint64_t time = 0, end = 0;
    bool ended = false;
    auto add = [&](uint64_t at, int rank, uint8_t status, uint8_t a, uint8_t b) {
        list.push_back({at, rank, uint32_t(list.size()), {uint32_t(at), status, a, b}});
        end = std::max(end, at);
    };
    while (r.at < r.size && !ended) {
        uint8_t status;
        r.byte(&status);
        // Delays are summed, not shifted as in a quantity: 0x7F 0x03 means 130 intervals.
        if (status < 0x80) { // a delay: consecutive bytes below 0x80 add up
            time += status;
            if (time > kMaxTime) return false;
            continue;
        }
        uint8_t a = 0, b = 0;
        switch (status & 0xF0) {
        case 0x90: {
            uint32_t duration;
            if (!r.data(&a) || !r.data(&b) || !r.quantity(&duration)) return false;
            if (time + duration > kMaxTime) return false;
            add(time, 1, status, a, b);
            // A note carries its own duration, so it yields two events: status 0x93 at time 100
            // with duration 20 adds 0x83 at 120. Rank 0 puts that off before a new note at 120,
            // which it would otherwise cut short. A zero duration takes rank 2 so that the off
            // follows its own on.
            add(time + duration, duration == 0 ? 2 : 0, uint8_t(0x80 | (status & 15)), a, 0);
            break;
        }
        case 0x80:
        case 0xA0:
        case 0xB0:
        case 0xE0:
            if (!r.data(&a) || !r.data(&b)) return false;
            // Controllers 110..120 are the format's own (loops, locks, callbacks), not the synth's.
            if ((status & 0xF0) == 0xB0 && a >= 110 && a <= 120) break;
            add(time, (status & 0xF0) == 0x80 ? 0 : 1, status, a, b);
            break;
        case 0xC0:
        case 0xD0:
            if (!r.data(&a)) return false;
            add(time, 1, status, a, 0);
            break;
        default: {
            uint32_t length;
            if (status == 0xFF) {
                uint8_t type;
                if (!r.byte(&type) || !r.quantity(&length) || !r.skip(length)) return false;
                // The end-of-track event stops the loop; running out of bytes ends the track too.
                if (type == 0x2F) ended = true;
            } else if (status == 0xF0 || status == 0xF7) {
                if (!r.quantity(&length) || !r.skip(length)) return false;
            } else {
                return false;
            }
        }
        }
    }
    // Note-offs were added beside their note-ons, ahead of events that come earlier in time. The
    // stable sort keeps the stream's order among events of equal time and rank.
    std::stable_sort(list.begin(), list.end(), [](const Timed& x, const Timed& y) {
        return x.time != y.time ? x.time < y.time : x.rank < y.rank;
    });
    out->events.clear();
    out->events.reserve(list.size());
    for (const Timed& t : list) out->events.push_back(t.event);
    // Covers both a delay after the last event and a note that sounds past the end marker.
    out->length = uint32_t(std::max(end, time));
    return true;
}

bool read_form(const Chunk& form, XmidiSequence* out) {
    std::vector<Chunk> chunks;
    if (!open_form(form, "XMID", &chunks)) return false;
    const Chunk* events = nullptr;
    out->timbres.clear();
    for (const Chunk& c : chunks) {
        if (is(c.id, "TIMB")) {
            if (c.length < 2) return false;
            const uint32_t count = uint32_t(c.body[0] | c.body[1] << 8);
            // Each timbre takes two bytes after the 2-byte count.
            if (count * 2 > c.length - 2) return false;
            for (uint32_t i = 0; i < count; ++i)
                out->timbres.push_back({c.body[2 + 2 * i], c.body[3 + 2 * i]});
        } else if (is(c.id, "EVNT")) {
            // A second event chunk makes the form invalid.
            if (events != nullptr) return false;
            events = &c;
        }
    }
    return events != nullptr && read_events(events->body, events->length, out);
}

} // namespace

bool read_xmidi(const uint8_t* image, uint32_t size, int32_t number, XmidiSequence* out) {
    if (image == nullptr || number < 0) return false;
    std::vector<Chunk> top;
    if (!split_chunks(image, size, &top) || top.empty()) return false;
    // A lone sequence.
    if (is(top[0].id, "FORM") && top[0].length >= 4 && is(top[0].body, "XMID"))
        return number == 0 && read_form(top[0], out);
    std::vector<Chunk> directory;
    if (!open_form(top[0], "XDIR", &directory)) return false;
    uint32_t count = 0;
    bool info = false;
    for (const Chunk& c : directory)
        if (is(c.id, "INFO") && c.length >= 2) {
            count = uint32_t(c.body[0] | c.body[1] << 8);
            info = true;
        }
    // The number counts from 0, so it must be below the count INFO gives.
    if (!info || uint32_t(number) >= count || top.size() < 2) return false;
    std::vector<Chunk> forms;
    if (!open_form(top[1], "XMID", &forms)) return false;
    int32_t seen = 0;
    for (const Chunk& c : forms) {
        // Other chunks don't use up a number. If there are fewer forms than INFO promised, the
        // loop runs out and the call fails.
        if (!is(c.id, "FORM")) continue;
        if (seen++ == number) return read_form(c, out);
    }
    return false;
}

} // namespace pc

// Sample and sequence images built in a test: RIFF WAVE files and small XMIDI files.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace sound_images {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void put32be(Bytes& b, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) b.push_back(uint8_t(v >> shift));
}
inline void tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

// A PCM WAVE image; `samples` are the raw sample values (bytes for 8 bits), interleaved.
inline Bytes wave(uint32_t rate, uint32_t channels, uint32_t bits,
                  const std::vector<int>& samples) {
    Bytes data;
    for (int s : samples) {
        if (bits == 8)
            data.push_back(uint8_t(s));
        else
            put16(data, uint16_t(int16_t(s)));
    }
    Bytes b;
    tag(b, "RIFF");
    put32(b, uint32_t(36 + data.size()));
    tag(b, "WAVE");
    tag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * channels * bits / 8);
    put16(b, channels * bits / 8);
    put16(b, bits);
    tag(b, "data");
    put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A silent 16-bit mono image of `frames` frames at `rate`.
inline Bytes silence(uint32_t rate, uint32_t frames) {
    return wave(rate, 1, 16, std::vector<int>(frames, 0));
}

inline Bytes chunk(const char* id, const Bytes& body) {
    Bytes b;
    tag(b, id);
    put32be(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}
inline Bytes form(const char* id, const char* type, const Bytes& body) {
    Bytes inner;
    tag(inner, type);
    inner.insert(inner.end(), body.begin(), body.end());
    return chunk(id, inner);
}
inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// An XMIDI file of the given sequences' event bytes, each with a TIMB of one timbre.
inline Bytes xmidi(const std::vector<Bytes>& event_streams) {
    Bytes info;
    put16(info, uint32_t(event_streams.size()));
    Bytes forms;
    for (const Bytes& events : event_streams) {
        const Bytes timbres = {1, 0, 48, 0};
        const Bytes f = form("FORM", "XMID", join({chunk("TIMB", timbres), chunk("EVNT", events)}));
        forms.insert(forms.end(), f.begin(), f.end());
    }
    return join({form("FORM", "XDIR", chunk("INFO", info)), form("CAT ", "XMID", forms)});
}

} // namespace sound_images

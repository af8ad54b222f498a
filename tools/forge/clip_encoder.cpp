/*
 * Packs frames of palette bytes into a clip made of a header and one chunk a frame. encode_clip
 * codes each frame on its own and, from the second on, also against the frame before it, and keeps
 * the shorter result. Both coders walk the pixels once from first to last and choose between runs,
 * literals and, for deltas, skips. clip_stamp reads back from the header the number that
 * encode_clip put there.
 */
#include "tools/forge/clip_encoder.h"

#include <algorithm>
#include <stdexcept>

#include "tools/forge/palette.h"

namespace forge {
namespace {

constexpr size_t kKeyLiteralsMost = 128, kKeyRunMost = 128;
// A first byte of 0 means a skip, 2 to 127 a run, 128 long literals and 129 to 255 short literals,
// so these limits keep the forms apart.
constexpr size_t kDeltaLiteralsMost = 255, kDeltaRunMost = 128, kDeltaSkipMost = 255;

size_t run_at(const uint8_t* p, size_t at, size_t count, size_t most) {
    size_t n = 1;
    while (at + n < count && n < most && p[at + n] == p[at]) ++n;
    return n;
}

// Up to 127 literals take one count byte, 5 giving 251; from 128 to 255 a byte of 128 goes first,
// 200 giving 128 then 56.
void put_delta_literals(Bytes& out, const uint8_t* p, size_t n) {
    if (n <= 127) {
        out.push_back(uint8_t(256 - n));
    } else {
        out.push_back(128);
        out.push_back(uint8_t(256 - n));
    }
    out.insert(out.end(), p, p + n);
}

} // namespace

Bytes encode_key_codes(const uint8_t* p, size_t count) {
    Bytes out;
    size_t at = 0;
    while (at < count) {
        const size_t run = run_at(p, at, count, kKeyRunMost);
        if (run >= 3) {
            // Runs of 3 to 128 become 254 down to 129, while literal counts of 1 to 128 become 0
            // to 127, so the two never collide.
            out.push_back(uint8_t(257 - run));
            out.push_back(p[at]);
            at += run;
            continue;
        }
        // Literals up to the next run of three.
        size_t n = 0;
        while (at + n < count && n < kKeyLiteralsMost && run_at(p, at + n, count, 3) < 3) ++n;
        if (n == 0) n = 1;
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), p + at, p + at + n);
        at += n;
    }
    return out;
}

Bytes encode_delta_codes(const uint8_t* previous, const uint8_t* p, size_t count) {
    Bytes out;
    size_t at = 0;
    auto unchanged = [&](size_t i) { return previous[i] == p[i]; };
    while (at < count) {
        if (unchanged(at)) {
            size_t n = 1;
            while (at + n < count && unchanged(at + n)) ++n;
            if (at + n == count) break; // the rest stays as it was
            while (n > 0) {
                const size_t skip = std::min(n, kDeltaSkipMost);
                out.push_back(0);
                out.push_back(uint8_t(skip));
                at += skip;
                n -= skip;
            }
            continue;
        }
        const size_t run = run_at(p, at, count, kDeltaRunMost);
        if (run >= 3) {
            out.push_back(uint8_t(run - 1));
            out.push_back(p[at]);
            at += run;
            continue;
        }
        // Changed pixels as literals, up to a run of three or two unchanged in a row.
        size_t n = 0;
        while (at + n < count && n < kDeltaLiteralsMost) {
            const size_t i = at + n;
            // A lone unchanged pixel stays among the literals, since leaving it out would cost a
            // two-byte skip and a new count.
            if (unchanged(i) && (i + 1 >= count || unchanged(i + 1))) break;
            if (!unchanged(i) && run_at(p, i, count, 3) >= 3 && n > 0) break;
            ++n;
        }
        if (n == 0) n = 1;
        put_delta_literals(out, p + at, n);
        at += n;
    }
    // A skip of zero ends the frame; real skips are at least 1. A frame equal to the previous one
    // is just these two bytes.
    out.push_back(0);
    out.push_back(0);
    return out;
}

Bytes encode_clip(const ClipSource& clip) {
    const size_t pixels = size_t(clip.width) * size_t(clip.height);
    if (clip.width <= 0 || clip.width % 4 != 0 || clip.height <= 0 || clip.frames.empty() ||
        clip.frames.size() > 0xFFFF)
        throw std::runtime_error("a clip needs a width of fours, a height and frames");
    Bytes file;
    put_u16le(file, uint16_t(kClipHeaderBytes));
    put_u16le(file, uint16_t(clip.width));
    put_u16le(file, uint16_t(clip.height));
    put_u16le(file, 0);
    file.insert(file.end(), clip.palette.begin(), clip.palette.end());
    // With 8 bytes of sizes and 768 of palette before it, this word and the frame count bring the
    // stamp to offset 780.
    put_u16le(file, 0);
    put_u16le(file, uint16_t(clip.frames.size()));
    for (int word = 0; word < 4; ++word) put_u16le(file, uint16_t(clip.stamp >> (16 * word)));
    const std::vector<uint8_t>* previous = nullptr;
    for (const std::vector<uint8_t>& frame : clip.frames) {
        if (frame.size() != pixels) throw std::runtime_error("a clip frame of the wrong size");
        Bytes codes = encode_key_codes(frame.data(), pixels);
        uint8_t type = kClipKeyFrame;
        if (previous != nullptr) {
            Bytes delta = encode_delta_codes(previous->data(), frame.data(), pixels);
            if (delta.size() <= codes.size()) {
                codes.swap(delta);
                type = kClipDeltaFrame;
            }
        }
        Bytes chunk = {type, 0};
        chunk.insert(chunk.end(), codes.begin(), codes.end());
        // The padding byte counts in the chunk size: 2 bytes and 3 of codes make a chunk of 6.
        if (chunk.size() % 2) chunk.push_back(0);
        put_u32le(file, uint32_t(chunk.size()));
        file.insert(file.end(), chunk.begin(), chunk.end());
        previous = &frame;
    }
    return file;
}

uint64_t clip_stamp(const Bytes& file) {
    if (file.size() < kClipHeaderBytes || (file[0] | file[1] << 8) != int(kClipHeaderBytes))
        return 0;
    uint64_t stamp = 0;
    for (int i = 7; i >= 0; --i) stamp = stamp << 8 | file[kClipStampOffset + size_t(i)];
    return stamp;
}

std::array<uint8_t, 768> clip_game_palette() {
    std::array<uint8_t, 768> six{};
    const auto& p = game_palette();
    for (size_t i = 0; i < 768; ++i) six[i] = uint8_t(p[i] >> 2);
    return six;
}

} // namespace forge

/*
 * Turns palette-index pixels into packed byte strings in two ways. The run-length rows share
 * split_row, which cuts a row into zero runs, repeats and literals and hands each piece to a
 * callback that writes its bytes; the bank and sprite builders join such rows behind an offset
 * table. Packed screens are cut into stretches that leave a byte value free, and pack_block
 * replaces frequent byte pairs in each.
 */
#include "tools/forge/image_encoders.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace forge {

namespace {

int run_length(const uint8_t* p, int left, int longest) {
    int n = 1;
    while (n < left && n < longest && p[n] == p[0]) ++n;
    return n;
}

// The shared shape of both row codes: zero runs, repeats of 2 or more, literal stretches.
template <typename Zero, typename Repeat, typename Literal>
void split_row(const uint8_t* pixels, int width, int longest_literal, Zero zero, Repeat repeat,
               Literal literal) {
    int x = 0;
    while (x < width) {
        // Zeros are tested first, so even a lone zero becomes a zero run and never enters a repeat
        // or a literal.
        if (pixels[x] == 0) {
            const int n = run_length(pixels + x, width - x, 255);
            zero(n);
            x += n;
            continue;
        }
        const int n = run_length(pixels + x, width - x, 128);
        if (n >= 2) {
            repeat(n, pixels[x]);
            x += n;
            continue;
        }
        // A literal ends before a zero or a byte equal to its successor, which the next round
        // codes as a run: 7 9 5 5 gives the literal 7 9, then a repeat of two 5s.
        int start = x;
        while (x < width && x - start < longest_literal && pixels[x] != 0 &&
               !(x + 1 < width && pixels[x + 1] == pixels[x]))
            ++x;
        if (x == start) ++x;
        literal(pixels + start, x - start);
    }
}

} // namespace

// The control byte tells the pieces apart: 0 for a zero run, 1..127 for a repeat of 2..128,
// 129..255 for a literal of 127 down to 1 bytes. The row 0 0 0 5 5 7 9 becomes 0 3, 1 5, 254 7 9
// and the end pair, which no zero run can equal because its count is at least 1.
Bytes encode_rle_row(const uint8_t* pixels, int width) {
    Bytes out;
    split_row(
        pixels, width, 127,
        [&](int n) {
            out.insert(out.end(), {0, uint8_t(n)});
        },
        [&](int n, uint8_t v) {
            out.insert(out.end(), {uint8_t(n - 1), v});
        },
        [&](const uint8_t* p, int n) {
            out.push_back(uint8_t(256 - n));
            out.insert(out.end(), p, p + n);
        });
    out.insert(out.end(), {0, 0});
    return out;
}

Bytes make_image_bank(const std::vector<IndexedImage>& images) {
    Bytes out(images.size() * 8);
    for (size_t i = 0; i < images.size(); ++i) {
        const IndexedImage& img = images[i];
        // Offsets count from the start of the bank, table included: with two images the first is
        // 16.
        const uint32_t offset = uint32_t(out.size());
        std::memcpy(out.data() + 8 * i, &offset, 4);
        const uint16_t w = uint16_t(img.width), h = uint16_t(img.height);
        std::memcpy(out.data() + 8 * i + 4, &w, 2);
        std::memcpy(out.data() + 8 * i + 6, &h, 2);
        for (int y = 0; y < img.height; ++y) {
            const Bytes row =
                encode_rle_row(img.pixels.data() + size_t(y) * size_t(img.width), img.width);
            out.insert(out.end(), row.begin(), row.end());
            if (out.size() & 1) out.push_back(0);
        }
    }
    return out;
}

namespace {

struct Pair {
    uint8_t code, first, second;
};

// Byte-pair coding of one stretch: each new pair takes a byte value absent from the data,
// so raw bytes never meet a code; its halves are raw bytes or codes of earlier pairs.
void pack_block(std::vector<uint8_t> data, bool more, Bytes& out) {
    std::vector<Pair> pairs;
    // Kept between calls, so each round must leave it all zero; the loop after the search clears
    // just the pairs it met instead of all 65536 entries.
    static std::array<uint32_t, 65536> counts;
    while (pairs.size() < 256) {
        std::array<bool, 256> used{};
        for (uint8_t b : data) used[b] = true;
        int code = -1;
        for (int v = 0; v < 256 && code < 0; ++v)
            if (!used[size_t(v)]) code = v;
        if (code < 0) break;
        uint32_t best = 0, best_count = 0;
        for (size_t i = 0; i + 1 < data.size(); ++i) {
            const uint32_t key = uint32_t(data[i]) << 8 | data[i + 1];
            const uint32_t c = ++counts[key];
            if (c > best_count) {
                best_count = c;
                best = key;
            }
        }
        for (size_t i = 0; i + 1 < data.size(); ++i)
            counts[uint32_t(data[i]) << 8 | data[i + 1]] = 0;
        // A pair costs three table bytes; it must save more than that.
        if (best_count < 4 && !pairs.empty()) break;
        if (best_count < 4) {
            // Every block holds at least one pair: an unused code that never expands.
            pairs.push_back({uint8_t(code), 0, 0});
            break;
        }
        const uint8_t a = uint8_t(best >> 8), b = uint8_t(best);
        pairs.push_back({uint8_t(code), a, b});
        // The replacement can work in place because w never passes i. Matches are taken left to
        // right without overlap, so a a a becomes the code and one a.
        size_t w = 0;
        for (size_t i = 0; i < data.size(); ++i) {
            if (i + 1 < data.size() && data[i] == a && data[i + 1] == b) {
                data[w++] = uint8_t(code);
                ++i;
            } else {
                data[w++] = data[i];
            }
        }
        data.resize(w);
    }
    if (pairs.empty()) throw std::runtime_error("packed screen: a block uses every byte value");
    // Both counts are stored less one, so 256 pairs fit as 255, below the top bit that announces
    // another block. The data must hold 1 to 65536 bytes.
    put_u16be(out, uint16_t((more ? 0x8000 : 0) | (pairs.size() - 1)));
    put_u16be(out, uint16_t(data.size() - 1));
    for (const Pair& p : pairs) out.push_back(p.code);
    for (const Pair& p : pairs) out.push_back(p.second);
    for (const Pair& p : pairs) out.push_back(p.first);
    out.insert(out.end(), data.begin(), data.end());
}

bool uses_every_value(const uint8_t* p, size_t n) {
    std::array<bool, 256> used{};
    size_t distinct = 0;
    for (size_t i = 0; i < n; ++i)
        if (!used[p[i]]) {
            used[p[i]] = true;
            ++distinct;
        }
    return distinct == 256;
}

} // namespace

Bytes make_packed_screen(const std::vector<uint8_t>& pixels, size_t block_input) {
    if (pixels.empty()) throw std::runtime_error("packed screen: no pixels");
    // Stretches short enough to leave a byte value free for a pair code.
    std::vector<std::pair<size_t, size_t>> stretches;
    // Halving ends at the latest below 256 bytes, which cannot hold every value; 16384 bytes that
    // use all 256 are tried again as 8192. block_input must be at least 1, or start would not
    // advance.
    for (size_t start = 0; start < pixels.size();) {
        size_t n = std::min(block_input, pixels.size() - start);
        while (n > 1 && uses_every_value(pixels.data() + start, n)) n /= 2;
        stretches.push_back({start, n});
        start += n;
    }
    Bytes out;
    for (size_t i = 0; i < stretches.size(); ++i) {
        const auto [start, n] = stretches[i];
        pack_block(
            std::vector<uint8_t>(pixels.begin() + long(start), pixels.begin() + long(start + n)),
            i + 1 < stretches.size(), out);
    }
    return out;
}

// There is no end pair here: the first byte counts the whole row, itself included, so three zeros
// give 3 0 3. Literals may reach 128 bytes, coded as 128.
Bytes encode_sprite_row(const uint8_t* pixels, int width) {
    Bytes out{0};
    split_row(
        pixels, width, 128,
        [&](int n) {
            out.insert(out.end(), {0, uint8_t(n)});
        },
        [&](int n, uint8_t v) {
            out.insert(out.end(), {uint8_t(n - 1), v});
        },
        [&](const uint8_t* p, int n) {
            out.push_back(uint8_t(256 - n));
            out.insert(out.end(), p, p + n);
        });
    if (out.size() > 255) throw std::runtime_error("sprite row longer than 255 bytes");
    out[0] = uint8_t(out.size());
    return out;
}

Bytes make_lif_sprite(int width, int height, const std::vector<std::vector<uint8_t>>& frames) {
    Bytes out;
    put_u32le(out, uint32_t(width));
    put_u32le(out, uint32_t(height));
    put_u32le(out, uint32_t(frames.size()));
    const size_t table = out.size();
    out.resize(out.size() + 4 * frames.size());
    Bytes body;
    for (size_t f = 0; f < frames.size(); ++f) {
        // Frame offsets count from the start of the table, not of the sprite: with two frames the
        // first is 8, though its rows begin at byte 20.
        const uint32_t offset = uint32_t(4 * frames.size() + body.size());
        std::memcpy(out.data() + table + 4 * f, &offset, 4);
        for (int y = 0; y < height; ++y) {
            const Bytes row =
                encode_sprite_row(frames[f].data() + size_t(y) * size_t(width), width);
            body.insert(body.end(), row.begin(), row.end());
        }
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Offsets count from the start of the archive and entries follow without padding, so an empty
// entry has the same offset as the one after it.
Bytes make_sprite_archive(const std::vector<Bytes>& entries) {
    Bytes out(4 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint32_t offset = uint32_t(out.size());
        std::memcpy(out.data() + 4 * i, &offset, 4);
        out.insert(out.end(), entries[i].begin(), entries[i].end());
    }
    return out;
}

} // namespace forge

#include "tools/forge/palette.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace forge {
namespace {

struct Key {
    int shade;
    int r, g, b;
};

// Each row is a piecewise-linear ramp through its keys (shade 0 first, shade 15 last). Every
// component is non-decreasing along a row, so brightness rises strictly from shade to shade.
// The keys at shades 0 to 3 of rows 0x00 to 0x40 and 0xF0 are the colours the companion's
// sprite viewer is known to hold there; the viewer compiles this very table.
struct RowDesign {
    int row;
    std::vector<Key> keys;
};

const std::vector<RowDesign>& row_designs() {
    static const std::vector<RowDesign> rows = {
        // Shades 1 and 2 of row 0 are the two dark reds the sprite viewer's table holds there.
        {0x00,
         {{0, 0, 0, 0}, {1, 43, 11, 11}, {2, 55, 15, 15}, {3, 59, 59, 59}, {15, 255, 255, 255}}},
        {0x10, {{0, 31, 27, 19}, {10, 150, 100, 55}, {15, 236, 204, 156}}},
        {0x20, {{0, 0, 23, 0}, {10, 44, 192, 52}, {15, 196, 255, 176}}},
        {0x30, {{0, 23, 0, 0}, {10, 214, 32, 24}, {15, 255, 206, 184}}},
        {0x40, {{0, 0, 0, 23}, {10, 44, 84, 232}, {15, 184, 212, 255}}},
        {0x50, {{0, 12, 10, 2}, {10, 226, 206, 32}, {15, 255, 255, 196}}},
        {0x60, {{0, 10, 3, 14}, {10, 160, 52, 204}, {15, 242, 196, 255}}},
        {0x70, {{0, 12, 7, 1}, {10, 204, 140, 20}, {15, 255, 228, 144}}},
        {0x80, {{0, 12, 7, 5}, {10, 200, 140, 110}, {15, 255, 228, 208}}},
        {0x90, {{0, 6, 8, 9}, {10, 106, 120, 126}, {15, 204, 216, 222}}},
        {0xA0, {{0, 10, 4, 2}, {10, 164, 72, 36}, {15, 238, 174, 132}}},
        {0xB0, {{0, 2, 10, 12}, {10, 30, 192, 212}, {15, 196, 255, 255}}},
        {0xC0, {{0, 6, 8, 2}, {10, 112, 132, 46}, {15, 214, 228, 152}}},
        {0xD0, {{0, 20, 2, 0}, {5, 176, 32, 0}, {10, 255, 144, 12}, {15, 255, 252, 204}}},
        {0xE0, {{0, 3, 8, 16}, {10, 92, 162, 232}, {15, 222, 242, 255}}},
        {0xF0,
         {{0, 7, 7, 7}, {1, 31, 31, 31}, {3, 63, 63, 63}, {10, 98, 108, 134}, {15, 202, 212, 232}}},
    };
    return rows;
}

// A component as the DAC keeps it, widened back to eight bits: 0, or 4v + 3 for v = 1..63.
uint8_t six_bit_level(int c) {
    if (c < 5) return 0;
    return uint8_t(4 * std::clamp((c - 3 + 2) / 4, 1, 63) + 3);
}

std::array<uint8_t, 768> build_palette() {
    std::array<uint8_t, 768> p{};
    for (const RowDesign& d : row_designs()) {
        for (int s = 0; s < 16; ++s) {
            size_t k = 0;
            while (k + 2 < d.keys.size() && s > d.keys[k + 1].shade) ++k;
            const Key& a = d.keys[k];
            const Key& b = d.keys[k + 1];
            // Integer interpolation, rounded to nearest: exact and platform-independent.
            int span = b.shade - a.shade, t = s - a.shade;
            auto lerp = [&](int x, int y) {
                return six_bit_level((x * (span - t) + y * t + span / 2) / span);
            };
            size_t i = size_t(d.row + s) * 3;
            p[i] = lerp(a.r, b.r);
            p[i + 1] = lerp(a.g, b.g);
            p[i + 2] = lerp(a.b, b.b);
        }
    }
    return p;
}

int distance(const Rgb8& c, int r, int g, int b) {
    int dr = c.r - r, dg = c.g - g, db = c.b - b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

} // namespace

const std::array<uint8_t, 768>& game_palette() {
    static const std::array<uint8_t, 768> palette = build_palette();
    return palette;
}

uint8_t nearest_colour(int r, int g, int b) {
    // Memo over 64 levels a component (the low two bits are dropped, as the DAC does).
    static std::vector<int16_t> memo(64 * 64 * 64, -1);
    r = std::clamp(r, 0, 255) >> 2;
    g = std::clamp(g, 0, 255) >> 2;
    b = std::clamp(b, 0, 255) >> 2;
    int16_t& m = memo[size_t((r * 64 + g) * 64 + b)];
    if (m < 0) {
        int tr = r * 4 + 2, tg = g * 4 + 2, tb = b * 4 + 2;
        int best = 0, best_d = distance(palette_colour(0), tr, tg, tb);
        for (int i = 1; i < 256; ++i) {
            int d = distance(palette_colour(i), tr, tg, tb);
            if (d < best_d) best = i, best_d = d;
        }
        m = int16_t(best);
    }
    return uint8_t(m);
}

uint8_t nearest_in_row(int row, int r, int g, int b) {
    row &= 0xF0;
    int best = 0, best_d = distance(palette_colour(row), r, g, b);
    for (int s = 1; s < 16; ++s) {
        int d = distance(palette_colour(row + s), r, g, b);
        if (d < best_d) best = s, best_d = d;
    }
    return uint8_t(row | best);
}

} // namespace forge

// The forged cruiser deck with two of its monsters (records 2 and 3) and a bonus-energy item
// (record 8) moved in front of its start, for tests and fuzz targets that want sprites in
// view and monsters coming for the player.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tests {

// `cruiser` is the bytes of SPAM\IMP\CRUISER1.ZUL; with `in_view` false they come back as
// they are. Empty when the bytes are too short for a deck.
inline std::vector<uint8_t> boarded_deck(std::vector<uint8_t> b, bool in_view = true) {
    const auto u32 = [&b](size_t at) {
        uint32_t v = 0;
        if (at + 4 <= b.size()) std::memcpy(&v, &b[at], 4);
        return v;
    };
    if (b.size() < 64) return {};
    const uint32_t monster_table = u32(36), start = u32(60);
    if (start + 8 > b.size()) return {};
    int16_t start_x, start_y;
    uint16_t direction;
    std::memcpy(&start_x, &b[start], 2);
    std::memcpy(&start_y, &b[start + 2], 2);
    std::memcpy(&direction, &b[start + 6], 2);
    const double a = direction * M_PI / 4;
    const struct {
        uint32_t record;
        double ahead, aside;
    } moves[] = {{2, 260, -70}, {3, 380, 80}, {8, 160, 30}};
    if (in_view)
        for (const auto& m : moves) {
            const uint32_t at = u32(monster_table + 4 * m.record);
            if (at + 96 > b.size()) return {};
            const int32_t x = int32_t(start_x + m.ahead * std::sin(a) + m.aside * std::cos(a));
            const int32_t y = int32_t(start_y + m.ahead * std::cos(a) - m.aside * std::sin(a));
            std::memcpy(&b[at], &x, 4);
            std::memcpy(&b[at + 8], &y, 4);
        }
    return b;
}

} // namespace tests

// The deck objects of the four object packs: door keys that spin in their colour, the parts of
// the Stasis Device in cold metal and cyan light, the Nova Bomb's parts in their own colours,
// yellow energy cells, the shots in their spell's or weapon's colour and the blasts.
#include <cmath>

#include "tools/forge/deck_art.h"
#include "tools/forge/palette.h"
#include "tools/forge/solids.h"

namespace forge {

namespace {

constexpr float kPi = 3.14159265f;

SolidScene scene(int size, float yaw, float ground) {
    SolidView v;
    v.yaw = yaw;
    v.centre_x = float(size) / 2;
    v.ground = ground;
    return SolidScene(size, size, v);
}

std::vector<uint8_t> key_frame(int colour, int f) {
    static const int kRows[8] = {kPaletteRowRed,    kPaletteRowGreen,  kPaletteRowBlue,
                                 kPaletteRowYellow, kPaletteRowPurple, kPaletteRowGold,
                                 kPaletteRowDim,    kPaletteRowCyan};
    const int row = kRows[colour];
    const Material m{row, 0.35f, 1.0f, 0};
    SolidScene s = scene(24, 2 * kPi * float(f) / 16, 23);
    for (int k = 0; k < 20; ++k) { // the bow
        const float a = 2 * kPi * float(k) / 20;
        s.sphere({4.5f * std::cos(a), 17 + 4.5f * std::sin(a), 0}, 1.5f, m);
    }
    s.tube({0, 12.5f, 0}, {0, 2, 0}, 1.5f, 1.5f, m);
    s.tube({0, 3, 0}, {3.5f, 3, 0}, 1.2f, 1.2f, m);
    s.tube({0, 6, 0}, {2.5f, 6, 0}, 1.2f, 1.2f, m);
    return s.pixels(true, false);
}

// The six Stasis parts: bracket, crossbar, core, bandage, ring and catch.
std::vector<uint8_t> stasis_frame(int part, float yaw) {
    const Material metal{kPaletteRowAzure, 0.25f, 1.0f, 0}, light = glowing(kPaletteRowCyan, 14);
    SolidScene s = scene(32, yaw, 30);
    switch (part) {
    case 0: // bracket: a U of metal
        s.tube({-8, 22, 0}, {-8, 6, 0}, 2, 2, metal);
        s.tube({8, 22, 0}, {8, 6, 0}, 2, 2, metal);
        s.tube({-8, 6, 0}, {8, 6, 0}, 2.2f, 2.2f, metal);
        s.sphere({0, 6, 2}, 2, light);
        break;
    case 1: // crossbar
        s.tube({-12, 14, 0}, {12, 14, 0}, 2.5f, 2.5f, metal);
        s.tube({0, 20, 0}, {0, 8, 0}, 2, 2, metal);
        s.sphere({0, 14, 2}, 2.5f, light);
        break;
    case 2: // core: a cyan heart in a cage
        s.sphere({0, 14, 0}, 7, glowing(kPaletteRowCyan, 12));
        s.sphere({-2, 16, 3}, 3.5f, glowing(kPaletteRowCyan, 15));
        for (int k = 0; k < 4; ++k) {
            const float a = float(k) * kPi / 2;
            s.tube({8 * std::cos(a), 4, 8 * std::sin(a)}, {8 * std::cos(a), 24, 8 * std::sin(a)}, 1,
                   1, metal);
        }
        break;
    case 3: // bandage: a wide band
        for (int k = 0; k < 24; ++k) {
            const float a = 2 * kPi * float(k) / 24;
            s.tube({9 * std::cos(a), 10, 9 * std::sin(a)}, {9 * std::cos(a), 18, 9 * std::sin(a)},
                   1.6f, 1.6f, k % 6 == 0 ? light : metal);
        }
        break;
    case 4: // ring
        for (int k = 0; k < 30; ++k) {
            const float a = 2 * kPi * float(k) / 30;
            s.sphere({10 * std::cos(a), 14 + 10 * std::sin(a), 0}, 2.2f,
                     k % 5 == 0 ? light : metal);
        }
        break;
    default: // catch: a hook with a latch
        s.tube({0, 24, 0}, {0, 10, 0}, 2, 2, metal);
        for (int k = 0; k <= 8; ++k) {
            const float a = kPi * float(k) / 8;
            s.sphere({5 - 5 * std::cos(a), 10 - 5 * std::sin(a), 0}, 2, metal);
        }
        s.sphere({0, 24, 0}, 3, light);
        break;
    }
    return s.pixels(true, false);
}

// The four Nova parts: driller, supply unit, warhead and time warp, over a red warning glow.
std::vector<uint8_t> nova_frame(int part) {
    static const int kRows[4] = {kPaletteRowSteel, kPaletteRowGreen, kPaletteRowRed,
                                 kPaletteRowPurple};
    const Material m{kRows[part], 0.25f, 1.0f, 0};
    SolidScene s = scene(32, 0.6f, 30);
    switch (part) {
    case 0: // driller: a spiralled cone
        s.tube({0, 4, 0}, {0, 24, 0}, 7, 0.5f, m);
        for (int k = 0; k < 5; ++k)
            s.sphere({0, 6.0f + 4 * float(k), 6.5f - 1.3f * float(k)}, 1.3f,
                     {kPaletteRowGold, 0.3f, 1, 0});
        break;
    case 1: // supply unit: a box with a lit window
        s.ellipsoid({0, 13, 0}, {9, 8, 7}, m);
        s.ellipsoid({0, 14, 6.5f}, {5, 3, 1}, glowing(kPaletteRowGreen, 14));
        break;
    case 2: // warhead: a shell with a red tip and fins
        s.tube({0, 4, 0}, {0, 18, 0}, 5, 5, {kPaletteRowSteel, 0.25f, 1, 0});
        s.tube({0, 18, 0}, {0, 27, 0}, 5, 0.5f, m);
        s.triangle({-9, 3, 0}, {-4, 10, 0}, {-4, 3, 0}, m);
        s.triangle({9, 3, 0}, {4, 10, 0}, {4, 3, 0}, m);
        break;
    default: // time warp: an hourglass of violet light
        s.tube({0, 4, 0}, {0, 14, 0}, 8, 1.5f, m);
        s.tube({0, 14, 0}, {0, 24, 0}, 1.5f, 8, m);
        s.sphere({0, 14, 0}, 2.5f, glowing(kPaletteRowPurple, 15));
        break;
    }
    return s.pixels(true, false);
}

// An energy cell: a yellow battery with a bolt and a green glow.
std::vector<uint8_t> energy_frame(int n) {
    SolidScene s = scene(32, 0.4f + 0.3f * float(n % 3), 30);
    s.tube({0, 3, 0}, {0, 21, 0}, 6, 6, {kPaletteRowYellow, 0.3f, 1.0f, 0});
    s.tube({0, 21, 0}, {0, 25, 0}, 3, 3, {kPaletteRowSteel, 0.3f, 1.0f, 0});
    s.triangle({1, 19, 6.5f}, {-3, 12, 6.5f}, {1, 12, 6.5f}, glowing(kPaletteRowGreen, 14));
    s.triangle({-1, 13, 6.5f}, {3, 13, 6.5f}, {-1, 6, 6.5f}, glowing(kPaletteRowGreen, 14));
    return s.pixels(true, false);
}

// The colour of shot p (the player's spells 0..5, the monsters' weapons after).
int shot_row(int p) {
    static const int kRows[14] = {
        spell_row(2),    spell_row(8),      spell_row(10),     spell_row(12),    spell_row(13),
        spell_row(14),   kPaletteRowYellow, kPaletteRowPurple, kPaletteRowAzure, kPaletteRowCyan,
        kPaletteRowGold, kPaletteRowYellow, kPaletteRowGold,   kPaletteRowRed};
    return kRows[p];
}

// A shot: a bright core with a trail behind it (turned by its direction when it has eight).
std::vector<uint8_t> shot_frame(int p, int direction, int phase) {
    SolidView v;
    v.yaw = kPi - float(direction) * kPi / 4;
    v.centre_x = 8;
    v.ground = 14;
    SolidScene s(16, 16, v);
    const int row = shot_row(p);
    const float pulse = 1.0f + 0.15f * float(phase % 2);
    s.sphere({0, 6, 0}, 4.5f * pulse, glowing(row, 11));
    s.sphere({0, 6, 1}, 2.8f * pulse, glowing(row, 15));
    for (int k = 1; k <= 3; ++k)
        s.sphere({0, 6, -2.5f * float(k)}, 3.5f - 0.8f * float(k), glowing(row, 11 - 2 * k));
    return s.pixels(false, false);
}

std::vector<uint8_t> blast_frame(int b, int f) {
    static const int kRows[6] = {kPaletteRowPurple, kPaletteRowYellow, kPaletteRowMolten,
                                 kPaletteRowCyan,   kPaletteRowAzure,  kPaletteRowGold};
    SolidScene s = scene(48, 0, 46);
    const float t = float(f + 1) / 8.0f, r = 22 * std::sqrt(t);
    const int fade = int(6 * t);
    s.sphere({0, 22, 0}, r, glowing(kRows[b], std::max(3, 11 - fade)));
    s.sphere({0, 22, r * 0.4f}, r * 0.65f, glowing(kRows[b], std::max(5, 14 - fade)));
    if (f < 4) s.sphere({0, 22, r * 0.7f}, r * 0.3f, glowing(kPaletteRowYellow, 15));
    return s.pixels(false, false);
}

} // namespace

std::vector<SpriteFrames> object_sprites(int race) {
    (void)race; // the four packs share their looks: an item means the same on every deck
    std::vector<SpriteFrames> out;
    for (int e = 0; e < 69; ++e) {
        SpriteFrames sf{};
        if (e < 24) {
            sf = {24, 24, {}};
            for (int f = 0; f < 16; ++f) sf.frames.push_back(key_frame(e & 7, f));
        } else if (e < 30) {
            const int part = e - 24, frames = part == 0 ? 16 : 8;
            sf = {32, 32, {}};
            for (int f = 0; f < frames; ++f)
                sf.frames.push_back(stasis_frame(part, 2 * kPi * float(f) / float(frames)));
        } else if (e < 34) {
            sf = {32, 32, {nova_frame(e - 30)}};
        } else if (e < 49) {
            sf = {32, 32, {energy_frame(e - 34)}};
        } else if (e < 63) {
            const int p = e - 49;
            static const int kLength[14] = {1, 1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1};
            static const int kDirections[14] = {1, 1, 1, 1, 1, 8, 8, 1, 1, 8, 8, 8, 8, 8};
            sf = {16, 16, {}};
            for (int d = 0; d < kDirections[p]; ++d)
                for (int k = 0; k < kLength[p]; ++k)
                    sf.frames.push_back(shot_frame(p, kDirections[p] == 1 ? 2 : d, k));
        } else {
            sf = {48, 48, {}};
            for (int f = 0; f < 8; ++f) sf.frames.push_back(blast_frame(e - 63, f));
        }
        out.push_back(std::move(sf));
    }
    return out;
}

} // namespace forge

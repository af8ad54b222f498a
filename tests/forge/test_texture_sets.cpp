#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tools/forge/texture_sets.h"

namespace {

using namespace forge;

uint8_t texel(const Bytes& set, int texture, int row, int column) {
    return set[size_t(texture) * 16384 + size_t(row & 127) * 128 + size_t(column & 127)];
}

// The mean shade step across the wrap seams, and the largest such step between two
// neighbouring columns or rows inside the texture: a seam no worse than the texture's own
// panel lines does not show when the texture repeats.
void seam_and_inside(const Bytes& set, int texture, double* seam, double* inside) {
    auto column_step = [&](int a, int b) {
        double s = 0;
        for (int i = 0; i < 128; ++i)
            s += std::abs((texel(set, texture, i, a) & 15) - (texel(set, texture, i, b) & 15));
        return s / 128;
    };
    auto row_step = [&](int a, int b) {
        double s = 0;
        for (int i = 0; i < 128; ++i)
            s += std::abs((texel(set, texture, a, i) & 15) - (texel(set, texture, b, i) & 15));
        return s / 128;
    };
    *seam = std::max(column_step(127, 0), row_step(127, 0));
    *inside = 0;
    for (int j = 0; j < 127; ++j)
        *inside = std::max({*inside, column_step(j, j + 1), row_step(j, j + 1)});
}

TEST(TextureSets, TenSetsOfSeventyTexturesEachItsOwn) {
    ASSERT_EQ(texture_sets().size(), 10u);
    std::set<Bytes> distinct;
    for (const TextureSetSpec& spec : texture_sets()) {
        const Bytes set = make_deck_texture_set(spec);
        ASSERT_EQ(set.size(), 70u * 16384) << spec.dos_path;
        EXPECT_EQ(set, make_deck_texture_set(spec)) << "deterministic";
        distinct.insert(set);
    }
    EXPECT_EQ(distinct.size(), 10u);
}

TEST(TextureSets, HolesOnlyInGrillesAndShadesLeaveRoomForDarkening) {
    const Bytes set = make_deck_texture_set(texture_sets()[1]);
    for (int t = 0; t < kTextureSetSize; ++t) {
        int holes = 0, outside = 0;
        for (int i = 0; i < 16384; ++i) {
            const uint8_t v = set[size_t(t) * 16384 + size_t(i)];
            holes += v == 0;
            outside += v != 0 && ((v & 15) < 2 || (v & 15) > 14);
        }
        if (t == kTexGrille || t == kTexWindow)
            EXPECT_GT(holes, 1000) << t;
        else
            EXPECT_EQ(holes, 0) << t;
        EXPECT_EQ(outside, 0) << t;
    }
}

// The grey row's shades 1 and 2 are dark reds: a texel there would turn red as the light dims.
TEST(TextureSets, NoTexelLiesInTheGreyRowWhoseDarkShadesAreRed) {
    for (const TextureSetSpec& spec : texture_sets()) {
        const Bytes set = make_deck_texture_set(spec);
        int grey = 0;
        for (uint8_t v : set) grey += v != 0 && (v & 0xF0) == 0;
        EXPECT_EQ(grey, 0) << spec.dos_path;
    }
}

// The own ship starts in TEMPTEX and comes back from a new game or a home pad in SHAALTEX:
// every surface shows the same colour rows in both.
TEST(TextureSets, TheOwnShipsTwoSetsShareTheirColours) {
    const auto set_of = [](const char* path) {
        for (const TextureSetSpec& spec : texture_sets())
            if (std::string(spec.dos_path) == path) return make_deck_texture_set(spec);
        return Bytes{};
    };
    const Bytes start = set_of("TEXAS\\TEMPTEX.TEX"), home = set_of("TEXAS\\SHAALTEX.TEX");
    ASSERT_EQ(start.size(), home.size());
    for (int t = 0; t < kTextureSetSize; ++t) {
        std::set<int> start_rows, home_rows;
        for (int i = 0; i < 16384; ++i) {
            start_rows.insert(start[size_t(t) * 16384 + size_t(i)] & 0xF0);
            home_rows.insert(home[size_t(t) * 16384 + size_t(i)] & 0xF0);
        }
        EXPECT_EQ(start_rows, home_rows) << "texture " << t;
    }
}

TEST(TextureSets, FloorsAndCeilingsTileWithoutASeam) {
    for (const TextureSetSpec& spec : texture_sets()) {
        const Bytes set = make_deck_texture_set(spec);
        for (int t : {kTexFloorPlate, kTexFloorGrating, kTexFloorTiles, kTexCeiling,
                      kTexCeilingLights, kTexLiftPlatform, kTexPodFloor}) {
            double seam = 0, inside = 0;
            seam_and_inside(set, t, &seam, &inside);
            EXPECT_LE(seam, inside + 0.5) << spec.dos_path << " texture " << t;
        }
    }
}

TEST(TextureSets, TheSwitchShowsItsOtherStateThirtyTwoColumnsOn) {
    const Bytes set = make_deck_texture_set(texture_sets()[0]);
    int changed = 0, repeated = 0;
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 32; ++c) {
            changed += texel(set, kTexSwitch, r, c) != texel(set, kTexSwitch, r, c + 32);
            repeated += texel(set, kTexSwitch, r, c) == texel(set, kTexSwitch, r, c + 64);
        }
    EXPECT_GT(changed, 200);
    EXPECT_EQ(repeated, 32 * 128);
}

// The console alcoves show columns 0..79: each captioned console carries its own yellow
// caption on a plate there; the rest is the plain console's face.
TEST(TextureSets, EachCaptionedConsoleShowsItsOwnCaptionInTheVisibleColumns) {
    const Bytes set = make_deck_texture_set(texture_sets()[0]);
    std::set<std::vector<uint8_t>> captions;
    for (int t = kTexConsoleGalaxyMap; t <= kTexConsoleAutomap; ++t) {
        std::vector<uint8_t> band;
        int ink = 0, stray = 0, changed = 0;
        for (int r = 0; r < 128; ++r)
            for (int c = 0; c < 128; ++c) {
                const uint8_t v = texel(set, t, r, c);
                const bool yellow =
                    (v & 0xF0) == 0x50 && (v & 15) >= 12 && v != texel(set, kTexConsole, r, c);
                const bool on_plate = r >= 102 && r < 122 && c >= 2 && c < 78;
                if (on_plate) band.push_back(v);
                ink += yellow && on_plate;
                stray += yellow && !on_plate;
                changed += v != texel(set, kTexConsole, r, c);
            }
        EXPECT_GT(ink, 60) << t;
        EXPECT_EQ(stray, 0) << t;
        EXPECT_LT(changed, 20 * 80) << t << ": the rest is the plain console";
        captions.insert(band);
    }
    EXPECT_EQ(captions.size(), 6u);
}

// A pod must read as a pod on every deck: its block, top and level column are the same in
// every set; each face of the block (64 columns from
// its corner) holds the whole capsule; the column shows one lit band per level (16 rows).
TEST(TextureSets, APodLooksTheSameOnEveryDeckAndItsColumnCountsLevels) {
    const Bytes first = make_deck_texture_set(texture_sets()[0]);
    auto texture = [](const Bytes& set, int t) {
        return Bytes(set.begin() + t * 16384, set.begin() + (t + 1) * 16384);
    };
    for (const TextureSetSpec& spec : texture_sets()) {
        const Bytes set = make_deck_texture_set(spec);
        for (int t : {kTexPedestalWall, kTexPedestalTop, kTexColumn})
            EXPECT_EQ(texture(set, t), texture(first, t)) << spec.dos_path << " texture " << t;
    }
    int glow = 0, body = 0, repeated = 0;
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 64; ++c) {
            const uint8_t v = texel(first, kTexPedestalWall, r, c);
            glow += (v & 0xF0) == 0xB0 && (v & 15) >= 10;
            body += (v & 0xF0) == 0x90;
            repeated += v == texel(first, kTexPedestalWall, r, c + 64);
        }
    EXPECT_GT(glow, 600) << "the rim and the capsule's bands";
    EXPECT_GT(body, 1500) << "the capsule";
    EXPECT_EQ(repeated, 64 * 128);
    // The capsule stands clear of the face's sides: the outer columns are ground.
    for (int r = 8; r < 124; ++r)
        for (int c : {0, 1, 62, 63})
            EXPECT_NE(texel(first, kTexPedestalWall, r, c) & 0xF0, 0x90) << r << "," << c;
    for (int level = 0; level < 8; ++level)
        for (int c = 0; c < 128; c += 5) {
            EXPECT_EQ(texel(first, kTexColumn, 16 * level + 8, c) & 0xF0, 0xB0) << level;
            EXPECT_LE(texel(first, kTexColumn, 16 * level, c) & 15, 4) << level;
        }
}

} // namespace

// PACS\DUM_SINE.BIN and the game palette.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "tools/forge/iff_writer.h"
#include "tools/forge/palette.h"
#include "tools/forge/sine_table.h"

namespace forge {
namespace {

// The sine table is little-endian while the IFF header behind it is big-endian, hence separate
// readers. None of them checks the offset against the size.
uint32_t le32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
uint32_t be32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
           uint32_t(b[at + 3]);
}
uint16_t be16(const Bytes& b, size_t at) {
    return uint16_t(b[at] << 8 | b[at + 1]);
}
// The explicit length matters: chunk tags have no terminating zero.
std::string tag(const Bytes& b, size_t at) {
    return std::string(reinterpret_cast<const char*>(&b[at]), 4);
}

TEST(SineTable, EndpointsRiseAndRounding) {
    Bytes f = dum_sine_bin();
    // 4097 sine entries of 4 bytes make 16388, and the 824-byte picture header follows.
    ASSERT_EQ(f.size(), 17212u);
    EXPECT_EQ(le32(f, 0), 0u);
    // Entry 4096 is 90 degrees, and 0x40000000 is 2^30, the table's value for 1.0.
    EXPECT_EQ(le32(f, 4096 * 4), 0x40000000u);
    // Strict growth holds even where the sine flattens: the last step before 90 degrees is still
    // about 79 units, far more than rounding can hide.
    for (int i = 1; i <= 4096; ++i)
        EXPECT_LT(int32_t(le32(f, size_t(i - 1) * 4)), int32_t(le32(f, size_t(i) * 4))) << i;
    // Half way: sin(45 degrees) * 2^30 = 759250124.99..., rounded to nearest.
    EXPECT_EQ(le32(f, 2048 * 4), 759250125u);
    for (int i : {1, 100, 1000, 3000, 4095}) {
        double exact = std::sin(i / 4096.0 * M_PI / 2) * 1073741824.0;
        // Rounding to nearest may be off by half a unit; the extra 1e-6 allows for floating-point
        // error in the reference value.
        EXPECT_LE(std::fabs(double(int32_t(le32(f, size_t(i) * 4))) - exact), 0.5 + 1e-6) << i;
    }
}

TEST(SineTable, PaletteHeaderLayout) {
    Bytes f = dum_sine_bin();
    const size_t h = 16388;
    EXPECT_EQ(tag(f, h), "FORM");
    // A form's length leaves out its own tag and length field, hence the 8 subtracted.
    EXPECT_EQ(be32(f, h + 4), 824u + 640u * 480u - 8u);
    EXPECT_EQ(tag(f, h + 8), "ILBM");
    EXPECT_EQ(tag(f, h + 12), "BMHD");
    EXPECT_EQ(be32(f, h + 16), 20u);
    EXPECT_EQ(be16(f, h + 20), 640); // width
    EXPECT_EQ(be16(f, h + 22), 480); // height
    EXPECT_EQ(f[h + 28], 8);         // planes
    EXPECT_EQ(f[h + 30], 1);         // compression
    EXPECT_EQ(be16(f, h + 36), 640); // page width
    EXPECT_EQ(be16(f, h + 38), 480); // page height
    EXPECT_EQ(tag(f, h + 40), "CMAP");
    EXPECT_EQ(be32(f, h + 44), 768u);
    const auto& p = game_palette();
    // The file stores the palette's 8-bit values as they are, three bytes for each of 256 colours.
    EXPECT_TRUE(std::equal(p.begin(), p.end(), f.begin() + long(h + 48)));
    EXPECT_EQ(tag(f, h + 816), "BODY");
    // The length describes a full unpacked picture, yet the file ends right after this field, as
    // the next check confirms; a reader cannot expect pixels here.
    EXPECT_EQ(be32(f, h + 820), 640u * 480u);
    EXPECT_EQ(h + 824, f.size());
}

TEST(SineTable, NoTagBeforeItsChunk) {
    // The game finds chunks by scanning from the start of the whole file.
    Bytes f = dum_sine_bin();
    // Built with an explicit length because the first table entry is zero, which would end a C
    // string at once.
    std::string_view all(reinterpret_cast<const char*>(f.data()), f.size());
    // find returns the first match, so a sine value whose bytes happened to spell a tag would give
    // a smaller offset and fail here.
    EXPECT_EQ(all.find("BMHD"), 16388u + 12);
    EXPECT_EQ(all.find("CMAP"), 16388u + 40);
    EXPECT_EQ(all.find("BODY"), 16388u + 816);
}

TEST(Palette, RowsAreRampsAndColourZeroIsBlack) {
    const auto& p = game_palette();
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    for (int row = 0; row < 256; row += 16) {
        // Below any luminance, so that black, at exactly 0, passes as the first shade of its row.
        double prev = -1;
        for (int s = 0; s < 16; ++s) {
            Rgb8 c = palette_colour(row + s);
            double lum = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            EXPECT_GT(lum, prev) << "row " << row << " shade " << s;
            if (s > 0) {
                Rgb8 d = palette_colour(row + s - 1);
                // Rising luminance alone would let one channel fall while another grows; checking
                // each channel rules that out.
                EXPECT_GE(c.r, d.r);
                EXPECT_GE(c.g, d.g);
                EXPECT_GE(c.b, d.b);
            }
            prev = lum;
        }
        EXPECT_LT(prev, 256);
        Rgb8 dark = palette_colour(row), bright = palette_colour(row + 15);
        // The earth row starts at the viewer's dark brown (31, 27, 19); the others lower.
        EXPECT_LE(dark.r + dark.g + dark.b, row == 0x10 ? 77 : 45)
            << "row " << row << " starts near black";
        EXPECT_GE(bright.r + bright.g + bright.b, 450) << "row " << row << " ends bright";
    }
    // Row 0 is grey but for its two dark reds.
    for (int s : {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        Rgb8 c = palette_colour(s);
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.g, c.b);
    }
}

// The colours the sprite viewer's built-in table is known by, and its 6-bit widening.
TEST(Palette, MeetsTheSpriteViewersTellingRowsAsASixBitPalette) {
    struct Case {
        int index, r, g, b;
    };
    for (const Case c :
         {Case{0, 0, 0, 0}, Case{1, 43, 11, 11}, Case{2, 55, 15, 15}, Case{16, 31, 27, 19},
          Case{32, 0, 23, 0}, Case{48, 23, 0, 0}, Case{64, 0, 0, 23}, Case{240, 7, 7, 7},
          Case{241, 31, 31, 31}, Case{243, 63, 63, 63}}) {
        const Rgb8 p = palette_colour(c.index);
        EXPECT_EQ(p.r, c.r) << c.index;
        EXPECT_EQ(p.g, c.g) << c.index;
        EXPECT_EQ(p.b, c.b) << c.index;
    }
    // A nonzero 6-bit value v is widened to 4v + 3, so 10 gives 43 and 63 gives 255. Zero stays 0
    // instead of becoming 3, which is why 3 is refused, and a shift right by two gives the 6-bit
    // value back.
    for (uint8_t v : game_palette()) EXPECT_TRUE(v == 0 || (v % 4 == 3 && v >= 7)) << int(v);
}

TEST(Palette, NamedRowsHaveTheirHues) {
    auto dominant = [](int index) {
        Rgb8 c = palette_colour(index);
        // Red must beat both others strictly; on a tie between green and blue the answer is 'b',
        // so a pure grey also reads as blue.
        return c.r > c.g && c.r > c.b ? 'r' : c.g > c.b ? 'g' : 'b';
    };
    EXPECT_EQ(dominant(0x37), 'r'); // "Red" key
    EXPECT_EQ(dominant(0x27), 'g'); // "Green" key
    EXPECT_EQ(dominant(0x47), 'b'); // "Blue" key
    Rgb8 yellow = palette_colour(0x57);
    // Comparing with twice the weakest channel demands a clear hue, where a simple "greater than"
    // would accept a tinted grey.
    EXPECT_GT(yellow.r, 2 * yellow.b);
    EXPECT_GT(yellow.g, 2 * yellow.b);
    Rgb8 cyan = palette_colour(0xB7);
    EXPECT_GT(cyan.g, 2 * cyan.r);
    EXPECT_GT(cyan.b, 2 * cyan.r);
    Rgb8 molten = palette_colour(0xD8);
    EXPECT_GT(molten.r, molten.g);
    EXPECT_GT(molten.g, molten.b);
    Rgb8 dim = palette_colour(0xF0);
    EXPECT_GE(dim.b, dim.r);
}

TEST(Palette, NearestColourFindsExactEntries) {
    for (int i : {0, 0x0F, 0x29, 0x3F, 0xD7, 0xF0}) {
        Rgb8 c = palette_colour(i);
        uint8_t n = nearest_colour(c.r, c.g, c.b);
        Rgb8 m = palette_colour(n);
        // Colours are compared rather than indices, since another entry may be equally close. The
        // limit is on the summed channel differences: 4 in every channel just passes.
        EXPECT_LE(std::abs(m.r - c.r) + std::abs(m.g - c.g) + std::abs(m.b - c.b), 12) << i;
    }
    EXPECT_EQ(nearest_colour(0, 0, 0), 0);
    // The search stays within the given row, so white and black give the row's brightest and
    // darkest shades.
    EXPECT_EQ(nearest_in_row(0x30, 255, 255, 255), 0x3F);
    EXPECT_EQ(nearest_in_row(0x30, 0, 0, 0), 0x30);
}

} // namespace
} // namespace forge

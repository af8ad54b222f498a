// The .PRF fonts and CONSOLE.FNT.
#include <gtest/gtest.h>

#include "tools/forge/fonts.h"

namespace forge {
namespace {

// Reads a little-endian 16-bit value. It does no range check, so at + 1 must lie inside b.
uint16_t le16(const Bytes& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// The offset counts bytes from the start of the file, and the width counts pixel columns.
struct Glyph {
    uint16_t offset, width;
};
// The table follows the 2-byte height, with 4 bytes an entry. 'A' (65) has index 33, so its offset
// is read at byte 134 and its width at 136. The mask wraps codes below 32 to the end of the table:
// 31 gives 255.
Glyph entry(const Bytes& f, int code) {
    size_t i = size_t((code - 32) & 255);
    return {le16(f, 2 + 4 * i), le16(f, 4 + 4 * i)};
}
// Counts the glyph's non-zero bytes. A glyph takes one byte a pixel, its width times the height
// stored at byte 0.
int ink(const Bytes& f, int code) {
    Glyph g = entry(f, code);
    int n = 0;
    for (size_t k = 0; k < size_t(g.width) * le16(f, 0); ++k) n += f[g.offset + k] != 0;
    return n;
}

class PrfFont : public ::testing::TestWithParam<const PrfSpec*> {};

TEST_P(PrfFont, TableEntriesLieInsideTheFile) {
    const PrfSpec& spec = *GetParam();
    Bytes f = make_prf(spec);
    ASSERT_GT(f.size(), 2u + 4u * kPrfEntries);
    // Glyph offsets are 16-bit, so a longer file would have glyphs that the table cannot reach.
    ASSERT_LE(f.size(), 0xFFFFu);
    const uint16_t h = le16(f, 0);
    EXPECT_EQ(h, spec.height);
    for (int code = 32; code < 32 + kPrfEntries; ++code) {
        Glyph g = entry(f, code);
        EXPECT_GE(g.width, 1) << code;
        EXPECT_GE(g.offset, 2u + 4u * kPrfEntries) << code;
        // The sum is done in size_t, so a glyph near the end cannot wrap past 65535 and pass by
        // mistake.
        EXPECT_LE(size_t(g.offset) + size_t(g.width) * h, f.size()) << code;
    }
}

TEST_P(PrfFont, ProportionalPrintableGlyphs) {
    const PrfSpec& spec = *GetParam();
    Bytes f = make_prf(spec);
    EXPECT_EQ(ink(f, ' '), 0);
    EXPECT_GE(entry(f, ' ').width, 2);
    for (int code = 33; code < 127; ++code) EXPECT_GT(ink(f, code), 0) << char(code);
    EXPECT_GT(entry(f, 'W').width, entry(f, 'i').width);
    EXPECT_GT(entry(f, 'M').width, entry(f, 'l').width);
    // Latin-1 letters are drawn; codes past 255 (and so 0..31) are blanks.
    EXPECT_GT(ink(f, 0xE9), 0);
    EXPECT_GT(ink(f, 0xC4), 0);
    // Codes 256 and 287 have indexes 224 and 255, the same entries that codes 0 and 31 reach
    // through the mask.
    EXPECT_EQ(ink(f, 256), 0);
    EXPECT_EQ(ink(f, 287), 0);
    // Deterministic.
    EXPECT_EQ(f, make_prf(spec));
}

INSTANTIATE_TEST_SUITE_P(Fonts, PrfFont,
                         ::testing::Values(&prf_large(), &prf_medium(), &prf_small()));

TEST(PrfFonts, SizesMatchTheirNames) {
    Bytes large = make_prf(prf_large()), medium = make_prf(prf_medium()),
          small = make_prf(prf_small());
    EXPECT_EQ(le16(large, 0), 22);
    EXPECT_EQ(le16(medium, 0), 12);
    EXPECT_EQ(le16(small, 0), 8);
    EXPECT_NEAR(entry(large, 'H').width, 12, 2);
    EXPECT_NEAR(entry(medium, 'H').width, 7, 1);
    EXPECT_LT(entry(small, 'H').width, entry(medium, 'H').width);
}

TEST(ConsoleFont, SizeAndGlyphs) {
    Bytes f = make_console_font();
    ASSERT_EQ(f.size(), kConsoleFontSize);
    // A glyph is 16 bytes, one for each row with a bit for each column, so 'H' (72) starts at byte
    // 1152.
    auto rows_with_ink = [&](int code) {
        int n = 0;
        for (int r = 0; r < 16; ++r) n += f[size_t(code * 16 + r)] != 0;
        return n;
    };
    EXPECT_EQ(rows_with_ink(' '), 0);
    EXPECT_EQ(rows_with_ink(0), 0);
    for (int c = 33; c < 127; ++c) EXPECT_GT(rows_with_ink(c), 0) << char(c);
    EXPECT_GE(rows_with_ink('H'), 8);
    // 'I' is symmetric about the cell's centre-ish: its stem is in the middle columns.
    uint8_t stem = f[size_t('I' * 16 + 7)];
    // Mask 0x18 holds the two middle columns and 0x81 the two outermost.
    EXPECT_NE(stem & 0x18, 0);
    EXPECT_EQ(stem & 0x81, 0);
    // Descenders reach below the baseline rows of 'x'.
    int last_x = 0, last_g = 0;
    // Each variable ends as the lowest row with ink.
    for (int r = 0; r < 16; ++r) {
        if (f[size_t('x' * 16 + r)]) last_x = r;
        if (f[size_t('g' * 16 + r)]) last_g = r;
    }
    EXPECT_GT(last_g, last_x);
}

} // namespace
} // namespace forge

// The forge's ByteRun1 packer and IFF pictures, against a small decoder written here.
#include <gtest/gtest.h>

#include <string_view>

#include "tools/forge/iff_writer.h"
#include "tools/forge/palette.h"

namespace forge {
namespace {

// Unpacks rows as the game does; false when a row's codes run past its width.
bool unpack(const uint8_t* src, size_t size, size_t width, size_t rows, std::vector<uint8_t>& out,
            size_t* used) {
    // Index of the next packed byte. It runs on from row to row, since rows follow each other
    // without padding.
    size_t at = 0;
    out.clear();
    for (size_t r = 0; r < rows; ++r) {
        // Signed, so that a code which overshoots the row leaves a negative count instead of
        // wrapping to a huge one.
        long left = long(width);
        while (left > 0) {
            if (at >= size) return false;
            int8_t c = int8_t(src[at++]);
            if (c >= 0) {
                // A code from 0 to 127 is followed by c + 1 literal bytes: 0x01 copies two.
                for (int i = 0; i <= c; ++i) out.push_back(src[at++]);
                left -= c + 1;
            } else if (c != -128) {
                // A negative code repeats the next byte 1 - c times: 0xFE is -2 and gives three
                // copies. The code -128 does nothing and takes no data byte, so the loop just
                // reads the next code.
                for (int i = 0; i < 1 - c; ++i) out.push_back(src[at]);
                ++at;
                left -= 1 - c;
            }
        }
        if (left < 0) return false;
    }
    *used = at;
    // The count of bytes read is stored only on success; after a false return *used keeps its old
    // value.
    return true;
}

// Packs a single row without the pad byte that pack_byterun1_rows may add, so results of odd
// length are expected here.
Bytes pack_row(const std::vector<uint8_t>& row) {
    Bytes out;
    pack_byterun1_row(row.data(), row.size(), out);
    return out;
}

TEST(ByteRun1, EqualRowOf640IsFiveRunsOf128) {
    std::vector<uint8_t> row(640, 0x4C);
    Bytes p = pack_row(row);
    ASSERT_EQ(p.size(), 10u);
    for (size_t i = 0; i < 10; i += 2) {
        // Code -127 stands for 128 copies, the longest run a code can give, and 5 * 128 = 640.
        EXPECT_EQ(int8_t(p[i]), -127);
        EXPECT_EQ(p[i + 1], 0x4C);
    }
}

TEST(ByteRun1, TableOfSmallRows) {
    struct Case {
        std::vector<uint8_t> row;
        Bytes packed;
    };
    const Case cases[] = {
        {{1, 2, 3, 3, 3}, {0x01, 1, 2, 0xFE, 3}},
        {{7}, {0x00, 7}},
        {{5, 5, 9}, {0xFF, 5, 0x00, 9}},    // a lone last byte after a run
        {{1, 2, 2}, {0x02, 1, 2, 2}},       // two equal at the end stay literal
        {{1, 2, 2, 3}, {0x03, 1, 2, 2, 3}}, // a pair inside a literal stays in it
        {{4, 4}, {0xFF, 4}},
        {{1, 1, 1, 2, 2, 2}, {0xFE, 1, 0xFE, 2}},
    };
    // Runs of three or more get their own code, while a pair does so only where no literal is open
    // before it: 5 5 9 starts with a run, 1 2 2 does not.
    for (const Case& c : cases) EXPECT_EQ(pack_row(c.row), c.packed);
}

TEST(ByteRun1, LiteralStretchesStopAt128) {
    std::vector<uint8_t> row(300);
    // Neighbours differ by 8 or 6 modulo 256, so no two are equal and the packer finds no run at
    // all.
    for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 7 + (i & 1));
    Bytes p = pack_row(row);
    // Each full literal takes 129 bytes, its code and 128 pixels, which puts the next codes at 129
    // and 258. The last 44 pixels get the code 43.
    EXPECT_EQ(p[0], 127);
    EXPECT_EQ(p[129], 127);
    EXPECT_EQ(p[258], 300 - 257);
}

TEST(ByteRun1, OddTotalGetsOnePadByte) {
    std::vector<uint8_t> pixels = {1, 2, 3, 3, 3, 9, 9, 9, 9, 8}; // two rows of 5
    Bytes p = pack_byterun1_rows(pixels.data(), 5, 2);
    // Row 1: 01 01 02 FE 03 (5 bytes); row 2: FD 09 00 08 (4 bytes); 9 + pad.
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p.back(), 0);
    // The second row alone packs to an even 4 bytes, so nothing is added.
    Bytes even = pack_byterun1_rows(pixels.data() + 5, 5, 1);
    EXPECT_EQ(even.size(), 4u);
}

TEST(ByteRun1, RoundTripsRandomRows) {
    uint32_t s = 12345;
    for (int trial = 0; trial < 40; ++trial) {
        // Widths go from 1 to 700 and rows from 1 to 5. Trial 20 gives 740 % 700 + 1 = 41 columns
        // and 1 row.
        size_t width = 1 + trial * 37 % 700, rows = 1 + trial % 5;
        std::vector<uint8_t> px(width * rows);
        for (auto& v : px) {
            // A fixed seed and unsigned wrap-around make the same pixels on each run, so a failing
            // trial can be repeated.
            s = s * 1103515245 + 12345;
            // Mix of runs and noise.
            v = (s >> 16) % 4 == 0 ? uint8_t(s >> 24) : (px.empty() ? 0 : uint8_t(trial));
        }
        Bytes p = pack_byterun1_rows(px.data(), width, rows);
        EXPECT_EQ(p.size() % 2, 0u);
        std::vector<uint8_t> back;
        size_t used = 0;
        ASSERT_TRUE(unpack(p.data(), p.size(), width, rows, back, &used));
        EXPECT_EQ(back, px);
        // The decoder stops before the pad byte, so at most one packed byte may be left over.
        EXPECT_GE(used + 1, p.size());
    }
}

TEST(IffPicture, HeaderAndBody) {
    std::vector<uint8_t> px(16 * 3, 0x35);
    // One odd pixel splits the first row into a run of 5, a single byte and a run of 10, while the
    // other rows stay plain runs.
    px[5] = 1;
    Bytes f = iff_picture(px.data(), 16, 3);
    std::string_view all(reinterpret_cast<const char*>(f.data()), f.size());
    EXPECT_EQ(all.substr(0, 4), "FORM");
    uint32_t form_len = uint32_t(f[4]) << 24 | uint32_t(f[5]) << 16 | uint32_t(f[6]) << 8 | f[7];
    // A chunk length leaves out its own 8 bytes of tag and length.
    EXPECT_EQ(form_len, f.size() - 8);
    // The FORM tag, length and type fill 12 bytes. BMHD adds 8 + 20, which puts CMAP at 40; CMAP
    // adds 8 + 768 for 256 colours of three bytes, which puts BODY at 816 and its data at 824.
    EXPECT_EQ(all.find("BMHD"), 12u);
    EXPECT_EQ(all.find("CMAP"), 40u);
    EXPECT_EQ(all.find("BODY"), 816u);
    uint32_t body_len =
        uint32_t(f[820]) << 24 | uint32_t(f[821]) << 16 | uint32_t(f[822]) << 8 | f[823];
    EXPECT_EQ(body_len, f.size() - 824);
    EXPECT_EQ(f[20], 0);
    // The BMHD data starts at byte 20 with the width and height as big-endian words, so the low
    // byte comes second.
    EXPECT_EQ(f[21], 16); // width
    EXPECT_EQ(f[23], 3);  // height
    std::vector<uint8_t> back;
    size_t used = 0;
    ASSERT_TRUE(unpack(f.data() + 824, body_len, 16, 3, back, &used));
    EXPECT_EQ(back, px);
}

} // namespace
} // namespace forge

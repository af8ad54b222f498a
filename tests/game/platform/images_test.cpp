/*
 * Checks the decoders for three kinds of packed graphics: run-length image rows kept in banks,
 * screens packed as byte pairs, and sprites kept in archives. Inputs are built by hand, decoded,
 * and compared with the expected pixels. The image row decoder returns the place after the row's
 * end mark, or null when the source runs out, so rows can be read one after another. The check
 * functions return an empty text for good data and a message for damaged data. The drawing tests
 * copy a bank into the heap and draw it into the back buffer at a byte offset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/platform/heap.h"
#include "game/platform/images.h"
#include "game/platform/packs.h"
#include "game/platform/sprite_files.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Decodes one row by mode: 0 opaque, 1 transparent, 2 tinted with 0xF0. The fill value shows which
// pixels were left alone, and the returned end must lie just past the row, end mark included.
Bytes decode(const Bytes& row, int mode, uint8_t fill = 0x55, uint32_t limit = 300) {
    Bytes out(300, fill);
    const uint8_t* end = nullptr;
    if (mode == 0) end = unpack_rle_row(row.data(), row.data() + row.size(), out.data(), limit);
    if (mode == 1)
        end = unpack_rle_row_transparent(row.data(), row.data() + row.size(), out.data(), limit);
    if (mode == 2)
        end = unpack_rle_row_tinted(row.data(), row.data() + row.size(), out.data(), limit, 0xF0);
    EXPECT_EQ(end, row.data() + row.size());
    return out;
}

TEST(ImageRows, EdgeCodesOfTheRunLengthRow) {
    EXPECT_EQ(decode({0, 0}, 0), Bytes(300, 0x55)) << "an empty row writes nothing";
    // 0, 5 is a run of five zeros; 3, 7 repeats 7 four times, the code plus one; 0, 0 ends the
    // row. The transparent decoder steps over the zero run and leaves the fill there.
    Bytes out = decode({0, 5, 3, 7, 0, 0}, 0);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 10), (Bytes{0, 0, 0, 0, 0, 7, 7, 7, 7, 0x55}));
    out = decode({0, 5, 3, 7, 0, 0}, 1);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 10),
              (Bytes{0x55, 0x55, 0x55, 0x55, 0x55, 7, 7, 7, 7, 0x55}));
    // Code 128 has an extra byte before its pixels, and 0 in it stands for 256 literals.
    Bytes literal256{128, 0};
    for (int i = 0; i < 256; ++i) literal256.push_back(uint8_t(i + 1));
    literal256.insert(literal256.end(), {0, 0});
    Bytes big(310, 0x55);
    ASSERT_NE(
        unpack_rle_row(literal256.data(), literal256.data() + literal256.size(), big.data(), 310),
        nullptr);
    EXPECT_EQ(big[255], 0) << "256 literals: 1..256 as bytes";
    EXPECT_EQ(big[254], 255);
    EXPECT_EQ(big[256], 0x55);
    // A code above 128 announces 256 minus the code literals: 129 gives 127, and 255 gives one.
    Bytes literal127{129};
    for (int i = 0; i < 127; ++i) literal127.push_back(9);
    literal127.insert(literal127.end(), {0, 0});
    out = decode(literal127, 0);
    EXPECT_EQ(out[126], 9);
    EXPECT_EQ(out[127], 0x55);
    // The low four bits of 0x37 are kept and the tint supplies the high ones.
    out = decode({255, 0x37, 0, 0}, 2);
    EXPECT_EQ(out[0], 0xF7) << "a tinted literal keeps its shade";
}

TEST(ImageRows, RowsStopAtTheirLimitAndTheirSource) {
    const Bytes row{127, 4, 0, 0}; // 128 pixels of 4
    Bytes out(200, 1);
    // The limit stops the writing after 10 pixels, yet the row is still read to its end, so a
    // following row would start at the right byte.
    EXPECT_EQ(unpack_rle_row(row.data(), row.data() + row.size(), out.data(), 10), row.data() + 4);
    EXPECT_EQ(out[9], 4);
    EXPECT_EQ(out[10], 1) << "nothing past the limit";
    // 130 announces 126 literals and a single one follows.
    const Bytes cut{130, 1};
    EXPECT_EQ(unpack_rle_row(cut.data(), cut.data() + cut.size(), out.data(), 200), nullptr);
    // The pixels are complete, but the 0, 0 that ends a row is absent.
    const Bytes unended{3, 4};
    EXPECT_EQ(unpack_rle_row(unended.data(), unended.data() + unended.size(), out.data(), 200),
              nullptr);
}

// Builds a block: pairs (code, first, second), data, and whether another follows.
struct Pair {
    // The code is replaced by first and then second; either of them may itself be the code of a
    // pair earlier in the list.
    uint8_t code, first, second;
};
void add_block(Bytes& out, const std::vector<Pair>& pairs, const Bytes& data, bool more) {
    // Both counts are stored less one, high byte first, and the top bit of the first says that
    // another block follows. One pair and three data bytes with more to come give 80 00 00 02. An
    // empty list would wrap to 0xFFFF, so each needs at least one element.
    const uint16_t head = uint16_t((more ? 0x8000 : 0) | (pairs.size() - 1));
    const uint16_t length = uint16_t(data.size() - 1);
    out.insert(out.end(),
               {uint8_t(head >> 8), uint8_t(head), uint8_t(length >> 8), uint8_t(length)});
    // The pairs are stored as three columns, with the second bytes ahead of the first ones.
    for (const Pair& p : pairs) out.push_back(p.code);
    for (const Pair& p : pairs) out.push_back(p.second);
    for (const Pair& p : pairs) out.push_back(p.first);
    out.insert(out.end(), data.begin(), data.end());
}

Bytes unpack(const Bytes& file, int64_t* written = nullptr, uint32_t capacity = 64) {
    Bytes out(capacity, 0xEE);
    // A failure comes back as -1 in written and as an empty result.
    const int64_t n = unpack_picture(file.data(), uint32_t(file.size()), out.data(), capacity);
    if (written) *written = n;
    out.resize(n < 0 ? 0 : size_t(n));
    return out;
}

TEST(PackedScreens, SharedCodesExpandByTheirLimit) {
    // Pairs 0..9; code 200 belongs to pairs 3 and 9; pair 4 holds code 200 inside it.
    std::vector<Pair> pairs;
    for (int p = 0; p < 10; ++p) pairs.push_back({uint8_t(100 + p), uint8_t(p), uint8_t(p)});
    pairs[3] = {200, 1, 2};
    pairs[9] = {200, 7, 8};
    pairs[4] = {104, 200, 5};
    Bytes file;
    // A code in the data takes the last pair that has it, while a code inside a pair looks only at
    // earlier pairs. So 200 gives pair 9, which is 7 8, and 104 gives pair 4, whose 200 turns into
    // pair 3, 1 2, followed by 5.
    add_block(file, pairs, {200, 104}, false);
    EXPECT_EQ(unpack(file), (Bytes{7, 8, 1, 2, 5})) << "top level: pair 9; inside pair 4: pair 3";
    // Code 110 is pair 10's only; inside pair 7 it is written as itself.
    pairs.resize(11);
    pairs[7] = {107, 110, 6};
    pairs[10] = {110, 20, 21};
    file.clear();
    add_block(file, pairs, {107, 110}, false);
    EXPECT_EQ(unpack(file), (Bytes{110, 6, 20, 21}));
}

TEST(PackedScreens, BlocksChainAndBoundsHold) {
    Bytes file;
    // Here 9 is a code and 3 a plain byte; in the next block it is the other way round.
    add_block(file, {{9, 1, 2}}, {9, 9, 3}, true);
    add_block(file, {{3, 4, 5}}, {3, 9}, false);
    EXPECT_EQ(unpack(file), (Bytes{1, 2, 1, 2, 3, 4, 5, 9})) << "pairs belong to their block";
    int64_t n = 0;
    const Bytes cut(file.begin(), file.end() - 1);
    unpack(cut, &n);
    EXPECT_EQ(n, -1) << "a block running past the file";
    Bytes doubling;
    std::vector<Pair> pairs{{1, 0, 0}};
    // Each code doubles the one before it: 1 gives two bytes, 2 gives four, 40 gives 2^40. The
    // output has to be bounded during the expansion, since the input is tiny.
    for (int p = 1; p < 40; ++p) pairs.push_back({uint8_t(p + 1), uint8_t(p), uint8_t(p)});
    add_block(doubling, pairs, {40}, false); // 2^40 bytes
    unpack(doubling, &n, 1000);
    EXPECT_EQ(n, -1) << "expansion stops at the destination";
    EXPECT_NE(check_packed_screen(doubling.data(), uint32_t(doubling.size())), "");
}

class ImageBanks : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        ASSERT_NE(heap_init(), 0u);
        // 0x11 occurs in neither test image, so untouched pixels can be told from drawn ones.
        std::memset(back_buffer(), 0x11, kBackBufferBytes);
    }
    HeapHandle bank(const Bytes& bytes) {
        HeapHandle h = heap_alloc(uint32_t(bytes.size()));
        std::memcpy(heap_pointer(h), bytes.data(), bytes.size());
        return h;
    }
};

// Two images: 0 is 3x2 (a zero run and a repeat), 1 is 2x1.
Bytes two_images() {
    // The table has eight bytes an image: a 32-bit offset, then width and height in 16 bits each.
    // The first offset also marks the end of the table, so 16 / 8 gives two images.
    Bytes b(16);
    auto entry = [&](int i, uint32_t offset, uint16_t w, uint16_t h) {
        std::memcpy(b.data() + 8 * i, &offset, 4);
        std::memcpy(b.data() + 8 * i + 4, &w, 2);
        std::memcpy(b.data() + 8 * i + 6, &h, 2);
    };
    entry(0, 16, 3, 2);
    b.insert(b.end(), {0, 1, 1, 0x35, 0, 0}); // row 0: skip 1, two of 0x35
    b.insert(b.end(), {255, 0x36, 0, 0});     // row 1
    // This has to come before the image's row is added, because the current size, 26, is where
    // that row will start.
    entry(1, uint32_t(b.size()), 2, 1);
    b.insert(b.end(), {1, 0x40, 0, 0});
    return b;
}

TEST_F(ImageBanks, ImagesDrawByTheirEntryAndUnknownImagesDrawNothing) {
    const Bytes b = two_images();
    EXPECT_EQ(check_image_bank(b.data(), uint32_t(b.size())), "");
    EXPECT_EQ(bif_image_count(b.data(), uint32_t(b.size())), 2u);
    const HeapHandle h = bank(b);
    // Offset 650 is column 10 of row 1. The zero run leaves the background there, and the image's
    // second row lands 640 bytes further on.
    draw_image_transparent(0, h, 640 + 10);
    const uint8_t* bb = back_buffer();
    EXPECT_EQ(bb[640 + 10], 0x11);
    EXPECT_EQ(bb[640 + 11], 0x35);
    EXPECT_EQ(bb[1280 + 10], 0x36);
    draw_image_opaque(0, h, 20);
    EXPECT_EQ(bb[20], 0);
    draw_image_tinted(0, h, 30, 0xF0);
    EXPECT_EQ(bb[31], 0xF5);
    const std::vector<uint8_t> before(bb, bb + kBackBufferBytes);
    draw_image_opaque(2, h, 0);
    draw_image_opaque(0xFFFFFFFF, h, 0);
    // The image is two pixels wide and one byte of the buffer is left, so its second pixel must be
    // dropped.
    draw_image_opaque(1, h, kBackBufferBytes - 1); // the last pixel only
    EXPECT_EQ(bb[kBackBufferBytes - 1], 0x40);
    EXPECT_EQ(std::memcmp(bb, before.data(), kBackBufferBytes - 1), 0);
    *pack_slot(kIconBankSlot) = h;
    // Icons are drawn from the bank whose handle is in the icon pack slot.
    draw_icon_opaque(1, 100);
    EXPECT_EQ(bb[101], 0x40);
}

TEST_F(ImageBanks, DamagedBanksAreFound) {
    Bytes b = two_images();
    Bytes bad = b;
    bad[0] = 0xFF; // the table reaches past the file
    EXPECT_NE(check_image_bank(bad.data(), uint32_t(bad.size())), "");
    bad = b;
    bad.resize(b.size() - 1); // the last row loses its end
    EXPECT_NE(check_image_bank(bad.data(), uint32_t(bad.size())), "");
    bad = b;
    // Offset 20 is the end mark of the first row, after 16 table bytes and two codes; with 5 there
    // it reads as a run of six zeros.
    bad[20] = 5; // row 1: six pixels in a three-pixel image
    EXPECT_NE(check_image_bank(bad.data(), uint32_t(bad.size())), "");
}

TEST(SpriteFiles, RowsAndArchivesAreCheckedWhole) {
    // A 3x1 sprite with one frame: row = length 6: skip 1, literal 2.
    Bytes lif{3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 6, 0, 1, 254, 8, 9};
    EXPECT_EQ(check_lif_sprite(lif.data(), uint32_t(lif.size())), "");
    Bytes out{1, 1, 1};
    // Sprite rows have codes of their own: the two-byte length of 6 counts itself, 1 skips one
    // pixel, and 254 takes two literals. The skipped pixel keeps its old value of 1.
    EXPECT_EQ(unpack_sprite_row(lif.data() + 16, lif.data() + lif.size(), out.data(), 3),
              lif.data() + lif.size());
    EXPECT_EQ(out, (Bytes{1, 8, 9}));
    Bytes archive{8, 0, 0, 0, 8, 0, 0, 0};
    archive.insert(archive.end(), lif.begin(), lif.end());
    // Both four-byte offsets are 8 and name the same sprite; the table ends where the first one
    // points, so the count is 8 / 4 = 2.
    EXPECT_EQ(sprite_archive_count(archive.data(), uint32_t(archive.size())), 2u);
    EXPECT_EQ(
        check_sprite_archive(archive.data(), uint32_t(archive.size()), ArchiveEntries::Sprites),
        "");
    Bytes bad = lif;
    bad[16] = 7; // the row's length runs past the file
    EXPECT_NE(check_lif_sprite(bad.data(), uint32_t(bad.size())), "");
    bad = lif;
    bad[12] = 200; // frame outside the file
    EXPECT_NE(check_lif_sprite(bad.data(), uint32_t(bad.size())), "");
    bad = lif;
    bad[0] = 1; // the row covers 3 pixels of a 1-wide sprite
    EXPECT_NE(check_lif_sprite(bad.data(), uint32_t(bad.size())), "");
    bad = archive;
    bad[4] = 200;
    EXPECT_NE(check_sprite_archive(bad.data(), uint32_t(bad.size()), ArchiveEntries::Sprites), "");
}

} // namespace

/*
 * Checks the ByteRun1 packer and unpacker, the decimal text helpers and the saving of the back
 * buffer as an IFF picture. A screenshot takes the first free ZUL number and stores the packed 640
 * by 480 back buffer with its palette; the test reads the file back through find_iff_chunks and
 * unpack_byterun1 and compares pixels. The unpacker returns 0 on success and 1 on failure.
 * Screenshot tests need the heap, the back buffer and the palette header in place first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "game/pc/dos.h"
#include "game/platform/heap.h"
#include "game/platform/iff.h"
#include "game/platform/maths.h"
#include "game/platform/palette.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"

namespace {

// Packs a single row into a buffer of twice its size plus four, then trims that to the length the
// packer returns.
std::vector<uint8_t> pack(const std::vector<uint8_t>& row) {
    std::vector<uint8_t> out(row.size() * 2 + 4);
    uint32_t n = pack_byterun1_rows(row.data(), out.data(), uint32_t(row.size()), 1);
    out.resize(n);
    return out;
}

TEST(ByteRun1, PackerEdgeCases) {
    std::vector<uint8_t> equal(640, 7);
    std::vector<uint8_t> five_runs;
    for (int i = 0; i < 5; ++i) five_runs.insert(five_runs.end(), {0x81, 7});
    // A count byte above 0x80 repeats the next byte 257 minus count times: 0x81 gives 128, so 640
    // equal pixels take five pairs.
    EXPECT_EQ(pack(equal), five_runs);
    // 1 announces two literals and 0xFE three copies of 3. That makes five bytes, and the final 0
    // pads them to an even length.
    EXPECT_EQ(pack({1, 2, 3, 3, 3}), (std::vector<uint8_t>{1, 1, 2, 0xFE, 3, 0}));
    EXPECT_EQ(pack({5, 5, 9}), (std::vector<uint8_t>{0xFF, 5, 0, 9}));
    EXPECT_EQ(pack({4}), (std::vector<uint8_t>{0, 4}));
}

TEST(ByteRun1, WorstCaseRowsFitTheScreenshotBuffer) {
    std::vector<uint8_t> rows(640 * 480);
    // Neighbouring pixels differ by 7 or 8, so none repeats the one before it and a row goes out
    // as literals: 640 pixels plus at least five count bytes.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t(i * 7 + (i >> 3));
    std::vector<uint8_t> out(kScreenshotBufferBytes + 64, 0xEE);
    uint32_t n = pack_byterun1_rows(rows.data(), out.data(), 640, 480);
    EXPECT_LE(n, kScreenshotBufferBytes);
    std::vector<uint8_t> back(640 * 480);
    EXPECT_EQ(unpack_byterun1(out.data(), n, back.data(), uint32_t(back.size()), 640, 480), 0);
    EXPECT_EQ(back, rows);
}

TEST(ByteRun1, UnpackerStopsAtRowsDestinationAndSource) {
    uint8_t out[8] = {};
    const uint8_t overrun[] = {0x03, 1, 2, 3, 4}; // 4 literals into a row of 3
    EXPECT_EQ(unpack_byterun1(overrun, sizeof overrun, out, sizeof out, 3, 1), 1);
    // 0xFD gives four copies of 9, 0x80 does nothing and 0x00 takes one literal, which fills the
    // row of 5 exactly.
    const uint8_t run[] = {0xFD, 9, 0x80, 0x00, 5};
    EXPECT_EQ(unpack_byterun1(run, sizeof run, out, sizeof out, 5, 1), 0);
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(out[4], 5);
    // 0x05 announces six literals, but only two follow.
    const uint8_t short_data[] = {0x05, 1, 2};
    EXPECT_EQ(unpack_byterun1(short_data, sizeof short_data, out, sizeof out, 6, 1), 1);
    const uint8_t two_rows[] = {0xFD, 1, 0xFD, 2};
    EXPECT_EQ(unpack_byterun1(two_rows, sizeof two_rows, out, 6, 4, 2), 1) << "no room for row 2";
}

TEST(Decimal, PaddingAndAppending) {
    // The formatters return the place after the last digit, and the caller writes the ending zero
    // there. The width is a minimum: 123456 keeps its six digits at width 5.
    char buffer[16] = {};
    *format_decimal_padded(5, 5, buffer) = 0;
    EXPECT_STREQ(buffer, "00005");
    *format_decimal_padded(123456, 5, buffer) = 0;
    EXPECT_STREQ(buffer, "123456");
    *format_decimal(0, buffer) = 0;
    EXPECT_STREQ(buffer, "0");
    char* end = append_string(buffer, "AB");
    end = append_string(end, "CD");
    EXPECT_STREQ(buffer, "ABCD");
    EXPECT_EQ(*end, 0);
}

class Screenshot : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_NE(heap_init(), 0u);
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        // A palette header as the sine file carries it.
        std::vector<uint8_t> h;
        auto be32 = [&](uint32_t v) {
            for (int s = 24; s >= 0; s -= 8) h.push_back(uint8_t(v >> s));
        };
        h.insert(h.end(), {'F', 'O', 'R', 'M'});
        // 816 is the 824-byte header less the FORM tag and this length field.
        be32(816);
        h.insert(h.end(), {'I', 'L', 'B', 'M', 'B', 'M', 'H', 'D'});
        be32(20);
        // The picture header stays zero here, so the size and compression found in a saved file
        // must have been filled in while saving.
        h.resize(h.size() + 20, 0);
        h.insert(h.end(), {'C', 'M', 'A', 'P'});
        be32(768);
        // Entry n becomes the grey (n, n, n), so cmap[3], the red of entry 1, can be checked as 1.
        for (int i = 0; i < 768; ++i) h.push_back(uint8_t(i / 3));
        h.insert(h.end(), {'B', 'O', 'D', 'Y'});
        be32(307200);
        ASSERT_EQ(h.size(), kPaletteHeaderBytes);
        std::memcpy(g_palette_header, h.data(), h.size());
    }
};

TEST_F(Screenshot, NumbersSkipExistingFilesAndThePictureReadsBack) {
    write_file("ZUL00001.LBM", {0});
    write_file("ZUL00002.LBM", {0});
    for (int y = 0; y < 480; ++y) std::memset(back_buffer() + y * 640, y & 0xFF, 640);
    save_screenshot();
    ASSERT_TRUE(std::filesystem::exists(dir_ / "ZUL00003.LBM"));
    save_screenshot();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "ZUL00004.LBM"));
    std::ifstream f(dir_ / "ZUL00003.LBM", std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(f)), {});
    IffChunks chunks;
    ASSERT_TRUE(find_iff_chunks(file.data(), uint32_t(file.size()), &chunks));
    EXPECT_EQ(chunks.bmhd[0] << 8 | chunks.bmhd[1], 640);
    EXPECT_EQ(chunks.bmhd[2] << 8 | chunks.bmhd[3], 480);
    EXPECT_EQ(chunks.bmhd[10], 1);
    EXPECT_EQ(chunks.body_length % 2, 0u);
    // The FORM length leaves out its tag and itself, hence the 8 added.
    EXPECT_EQ(file.size(), 8 + (uint32_t(file[4]) << 24 | file[5] << 16 | file[6] << 8 | file[7]));
    std::vector<uint8_t> pixels(640 * 480);
    ASSERT_EQ(unpack_byterun1(chunks.body, chunks.body_available, pixels.data(),
                              uint32_t(pixels.size()), 640, 480),
              0);
    EXPECT_EQ(std::memcmp(pixels.data(), back_buffer(), pixels.size()), 0);
    EXPECT_EQ(chunks.cmap[3], 1);
}

TEST_F(Screenshot, AFileThatCannotBeCreatedSaysSo) {
    // A directory that is not empty occupies the name, so it cannot be opened as a file for
    // writing.
    std::filesystem::create_directories(dir_ / "ZUL00001.LBM" / "inside");
    pc::console_clear_transcript();
    std::vector<uint8_t> packed(2, 0);
    EXPECT_FALSE(write_iff_file("ZUL00001.LBM", packed.data(), 2, 640, 480));
    EXPECT_EQ(pc::console_transcript(), "\nError! Unable to open iff ZUL00001.LBM file on disk\n");
}

TEST_F(Screenshot, AWriteThatFailsLeavesNoFileAndSaysSoOnTheMessageLine) {
    g_message_line = MessageLine{};
    // The limits stop the write at different points: 100 bytes cannot hold the palette, and 2000
    // cannot hold the picture, which takes at least 10 bytes a row, 4800 in all. Each pass meets
    // the same name because the failed file is gone.
    for (uint32_t free_bytes : {0u, 100u, 2000u}) {
        pc::set_disk_free_bytes(free_bytes);
        save_screenshot();
        EXPECT_FALSE(std::filesystem::exists(dir_ / g_screenshot_name)) << free_bytes;
        ASSERT_NE(g_message_line.message_text, 0u);
        EXPECT_STREQ(reinterpret_cast<const char*>(pc::host(g_message_line.message_text)),
                     "Cannot write screenshot ZUL00001.LBM");
        EXPECT_GT(g_message_line.message_frames, 0u);
    }
    pc::set_disk_free_bytes(UINT64_MAX);
    g_message_line = MessageLine{};
    save_screenshot();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "ZUL00001.LBM")) << "the name is free again";
    EXPECT_EQ(g_message_line.message_text, 0u);
}

} // namespace

/*
 * Tests the reading of IFF pictures, the shade tables and the palette fade. Pictures are built in
 * memory chunk by chunk, parsed, and checked through the global chunk pointers and the DAC. The
 * fixture also places the shade table behind the back buffer, in the same block of DOS memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/pc/video.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"

namespace {

void put_be32(std::vector<uint8_t>& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

void chunk(std::vector<uint8_t>& b, const char* tag, const std::vector<uint8_t>& data) {
    b.insert(b.end(), tag, tag + 4);
    put_be32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // The pad byte is not counted in the size: a 1-byte BODY has size 1 but takes 10 bytes with
    // its header.
    if (data.size() & 1) b.push_back(0);
}

std::vector<uint8_t> picture(uint32_t cmap_bytes, std::vector<uint8_t> body = {0}) {
    std::vector<uint8_t> inner;
    inner.insert(inner.end(), {'I', 'L', 'B', 'M'});
    std::vector<uint8_t> bmhd(20, 0);
    bmhd[8] = 8;
    // A BMHD whose data holds the letters of another tag: chunks are walked, not scanned.
    std::memcpy(bmhd.data() + 12, "CMAP", 4);
    chunk(inner, "BMHD", bmhd);
    std::vector<uint8_t> cmap(cmap_bytes);
    for (uint32_t i = 0; i < cmap_bytes; ++i) cmap[i] = uint8_t(i);
    chunk(inner, "CMAP", cmap);
    chunk(inner, "BODY", body);
    std::vector<uint8_t> file;
    file.insert(file.end(), {'F', 'O', 'R', 'M'});
    put_be32(file, uint32_t(inner.size()));
    file.insert(file.end(), inner.begin(), inner.end());
    return file;
}

class Palette : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        load_real_mode_module();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        // Rounds up to the next 256-byte boundary after the buffer, for example 0x12301 to
        // 0x12400; the block must have room for that gap.
        g_shade_table = (g_back_buffer + kBackBufferBytes + 255) & ~255u;
    }
};

TEST_F(Palette, ChunksAreWalkedAndTheCmapGoesToTheDacInSixBits) {
    std::vector<uint8_t> image = picture(768);
    ASSERT_TRUE(parse_iff_picture(image.data(), uint32_t(image.size())));
    EXPECT_EQ(g_cmap_pointer[0], 0);
    EXPECT_EQ(g_cmap_pointer[5], 5);
    // FORM, its size and ILBM take 12 bytes, the BMHD tag and size 8 more, so the pointer is at
    // the chunk's data and not its header.
    EXPECT_EQ(g_bmhd_pointer - image.data(), 20);
    EXPECT_EQ(pc::dac_palette()[200], 200 >> 2);
    // The remainder is taken before the shift: 767 % 256 = 255, and 255 >> 2 = 63, the highest DAC
    // level.
    EXPECT_EQ(pc::dac_palette()[767], 767 % 256 >> 2);
}

TEST_F(Palette, BadCmapsAndTruncatedPicturesAreRefused) {
    for (uint32_t bad : {771u, 766u, 10u}) {
        std::vector<uint8_t> image = picture(bad);
        EXPECT_FALSE(parse_iff_picture(image.data(), uint32_t(image.size()))) << bad;
    }
    std::vector<uint8_t> image = picture(768);
    EXPECT_FALSE(parse_iff_picture(image.data(), 40)) << "cut inside the CMAP";
    image[0] = 'X';
    EXPECT_FALSE(parse_iff_picture(image.data(), uint32_t(image.size())));
}

TEST_F(Palette, SubtractiveAndProportionalShadeTables) {
    build_shade_table();
    build_shade_table(); // the pair leaves the subtractive model in use
    ASSERT_EQ(g_shade_model, 0u);
    const uint8_t* t = shade_table();
    // The subtractive model lowers the low four bits and keeps the high four: 0x35 at level 3 is
    // 0x32, while level 6 would pass below 0x30 and gives 0. Colour 0x01 at level 1 stays 1, where
    // plain subtraction would give 0.
    struct Case {
        int level, colour, entry;
    } cases[] = {{0, 0x30, 0x30}, {0, 0x00, 0}, {3, 0x35, 0x32}, {5, 0x35, 0x30}, {6, 0x35, 0},
                 {0, 0x01, 0x01}, {1, 0x01, 1}, {2, 0x01, 0},    {15, 0xFF, 0xF0}};
    for (const Case& c : cases)
        EXPECT_EQ(t[c.level * 256 + c.colour], c.entry) << c.level << "," << c.colour;
    // The third call switches to the other model and refills the same memory, so t stays valid.
    build_shade_table();
    ASSERT_EQ(g_shade_model, 1u);
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(t[c], c) << "level 0 is the identity";
        EXPECT_EQ(t[15 * 256 + c], 0) << "level 15 is black";
    }
}

TEST_F(Palette, FadeTakesSixteenStepsOfTwoTicks) {
    init_sound();
    input_block().busy = 0xFF;
    std::vector<uint8_t> dim(768, 3);
    uint32_t before = input_block().tick_count;
    fade_out_dac_palette(dim.data());
    for (int i = 0; i < 768; ++i) ASSERT_EQ(pc::dac_palette()[i], 0);
    // 16 * 2 = 32 ticks, even for levels as low as 3: a dim palette does not shorten the fade.
    EXPECT_GE(input_block().tick_count - before, 32u);
    stop_game_timer();
}

} // namespace

// The forge's encoders of rows, image banks, packed screens and sprites against the game's
// decoders.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/platform/images.h"
#include "game/platform/sprite_files.h"
#include "tools/forge/canvas.h"
#include "tools/forge/image_encoders.h"

namespace forge {
namespace {

// Rows mixing zero runs, repeats of every length and literal stretches.
std::vector<uint8_t> mixed_pixels(uint32_t seed, size_t n, int zero_every = 5) {
    // A kind of 0 makes a zero stretch, 1 makes noise and anything higher repeats one value. With
    // zero_every at 2 there are only zeros and noise; at 5, three kinds in five are repeats.
    Rng rng(seed);
    std::vector<uint8_t> p;
    while (p.size() < n) {
        const uint32_t kind = rng.next() % uint32_t(zero_every);
        // Stretches of 1 to 300 pixels go past what a single length byte can hold, so the encoders
        // have to split some of them.
        const size_t len = 1 + rng.next() % 300;
        // Values other than kind 0 start at 1, so transparent pixels come only from the zero
        // stretches.
        const uint8_t v = kind == 0 ? 0 : uint8_t(1 + rng.next() % 255);
        for (size_t i = 0; i < len && p.size() < n; ++i)
            p.push_back(kind == 1 ? uint8_t(1 + rng.next() % 255) : v);
    }
    return p;
}

TEST(ImageEncoders, RowsRoundTripThroughTheOpaqueAndTransparentDecoders) {
    for (uint32_t seed = 1; seed < 40; ++seed) {
        // The widths vary between 1 and 640. Seed 39 gives 1443 % 640 + 1 = 164.
        const int width = int(1 + seed * 37 % 640);
        const std::vector<uint8_t> pixels = mixed_pixels(seed, size_t(width));
        const Bytes row = encode_rle_row(pixels.data(), width);
        std::vector<uint8_t> out(size_t(width), 0xAA);
        // The decoder returns the place where it stopped. This must be the exact end of the row,
        // which shows that the encoder left no spare bytes.
        EXPECT_EQ(unpack_rle_row(row.data(), row.data() + row.size(), out.data(), uint32_t(width)),
                  row.data() + row.size());
        EXPECT_EQ(out, pixels) << seed;
        // The fill of 0xAA acts as a background: the transparent decoder must leave it wherever
        // the source pixel is 0.
        std::vector<uint8_t> over(size_t(width), 0xAA);
        unpack_rle_row_transparent(row.data(), row.data() + row.size(), over.data(),
                                   uint32_t(width));
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(over[size_t(x)], pixels[size_t(x)] ? pixels[size_t(x)] : 0xAA) << seed;
    }
}

TEST(ImageEncoders, BanksHoldPaddedRowsTheGameReads) {
    std::vector<IndexedImage> images;
    for (int i = 0; i < 12; ++i) {
        // Sizes grow from 3 by 1 to 80 by 34, with both odd and even widths.
        IndexedImage img{3 + i * 7, 1 + i * 3, {}};
        img.pixels = mixed_pixels(uint32_t(100 + i), size_t(img.width * img.height));
        images.push_back(img);
    }
    const Bytes bank = make_image_bank(images);
    // An empty string means that the check found nothing wrong. It is asserted because the reads
    // below rely on the bank's layout.
    ASSERT_EQ(check_image_bank(bank.data(), uint32_t(bank.size())), "");
    ASSERT_EQ(bif_image_count(bank.data(), uint32_t(bank.size())), images.size());
    for (uint32_t i = 0; i < images.size(); ++i) {
        BifEntry e;
        ASSERT_TRUE(bif_image(bank.data(), uint32_t(bank.size()), i, &e));
        EXPECT_EQ(e.width, images[i].width);
        EXPECT_EQ(e.height, images[i].height);
        const uint8_t* p = bank.data() + e.offset;
        for (int y = 0; y < e.height; ++y) {
            // Evenness is measured from the start of the bank, not from the memory address.
            ASSERT_EQ((p - bank.data()) % 2, 0) << "rows start at even offsets";
            std::vector<uint8_t> row(e.width);
            p = unpack_rle_row(p, bank.data() + bank.size(), row.data(), e.width);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(
                std::equal(row.begin(), row.end(), images[i].pixels.begin() + long(y) * e.width));
            // The encoded length of a row can be odd; the pad byte after it is not part of the
            // row, so it is stepped over before the next one.
            if ((p - bank.data()) & 1) ++p;
        }
    }
}

TEST(ImageEncoders, PackedScreensRoundTripAndPairsReferOnlyToLowerPairs) {
    const std::vector<std::vector<uint8_t>> inputs = {
        mixed_pixels(7, 640 * 480, 3),         // a picture-like mix
        mixed_pixels(8, 70000, 2),             // noise with every byte value
        std::vector<uint8_t>(640 * 480, 0x42), // one colour
        {5},
    };
    for (const auto& in : inputs) {
        const Bytes packed = make_packed_screen(in);
        // The 16 spare bytes let a stream that unpacks to too much show up as a larger count,
        // where an exact buffer could hide it.
        std::vector<uint8_t> out(in.size() + 16, 0xEE);
        const int64_t n = unpack_picture(packed.data(), uint32_t(packed.size()), out.data(),
                                         uint32_t(out.size()));
        ASSERT_EQ(n, int64_t(in.size()));
        out.resize(in.size());
        EXPECT_EQ(out, in);
        // Only inputs of full screen size get the screen check and the size limit. The 70000-byte
        // and one-byte inputs test just the round trip.
        if (in.size() == 640 * 480) {
            EXPECT_EQ(check_packed_screen(packed.data(), uint32_t(packed.size())), "");
            EXPECT_LT(packed.size(), in.size()) << "the pairs pay for themselves";
        }
    }
}

TEST(ImageEncoders, SpritesAndArchivesRoundTrip) {
    const int w = 37, h = 11;
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t f = 0; f < 5; ++f) frames.push_back(mixed_pixels(200 + f, size_t(w * h), 3));
    const Bytes lif = make_lif_sprite(w, h, frames);
    ASSERT_EQ(check_lif_sprite(lif.data(), uint32_t(lif.size())), "");
    for (uint32_t f = 0; f < frames.size(); ++f) {
        uint32_t offset;
        // The frame offsets start at byte 12, 4 bytes each, and count from byte 12 as well, hence
        // the second 12 below. Frame 2 has its offset at byte 20. The copy avoids an unaligned
        // read.
        std::memcpy(&offset, lif.data() + 12 + 4 * f, 4);
        const uint8_t* row = lif.data() + 12 + offset;
        for (int y = 0; y < h; ++y) {
            std::vector<uint8_t> out(size_t(w), 0xAA);
            // The returned pointer is used as the start of the next row at once, since sprite rows
            // have no padding, unlike those of a bank.
            row = unpack_sprite_row(row, lif.data() + lif.size(), out.data(), uint32_t(w));
            ASSERT_NE(row, nullptr);
            for (int x = 0; x < w; ++x) {
                const uint8_t src = frames[f][size_t(y * w + x)];
                // Zero pixels are transparent here too, so the 0xAA fill must show through.
                ASSERT_EQ(out[size_t(x)], src ? src : 0xAA);
            }
        }
    }
    const Bytes archive = make_sprite_archive({lif, lif, lif});
    EXPECT_EQ(sprite_archive_count(archive.data(), uint32_t(archive.size())), 3u);
    EXPECT_EQ(
        check_sprite_archive(archive.data(), uint32_t(archive.size()), ArchiveEntries::Sprites),
        "");
    // An archive can hold packed screens in place of sprites. The caller has to name the kind, as
    // the check takes it as an argument.
    const Bytes screens =
        make_sprite_archive({make_packed_screen(std::vector<uint8_t>(640 * 480, 3))});
    EXPECT_EQ(check_sprite_archive(screens.data(), uint32_t(screens.size()),
                                   ArchiveEntries::PackedScreens),
              "");
    std::vector<uint8_t> noisy(300);
    // The values 1 to 200 repeat without a zero or two equal neighbours, so the row offers no gap
    // or run to shorten it. A length byte holds at most 255, and the encoder must throw rather
    // than store a cut length.
    for (size_t i = 0; i < noisy.size(); ++i) noisy[i] = uint8_t(1 + i % 200);
    EXPECT_THROW(encode_sprite_row(noisy.data(), 300), std::runtime_error)
        << "longer than its length byte";
}

} // namespace
} // namespace forge

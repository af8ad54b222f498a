// The four full-screen pictures; with FORGE_PREVIEW_DIR set, PNG previews of them and of the
// fonts are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "tools/forge/fonts.h"
#include "tools/forge/iff_writer.h"
#include "tools/forge/pictures.h"
#include "tools/forge/preview_png.h"

namespace forge {
namespace {

// Decodes PackBits data one row at a time. A control byte of 2 copies the next 3 bytes, -2 (0xFE)
// repeats the next byte 3 times, and -128 is skipped. A literal run that would pass the end of the
// input, or a run that crosses the end of a row, gives false.
bool unpack(const uint8_t* src, size_t size, size_t width, size_t rows, std::vector<uint8_t>& out) {
    size_t at = 0;
    out.clear();
    for (size_t r = 0; r < rows; ++r) {
        // Signed, so that a run longer than the rest of the row leaves a negative count, which the
        // check after the loop rejects.
        long left = long(width);
        while (left > 0) {
            if (at >= size) return false;
            int8_t c = int8_t(src[at++]);
            if (c >= 0) {
                if (at + size_t(c) + 1 > size) return false;
                out.insert(out.end(), src + at, src + at + c + 1);
                at += size_t(c) + 1;
                left -= c + 1;
            } else if (c != -128) {
                out.insert(out.end(), size_t(1 - c), src[at++]);
                left -= 1 - c;
            }
        }
        if (left < 0) return false;
    }
    return true;
}

TEST(Pictures, AreFullScreenIffPicturesWithVariety) {
    ASSERT_EQ(full_screen_pictures().size(), 4u);
    for (const PictureSpec& p : full_screen_pictures()) {
        std::vector<uint8_t> px = p.draw();
        ASSERT_EQ(px.size(), 640u * 480u) << p.dos_path;
        // The set keeps one copy of each palette index, so its size is the number of different
        // colours used.
        std::set<uint8_t> colours(px.begin(), px.end());
        EXPECT_GT(colours.size(), 40u) << p.dos_path;
        // The body length is read big-endian from offset 820, the last four bytes before the data.
        // The 824 bytes ahead of it are 12 for the form, 28 for BMHD, 776 for CMAP and 8 for the
        // BODY header.
        Bytes f = iff_picture(px.data(), 640, 480);
        uint32_t body =
            uint32_t(f[820]) << 24 | uint32_t(f[821]) << 16 | uint32_t(f[822]) << 8 | f[823];
        ASSERT_EQ(body + 824, f.size());
        // IFF pads chunks of odd length with an extra byte; an even body needs none, so the file
        // size stays exactly 824 plus the body.
        EXPECT_EQ(body % 2, 0u);
        EXPECT_LT(f.size(), 640u * 480u); // packing pays off on these pictures
        std::vector<uint8_t> back;
        ASSERT_TRUE(unpack(f.data() + 824, body, 640, 480, back)) << p.dos_path;
        EXPECT_EQ(back, px) << p.dos_path;
        EXPECT_EQ(px, p.draw()) << p.dos_path << " is deterministic";
    }
}

// Draws `text` with a .PRF font the way the game does (width + 1 per character).
void draw_prf(std::vector<uint8_t>& px, int pitch, const Bytes& f, int x, int y,
              const std::string& text, uint8_t ink) {
    int h = f[0] | f[1] << 8;
    for (unsigned char ch : text) {
        // The table starts at the space character and wraps: 'A' (65) is entry 33, at byte 2 + 4 *
        // 33 = 134, while code 31 would be entry 255.
        size_t i = size_t((ch - 32) & 255);
        int off = f[2 + 4 * i] | f[3 + 4 * i] << 8, w = f[4 + 4 * i] | f[5 + 4 * i] << 8;
        // Glyphs hold one byte per pixel, and a zero byte leaves the background as it is. Columns
        // past the pitch are dropped but rows are not clipped, so the caller must keep the text
        // inside the buffer's height.
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                if (f[size_t(off + r * w + c)] && x + c < pitch)
                    px[size_t((y + r) * pitch + x + c)] = ink;
        x += w + 1;
    }
}

TEST(Pictures, Previews) {
    const char* dir = std::getenv("FORGE_PREVIEW_DIR");
    if (!dir) GTEST_SKIP() << "set FORGE_PREVIEW_DIR to write PNG previews";
    std::string d = dir;
    const char* names[] = {"gamein", "gamelose", "vic1", "vic2"};
    // Names and pictures are paired by index alone, so reordering either list would mislabel the
    // previews.
    for (size_t i = 0; i < 4; ++i)
        write_indexed_png(d + "/" + names[i] + ".png", full_screen_pictures()[i].draw(), 640, 480);
    // Font sample: the three fonts on the panel background, and the palette.
    const int w = 640, h = 480;
    std::vector<uint8_t> px(w * h, 0xF0);
    const std::string lines[] = {
        "QUOR VANT: the quick brown fox jumps over 1,234,567 lazy dogs!",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz",
        "0123456789 .,:;!?'\"()[]{}<>+-*/=%&#@$ \xC4\xD6\xDC\xE4\xF6\xFC\xDF\xE9\xE8\xE7"};
    int y = 6;
    const PrfSpec* specs[] = {&prf_large(), &prf_medium(), &prf_small()};
    for (const PrfSpec* s : specs) {
        Bytes f = make_prf(*s);
        for (const std::string& l : lines) {
            draw_prf(px, w, f, 6, y, l, 0x3F);
            // Two blank rows separate the lines; a font 22 rows high takes 3 * 24 + 6 = 78 rows in
            // all.
            y += s->height + 2;
        }
        y += 6;
    }
    Bytes con = make_console_font();
    for (int code = 32; code < 256; ++code) {
        // Cells are 9 by 17 pixels, 64 to a row: code 200 is the 168th after 32, so it lands in
        // column 40 (x 366) of the third row. Each glyph is 16 bytes, one per row, with the
        // highest bit leftmost.
        int cx = 6 + (code - 32) % 64 * 9, cy = y + (code - 32) / 64 * 17;
        for (int r = 0; r < 16; ++r)
            for (int b = 0; b < 8; ++b)
                if (con[size_t(code * 16 + r)] & (0x80 >> b))
                    px[size_t((cy + r) * w + cx + b)] = 0x2C;
    }
    // The 224 codes fill three and a half rows of 64, so four rows are passed over.
    y += 4 * 17 + 6;
    // Sixteen rows of sixteen swatches, the last ending at x = 6 + 15 * 39 + 37 = 628. They take
    // 160 rows without clipping, so y may be at most 320 here.
    for (int i = 0; i < 256; ++i)
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 38; ++c)
                px[size_t((y + i / 16 * 10 + r) * w + 6 + i % 16 * 39 + c)] = uint8_t(i);
    write_indexed_png(d + "/fonts.png", px, w, h);
    // A 2x zoom of the font sample's top.
    std::vector<uint8_t> zoom(w * h);
    // Halving both coordinates makes each source pixel a 2 by 2 block, so only the left 320
    // columns and top 240 rows appear.
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            zoom[size_t(yy * w + xx)] = px[size_t((yy / 2) * w + xx / 2)];
    write_indexed_png(d + "/fonts_zoom.png", zoom, w, h);
}

} // namespace
} // namespace forge

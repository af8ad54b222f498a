/*
 * Writes pictures as 8-bit RGB PNG files through libpng. Indexed images are first expanded through
 * their palette into a Picture, so both entry points share one encoder.
 */
#include "game/pc/png_writer.h"

#include <cstdio>
#include <vector>

#include <png.h>

namespace pc {

bool write_png(const std::string& path, const Picture& picture) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero and takes
    // the cleanup branch.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, uint32_t(picture.width), uint32_t(picture.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(picture.width) * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Pixels are 0xRRGGBB; the top byte is ignored.
            uint32_t p = picture.pixels[size_t(y) * picture.width + x];
            row[x * 3] = uint8_t(p >> 16);
            row[x * 3 + 1] = uint8_t(p >> 8);
            row[x * 3 + 2] = uint8_t(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a full disk may show only here.
    return std::fclose(f) == 0;
}

bool write_indexed_png(const std::string& path, const uint8_t* pixels, int width, int height,
                       const uint8_t* dac_palette) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t(width) * height);
    // Repeating the top bits in the low ones stretches 0..63 over the whole of 0..255: 63 becomes
    // 255 and 32 becomes 130.
    auto expand = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint8_t* c = dac_palette + pixels[i] * 3;
        picture.pixels[i] = expand(c[0]) << 16 | expand(c[1]) << 8 | expand(c[2]);
    }
    return write_png(path, picture);
}

} // namespace pc

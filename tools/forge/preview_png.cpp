/*
 * Expands palette indices to RGB and writes them through libpng row by row, so a picture can be
 * viewed without the game's palette.
 */
#include "tools/forge/preview_png.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

#include "tools/forge/palette.h"

namespace forge {

void write_indexed_png(const std::string& path, const std::vector<uint8_t>& pixels, int width,
                       int height) {
    // Checked before the file is opened, so a short buffer leaves an existing file untouched;
    // surplus pixels are ignored.
    if (pixels.size() < size_t(width) * size_t(height))
        throw std::invalid_argument("png: too few pixels");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. png and info are set before this point, so both
    // are still valid for the clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("png error writing " + path);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row buffer is reused for every line.
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb8 c = palette_colour(pixels[size_t(y * width + x)]);
            row[size_t(x) * 3] = c.r;
            row[size_t(x) * 3 + 1] = c.g;
            row[size_t(x) * 3 + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

} // namespace forge

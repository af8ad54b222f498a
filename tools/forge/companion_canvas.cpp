/*
 * Rasterises the companion's pictures in memory, one pixel at a time, and serialises the result as
 * a BMP. Shapes and text write through set and blend, which drop pixels outside the canvas, so a
 * shape may hang over an edge. Later drawing covers or mixes with earlier drawing, so callers work
 * from back to front. Text goes through one shared FreeType face, whose pixel size is set again by
 * each measuring or drawing call.
 */
#include "tools/forge/companion_canvas.h"

#include <algorithm>
#include <cmath>
#include <ft2build.h>
#include <stdexcept>
#include FT_FREETYPE_H

namespace forge::companion {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class Face {
  public:
    Face() {
        if (FT_Init_FreeType(&library_) != 0 || FT_New_Face(library_, kFont, 0, &face_) != 0)
            throw std::runtime_error(std::string("cannot load the font ") + kFont);
    }
    ~Face() {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    // The size stays on the shared face until the next call, so fetch the face with its size
    // before loading glyphs.
    FT_Face get(int pixel_size) {
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixel_size));
        return face_;
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The face is built on first use, so pictures without text need no font. If loading throws, the
// next call tries again.
Face& SharedFace() {
    static Face face;
    return face;
}

} // namespace

Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // The subtraction is done in int, so a channel can fall as well as rise: 200 to 100 at t 0.25
    // gives 175.
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(size_t(width * height), fill) {}

void Canvas::set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[size_t(y * width_ + x)] = c;
}

void Canvas::blend(int x, int y, Rgb c, double alpha) {
    // The bounds test must come before at(), which does no check of its own.
    if (x >= 0 && y >= 0 && x < width_ && y < height_) set(x, y, Mix(at(x, y), c, alpha));
}

void Canvas::VerticalGradient(Rgb top, Rgb bottom) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) set(x, y, Mix(top, bottom, double(y) / (height_ - 1)));
}

void Canvas::Stars(uint32_t seed, int count) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const int x = int(rng.next() % uint32_t(width_)), y = int(rng.next() % uint32_t(height_));
        const double bright = 0.3 + 0.7 * rng.unit();
        blend(x, y, {255, 255, 240}, bright);
        // Brightness runs from 0.3 to just under 1, so about one star in seven passes 0.9 and gets
        // a faint four-armed cross.
        if (bright > 0.9) {
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                blend(x + dx, y + dy, {200, 210, 255}, 0.4);
        }
    }
}

void Canvas::Disc(double cx, double cy, double radius, Rgb inner, Rgb outer) {
    for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
        for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // Coverage fades over one pixel at the rim: with radius 14, a distance of 13.5 gives
            // 1, 14 gives 0.5 and 14.5 gives 0.
            const double edge = std::clamp(radius - d + 0.5, 0.0, 1.0);
            if (edge <= 0) continue;
            // Lit from the upper left.
            const double lx = (x - cx) / radius + 0.45, ly = (y - cy) / radius + 0.45;
            // The inner colour is purest 0.45 of the radius left of and above the centre. At the
            // lower right rim the ratio just passes 1, and Mix clamps it to the outer colour.
            blend(x, y, Mix(inner, outer, std::sqrt(lx * lx + ly * ly) / 1.6), edge);
        }
}

void Canvas::Glow(double cx, double cy, double radius, Rgb colour, double strength) {
    for (int y = int(cy - radius); y <= int(cy + radius); ++y)
        for (int x = int(cx - radius); x <= int(cx + radius); ++x) {
            const double d = std::hypot(x - cx, y - cy) / radius;
            // The falloff is quadratic: halfway out, a quarter of the strength is left.
            if (d < 1) blend(x, y, colour, strength * (1 - d) * (1 - d));
        }
}

// Fills by scanline with the even-odd rule and hard edges. An empty point list gives an empty row
// range and draws nothing.
void Canvas::Polygon(const std::vector<std::pair<double, double>>& points, Rgb colour) {
    double top = height_, bottom = 0;
    for (auto [x, y] : points) top = std::min(top, y), bottom = std::max(bottom, y);
    for (int y = std::max(0, int(top)); y <= std::min(height_ - 1, int(bottom)); ++y) {
        std::vector<double> xs;
        const double sy = y + 0.5;
        for (size_t i = 0; i < points.size(); ++i) {
            auto [x0, y0] = points[i];
            auto [x1, y1] = points[(i + 1) % points.size()];
            // The half-open test counts a vertex lying on the scanline once for a passing outline,
            // and skips horizontal edges, which would divide by zero.
            if ((y0 <= sy) != (y1 <= sy)) xs.push_back(x0 + (sy - y0) / (y1 - y0) * (x1 - x0));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::lround(xs[i])); x < int(std::lround(xs[i + 1])); ++x)
                set(x, y, colour);
    }
}

int Canvas::TextWidth(const std::string& text, int pixel_size) const {
    FT_Face face = SharedFace().get(pixel_size);
    int width = 0;
    // FreeType advances are in 1/64 pixel, hence the shift. Text adds up the same advances, so a
    // width measured here can be used for centring.
    for (unsigned char c : text)
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) width += int(face->glyph->advance.x >> 6);
    return width;
}

int Canvas::Text(const std::string& text, int x, int baseline, int pixel_size, Rgb colour) {
    FT_Face face = SharedFace().get(pixel_size);
    const int start = x;
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col) {
                // Rows are pitch bytes apart, which can be more than the glyph's width. The byte
                // is the pixel's coverage and becomes its alpha.
                const uint8_t a = bm.buffer[row * unsigned(bm.pitch) + col];
                if (a)
                    blend(x + face->glyph->bitmap_left + int(col),
                          baseline - face->glyph->bitmap_top + int(row), colour, a / 255.0);
            }
        x += int(face->glyph->advance.x >> 6);
    }
    return x - start;
}

Bytes Canvas::Bmp() const {
    // BMP rows are padded to a multiple of four bytes: 470 pixels take 1410 bytes, stored as 1412.
    const uint32_t row_bytes = (uint32_t(width_) * 3 + 3) & ~3u;
    const uint32_t data_size = row_bytes * uint32_t(height_);
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    put_u32le(b, 54 + data_size);
    put_u32le(b, 0);
    put_u32le(b, 54);
    put_u32le(b, 40);
    put_u32le(b, uint32_t(width_));
    put_u32le(b, uint32_t(height_));
    put_u16le(b, 1);
    put_u16le(b, 24);
    put_u32le(b, 0);
    put_u32le(b, data_size);
    put_u32le(b, 2835);
    put_u32le(b, 2835);
    put_u32le(b, 0);
    put_u32le(b, 0);
    for (int y = height_ - 1; y >= 0; --y) { // bottom row first
        for (int x = 0; x < width_; ++x) {
            const Rgb c = at(x, y);
            // BMP stores a pixel as blue, green, red.
            b.push_back(c.b);
            b.push_back(c.g);
            b.push_back(c.r);
        }
        for (uint32_t pad = uint32_t(width_) * 3; pad < row_bytes; ++pad) b.push_back(0);
    }
    return b;
}

} // namespace forge::companion

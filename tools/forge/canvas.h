// Procedural drawing for the forge's pictures: a true-colour working canvas with noise,
// starfields, planets, shaded polygons, glows and text, quantised at the end to the game
// palette with an ordered dither. Deterministic: all randomness comes from seeded generators.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/forge/freetype_raster.h"

namespace forge {

struct Colour {
    float r = 0, g = 0, b = 0;
};
inline Colour operator+(Colour a, Colour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Colour operator*(Colour a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline Colour mix(Colour a, Colour b, float t) {
    return a * (1 - t) + b * t;
}
// A palette colour as a working colour.
Colour pal(int index);
// A colour along a palette row: t = 0 the row's darkest shade, 1 its brightest (interpolated).
Colour ramp(int row, float t);

// Small deterministic generator (xorshift64*).
class Rng {
  public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return uint32_t((s_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    float uniform() { return float(next() >> 8) / 16777216.0f; } // [0, 1)
    float range(float a, float b) { return a + (b - a) * uniform(); }

  private:
    uint64_t s_;
};

// Value noise in 2 and 3 dimensions, 0..1, and their fractal sums (octaves halving).
float noise2(float x, float y, uint32_t seed);
float noise3(float x, float y, float z, uint32_t seed);
float fbm2(float x, float y, int octaves, uint32_t seed);
float fbm3(float x, float y, float z, int octaves, uint32_t seed);

struct Point {
    float x, y;
};

class Canvas {
  public:
    Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * size_t(height)) {}
    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Colour& at(int x, int y) { return px_[size_t(y * w_ + x)]; }
    const Colour& at(int x, int y) const { return px_[size_t(y * w_ + x)]; }
    void blend(int x, int y, Colour c, float alpha) {
        if (inside(x, y) && alpha > 0) at(x, y) = mix(at(x, y), c, alpha > 1 ? 1 : alpha);
    }
    void add(int x, int y, Colour c) {
        if (inside(x, y)) at(x, y) = at(x, y) + c;
    }
    // Every pixel from a shader of its position.
    void shade(const std::function<Colour(int x, int y, Colour old)>& f);

    // The picture in the game palette, one byte a pixel (ordered 8x8 dither).
    std::vector<uint8_t> quantise(float dither = 14.0f) const;

  private:
    int w_, h_;
    std::vector<Colour> px_;
};

// Stars: `count` points with random brightness and tints; the brightest get a glow and glints.
void draw_starfield(Canvas& c, uint32_t seed, int count, float max_y = 1e9f);
// An additive radial glow: colour * intensity * falloff^sharpness within radius.
void draw_glow(Canvas& c, float cx, float cy, float radius, Colour colour, float intensity,
               float sharpness = 2.0f, float squash = 1.0f);

struct PlanetStyle {
    std::vector<Colour> surface; // gradient from low to high terrain
    Colour atmosphere;
    float atmosphere_strength = 0.6f;
    float noise_scale = 2.5f;
    float ambient = 0.05f;
    Point light = {-0.6f, -0.5f}; // direction toward the light in the picture plane
    float light_z = 0.62f;
    uint32_t seed = 1;
    float bands = 0.0f; // > 0: gas-giant banding along y
    std::function<Colour(Colour surface, float nx, float ny, float nz, float height)> detail;
};
void draw_planet(Canvas& c, float cx, float cy, float radius, const PlanetStyle& style);

// A polygon filled by a shader (2x2 supersampled edges, even-odd rule).
// `mask`, when given, scales the coverage at each pixel (0 leaves the pixel alone).
void fill_polygon(Canvas& c, const std::vector<Point>& poly,
                  const std::function<Colour(float x, float y)>& shader, float alpha = 1.0f,
                  const std::function<float(float x, float y)>& mask = nullptr);

// Text in a picture: outline (dark ring of `outline` pixels), soft glow and a vertical
// gradient fill; (x, y) is the top-left of the text's ink.
struct TextStyle {
    Colour top, bottom; // fill gradient
    Colour outline_colour;
    int outline = 0;
    Colour glow_colour;
    float glow = 0; // glow intensity
    int glow_radius = 8;
    Colour shadow_colour;
    int shadow = 0; // drop shadow offset (down-right)
};
void draw_text(Canvas& c, const TextMask& m, int x, int y, const TextStyle& style);
// Centred horizontally at row y.
void draw_text_centred(Canvas& c, const TextMask& m, int y, const TextStyle& style);

} // namespace forge

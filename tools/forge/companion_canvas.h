// A small RGB canvas for the companion's pictures, written as 24-bit BMP files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/forge/forge.h"

namespace forge::companion {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t);

class Canvas {
  public:
    Canvas(int width, int height, Rgb fill);
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const { return pixels_[size_t(y * width_ + x)]; }
    void set(int x, int y, Rgb c);
    void blend(int x, int y, Rgb c, double alpha);

    void VerticalGradient(Rgb top, Rgb bottom);
    void Stars(uint32_t seed, int count);
    void Disc(double cx, double cy, double radius, Rgb inner, Rgb outer);
    void Glow(double cx, double cy, double radius, Rgb colour, double strength);
    void Polygon(const std::vector<std::pair<double, double>>& points, Rgb colour);
    // Draws text with DejaVu Sans Bold, its left end at x and baseline at y; returns its width.
    int Text(const std::string& text, int x, int baseline, int pixel_size, Rgb colour);
    int TextWidth(const std::string& text, int pixel_size) const;

    // The canvas as an uncompressed 24-bit BMP file.
    Bytes Bmp() const;

  private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

// Deterministic small generator for the art.
class Rng {
  public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double unit() { return double(next() % 100000) / 100000.0; }

  private:
    uint32_t state_;
};

} // namespace forge::companion

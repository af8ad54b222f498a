// Clip sources for the clip player's tests and its fuzz target, encoded by the forge.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/forge/clip_encoder.h"

namespace clip_sources {

// Frames of a square moving over stripes, each different from the one before.
inline forge::ClipSource moving_square(int width, int height, int frames, uint8_t tint = 0) {
    forge::ClipSource c;
    c.width = width;
    c.height = height;
    c.palette = forge::clip_game_palette();
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> p(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t v = uint8_t(0x40 + tint + (x / 8 + y / 5) % 8);
                const int sx = (f * 3) % (width - 10), sy = (f * 2) % (height - 10);
                if (x >= sx && x < sx + 10 && y >= sy && y < sy + 10) v = uint8_t(0x3F - f % 16);
                if ((x * 7 + y * 3 + f) % 97 == 0) v = uint8_t(x ^ y ^ f);
                p[size_t(y) * size_t(width) + size_t(x)] = v;
            }
        c.frames.push_back(p);
    }
    return c;
}

} // namespace clip_sources

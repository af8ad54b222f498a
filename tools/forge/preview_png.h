// PNG previews of forged pictures (for looking at them; the game never reads PNGs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace forge {

// Writes width x height palette indices as an RGB PNG in the game palette.
void write_indexed_png(const std::string& path, const std::vector<uint8_t>& pixels, int width,
                       int height);

} // namespace forge

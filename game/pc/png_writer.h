// PNG files of pictures (captures of the display, test output).
#pragma once

#include <string>

#include "game/pc/backend.h"

namespace pc {

bool write_png(const std::string& path, const Picture& picture);
// An 8-bit indexed image with a palette of 6-bit DAC components.
bool write_indexed_png(const std::string& path, const uint8_t* pixels, int width, int height,
                       const uint8_t* dac_palette);

} // namespace pc

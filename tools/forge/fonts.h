// The game's bitmap fonts (`.PRF`) and the virtual PC's console font CONSOLE.FNT,
// rasterised with FreeType from DejaVu fonts and thresholded to one bit.
#pragma once

#include <string>

#include "tools/forge/forge.h"

namespace forge {

struct PrfSpec {
    const char* dos_path;  // PACS\F_12X22.PRF
    const char* font_file; // DejaVu font file
    int pixel_size;        // FreeType em size in pixels
    int height;            // glyph height in rows
    int threshold;         // coverage 0..255 at or above which a pixel is ink
    bool mono_hinting;     // render with the font's one-bit hinting (for the smallest size)
};

// The three fonts: large, medium, small.
const PrfSpec& prf_large();
const PrfSpec& prf_medium();
const PrfSpec& prf_small();

constexpr int kPrfEntries = 256; // characters 32..287; the game indexes (code - 32) mod 256

// A .PRF file: u16 height; 256 entries of (u16 offset from file start, u16 width); glyph data,
// height rows of width bytes, 1 = ink, 0 = paper. Identical glyphs share their data.
Bytes make_prf(const PrfSpec& spec);

// CONSOLE.FNT: 256 glyphs x 16 rows of one byte, bit 7 the leftmost of 8 pixels (4,096 bytes).
constexpr size_t kConsoleFontSize = 4096;
Bytes make_console_font();

void forge_fonts(const Output& out);

} // namespace forge

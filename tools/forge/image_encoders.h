// Encoders for the game's own picture formats: run-length rows and .BIF image banks,
// PackedScreen pictures (byte-pair coded blocks), .LIF sprites and sprite archives.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/forge/forge.h"

namespace forge {

// An 8-bit picture in the game palette, rows top to bottom; 0 is transparent where the
// format has transparency.
struct IndexedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// One row in the image banks' run-length code, ending with its end pair (0, 0). Zero pixels
// become zero runs, so the transparent drawers skip them.
Bytes encode_rle_row(const uint8_t* pixels, int width);
// A .BIF bank: the table of (offset, width, height), then each image's rows, each row
// padded to an even offset of the file.
Bytes make_image_bank(const std::vector<IndexedImage>& images);

// A PackedScreen of any byte string (a 640x480 picture for the screens): chained blocks of
// at most `block_input` source bytes, each with its own pairs.
Bytes make_packed_screen(const std::vector<uint8_t>& pixels, size_t block_input = 16384);

// One .LIF row: its length byte, then zero runs (transparent), repeats and literals.
// Throws when the row's code would not fit its length byte.
Bytes encode_sprite_row(const uint8_t* pixels, int width);
// A .LIF sprite: every frame has the sprite's width and height.
Bytes make_lif_sprite(int width, int height, const std::vector<std::vector<uint8_t>>& frames);
// A sprite archive: the u32 offset table, then the entries in order.
Bytes make_sprite_archive(const std::vector<Bytes>& entries);

} // namespace forge

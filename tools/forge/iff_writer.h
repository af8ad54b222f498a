// The forge's IFF ILBM encoder: 8-bit pixels, one byte a pixel, rows packed with
// ByteRun1, chunks in the order FORM/ILBM, BMHD, CMAP (the game palette), BODY.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/forge/forge.h"

namespace forge {

// Size of the header up to the BODY data: FORM head 12, BMHD 28, CMAP 776, BODY head 8.
constexpr size_t kIffHeaderSize = 824;

// Packs one row of `width` bytes with ByteRun1 as the game's packer does, appending to `out`.
void pack_byterun1_row(const uint8_t* row, size_t width, Bytes& out);
// Packs `rows` rows of `width` bytes; the total is padded to an even length with one 0 byte.
Bytes pack_byterun1_rows(const uint8_t* pixels, size_t width, size_t rows);

// The 824-byte header of a width x height picture in the game palette whose packed BODY data
// is `body_length` bytes long (FORM length = 824 + body_length - 8).
Bytes iff_header(uint16_t width, uint16_t height, uint32_t body_length);

// A whole IFF picture: header and packed BODY of width x height pixels.
Bytes iff_picture(const uint8_t* pixels, uint16_t width, uint16_t height);

} // namespace forge

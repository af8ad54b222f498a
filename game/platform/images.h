// The game's own picture formats: run-length coded rows, .BIF image banks and PackedScreen
// pictures (byte-pair coded blocks), with the routines that draw them into the back buffer.
// Everything read from a file is bounded by the file and by the destination.
#pragma once

#include <cstdint>
#include <string>

#include "game/platform/heap.h"

// One decoded row: where its codes ended, or nullptr when they run past `end`.
// Only the first `limit` pixels are written; the rest of the row is read and dropped.
const uint8_t* unpack_rle_row(const uint8_t* source, const uint8_t* end, uint8_t* destination,
                              uint32_t limit);
const uint8_t* unpack_rle_row_transparent(const uint8_t* source, const uint8_t* end,
                                          uint8_t* destination, uint32_t limit);
const uint8_t* unpack_rle_row_tinted(const uint8_t* source, const uint8_t* end,
                                     uint8_t* destination, uint32_t limit, uint8_t tint_row);

#pragma pack(push, 1)
struct BifEntry {
    uint32_t offset; // from the start of the file
    uint16_t width;
    uint16_t height;
};
#pragma pack(pop)
static_assert(sizeof(BifEntry) == 8);

// Images in a bank: its table runs up to the first image's data.
uint32_t bif_image_count(const uint8_t* bank, uint32_t size);
// The entry of image `index`; false when the bank has no such image.
bool bif_image(const uint8_t* bank, uint32_t size, uint32_t index, BifEntry* entry);
// The first fault of a bank file, or "".
std::string check_image_bank(const uint8_t* bank, uint32_t size);

// Draws an image with its top-left pixel at back-buffer offset `offset`.
void draw_image_opaque(uint32_t image, HeapHandle bank, uint32_t offset);
void draw_image_transparent(uint32_t image, HeapHandle bank, uint32_t offset);
void draw_image_tinted(uint32_t image, HeapHandle bank, uint32_t offset, uint8_t tint_row);
// The same on the main icon bank (PACS\IMPOSHIP.BIF).
void draw_icon_opaque(uint32_t image, uint32_t offset);
void draw_icon_transparent(uint32_t image, uint32_t offset);

// PackedScreen: expands the picture of `size` bytes into at most `capacity` bytes. Returns
// the bytes written, or -1 when a block runs past the file or the picture past `capacity`
// (what fits is written all the same).
int64_t unpack_picture(const uint8_t* source, uint32_t size, uint8_t* destination,
                       uint32_t capacity);
// The first fault of a PackedScreen of `size` bytes that should fill a 640x480 screen, or "".
std::string check_packed_screen(const uint8_t* source, uint32_t size);

// The pieces of the pair expansion: the 256-entry index of a block's codes, and the
// expansion of one byte with the highest pair number `limit` allowed.
struct PairTables {
    uint8_t codes[256];
    uint8_t second[256];
    uint8_t first[256];
    uint8_t index[256]; // 0 no pair, 0x80 + p the only pair p < 128, 0xFF search
};
void index_byte_pairs(PairTables& tables, uint32_t pairs);
// Writes through `out` until `out_end`; false once the destination is full.
bool expand_pair_byte(const PairTables& tables, uint8_t byte, int32_t limit, uint8_t** out,
                      uint8_t* out_end);

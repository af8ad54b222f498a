/*
 * Decodes run-length sprite rows and checks sprite files and archives before anything is drawn
 * from them. One row decoder serves both jobs: with a null destination it only measures, so the
 * checks follow the same codes as the drawing. An archive check hands each entry to the sprite or
 * packed-screen check, and every check returns its first fault as text, or an empty string.
 */
#include "game/platform/sprite_files.h"

#include <cstring>

#include "game/platform/images.h"

namespace {

uint32_t read_u32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Decodes a row into the first `width` pixels of `destination` (none when it is null);
// returns the pixels it spans, or -1 when its codes leave the row or its length byte lies.
int64_t decode_sprite_row(const uint8_t* row, const uint8_t* end, uint8_t* destination,
                          uint32_t width) {
    // The length byte counts itself. Zero is refused because the next row is found by adding it,
    // and a walk over the rows would never move on.
    if (end - row < 1 || row[0] == 0 || end - row < row[0]) return -1;
    const uint8_t* p = row + 1;
    const uint8_t* const stop = row + row[0];
    int64_t x = 0;
    auto put = [&](uint8_t v) {
        // Pixels past `width` are counted but not written, so the returned span is the row's true
        // one.
        if (destination && x < width) destination[x] = v;
        ++x;
    };
    while (p < stop) {
        const uint8_t code = *p++;
        // Code 0 skips the next byte's number of pixels, 1 to 127 repeat the next byte code + 1
        // times, and 128 up copy 256 - code bytes. The row 05 02 07 FF 09 gives 7 7 7 9 and
        // returns 4.
        if (code < 0x80) {
            if (p >= stop) return -1;
            const uint8_t v = *p++;
            if (code == 0) {
                x += v;
            } else {
                for (uint32_t i = 0; i <= code; ++i) put(v);
            }
        } else {
            const uint32_t n = 256u - code;
            if (uint32_t(stop - p) < n) return -1;
            for (uint32_t i = 0; i < n; ++i) put(*p++);
        }
    }
    return x;
}

} // namespace

const uint8_t* unpack_sprite_row(const uint8_t* row, const uint8_t* end, uint8_t* destination,
                                 uint32_t width) {
    return decode_sprite_row(row, end, destination, width) < 0 ? nullptr : row + row[0];
}

std::string check_lif_sprite(const uint8_t* data, uint32_t size) {
    if (size < sizeof(LifHeader)) return "shorter than its header";
    LifHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.width == 0 || h.height == 0 || h.width > kLifMaxSide || h.height > kLifMaxSide)
        return "size out of range";
    if (h.frame_count == 0 || h.frame_count > kLifMaxFrames) return "frame count out of range";
    if (uint64_t(12) + 4ull * h.frame_count > size) return "frame table runs past the end";
    const uint8_t* const end = data + size;
    for (uint32_t f = 0; f < h.frame_count; ++f) {
        // Frame offsets count from the end of the 12-byte header; the 64-bit sum cannot wrap for a
        // large offset.
        const uint64_t start = 12ull + read_u32(data + 12 + 4 * f);
        if (start >= size) return "frame " + std::to_string(f) + " lies outside the file";
        const uint8_t* row = data + start;
        for (uint32_t r = 0; r < h.height; ++r) {
            const int64_t n = decode_sprite_row(row, end, nullptr, 0);
            // A row may span less than the width, but not more.
            if (n < 0 || n > h.width) return "a row of frame " + std::to_string(f) + " is damaged";
            row += row[0];
        }
    }
    return "";
}

uint32_t sprite_archive_count(const uint8_t* data, uint32_t size) {
    if (size < 4) return 0;
    const uint32_t first = read_u32(data);
    // The first offset doubles as the table's size: 40 means ten 4-byte entries. Below 4, or past
    // the file's end, there are none.
    return first > size ? 0 : first / 4;
}

std::string check_sprite_archive(const uint8_t* data, uint32_t size, ArchiveEntries kind) {
    const uint32_t count = sprite_archive_count(data, size);
    if (count == 0) return "no entry table";
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = read_u32(data + 4 * i);
        // An entry may not start inside the offset table.
        if (offset < 4 * count || offset >= size)
            return "entry " + std::to_string(i) + " lies outside the file";
        const std::string fault = kind == ArchiveEntries::Sprites
                                      ? check_lif_sprite(data + offset, size - offset)
                                      : check_packed_screen(data + offset, size - offset);
        if (!fault.empty()) return "entry " + std::to_string(i) + ": " + fault;
    }
    return "";
}

/*
 * Decodes run-length coded images and byte-pair coded pictures, and draws the former into the
 * 640-byte-wide back buffer. One row decoder serves drawing, the public row functions and the bank
 * check, so they agree on the format. Drawing resolves a heap handle to its bank, looks the image
 * up in the table at its start and decodes row by row. Packed pictures go through a separate path:
 * each block brings its own pair tables, which are indexed and then used to expand its data bytes
 * recursively.
 */
#include "game/platform/images.h"

#include <cstring>

#include "game/platform/packs.h"
#include "game/platform/video_present.h"

namespace {

// The modes differ in what a zero run does: Opaque writes zeros, the other two leave the
// destination as it was. Tinted also keeps just the low four bits of a pixel and ORs in the tint,
// so the tint belongs in the high four.
enum class RowMode { Opaque, Transparent, Tinted };

// One row of the run-length code. Writes land only in [destination, destination + limit);
// `covered` (optional) receives the pixels the row spans.
const uint8_t* decode_row(const uint8_t* p, const uint8_t* end, uint8_t* destination,
                          uint32_t limit, RowMode mode, uint8_t tint, uint64_t* covered = nullptr) {
    // Counts pixels beyond the limit too. The row is therefore read to its end code, and the
    // caller learns its full width and where the next row starts.
    uint64_t x = 0;
    auto put = [&](uint8_t v) {
        // With a limit of 0 nothing is stored, which lets check_image_bank pass a null
        // destination.
        if (x < limit) destination[x] = mode == RowMode::Tinted ? uint8_t((v & 0x0F) | tint) : v;
        ++x;
    };
    for (;;) {
        // Even the shortest code, the end mark 0 0, takes two bytes. The bytes 00 02 03 07 FE 09
        // 08 00 00 decode to two zero pixels, four 7s, then 9 and 8: eight pixels.
        if (end - p < 2) return nullptr;
        const uint8_t code = *p++;
        if (code == 0) {
            const uint8_t n = *p++;
            if (n == 0) break;
            if (mode == RowMode::Opaque) {
                for (uint32_t i = 0; i < n; ++i) put(0);
            } else {
                x += n;
            }
        } else if (code < 128) {
            const uint8_t v = *p++;
            // The count is code + 1, so codes 1 to 127 give runs of 2 to 128.
            for (uint32_t i = 0; i <= code; ++i) put(v);
        } else {
            // Codes 129 to 255 announce 127 down to 1 literal pixels; FD means three.
            uint32_t n = 256u - code;
            // Code 128 takes its count from the next byte, for longer literals: 56 gives 200
            // pixels and 0 gives 256.
            if (code == 128) {
                n = *p++;
                n = n == 0 ? 256 : 256 - n;
            }
            if (uint32_t(end - p) < n) return nullptr;
            for (uint32_t i = 0; i < n; ++i) put(*p++);
        }
    }
    if (covered) *covered = x;
    return p;
}

void draw_image(uint32_t image, HeapHandle bank, uint32_t offset, RowMode mode, uint8_t tint) {
    // Handle 0 means no bank, and nothing is drawn.
    if (bank == 0) return;
    const HeapEntry* e = heap_entry(bank);
    // The entry's top two bits are flags and must be masked off before the size bounds any
    // reading.
    const uint32_t size = e->size & kHeapSizeMask;
    const uint8_t* data = heap_pointer(bank);
    BifEntry entry;
    if (!bif_image(data, size, image, &entry)) return;
    uint8_t* buffer = back_buffer();
    const uint8_t* end = data + size;
    const uint8_t* p = data + entry.offset;
    for (uint32_t row = 0; row < entry.height; ++row) {
        const uint64_t start = uint64_t(offset) + uint64_t(row) * 640;
        if (start >= kBackBufferBytes) return;
        uint32_t limit = entry.width;
        // Clipping is against the end of the buffer, not the right edge of the screen: a row
        // placed too far right continues on the next line.
        if (start + limit > kBackBufferBytes) limit = uint32_t(kBackBufferBytes - start);
        p = decode_row(p, end, buffer + start, limit, mode, tint);
        if (p == nullptr) return;
        // Each row starts at an even offset from the start of the bank. A row ending at offset 45
        // is followed by one at 46.
        if ((p - data) & 1) ++p;
    }
}

} // namespace

const uint8_t* unpack_rle_row(const uint8_t* source, const uint8_t* end, uint8_t* destination,
                              uint32_t limit) {
    return decode_row(source, end, destination, limit, RowMode::Opaque, 0);
}
const uint8_t* unpack_rle_row_transparent(const uint8_t* source, const uint8_t* end,
                                          uint8_t* destination, uint32_t limit) {
    return decode_row(source, end, destination, limit, RowMode::Transparent, 0);
}
const uint8_t* unpack_rle_row_tinted(const uint8_t* source, const uint8_t* end,
                                     uint8_t* destination, uint32_t limit, uint8_t tint_row) {
    return decode_row(source, end, destination, limit, RowMode::Tinted, tint_row);
}

// The table has no count of its own. A first image at offset 40 means 40 / 8 = 5 entries.
uint32_t bif_image_count(const uint8_t* bank, uint32_t size) {
    if (size < sizeof(BifEntry)) return 0;
    uint32_t first;
    std::memcpy(&first, bank, 4);
    if (first > size) return 0;
    return first / sizeof(BifEntry);
}

// A bank too short for one entry counts as having no images, so every index is refused. On success
// the offset lies inside the bank, but the rows are not yet checked.
bool bif_image(const uint8_t* bank, uint32_t size, uint32_t index, BifEntry* entry) {
    if (index >= bif_image_count(bank, size)) return false;
    std::memcpy(entry, bank + size_t(index) * sizeof(BifEntry), sizeof(BifEntry));
    return entry->offset < size;
}

std::string check_image_bank(const uint8_t* bank, uint32_t size) {
    const uint32_t count = bif_image_count(bank, size);
    if (count == 0) return "no image table";
    const uint8_t* end = bank + size;
    for (uint32_t i = 0; i < count; ++i) {
        BifEntry entry;
        if (!bif_image(bank, size, i, &entry))
            return "image " + std::to_string(i) + " lies outside the file";
        // Image data may not begin inside the table.
        if (entry.offset < count * sizeof(BifEntry))
            return "image " + std::to_string(i) + " overlaps the table";
        const uint8_t* p = bank + entry.offset;
        for (uint32_t row = 0; row < entry.height; ++row) {
            uint64_t n = 0;
            p = decode_row(p, end, nullptr, 0, RowMode::Transparent, 0, &n);
            if (p == nullptr) return "a row of image " + std::to_string(i) + " runs past the file";
            // Rows shorter than the width are accepted; only longer ones are faults.
            if (n > entry.width) return "a row of image " + std::to_string(i) + " is too long";
            if (((p - bank) & 1) && row + 1 < entry.height) ++p;
        }
    }
    return "";
}

void draw_image_opaque(uint32_t image, HeapHandle bank, uint32_t offset) {
    draw_image(image, bank, offset, RowMode::Opaque, 0);
}
void draw_image_transparent(uint32_t image, HeapHandle bank, uint32_t offset) {
    draw_image(image, bank, offset, RowMode::Transparent, 0);
}
void draw_image_tinted(uint32_t image, HeapHandle bank, uint32_t offset, uint8_t tint_row) {
    draw_image(image, bank, offset, RowMode::Tinted, tint_row);
}
// The handle is read from the slot at each call, so a changed slot takes effect at the next draw.
void draw_icon_opaque(uint32_t image, uint32_t offset) {
    draw_image_opaque(image, *pack_slot(kIconBankSlot), offset);
}
void draw_icon_transparent(uint32_t image, uint32_t offset) {
    draw_image_transparent(image, *pack_slot(kIconBankSlot), offset);
}

void index_byte_pairs(PairTables& tables, uint32_t pairs) {
    std::memset(tables.index, 0, sizeof tables.index);
    // Going downwards, the first sight of a code stores its pair and a second turns the entry into
    // 0xFF. A code used only by pair 5 gets 0x85. Pairs from 128 up don't fit this form and are
    // marked for searching.
    for (int32_t p = int32_t(pairs) - 1; p >= 0; --p) {
        const uint8_t k = tables.codes[p];
        tables.index[k] = (tables.index[k] == 0 && p < 128) ? uint8_t(0x80 + p) : 0xFF;
    }
}

bool expand_pair_byte(const PairTables& tables, uint8_t byte, int32_t limit, uint8_t** out,
                      uint8_t* out_end) {
    int32_t pair = -1;
    const uint8_t index = tables.index[byte];
    if (index == 0xFF) {
        // The highest permitted pair wins when several share a code.
        for (int32_t p = limit; p >= 0; --p) {
            if (tables.codes[p] == byte) {
                pair = p;
                break;
            }
        }
    } else if (index != 0 && int32_t(index - 0x80) <= limit) {
        pair = index - 0x80;
    }
    if (pair < 0) {
        if (*out == out_end) return false;
        *(*out)++ = byte;
        return true;
    }
    // Both halves may use only lower-numbered pairs, which guarantees that the recursion ends. If
    // pair 0 turns X into a b and pair 1 turns Y into X c, then Y yields a b c. A byte with no
    // permitted pair is output as it is.
    return expand_pair_byte(tables, tables.first[pair], pair - 1, out, out_end) &&
           expand_pair_byte(tables, tables.second[pair], pair - 1, out, out_end);
}

int64_t unpack_picture(const uint8_t* source, uint32_t size, uint8_t* destination,
                       uint32_t capacity) {
    PairTables tables;
    const uint8_t* p = source;
    const uint8_t* const end = source + size;
    uint8_t* out = destination;
    uint8_t* const out_end = destination + capacity;
    for (;;) {
        if (end - p < 4) return -1;
        // The top bit says that another block follows; the other bits hold the pair count less
        // one. The bytes 80 02 00 FF mean three pairs, 256 data bytes and more to come.
        const uint16_t head = uint16_t(p[0] << 8 | p[1]);
        const uint32_t pairs = (head & 0x7FFFu) + 1;
        const uint32_t data = uint32_t(p[2] << 8 | p[3]) + 1;
        p += 4;
        // The tables hold 256 pairs at most, and the three pair lists and the data must all be
        // present before anything is copied.
        if (pairs > 256 || uint64_t(end - p) < uint64_t(3) * pairs + data) return -1;
        std::memcpy(tables.codes, p, pairs);
        // The second halves come before the first halves in the file.
        std::memcpy(tables.second, p + pairs, pairs);
        std::memcpy(tables.first, p + 2 * pairs, pairs);
        index_byte_pairs(tables, pairs);
        p += 3 * pairs;
        for (uint32_t i = 0; i < data; ++i)
            if (!expand_pair_byte(tables, p[i], int32_t(pairs) - 1, &out, out_end)) return -1;
        p += data;
        if (!(head & 0x8000)) break;
    }
    return out - destination;
}

std::string check_packed_screen(const uint8_t* source, uint32_t size) {
    // Static to keep a whole screen off the stack; calls share it, so they must not overlap.
    static uint8_t scratch[kBackBufferBytes];
    const int64_t n = unpack_picture(source, size, scratch, kBackBufferBytes);
    if (n < 0) return "a block runs past the file or the picture past the screen";
    return "";
}

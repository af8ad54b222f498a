/*
 * Reads a sprite file and decodes its run-length coded frames into palette indexes. ReadSpriteFile
 * checks the path and the size, loads the bytes and hands them to ParseSpriteFile, which checks
 * the header, the frame table and the decoded size before it makes the frames. It then copies out
 * each frame's bytes, SplitFrameRows cuts them into rows and DecodeFrameRows fills the pixels;
 * each step reads what the one before stored. Damage is thrown as EFOpenError, to which
 * ReadSpriteFile adds the file's name.
 */
#include "companion/lif_reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "companion/vcl/errors.h"

namespace quorhub {

namespace {

// The game's own sprite limits.
constexpr int32_t kLargestSide = 1024;
// What the viewer holds of a sprite is bounded whatever its header says: the file itself, and
// the decoded rows, each with its pixels and its bookkeeping.
constexpr uintmax_t kLargestFile = 8u << 20;
constexpr uint64_t kDecodedBudget = 48u << 20;
// Added to the width for every row: a row 1024 wide counts as 1120 bytes, so 44938 of them fit the
// budget.
constexpr uint64_t kRowBookkeeping = 96;

[[noreturn]] void Damaged(const std::string& why) {
    throw vcl::EFOpenError(why);
}

// Reads four bytes, lowest first: 34 12 00 00 in hex gives 0x1234. The caller must have checked
// that at + 3 is inside the vector.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

// Rows a frame's bytes hold, as SplitFrameRows cuts them, at most `height`.
size_t CountRows(const std::vector<uint8_t>& b, size_t from, size_t to, size_t height) {
    size_t rows = 0;
    // The steps must match those of SplitFrameRows, or the budget would be checked against the
    // wrong number of rows. A zero byte counts as a row of one byte.
    for (size_t at = from; at < to && rows < height; ++rows) at += std::max<size_t>(1, b[at]);
    return rows;
}

} // namespace

void SplitFrameRows(TLifFile& sprite, size_t frame) {
    const std::vector<uint8_t>& bytes = sprite.FrameBytes[frame];
    TAnimImage& image = sprite.Frames[frame];
    image.Rows.clear();
    size_t at = 0;
    // Rows past the sprite's height are never drawn.
    while (at < bytes.size() && image.Rows.size() < size_t(sprite.Height)) {
        TAnimImageRow row;
        // The length counts its own byte: 5 means this byte and the four after it. The value is
        // kept as read, even when it is 0 or runs past the frame.
        row.Length = bytes[at];
        // A zero length would never move on, and a row may not run past its frame.
        const size_t length = std::max<size_t>(1, row.Length);
        const size_t end = std::min(bytes.size(), at + length);
        row.Bytes.assign(bytes.begin() + long(at), bytes.begin() + long(end));
        image.Rows.push_back(std::move(row));
        at += length;
    }
    image.RowCount = int32_t(image.Rows.size());
}

void DecodeFrameRows(TLifFile& sprite, size_t frame) {
    const size_t width = size_t(sprite.Width);
    for (TAnimImageRow& row : sprite.Frames[frame].Rows) {
        // Starting from a full row of index 0 leaves blank whatever the codes do not reach.
        row.Pixels.assign(width, 0);
        const std::vector<uint8_t>& b = row.Bytes;
        // Three bytes are the length, one code and one value; such a row stays blank whatever its
        // code says.
        if (b.size() == 3) {
            row.Kept1 = 0;
            row.Kept2 = b[2];
            continue;
        }
        row.Kept1 = b.size() > 2 ? b[2] : 0;
        row.Kept2 = b.empty() ? 0 : b.back();
        size_t column = 0;
        auto put = [&](uint8_t v) {
            // Pixels past the width are dropped but still counted, which ends the loop below.
            if (column < width) row.Pixels[column] = v;
            ++column;
        };
        // Byte 0 is the row's length, so the codes begin at 1.
        size_t at = 1;
        // Values a code needs beyond the row's end are missing: those pixels stay blank.
        auto value = [&](size_t i) -> uint8_t { return i < b.size() ? b[i] : 0; };
        while (at < b.size() && column < width) {
            const uint8_t code = b[at];
            if (code == 0) {
                // Code 0 skips as many pixels as the next byte says, and they stay blank.
                column += value(at + 1);
                at += 2;
            } else if (code <= 0x7F) {
                const uint8_t v = value(at + 1);
                // The count is one more than the code: 4 followed by 9 writes five pixels of index
                // 9.
                for (int i = 0; i <= code; ++i) put(v);
                at += 2;
            } else {
                // Codes from 128 up announce single values: 253 copies the next 3 bytes and moves
                // on by 4.
                const size_t count = size_t(256 - code);
                for (size_t i = 0; i < count; ++i) put(value(at + 1 + i));
                at += 1 + count;
            }
        }
    }
}

TLifFile ParseSpriteFile(const std::vector<uint8_t>& bytes, const FrameProgress& progress) {
    if (bytes.size() < 12) Damaged("it is shorter than its header");
    TLifFile sprite;
    // Only the low 16 bits of each header field are used.
    sprite.Width = int32_t(U32(bytes, 0) & 0xFFFF);
    sprite.Height = int32_t(U32(bytes, 4) & 0xFFFF);
    const int32_t count = int32_t(U32(bytes, 8) & 0xFFFF);
    if (sprite.Width < 1 || sprite.Width > kLargestSide || sprite.Height < 1 ||
        sprite.Height > kLargestSide)
        Damaged("its header gives a size of " + std::to_string(sprite.Width) + " x " +
                std::to_string(sprite.Height) + " pixels, and a sprite is at most " +
                std::to_string(kLargestSide) + " x " + std::to_string(kLargestSide));
    // Everything the header promises is checked against the file before anything is made.
    if (12 + 4 * uint64_t(count) > bytes.size())
        Damaged("its table of " + std::to_string(count) + " frames runs past the end of the file");
    // The extra last entry is the end of the file, so frame k runs from starts[k] to starts[k + 1]
    // for the last frame too.
    std::vector<int64_t> starts(size_t(count) + 1);
    // Offsets count from byte 12, where the table begins: with two frames the table takes 8 bytes,
    // and an offset of 8 means position 20. The sum is made in 64 bits, so a huge offset cannot
    // wrap.
    for (size_t k = 0; k < size_t(count); ++k) starts[k] = int64_t(U32(bytes, 12 + 4 * k)) + 12;
    starts[size_t(count)] = int64_t(bytes.size());
    // Every frame's bounds first: a frame's rows are counted up to the next one's start.
    for (size_t k = 0; k < size_t(count); ++k) {
        if (starts[k] > int64_t(bytes.size()))
            Damaged("its frame " + std::to_string(k + 1) + " starts past the end of the file");
        // Equal starts are allowed and give a frame without rows.
        if (starts[k] > starts[k + 1])
            Damaged("its frame " + std::to_string(k + 1) + " runs past the start of the next");
    }
    uint64_t decoded = 0;
    for (size_t k = 0; k < size_t(count); ++k) {
        const size_t rows =
            CountRows(bytes, size_t(starts[k]), size_t(starts[k + 1]), size_t(sprite.Height));
        decoded += rows * (uint64_t(sprite.Width) + kRowBookkeeping);
    }
    if (decoded > kDecodedBudget) Damaged("its frames hold more than the viewer can show");

    sprite.FrameCount = count;
    sprite.FrameOffsets.assign(starts.begin(), starts.end());
    sprite.FrameBytes.resize(size_t(count));
    sprite.FrameSizes.resize(size_t(count));
    sprite.Frames.resize(size_t(count));
    for (size_t k = 0; k < size_t(count); ++k) {
        sprite.FrameBytes[k].assign(bytes.begin() + starts[k], bytes.begin() + starts[k + 1]);
        sprite.FrameSizes[k] = int32_t(sprite.FrameBytes[k].size());
        // The viewer handles window events in this call, while the set is still local and LifFile
        // has not yet received it.
        if (progress) progress(int32_t(k + 1), count);
    }
    for (size_t k = 0; k < size_t(count); ++k) SplitFrameRows(sprite, k);
    for (size_t k = 0; k < size_t(count); ++k) DecodeFrameRows(sprite, k);
    return sprite;
}

TLifFile ReadSpriteFile(const std::string& host_path, const FrameProgress& progress) {
    std::error_code error;
    // No exception here: the caller gets a default set, and ShowSpriteFile tests its FrameCount.
    if (!std::filesystem::is_regular_file(host_path, error)) return {};
    const std::string cannot = "The sprite file " + host_path + " cannot be shown: ";
    const uintmax_t size = std::filesystem::file_size(host_path, error);
    if (error) throw vcl::EFOpenError(cannot + "it cannot be read");
    // Checked before loading, so an oversized file is never read into memory.
    if (size > kLargestFile) throw vcl::EFOpenError(cannot + "it is larger than any sprite file");
    std::ifstream in(host_path, std::ios::binary);
    if (!in) throw vcl::EFOpenError(cannot + "it cannot be read");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    try {
        return ParseSpriteFile(bytes, progress);
    } catch (const vcl::EFOpenError& damaged) {
        throw vcl::EFOpenError(cannot + damaged.what());
    }
}

} // namespace quorhub

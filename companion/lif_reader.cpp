#include "companion/lif_reader.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "companion/vcl/errors.h"

namespace quorhub {

namespace {

constexpr const char* kReadError = "Stream read error";
// A frame wider than this cannot come from the game; refusing it bounds the decoded pixels.
constexpr int32_t kWidestSprite = 1024;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    if (at + 4 > b.size()) throw vcl::EFOpenError(kReadError);
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

} // namespace

void SplitFrameRows(TLifFile& sprite, size_t frame) {
    const std::vector<uint8_t>& bytes = sprite.FrameBytes[frame];
    TAnimImage& image = sprite.Frames[frame];
    image.Rows.clear();
    size_t at = 0;
    while (at < bytes.size()) {
        TAnimImageRow row;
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
        row.Pixels.assign(width, 0);
        const std::vector<uint8_t>& b = row.Bytes;
        if (b.size() == 3) {
            row.Kept1 = 0;
            row.Kept2 = b[2];
            continue;
        }
        row.Kept1 = b.size() > 2 ? b[2] : 0;
        row.Kept2 = b.empty() ? 0 : b.back();
        size_t column = 0;
        auto put = [&](uint8_t v) {
            if (column < width) row.Pixels[column] = v;
            ++column;
        };
        size_t at = 1;
        // Values a code needs beyond the row's end are missing: those pixels stay blank.
        auto value = [&](size_t i) -> uint8_t { return i < b.size() ? b[i] : 0; };
        while (at < b.size() && column < width) {
            const uint8_t code = b[at];
            if (code == 0) {
                column += value(at + 1);
                at += 2;
            } else if (code <= 0x7F) {
                const uint8_t v = value(at + 1);
                for (int i = 0; i <= code; ++i) put(v);
                at += 2;
            } else {
                const size_t count = size_t(256 - code);
                for (size_t i = 0; i < count; ++i) put(value(at + 1 + i));
                at += 1 + count;
            }
        }
    }
}

TLifFile ParseSpriteFile(const std::vector<uint8_t>& bytes, const FrameProgress& progress) {
    TLifFile sprite;
    sprite.Width = int32_t(U32(bytes, 0) & 0xFFFF);
    sprite.Height = int32_t(U32(bytes, 4) & 0xFFFF);
    const int32_t count = int32_t(U32(bytes, 8) & 0xFFFF);
    if (sprite.Width > kWidestSprite) throw vcl::EFOpenError(kReadError);
    std::vector<int32_t> offsets(size_t(count) + 1);
    for (int32_t k = 0; k < count; ++k)
        offsets[size_t(k)] = int32_t(U32(bytes, 12 + 4 * size_t(k)) + 12);
    offsets[size_t(count)] = int32_t(bytes.size());
    // Each frame runs up to the next: offsets must rise and stay within the file.
    for (int32_t k = 0; k < count; ++k) {
        const int64_t from = uint32_t(offsets[size_t(k)]), to = uint32_t(offsets[size_t(k) + 1]);
        if (from > int64_t(bytes.size()) || to > int64_t(bytes.size()) || from > to)
            throw vcl::EFOpenError(kReadError);
    }
    sprite.FrameCount = count;
    sprite.FrameOffsets = offsets;
    sprite.FrameBytes.resize(size_t(count));
    sprite.FrameSizes.resize(size_t(count));
    sprite.Frames.resize(size_t(count));
    for (size_t k = 0; k < size_t(count); ++k) {
        sprite.FrameBytes[k].assign(bytes.begin() + offsets[k], bytes.begin() + offsets[k + 1]);
        sprite.FrameSizes[k] = int32_t(sprite.FrameBytes[k].size());
        if (progress) progress(int32_t(k + 1), count);
    }
    for (size_t k = 0; k < size_t(count); ++k) SplitFrameRows(sprite, k);
    for (size_t k = 0; k < size_t(count); ++k) DecodeFrameRows(sprite, k);
    return sprite;
}

TLifFile ReadSpriteFile(const std::string& host_path, const FrameProgress& progress) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(host_path, error)) return {};
    std::ifstream in(host_path, std::ios::binary);
    if (!in) throw vcl::EFOpenError("Cannot open file \"" + host_path + "\"");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return ParseSpriteFile(bytes, progress);
}

} // namespace quorhub

// The companion's own reading of a sprite set (.LIF): frames cut into rows and decoded into
// palette indices once, when the file is read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorhub {

struct TAnimImageRow {
    uint8_t Length = 0;
    uint8_t Kept1 = 0;           // 0 for a transparent row, else its third byte
    uint8_t Kept2 = 0;           // a transparent row's run count, else its last byte
    std::vector<uint8_t> Bytes;  // [0] is the length byte
    std::vector<uint8_t> Pixels; // Width palette indices, 0 not drawn
};

struct TAnimImage {
    int32_t RowCount = 0;
    std::vector<TAnimImageRow> Rows;
};

// Vectors are 0-based: element k - 1 holds frame k.
struct TLifFile {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t FrameCount = 0;
    std::vector<int32_t> FrameOffsets; // FrameCount + 1 entries, the last the file's size
    int32_t Unused = 0;
    std::vector<std::vector<uint8_t>> FrameBytes;
    std::vector<int32_t> FrameSizes;
    std::vector<TAnimImage> Frames;
};

// Called after each frame is read with its number and the frame count.
using FrameProgress = std::function<void(int32_t frame, int32_t count)>;

// Reads a sprite set from its bytes; raises vcl::EFOpenError saying what is wrong when they
// are shorter or otherwise other than their header says, or larger than a sprite can be
// (at most 1024 x 1024 pixels), before anything is made of them.
TLifFile ParseSpriteFile(const std::vector<uint8_t>& bytes, const FrameProgress& progress = {});

// An empty sprite (no frames) when the file does not exist; raises vcl::EFOpenError naming
// the file when it cannot be read as a sprite set.
TLifFile ReadSpriteFile(const std::string& host_path, const FrameProgress& progress = {});

void SplitFrameRows(TLifFile& sprite, size_t frame);
void DecodeFrameRows(TLifFile& sprite, size_t frame);

} // namespace quorhub

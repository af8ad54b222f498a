/*
 * Turns the bytes of a deck map into a PlanMap, taking no count or offset in them on faith.
 * ReadPlanMap loads the whole file and hands it to ParsePlanMap, which checks the fixed part
 * first, then the extent of both arrays, and only then copies records. A failed check yields
 * nothing, so a caller gets a full map or none.
 */
#include "companion/zul_reader.h"

#include <fstream>
#include <iterator>

namespace quorhub {

namespace {

// Little-endian fields, read only after the caller checked they lie inside the bytes.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

bool Inside(const std::vector<uint8_t>& b, uint64_t at, uint64_t length) {
    // Subtracting from the size avoids computing at + length, which could wrap; the first test
    // keeps the subtraction from going below zero.
    return at <= b.size() && length <= b.size() - at;
}

// The last fixed byte read is the direction at offset 70, hence 71.
constexpr size_t kHeaderAndStart =
    71; // the 64-byte header and the start record up to its direction
constexpr size_t kPointSize = 8;
constexpr size_t kSideSize = 16;

} // namespace

std::optional<PlanMap> ParsePlanMap(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < kHeaderAndStart) return std::nullopt;
    PlanMap map;
    map.point_count = U32(bytes, 0);
    map.side_count = U32(bytes, 4);
    // Keeps only the low 16 bits of a 32-bit field: 0x00010005 gives 5.
    map.segment_count = uint16_t(U32(bytes, 8));
    map.sector_count = uint16_t(U32(bytes, 12));
    const uint32_t sides_at = U32(bytes, 44);
    const uint32_t points_at = U32(bytes, 48);
    // Counts come from the file: both arrays must fit before anything is allocated.
    if (!Inside(bytes, points_at, uint64_t(map.point_count) * kPointSize) ||
        !Inside(bytes, sides_at, uint64_t(map.side_count) * kSideSize))
        return std::nullopt;
    map.points.resize(map.point_count);
    for (uint32_t i = 0; i < map.point_count; ++i) {
        const size_t at = points_at + kPointSize * size_t(i);
        // The signed cast makes bytes FE FF, read as 0xFFFE, into -2. The last four bytes of each
        // point record are skipped.
        map.points[i] = {int16_t(U16(bytes, at)), int16_t(U16(bytes, at + 2))};
    }
    map.sides.resize(map.side_count);
    for (uint32_t i = 0; i < map.side_count; ++i) {
        const size_t at = sides_at + kSideSize * size_t(i);
        PlanSide& side = map.sides[i];
        side.first_point = U16(bytes, at);
        side.second_point = U16(bytes, at + 2);
        side.trigger = bytes[at + 14];
        // Covers bytes 4 to 15, so the trigger at byte 14 is also found in bytes[10].
        for (size_t k = 0; k < side.bytes.size(); ++k) side.bytes[k] = bytes[at + 4 + k];
    }
    map.start_x = int16_t(U16(bytes, 64));
    map.start_y = int16_t(U16(bytes, 66));
    map.start_direction = bytes[70];
    return map;
}

std::optional<PlanMap> ReadPlanMap(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return ParsePlanMap(bytes);
}

} // namespace quorhub

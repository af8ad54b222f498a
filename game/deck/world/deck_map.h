// The loaded deck map in `g_map_block`: its header with the offsets turned into addresses,
// and typed access to its records.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "game/deck/world/deck_map_format.h"
#include "game/pc/memory.h"

extern pc::Linear g_map_block; // 250,000 bytes, the loaded deck map

// The header of the loaded map; its nine table fields hold linear addresses.
extern DeckMapHeader g_deck_map_header;

// The file the map block was read from and its size, for the validator's message.
extern char g_map_file_name[32];
extern uint32_t g_map_file_size;

// Copies the header and turns the offsets of the header and the five tables into
// addresses.
void relocate_map_header();

// The first fault of the map now in the block (its offsets not yet relocated), or "".
std::string check_map_block(uint32_t size);
// Checks the map block and, on a fault, leaves the game with a message naming the file.
void check_map_block_or_exit();
// Notes which file the block now holds.
void note_map_file(const char* name, uint32_t size);
// No map loaded: the state at program start.
void reset_deck_map();

inline uint32_t read_map_u32(pc::Linear address) {
    uint32_t v;
    std::memcpy(&v, pc::host(address, 4), 4);
    return v;
}
inline uint16_t read_map_u16(pc::Linear address) {
    uint16_t v;
    std::memcpy(&v, pc::host(address, 2), 2);
    return v;
}

inline pc::Linear map_sector_address(int32_t index) {
    return read_map_u32(g_deck_map_header.sector_table + 4 * uint32_t(index));
}
inline MapSector* map_sector(int32_t index) {
    return pc::at<MapSector>(map_sector_address(index));
}
inline pc::Linear map_segment_address(int32_t index) {
    return read_map_u32(g_deck_map_header.segment_table + 4 * uint32_t(index));
}
inline MapSegment* map_segment(int32_t index) {
    return pc::at<MapSegment>(map_segment_address(index));
}
inline MapPoint* map_point(uint32_t index) {
    return pc::at<MapPoint>(g_deck_map_header.point_array + 8 * index);
}
inline MapSide* map_side(uint32_t index) {
    return pc::at<MapSide>(g_deck_map_header.side_array + 16 * index);
}
inline MonsterRecord* monster_record(uint32_t index) {
    return pc::at<MonsterRecord>(read_map_u32(g_deck_map_header.monster_table + 4 * index));
}
inline MapStart* map_start() {
    return pc::at<MapStart>(g_deck_map_header.start);
}

inline int segment_corner_count(const MapSegment* segment) {
    return segment->shape & kSegmentCornerMask;
}
inline int32_t segment_sector(const MapSegment* segment) {
    return segment->sector_word & kSectorIndexMask;
}
// Corner i (0..n, corner n repeats corner 0).
inline uint16_t segment_corner(const MapSegment* segment, int i) {
    return read_map_u16(pc::linear_of(segment) + 4 + 2 * uint32_t(i));
}
inline MapEdge* segment_edge(const MapSegment* segment, int i) {
    const uint32_t n = uint32_t(segment_corner_count(segment));
    return pc::at<MapEdge>(pc::linear_of(segment) + 6 + 2 * n + 4 * uint32_t(i));
}
// The sector that a two-level sector names for its other heights.
inline MapSector* linked_sector(const MapSector* sector) {
    return map_sector(sector->linked_sector);
}

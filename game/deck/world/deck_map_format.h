// The deck-map file (.ZUL): the records as they lie in the file and in the map block.
// Pure layouts and limits; the game and the forge both include it.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kMapBlockSize = 250000;
inline constexpr uint32_t kMaxMapPoints = 4094;  // the renderer keeps point indices in 12 bits
inline constexpr uint32_t kMaxMapSectors = 1024; // a segment names its sector in 10 bits
inline constexpr uint32_t kMaxMapScripts = 64;   // a trigger names its script in 6 bits
inline constexpr uint32_t kMaxMapCommands = 128; // a script byte names its command in 7 bits
inline constexpr uint32_t kMaxMonsterRecords = 256;
inline constexpr uint32_t kMaxMapSides = 0x7FFF;    // a side word keeps the index in 15 bits
inline constexpr uint32_t kMaxMapSegments = 0x7FFF; // neighbours are s16
inline constexpr int kMinSegmentCorners = 3;
inline constexpr int kMaxSegmentCorners = 7;
inline constexpr int kLastOpcode = 30;
inline constexpr int kDoorKeyCount = 8;
inline constexpr int kOverlayScreenCount = 6;
inline constexpr int kMonsterKindCount = 20;
inline constexpr int kItemKindCount = 77; // kinds 0x80..0xCC
inline constexpr int32_t kEmptyRecord = 0x8000;

#pragma pack(push, 1)
struct DeckMapHeader {
    uint32_t point_count;
    uint32_t side_count;
    uint32_t segment_count;
    uint32_t sector_count;
    uint32_t monster_count;
    uint32_t script_count;
    uint32_t command_count;
    // File offsets in the file and in the block; addresses in `g_deck_map_header`.
    uint32_t script_table;
    uint32_t command_table;
    uint32_t monster_table;
    uint32_t sector_table;
    uint32_t side_array;
    uint32_t point_array;
    uint32_t segment_table;
    uint32_t segment_data;
    uint32_t start;
};

struct MapStart {
    int16_t x, y;
    int16_t eye_height;
    uint16_t direction; // eighths of a turn
};

struct MapPoint {
    int16_t x, y;
    int16_t view_x, view_depth; // rewritten by the view transform
};

struct MapSide {
    uint16_t first_point; // bit 15 ignored by the geometry
    uint16_t second_point;
    int16_t direction; // 14-bit angle from the first point to the second
    uint8_t lower_texture;
    uint8_t upper_texture;
    uint16_t lower_origin;
    uint16_t upper_origin;
    uint8_t surface_flags;
    uint8_t spare_13;
    uint8_t trigger; // bits 0-5 script, bit 6 once, bit 7 disabled
    uint8_t spare_15;
};

// The fixed head of a segment; corners and edges follow (see the access functions).
struct MapSegment {
    uint8_t shape;      // bits 0-2 corners, bit 6 solid walls, bit 7 two-level
    uint8_t chain_head; // MonsterLink index + 1, 0 = none
    uint16_t sector_word;
};

struct MapEdge {
    int16_t neighbour; // -1 = solid wall
    uint16_t side;     // bits 0-14 side index, 0xFFFF none, bit 15 see-through opening
};

struct SectorLight {
    uint8_t mode, repeat, current, a, b, c, delay, reload;
};

struct SectorMotion {
    int16_t a, b;
    uint8_t delay, reload, mode, repeat, speed, phase;
};

struct MapSector {
    uint16_t side_list_offset; // from the sector's start
    SectorLight light;
    SectorMotion floor_motion;
    SectorMotion ceiling_motion;
    uint8_t ceiling_u, ceiling_v, ceiling_u_scroll, ceiling_v_scroll;
    uint8_t floor_u, floor_v, floor_u_scroll, floor_v_scroll;
    int8_t health_change;
    uint8_t flags; // bit 6 animated, bit 7 second level
    uint16_t room_type;
    int16_t ceiling;
    int16_t floor;
    uint16_t ceiling_texture;
    uint16_t floor_texture;
    uint16_t spare_50;
    uint16_t linked_sector;
    // u16 child list ended by a word with bit 15 set follows
};

struct MonsterRecord {
    int32_t x;
    int32_t height;
    int32_t y;
    int32_t view_x;
    int32_t reserved;
    int32_t view_depth;
    uint8_t level;
    uint8_t shade;
    uint8_t wait;
    uint8_t spawn;
    int32_t hit_points;
    int32_t rise;
    int32_t run;
    int32_t kind;
    int32_t heading;
    int32_t segment;
    int32_t frame;
    int32_t state;
    uint32_t animations;
    int32_t anchor;
    int32_t shooter;
    int32_t speed;
    int32_t scale;
    int32_t screen_left;
    int32_t screen_top;
    int32_t screen_right;
    int32_t screen_bottom;
};
#pragma pack(pop)

static_assert(sizeof(DeckMapHeader) == 64);
static_assert(offsetof(DeckMapHeader, script_table) == 28);
static_assert(offsetof(DeckMapHeader, start) == 60);
static_assert(sizeof(MapStart) == 8);
static_assert(sizeof(MapPoint) == 8);
static_assert(sizeof(MapSide) == 16);
static_assert(offsetof(MapSide, surface_flags) == 12);
static_assert(offsetof(MapSide, trigger) == 14);
static_assert(sizeof(MapSegment) == 4);
static_assert(sizeof(MapEdge) == 4);
static_assert(sizeof(SectorMotion) == 10);
static_assert(sizeof(MapSector) == 54);
static_assert(offsetof(MapSector, floor_motion) == 10);
static_assert(offsetof(MapSector, ceiling_motion) == 20);
static_assert(offsetof(MapSector, ceiling_u) == 30);
static_assert(offsetof(MapSector, health_change) == 38);
static_assert(offsetof(MapSector, room_type) == 40);
static_assert(offsetof(MapSector, ceiling) == 42);
static_assert(offsetof(MapSector, linked_sector) == 52);
static_assert(sizeof(MonsterRecord) == 96);
static_assert(offsetof(MonsterRecord, level) == 24);
static_assert(offsetof(MonsterRecord, hit_points) == 28);
static_assert(offsetof(MonsterRecord, kind) == 40);
static_assert(offsetof(MonsterRecord, segment) == 48);
static_assert(offsetof(MonsterRecord, animations) == 60);
static_assert(offsetof(MonsterRecord, speed) == 72);
static_assert(offsetof(MonsterRecord, screen_bottom) == 92);

inline constexpr uint8_t kSegmentCornerMask = 0x07;
inline constexpr uint8_t kSegmentSolidWalls = 0x40;
inline constexpr uint8_t kSegmentTwoLevel = 0x80;
inline constexpr uint16_t kSectorIndexMask = 0x03FF;
inline constexpr uint16_t kNoSide = 0xFFFF;
inline constexpr uint16_t kSideOpenWall = 0x8000;
inline constexpr uint8_t kSideImpassable = 0x20;
inline constexpr uint8_t kTriggerScriptMask = 0x3F;
inline constexpr uint8_t kTriggerOnce = 0x40;
inline constexpr uint8_t kTriggerDisabled = 0x80;
inline constexpr uint8_t kSectorAnimated = 0x40;
inline constexpr uint8_t kSectorSecondLevel = 0x80;
inline constexpr uint16_t kRoomPodFirst = 16;
inline constexpr uint16_t kRoomPodLast = 87;

// Whether (x, y) lies on the inner side of the edge from a to b, or on it, in the 16-bit
// arithmetic segments are walked with (a segment holds a point inside all its edges).
constexpr bool inside_edge(int16_t ax, int16_t ay, int16_t bx, int16_t by, int32_t x, int32_t y) {
    // Differences wrap as 16-bit registers do, whatever the place.
    const auto wrap = [](int32_t a, int32_t b) {
        return int32_t(int16_t(uint32_t(a) - uint32_t(b)));
    };
    return wrap(bx, ax) * wrap(y, ay) - wrap(by, ay) * wrap(x, ax) <= 0;
}

// Bytes of a segment record with n corners.
constexpr uint32_t segment_record_size(int corners) {
    return 6 + 6 * uint32_t(corners);
}

// Operand bytes that follow each opcode.
inline constexpr uint8_t kCommandOperandBytes[kLastOpcode + 1] = {
    12, 12, 10, 8, 8, 10, 4, 4, 4, 4, 3, 3, 12, 6, 4, 2,
    0,  0,  2,  0, 6, 4,  4, 4, 4, 0, 0, 0, 4,  2, 4};

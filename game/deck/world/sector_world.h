// The sector world of the current deck: segments, levels, the player's place, monster links
// and the monsters' route map.
#pragma once

#include <cstdint>

#include "game/deck/world/deck_map.h"

struct LevelTest {
    bool ok;
    int32_t floor;
    int32_t sector; // the sector describing that level (the sector or its linked sector)
};

struct SegmentHit {
    int32_t index; // -1 = none
    pc::Linear address;
};

inline constexpr int32_t kFootprintRadiusSquared = 256;
inline constexpr int32_t kRouteRebuildFrames = 35;

extern uint8_t g_route_map[kMaxMapSegments];
extern int32_t g_route_countdown;
// The foot height the footprint walk last handed to a level test.
extern int32_t g_footprint_test_height;

bool point_in_segment(const MapSegment* segment, int32_t x, int32_t y);
SegmentHit find_segment(int32_t x, int32_t y, int32_t hint);
SegmentHit find_player_segment();
SegmentHit find_record_segment(const MonsterRecord* record);
LevelTest test_level(int32_t sector, int32_t foot_height);
LevelTest test_record_level(const MonsterRecord* record);
bool settle_footprint(int32_t segment, int32_t floor, int32_t feet);
void link_monsters_to_segments();
void build_route_map();
void tick_route_map();
void reset_sector_world();

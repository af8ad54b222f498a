// The pool of links that chain the monster records standing in each segment.
#pragma once

#include <cstdint>

#include "game/deck/world/deck_map_format.h"

#pragma pack(push, 1)
struct MonsterLink {
    int32_t record; // in a chain: the record's index; free: the next free link, -1 none
    uint32_t next;  // address of the next link of the chain, 0xFFFFFFFF = end
};
#pragma pack(pop)
static_assert(sizeof(MonsterLink) == 8);

inline constexpr int kMonsterLinkCount = 256;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFFu;
// A chain head holds link index + 1 in a byte, so link 255 could never head one.
inline constexpr int kUsableMonsterLinks = 255;

MonsterLink* monster_link(int32_t index);
int32_t monster_link_index(const MonsterLink* link);
void reset_monster_links();
// A link holding its own index and ending a chain; -1 when the pool is spent.
int32_t alloc_monster_link();
void free_monster_link(int32_t index);
// Appends a new link for `record` at the end of the segment's chain; false when none is left.
bool append_monster_link(MapSegment* segment, int32_t record);

/*
 * Hands out links from a fixed array in the game state and strings them into one chain of monster
 * records per segment. Freed links form a stack threaded through their `record` field and are used
 * again before untouched ones.
 */
#include "game/deck/world/monster_links.h"

#include "game/deck/shell/game_state.h"

MonsterLink* monster_link(int32_t index) {
    return reinterpret_cast<MonsterLink*>(g_game_state.monster_links) + index;
}

int32_t monster_link_index(const MonsterLink* link) {
    return int32_t(link - reinterpret_cast<const MonsterLink*>(g_game_state.monster_links));
}

void reset_monster_links() {
    g_free_link = -1;
    g_link_high_water = 0;
}

int32_t alloc_monster_link() {
    int32_t index;
    if (g_free_link >= 0 && g_free_link < kUsableMonsterLinks) {
        index = g_free_link;
        g_free_link = monster_link(index)->record;
    } else if (g_link_high_water < kUsableMonsterLinks) {
        index = g_link_high_water++;
    } else {
        return -1;
    }
    monster_link(index)->record = index;
    monster_link(index)->next = kEndOfChain;
    return index;
}

void free_monster_link(int32_t index) {
    if (index < 0 || index >= kUsableMonsterLinks) return;
    // While a link is free, `record` holds the index of the next free link.
    monster_link(index)->record = g_free_link;
    g_free_link = index;
}

bool append_monster_link(MapSegment* segment, int32_t record) {
    const int32_t index = alloc_monster_link();
    if (index < 0) return false;
    MonsterLink* link = monster_link(index);
    link->record = record;
    if (segment->chain_head == 0) {
        // Stored plus one, so that 0 can mean an empty chain.
        segment->chain_head = uint8_t(index + 1);
        return true;
    }
    MonsterLink* last = monster_link(segment->chain_head - 1);
    // The step limit ends the walk even if a chain loops. Links after the head are joined by
    // address, not by index.
    for (int steps = 0; last->next != kEndOfChain && steps < kMonsterLinkCount; ++steps) {
        const MonsterLink* next = pc::at<MonsterLink>(last->next);
        last = const_cast<MonsterLink*>(next);
    }
    last->next = pc::linear_of(link);
    return true;
}

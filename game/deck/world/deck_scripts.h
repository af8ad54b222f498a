// Deck event scripts: the lists of commands that the triggers of sides run, and the
// interpreter of their 31 commands.
#pragma once

#include <cstdint>

// The displacement of the last push (or the target of the last teleport) for the use probe.
extern int32_t g_push_x;
extern int32_t g_push_y;
// The push fields hold a teleport's target position rather than a displacement.
extern int32_t g_push_is_teleport;

// Runs script (trigger AND 63).
void run_deck_script(uint8_t trigger);
void reset_deck_scripts();
// The next side at or after `start` whose two point indices equal the edge key either way
// round, looking at no more than `count` sides; -1 when there is none.
int32_t find_side_by_edge(uint32_t key, int32_t start, int32_t count);
// Marks the view as moved, so that the next pass recomputes what is visible.
void mark_view_moved();
// Plays an effect at the first point of the sector's first side.
void play_sector_effect(int effect, int32_t sector);

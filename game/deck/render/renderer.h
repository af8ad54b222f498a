// The first-person deck renderer: the view transform, the portal flood that finds what can
// be seen and through which window, the back-to-front order, and the frame driver.
#pragma once

#include <cstdint>

#include "game/deck/world/deck_map_format.h"

inline constexpr uint32_t kNotVisible = 0xFFFFFFFFu;

// Per segment: kNotVisible, or the window's left bound point in the low half and its right
// bound in the high half (points count and count + 1 are the view's left and right edges).
extern uint32_t g_segment_windows[kMaxMapSegments];

// The draw list of the last frame whose view moved: visible segments by compact index (in
// segment order), each segment's compact index (-1 not visible), the order weights, and
// the compact indices in drawing order, back to front.
extern int32_t g_visible_count;
extern uint16_t g_visible_segments[kMaxMapSegments];
extern int32_t g_compact_index[kMaxMapSegments];
extern uint64_t g_order_weights[kMaxMapSegments];
extern uint16_t g_draw_order[kMaxMapSegments];

// The segment being drawn.
extern int32_t g_draw_segment;
extern int32_t g_draw_sector;
extern uint64_t g_draw_weight;
extern uint32_t g_draw_window;

// Column ranges of the segment being drawn, relative to the centre column.
extern int32_t g_wall_clip_left, g_wall_clip_right;
extern int32_t g_sprite_clip_left, g_sprite_clip_right;

void transform_deck_to_view();
void find_visible_segments();
void sort_visible_segments();
void render_deck_view();
void set_segment_clip(uint32_t window);
void widen_segment_clip();
void reset_renderer();

// The order weight of a segment, for a visible one.
uint64_t segment_weight(int32_t segment);

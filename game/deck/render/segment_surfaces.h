// What one visible segment paints and in which order: its solid walls, floors and ceilings
// (two of each on two levels), the step walls toward nearer segments, and the monsters and
// items standing in it, held back in a pending list until a nearer segment could cover them.
#pragma once

#include <cstdint>

#include "game/deck/render/polygon_fill.h"
#include "game/deck/world/deck_map_format.h"

struct SpriteEntry {
    uint32_t record;
    int32_t shade_level;
    int32_t floor, ceiling; // of the sector it was queued in
    int32_t depth;
    int32_t left, right; // columns relative to the centre, within its segment's sprite clip
    uint64_t weight;     // order weight of its segment
    int32_t previous, next;
};

inline constexpr int kSpritePoolSize = 256;
inline constexpr int32_t kNoEntry = -1;

extern SpriteEntry g_sprite_pool[kSpritePoolSize];
extern int32_t g_pending_sprites; // first entry of the pending list
extern int32_t g_draw_pass;       // 0 both levels, 1 the segment's own, 2 the linked sector's
extern int32_t g_door_texture_offset;
extern SurfaceFill g_fill;
// Where surfaces go: the fill, or a recorder in a test.
extern void (*g_surface_fill)(const SurfaceFill& fill);

void reset_pending_sprites();
void reset_segment_surfaces(); // and the pending list
void draw_segment();
void queue_segment_records(const uint32_t* records, int count);
void flush_covered_sprites();
void flush_all_sprites();
void draw_floors();
void draw_ceilings();
void draw_solid_walls();
void draw_portal_walls();
void draw_wall_piece(int32_t top, int32_t bottom);
void set_side_surface(const MapSide* side, uint32_t p, uint32_t q);

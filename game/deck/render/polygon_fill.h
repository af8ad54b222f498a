// The texture-mapped fill of the deck view: walls column by column, floors and ceilings row
// by row, perspective-correct, shaded by distance through the shade table.
#pragma once

#include <cstdint>

inline constexpr int32_t kSurfaceWall = 0;
inline constexpr int32_t kSurfaceFloor = 4;
inline constexpr int32_t kSurfaceCeiling = 5;
inline constexpr int kMaxFillCorners = 7;

struct FillVertex {
    int32_t x;      // view x
    int32_t height; // relative to the eye, larger is lower
    int32_t depth;
};

struct MapVertex {
    int32_t x, height, y;
};

// One surface handed to the fill.
struct SurfaceFill {
    uint8_t texture; // texture byte: bits 0-6 number, bit 7 transparent, 70 not drawn
    int32_t kind;    // kSurfaceWall, kSurfaceFloor or kSurfaceCeiling
    // Walls: the wall's 14-bit angle, the texture origin (u bits 0-6, v bits 7-13) and the
    // scale variant 0..3; vertices first end top, first end bottom, other end bottom, other
    // end top.
    int32_t wall_angle;
    uint32_t origin;
    int32_t scale;
    // Floors and ceilings: corner count and the texture offsets.
    int32_t corners;
    uint8_t u_offset, v_offset;
    FillVertex view[kMaxFillCorners];
    MapVertex map[kMaxFillCorners];
};

// Segment light shift of the surfaces now drawn; -67 is full light.
extern int32_t g_shade_level;
// Walls handed to the fill since the frame began.
extern uint32_t g_fill_wall_count;

// The shade level of a sector light: 255 is full light, else ((255 - light) - 64) / 16.
int32_t shade_level_of_light(uint8_t light);
// The shade row for a depth under a shade level: distance darkening up to 12, then 0..15.
int32_t depth_shade(int32_t depth, int32_t shade_level);
// The nearest quotient: halves go up for non-negative results, negative results go toward
// minus infinity. A zero denominator gives 0.
int64_t nearest_quotient(int64_t numerator, int64_t denominator);

// Draws nothing for the texture byte 70; keeps g_shade_level for the caller.
void fill_surface(const SurfaceFill& fill);
void fill_textured_polygon(const SurfaceFill& fill);
void reset_polygon_fill();

// The arena seen from the combat camera: the floor circle, each ship as a sprite of its
// heading on a height stalk, beams as lines, explosions and flares as animations.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

struct ViewPoint {
    int32_t x, y, z;
};

inline constexpr int32_t kViewPointLimit = 682;
inline constexpr int32_t kFloorPoints = 44;
inline constexpr int32_t kDepthListLimit = 127;

extern ViewPoint g_view_points[kViewPointLimit];
extern int32_t g_view_point_count;

void build_view_points();
void transform_view_points();
void rotate_view_points();
void rotate_point(int32_t* x, int32_t* z, int32_t angle);
void draw_floor_grid();
void draw_ships_below_floor();
void draw_ships_above_floor();
void draw_ship(int32_t position);
void draw_sprite_tinted(const uint8_t* frame, const uint8_t* end, int32_t width, int32_t height,
                        int32_t centre_x, int32_t centre_y, uint8_t and_mask, uint8_t or_value);
void clear_space_view();
// Projects a camera-space point; false when it lies behind the near plane.
bool project_point(const ViewPoint& p, int32_t* screen_x, int32_t* screen_y);

// Where a record was drawn in the last frame; false when it was not drawn.
bool drawn_screen_position(const ShipRecord* record, int32_t* x, int32_t* y);
// The width and height of the sprite of a ship type; false when the pack has none.
bool turnies_size(int32_t type, int32_t* width, int32_t* height);

void reset_space_view();

/*
 * Draws the arena into the back buffer from one shared array of points. The first 44 are the ends
 * of the floor's 22 lines; after them each listed record has two, its position and its foot on the
 * plane y = 0. The points have to be built, then moved into camera space, before anything is
 * drawn, because the drawing code reads the same array and takes z as depth. A record's place in
 * the list indexes its points, its pointer and its screen spot alike.
 */
#include "game/space/combat/space_view.h"

#include <algorithm>
#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/platform/clips.h"
#include "game/platform/draw.h"
#include "game/platform/heap.h"
#include "game/platform/maths.h"
#include "game/platform/packs.h"
#include "game/platform/sprite_files.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/combat/combat_movement.h"
#include "game/space/combat/space_combat.h"
#include "game/space/combat/weapons.h"

ViewPoint g_view_points[kViewPointLimit] = {};
int32_t g_view_point_count = 0;

namespace {

// Two points a record after the floor's 44: (682 - 44) / 2 = 319 records fill the array exactly,
// so the limit in add_point never splits a pair.
constexpr int32_t kRecordLimit = (kViewPointLimit - kFloorPoints) / 2;
// Row -356 lies 368 rows above the window's top, so a point falls inside the window only when y *
// focal / z is between 368 and 699, that is, when it is below the camera.
constexpr int32_t kCentreX = 230, kCentreY = -356;
// Nearer than this a point is behind the camera or too close to project.
constexpr int64_t kNearPlane = 4096;
constexpr ClipWindow kViewWindow = {16, 12, 447, 343};
constexpr uint8_t kFloorColour = 0x26, kStalkAboveColour = 0x3F, kStalkBelowColour = 0x4F;
constexpr int32_t kFloorRadius = 36000;

struct ScreenSpot {
    int32_t x, y;
    bool drawn;
};

// The records whose points follow the floor's, in list order, and where each was drawn.
ShipRecord* g_view_records[kRecordLimit] = {};
int32_t g_view_record_count = 0;
ScreenSpot g_screen_spots[kRecordLimit] = {};

struct Sprite {
    const uint8_t* entry;
    const uint8_t* end;
    LifHeader header;
};

// Entry `index` of a loaded sprite archive; the archives are checked whole when loaded.
bool archive_sprite(int slot, int32_t index, Sprite* sprite) {
    const HeapHandle handle = *pack_slot(slot);
    if (handle == 0 || index < 0) return false;
    const uint8_t* data = heap_pointer(handle);
    const uint32_t size = heap_entry(handle)->size & kHeapSizeMask;
    if (uint32_t(index) >= sprite_archive_count(data, size)) return false;
    // The archive opens with a table of 32-bit offsets, one an entry, counted from the archive's
    // start.
    uint32_t offset;
    std::memcpy(&offset, data + 4 * index, 4);
    if (offset >= size || size - offset < sizeof(LifHeader)) return false;
    sprite->entry = data + offset;
    sprite->end = data + size;
    std::memcpy(&sprite->header, sprite->entry, sizeof(LifHeader));
    return true;
}

// A table of frame offsets, counted from the header's end, follows the header. A frame number past
// the last shows the last one.
void draw_sprite_frame(const Sprite& s, uint32_t frame, int32_t x, int32_t y, uint8_t and_mask,
                       uint8_t or_value) {
    if (s.header.frame_count == 0) return;
    frame = std::min(frame, s.header.frame_count - 1);
    uint32_t offset;
    std::memcpy(&offset, s.entry + sizeof(LifHeader) + 4 * frame, 4);
    const uint8_t* data = s.entry + sizeof(LifHeader) + offset;
    if (data >= s.end) return;
    draw_sprite_tinted(data, s.end, int32_t(s.header.width), int32_t(s.header.height), x, y,
                       and_mask, or_value);
}

void add_point(int32_t x, int32_t y, int32_t z) {
    if (g_view_point_count >= kViewPointLimit) return;
    g_view_points[g_view_point_count++] = {x, y, z};
}

void set_view_window() {
    g_clip_window = kViewWindow;
}

// Depth of a record's position in camera space.
int32_t depth_of(int32_t position) {
    return g_view_points[kFloorPoints + 2 * position].z;
}

// Alternating forward and backward exchange passes, farthest first, equal depths kept.
void sort_by_depth(uint8_t* list, int32_t count) {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int32_t i = 0; i + 1 < count; ++i)
            if (depth_of(list[i]) < depth_of(list[i + 1])) {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
        if (!swapped) break;
        swapped = false;
        for (int32_t i = count - 2; i >= 0; --i)
            if (depth_of(list[i]) < depth_of(list[i + 1])) {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
    }
}

void draw_ships_by_floor_side(bool below) {
    uint8_t list[kDepthListLimit + 1];
    int32_t count = 0;
    // Point 0 lies on the floor, and turning the view leaves its height alone, so it stands for
    // the whole plane. A larger y is lower.
    const int32_t floor_y = g_view_points[0].y;
    // Positions are kept in bytes with 0xFF as the end mark, so 254 is the highest listed, and 127
    // entries leave room for the mark.
    for (int32_t p = 0; p < g_view_record_count && p < 255 && count < kDepthListLimit; ++p) {
        if (!in_combat_space(g_view_records[p])) continue;
        const bool is_below = g_view_points[kFloorPoints + 2 * p].y > floor_y;
        if (is_below == below) list[count++] = uint8_t(p);
    }
    list[count] = 0xFF;
    set_view_window();
    sort_by_depth(list, count);
    for (int32_t i = 0; i < count; ++i) draw_ship(list[i]);
}

// The camera-space end of a beam: 1000 units from it toward its destination.
ViewPoint beam_end(const ShipRecord* r) {
    const int64_t dist = distance_to_destination(r);
    int64_t x = r->space_x, y = r->space_y, z = r->space_z;
    // A destination nearer than 1000 units ends the beam there. At 4000 units k / dist is 1/4, so
    // an offset of 2000 on x adds 500.
    if (dist > 0) {
        const int64_t k = std::min<int64_t>(1000, dist);
        x += (int64_t(r->aim_x) - x) * k / dist;
        y += (int64_t(r->aim_y) - y) * k / dist;
        z += (int64_t(r->aim_z) - z) * k / dist;
    }
    int32_t ex = int32_t(x), ez = int32_t(z);
    // The end isn't in the point array, so it gets the same turn and shift here that
    // transform_view_points gives the beam's start.
    if (g_view_yaw != 0) rotate_point(&ex, &ez, g_view_yaw);
    return {int32_t(ex - int64_t(g_camera_position[0])), int32_t(y - g_camera_position[1]),
            int32_t(ez - int64_t(g_camera_position[2]))};
}

void draw_clipped_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
    g_line_colour = colour;
    draw_line(x0, y0, x1, y1);
}

} // namespace

bool project_point(const ViewPoint& p, int32_t* screen_x, int32_t* screen_y) {
    if (p.z < kNearPlane) return false;
    *screen_x = int32_t(int64_t(p.x) * g_view_focal / p.z + kCentreX);
    *screen_y = int32_t(int64_t(p.y) * g_view_focal / p.z + kCentreY);
    return true;
}

// The floor is a circle of radius 36000 ruled both ways every 6000 units, each line ending on the
// rim. At a = 30000 the half chord h is about 19899; at a = 0 it is the full 36000.
void build_view_points() {
    g_view_point_count = 0;
    for (int32_t a = 30000; a >= 0; a -= 6000) {
        const int32_t h = int32_t(
            compute_square_root64(uint64_t(int64_t(kFloorRadius) * kFloorRadius - int64_t(a) * a)));
        add_point(a, 0, h);
        add_point(a, 0, -h);
        // The two middle lines have no mirror image, so a = 0 adds 4 points and the other five
        // steps 8 each: 5 * 8 + 4 = 44. This has to equal kFloorPoints, from which the records'
        // points are counted.
        if (a != 0) {
            add_point(-a, 0, -h);
            add_point(-a, 0, h);
        }
        add_point(h, 0, a);
        add_point(-h, 0, a);
        if (a != 0) {
            add_point(-h, 0, -a);
            add_point(h, 0, -a);
        }
    }
    g_view_record_count = 0;
    int steps = 0;
    for (ShipRecord* r = player_ship(); r != nullptr && steps < kShipPoolSize;
         r = ship_by_index(r->next), ++steps) {
        if (g_view_record_count >= kRecordLimit) break;
        // Until draw_ship places it, the record counts as not drawn this frame.
        g_screen_spots[g_view_record_count].drawn = false;
        g_view_records[g_view_record_count++] = r;
        add_point(r->space_x, r->space_y, r->space_z);
        add_point(r->space_x, 0, r->space_z);
    }
}

void transform_view_points() {
    // The turn is about the world's origin and comes first, so the camera position is taken in the
    // turned axes; shifting first would swing the arena about another centre.
    rotate_view_points();
    for (int32_t i = 0; i < g_view_point_count; ++i) {
        ViewPoint& p = g_view_points[i];
        p.x = int32_t(int64_t(p.x) - g_camera_position[0]);
        p.y = int32_t(int64_t(p.y) - g_camera_position[1]);
        p.z = int32_t(int64_t(p.z) - g_camera_position[2]);
    }
}

void rotate_view_points() {
    if (g_view_yaw == 0) return;
    for (int32_t i = 0; i < g_view_point_count; ++i)
        rotate_point(&g_view_points[i].x, &g_view_points[i].z, g_view_yaw);
}

// Sine and cosine come back in globals with 30 fraction bits, hence the 64-bit products and the
// shift. With sine 1 and cosine 0 the point (100, 0) becomes (0, 100).
void rotate_point(int32_t* x, int32_t* z, int32_t angle) {
    g_trig_angle = angle;
    compute_sin_cos();
    const int64_t s = g_trig_sin, c = g_trig_cos, px = *x, pz = *z;
    *x = int32_t((c * px - s * pz) >> 30);
    *z = int32_t((c * pz + s * px) >> 30);
}

void draw_floor_grid() {
    set_view_window();
    // Points go in pairs, one pair a line. A line with either end short of the near plane is left
    // out whole, not cut.
    for (int32_t i = 0; i + 1 < kFloorPoints && i + 1 < g_view_point_count; i += 2) {
        int32_t x0, y0, x1, y1;
        if (project_point(g_view_points[i], &x0, &y0) &&
            project_point(g_view_points[i + 1], &x1, &y1))
            draw_clipped_line(x0, y0, x1, y1, kFloorColour);
    }
}

void draw_ships_below_floor() {
    draw_ships_by_floor_side(true);
}

void draw_ships_above_floor() {
    draw_ships_by_floor_side(false);
}

void draw_ship(int32_t position) {
    if (position < 0 || position >= g_view_record_count) return;
    ShipRecord* r = g_view_records[position];
    const bool player = ship_address(r) == g_player_ship;
    // Another ship's cloak hides it altogether, stalk included, and its spot stays not drawn; the
    // player's own cloaked ship is still shown, in a tint.
    if (is_cloaked(r) && !player) return;
    int32_t sx, sy;
    if (!project_point(g_view_points[kFloorPoints + 2 * position], &sx, &sy)) return;
    if (r->type == kTypeLaserBeam || r->type == kTypeDisruptorBolt) {
        int32_t ex, ey;
        if (project_point(beam_end(r), &ex, &ey)) draw_clipped_line(sx, sy, ex, ey, beam_colour(r));
        return;
    }
    const bool dead_missile = r->type == kTypeMissile && r->shields == 0;
    int32_t fx, fy;
    if (!dead_missile && project_point(g_view_points[kFloorPoints + 2 * position + 1], &fx, &fy))
        draw_clipped_line(sx, sy, fx, fy, r->space_y < 0 ? kStalkAboveColour : kStalkBelowColour);
    g_screen_spots[position] = {sx, sy, true};
    Sprite sprite;
    if (dead_missile) {
        if (archive_sprite(kUpliftsSlot, 0, &sprite))
            draw_sprite_frame(sprite, r->age, sx, sy, 0xFF, 0);
        return;
    }
    if (!archive_sprite(kTurniesSlot, shown_type(r), &sprite)) return;
    steer_heading(r);
    // The 14-bit view angle over 256 gives 64 steps like the heading, and the mask wraps
    // negatives: heading 3 less 16 is -13, which becomes frame 51.
    const uint32_t frame = uint32_t(r->heading - (g_view_yaw & 0x3FFF) / 256) & 63;
    uint8_t and_mask = 0xFF, or_value = 0;
    // The tint keeps a pixel's low four bits and replaces the high four: 0x2A becomes 0x5A on the
    // cloaked player and 0x3A on the target.
    if (player && is_cloaked(r)) {
        and_mask = 0x0F;
        or_value = 0x50;
    } else if (!player && ship_address(r) == g_player_target) {
        and_mask = 0x0F;
        or_value = 0x30;
    }
    draw_sprite_frame(sprite, frame, sx, sy, and_mask, or_value);
    // The byte wraps, so this animation runs only for countdowns 71 down to 52, as frames 0 to 19.
    // A countdown of 0 gives 71 and one of 72 gives 255, and neither passes the test.
    const uint8_t k = uint8_t(71 - r->devices[4].countdown);
    if (k < 20 && archive_sprite(kUpliftsSlot, 1, &sprite))
        draw_sprite_frame(sprite, k, sx, sy, 0xFF, 0);
}

// Each row opens with its length in bytes, that byte included, and then holds runs. Code 0 skips
// as many pixels as the next byte says; 1 to 127 repeats the next byte code + 1 times, so 03 2A is
// four pixels of 2A; 128 and up copies 256 - code bytes as they stand, so FD copies three.
void draw_sprite_tinted(const uint8_t* frame, const uint8_t* end, int32_t width, int32_t height,
                        int32_t centre_x, int32_t centre_y, uint8_t and_mask, uint8_t or_value) {
    const ClipWindow& w = g_clip_window;
    const int32_t left = centre_x - width / 2, top = centre_y - height / 2;
    if (left > w.right || top > w.bottom || left + width <= w.left || top + height <= w.top) return;
    const int32_t clip_left = std::max(w.left, 0), clip_right = std::min(w.right, 639);
    const int32_t clip_bottom = std::min(w.bottom, 479);
    uint8_t* buffer = back_buffer();
    const uint8_t* row = frame;
    for (int32_t r = 0; r < height; ++r) {
        const int32_t y = top + r;
        if (y > clip_bottom || row >= end || row[0] == 0 || end - row < row[0]) return;
        const uint8_t* p = row + 1;
        const uint8_t* const stop = row + row[0];
        row = stop;
        // row has already moved on, so rows above the window are passed over without being
        // decoded.
        if (y < w.top || y < 0) continue;
        uint8_t* line = buffer + y * 640;
        int32_t x = left;
        auto put = [&](uint8_t v) {
            if (x >= clip_left && x <= clip_right) line[x] = uint8_t((v & and_mask) | or_value);
            ++x;
        };
        while (p < stop && x <= clip_right) {
            const uint8_t code = *p++;
            if (code < 0x80) {
                if (p >= stop) break;
                const uint8_t v = *p++;
                if (code == 0)
                    x += v;
                else
                    for (int32_t i = 0; i <= code; ++i) put(v);
            } else {
                for (int32_t i = 0; i < 256 - code && p < stop; ++i) put(*p++);
            }
        }
    }
}

void clear_space_view() {
    set_view_window();
    uint8_t* buffer = back_buffer();
    for (int32_t y = kViewWindow.top; y <= kViewWindow.bottom; ++y)
        std::memset(buffer + y * 640 + kViewWindow.left, 0,
                    size_t(kViewWindow.right - kViewWindow.left + 1));
}

bool drawn_screen_position(const ShipRecord* record, int32_t* x, int32_t* y) {
    for (int32_t p = 0; p < g_view_record_count; ++p) {
        if (g_view_records[p] != record) continue;
        if (!g_screen_spots[p].drawn) return false;
        *x = g_screen_spots[p].x;
        *y = g_screen_spots[p].y;
        return true;
    }
    return false;
}

bool turnies_size(int32_t type, int32_t* width, int32_t* height) {
    Sprite sprite;
    if (!archive_sprite(kTurniesSlot, type, &sprite)) return false;
    *width = int32_t(sprite.header.width);
    *height = int32_t(sprite.header.height);
    return true;
}

void reset_space_view() {
    g_view_point_count = 0;
    // g_view_records keeps its old pointers, but with the count at 0 nothing here reads them
    // before the next build.
    g_view_record_count = 0;
    std::memset(g_view_points, 0, sizeof g_view_points);
    std::memset(g_screen_spots, 0, sizeof g_screen_spots);
}

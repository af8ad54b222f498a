// The map area of the galaxy map: the stars turned, tilted and projected every frame, the
// link lines between them, the markers of the player's system and of the fleet, the label
// of the selected system and the star pixels.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/platform/draw.h"
#include "game/platform/maths.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/galaxy_map/galaxy_map.h"

// Turns the star table into screen positions in g_projected_stars, then paints the map from that
// array, so project_stars has to run after a change of angle, height or distance and before
// draw_map_view. Link lines, player marker, label and star pixels look stars up by the same index
// as g_star_systems. The fleet marker uses g_map_point, which the same pass fills. draw_map_view
// paints lines, markers, label and pixels in that order, so later layers cover earlier ones. It
// does not erase the previous picture; clear_map_area does that and must come first.
ProjectedStar g_projected_stars[kMaxStarSystems] = {};

namespace {

constexpr int32_t kCentreX = 208, kCentreY = 187, kFocal = 250;
constexpr int32_t kAreaLeft = 16, kAreaTop = 29, kAreaRight = 399, kAreaBottom = 343;
constexpr MapClip kMarkerClip = {16, 29, 399, 342};
// The rotated depths the shade and the marker size are defined for.
constexpr int64_t kNearDepth = -225, kFarDepth = 225;
// Far beyond the screen, and small enough for the line clipper's products.
constexpr int64_t kScreenLimit = int64_t(1) << 24;
constexpr int64_t kRecordLimit = int64_t(1) << 30;

struct ViewTurn {
    int64_t sin_yaw, cos_yaw, sin_pitch, cos_pitch;
};

// compute_sin_cos works through shared globals, so the yaw results must be copied out before the
// pitch angle is loaded. Doing this once per pass keeps it out of the star loop.
ViewTurn view_turn() {
    ViewTurn t;
    g_trig_angle = g_map_yaw;
    compute_sin_cos();
    t.sin_yaw = g_trig_sin;
    t.cos_yaw = g_trig_cos;
    g_trig_angle = g_map_pitch;
    compute_sin_cos();
    t.sin_pitch = g_trig_sin;
    t.cos_pitch = g_trig_cos;
    return t;
}

struct Turned {
    int64_t x, y, z; // across, up, depth (before the viewing distance)
};

// The sines and cosines carry 30 fractional bits, hence the shifts. Yaw mixes x and z first, then
// pitch mixes y with the already turned z; swapping the two gives a different view. With a yaw
// sine of 1 << 30, a cosine of 0 and no pitch, the point (100, 0, 0) becomes (0, 0, 100): it moves
// from the side into the depth.
Turned turn(const ViewTurn& t, int64_t x, int64_t y, int64_t z) {
    const int64_t x1 = ((x * t.cos_yaw) >> 30) - ((z * t.sin_yaw) >> 30);
    const int64_t z1 = ((x * t.sin_yaw) >> 30) + ((z * t.cos_yaw) >> 30);
    const int64_t y2 = ((y * t.cos_pitch) >> 30) - ((z1 * t.sin_pitch) >> 30);
    const int64_t z2 = ((y * t.sin_pitch) >> 30) + ((z1 * t.cos_pitch) >> 30);
    return {x1, y2, z2};
}

// Clamps before narrowing, so a huge value stops at the limit instead of wrapping to the other
// side. The limit itself must fit in 32 bits.
int32_t saturate(int64_t v, int64_t limit) {
    return int32_t(std::clamp(v, -limit, limit));
}

// The depth must be at least 1, which callers check first, since it is the divisor. For v = 100 at
// depth 500 the offset is 100 * 250 / 500 = 50, which puts x at 208 + 50 = 258.
int32_t project(int64_t v, int64_t depth, int32_t centre) {
    return saturate(centre + v * kFocal / depth, kScreenLimit);
}

// Nearer stars are brighter: shade 15 at the near edge of the galaxy down to 8 at the far.
uint8_t depth_shade(int64_t z) {
    // The clamped span is 450 and 450 / 57 is 7, so the result stays within 8 to 15 and fits in
    // the low four bits. A star at depth 0 gets 15 - 225 / 57 = 12.
    return uint8_t(15 - (std::clamp(z, kNearDepth, kFarDepth) - kNearDepth) / 57);
}

// Marker sizes 0 (far) to 3 (near).
int marker_size(int64_t z) {
    // Takes the rotated depth without the viewing distance. Depth 0 gives 225 / 100 = 2; the near
    // edge gives 4, which the clamp brings down to 3.
    return int(std::clamp<int64_t>((kFarDepth - z) / 100, 0, 3));
}

bool on_course(const StarSystem& s) {
    return (s.course_flags & 0x80) != 0;
}

// Systems of one owner share that owner's colour, and mixed pairs use 0xF5. One is then added, and
// two more if the link touches the current system: two systems of owner 1 give 0x34, or 0x36
// beside the player.
uint8_t link_colour(int32_t a, int32_t b) {
    static const uint8_t kOwnerColours[4] = {0x44, 0x33, 0x23, 0x53};
    const StarSystem& sa = g_star_systems[a];
    const StarSystem& sb = g_star_systems[b];
    uint8_t colour = sa.owner == sb.owner ? kOwnerColours[sa.owner & 3] : 0xF5;
    colour = uint8_t(colour + 1);
    if (a == g_current_system || b == g_current_system) colour = uint8_t(colour + 2);
    return colour;
}

// A star with depth below 1 has no usable screen position, but its x, y and depth records are
// still valid, so a half-hidden line is cut in those coordinates.
void draw_projected_line(const ProjectedStar& a, const ProjectedStar& b) {
    const bool a_shown = a.depth >= 1, b_shown = b.depth >= 1;
    if (a_shown && b_shown) {
        draw_line(a.screen_x, a.screen_y, b.screen_x, b.screen_y);
        return;
    }
    if (!a_shown && !b_shown) return;
    const ProjectedStar& seen = a_shown ? a : b;
    const ProjectedStar& hidden = a_shown ? b : a;
    // The visible end already lies on the cutting depth, so the piece left to draw would have no
    // length.
    if (seen.depth == 1) return;
    // Where the line crosses depth 1, projected like a star.
    const int64_t span = int64_t(seen.depth) - hidden.depth;
    // The cut lies part / span of the way from the visible end. With depths 101 and -99 that is
    // 100 / 200, so x values of 0 and 40 meet at 20. The records' limit of 2^30 keeps the products
    // within 64 bits.
    const int64_t part = int64_t(seen.depth) - 1;
    const int64_t x = seen.x + (int64_t(hidden.x) - seen.x) * part / span;
    const int64_t y = seen.y + (int64_t(hidden.y) - seen.y) * part / span;
    draw_line(seen.screen_x, seen.screen_y, project(x, 1, kCentreX), project(y, 1, kCentreY));
}

// A zero g_link_display hides the links, bit 0x80 shows them all, and other values show just those
// whose two ends are both on the course.
void draw_link_lines() {
    const int32_t count = int32_t(star_count_in_table());
    if (count <= 1 || g_link_display == 0) return;
    const bool every_link = (g_link_display & 0x80) != 0;
    for (int32_t i = 0; i < count; ++i)
        for (int slot = 3; slot >= 0; --slot) {
            const int32_t j = g_star_systems[i].links[slot];
            // Draws each link from its higher-numbered end, so a pair that lists each other is not
            // drawn twice: 3 to 7 is drawn when i is 7. A link has to be listed at that end to
            // appear.
            if (j == kNoLink || j >= i) continue;
            if (!every_link && !(on_course(g_star_systems[i]) && on_course(g_star_systems[j])))
                continue;
            g_line_colour = link_colour(i, j);
            draw_projected_line(g_projected_stars[i], g_projected_stars[j]);
        }
}

// Slightly wider than the map area, so a marker centred just past the edge still shows the part
// that kMarkerClip lets through.
bool inside_marker_bounds(int32_t x, int32_t y) {
    return x > 10 && x < 405 && y > 22 && y < 348;
}

// Stored depths include g_map_distance, which is taken off again because marker_size expects the
// bare rotated depth.
void draw_markers() {
    if (uint32_t(g_current_system) < star_count_in_table()) {
        const ProjectedStar& p = g_projected_stars[g_current_system];
        if (p.screen_x != kBehindViewer && inside_marker_bounds(p.screen_x, p.screen_y))
            draw_map_icon(kPlayerMarkerIcon + marker_size(int64_t(p.depth) - g_map_distance),
                          p.screen_x - 7, p.screen_y - 7, 15, kMarkerClip);
    }
    // The fleet's point is stored unprojected, so the depth check has to come before the divisions
    // here.
    const int64_t depth = g_map_point[2];
    if (depth < 1) return;
    const int32_t x = project(g_map_point[0], depth, kCentreX);
    const int32_t y = project(g_map_point[1], depth, kCentreY);
    if (inside_marker_bounds(x, y))
        draw_map_icon(kFleetMarkerIcon + marker_size(depth - g_map_distance), x - 7, y - 7, 15,
                      kMarkerClip);
}

void draw_cursor_label() {
    if (g_star_cursor < 0 || uint32_t(g_star_cursor) >= star_count_in_table()) return;
    const ProjectedStar& p = g_projected_stars[g_star_cursor];
    if (p.screen_x < kAreaLeft || p.screen_x > kAreaRight || p.screen_y < kAreaTop ||
        p.screen_y > kAreaBottom)
        return;
    g_font = g_font_small;
    g_text_colour = 106;
    g_text_background = 0;
    if (g_font == 0) return;
    const int32_t width = get_system_name(g_star_systems[g_star_cursor]);
    int32_t left = p.screen_x - width / 2;
    // Pulls a name back from the right edge: at x = 390 with width 40, left goes from 370 to 360.
    // The left-edge check comes last, so an overlong name still starts inside the area.
    if (left + width > kAreaRight + 1) left = kAreaRight + 1 - width;
    if (left < kAreaLeft) left = kAreaLeft;
    const int32_t top = std::clamp(p.screen_y - 3, kAreaTop, 336);
    draw_text(g_text_buffer, back_buffer() + top * 640 + left);
}

void draw_star_pixels() {
    const uint32_t count = star_count_in_table();
    for (uint32_t i = 0; i < count; ++i) {
        const ProjectedStar& p = g_projected_stars[i];
        if (p.screen_x == kBehindViewer) continue;
        g_line_colour = p.colour;
        plot_pixel(p.screen_x, p.screen_y);
    }
}

} // namespace

void project_stars() {
    const ViewTurn t = view_turn();
    const uint32_t count = star_count_in_table();
    for (uint32_t i = 0; i < count; ++i) {
        const StarSystem& s = g_star_systems[i];
        const Turned r = turn(t, s.x, s.y, s.z);
        ProjectedStar& p = g_projected_stars[i];
        // The sum is kept in 64 bits for the depth test and the division; just the stored copy is
        // clamped.
        const int64_t depth = r.z + g_map_distance;
        p.x = saturate(r.x, kRecordLimit);
        // The map's y grows upwards and the screen's downwards, so the sign flips after the
        // viewing height is added.
        p.y = saturate(-(r.y + g_map_height), kRecordLimit);
        p.depth = saturate(depth, kRecordLimit);
        if (depth >= 1) {
            p.screen_x = project(p.x, depth, kCentreX);
            p.screen_y = project(p.y, depth, kCentreY);
            p.colour = uint8_t(s.star_class | depth_shade(r.z));
        } else {
            // Only the screen position is marked unusable; draw_projected_line still needs the
            // other coordinates.
            p.screen_x = p.screen_y = kBehindViewer;
            p.colour = s.star_class;
        }
    }
    const Turned fleet = turn(t, g_fleet_x, g_fleet_y, g_fleet_z);
    g_map_point[0] = saturate(fleet.x, kRecordLimit);
    g_map_point[1] = saturate(-(fleet.y + g_map_height), kRecordLimit);
    g_map_point[2] = saturate(fleet.z + g_map_distance, kRecordLimit);
}

void clear_map_area() {
    uint8_t* screen = back_buffer();
    for (int32_t y = kAreaTop; y <= kAreaBottom; ++y)
        std::memset(screen + y * 640 + kAreaLeft, 0, size_t(kAreaRight - kAreaLeft + 1));
}

void draw_map_view() {
    g_clip_window = {kAreaLeft, kAreaTop, kAreaRight, kAreaBottom};
    draw_link_lines();
    draw_markers();
    draw_cursor_label();
    draw_star_pixels();
}

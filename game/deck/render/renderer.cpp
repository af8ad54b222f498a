/*
 * Finds the segments that can be seen, orders them and draws them, passing results along in shared
 * globals. The search starts in the player's segment and hands a window, a pair of bounding
 * points, through the edges to the neighbours. The sort gives visible segments compact indices and
 * weights, and the frame driver walks that order, setting the globals of the current segment
 * before draw_segment reads them. View coordinates must be up to date before the search, as the
 * frame driver does not compute them. A frame whose view has not moved reuses the last windows and
 * order.
 */
#include "game/deck/render/renderer.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "game/deck/render/polygon_fill.h"
#include "game/deck/render/segment_surfaces.h"
#include "game/deck/render/texture_sets.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/world/deck_map.h"
#include "game/platform/maths.h"

uint32_t g_segment_windows[kMaxMapSegments];
int32_t g_visible_count = 0;
uint16_t g_visible_segments[kMaxMapSegments];
int32_t g_compact_index[kMaxMapSegments];
uint64_t g_order_weights[kMaxMapSegments];
uint16_t g_draw_order[kMaxMapSegments];
int32_t g_draw_segment = -1;
int32_t g_draw_sector = 0;
uint64_t g_draw_weight = 0;
uint32_t g_draw_window = kNotVisible;
int32_t g_wall_clip_left = 0, g_wall_clip_right = 0;
int32_t g_sprite_clip_left = 0, g_sprite_clip_right = 0;

namespace {

struct ViewPoint {
    int64_t x, depth;
};

uint32_t segment_count() {
    return std::min<uint32_t>(g_deck_map_header.segment_count, kMaxMapSegments);
}
// The view edges are numbered just past the map's own points, so they can be compared with corners
// through the same cross product. transform_deck_to_view does not write them.
uint32_t left_view_edge() {
    return g_deck_map_header.point_count;
}
uint32_t right_view_edge() {
    return g_deck_map_header.point_count + 1;
}
uint32_t full_view() {
    return left_view_edge() | right_view_edge() << 16;
}
// A bound has 12 bits, so point numbers reach 4095. kNotVisible would unpack as two such bounds
// and has to be tested for first.
uint32_t window_left(uint32_t window) {
    return window & 0x0FFF;
}
uint32_t window_right(uint32_t window) {
    return (window >> 16) & 0x0FFF;
}
uint32_t make_window(uint32_t left, uint32_t right) {
    return left | right << 16;
}

ViewPoint view_point(uint32_t index) {
    const MapPoint* p = map_point(index);
    return {p->view_x, p->view_depth};
}
bool at_eye(const ViewPoint& p) {
    return p.x == 0 && p.depth == 0;
}
// Positive when p lies right of q as seen from the eye.
int64_t cross(const ViewPoint& p, const ViewPoint& q) {
    // For p = (3, 10) and q = (1, 10) this is 30 - 10 = 20, so p is to the right. Zero means that
    // both lie on one line with the eye, or that one is at the eye.
    return p.x * q.depth - p.depth * q.x;
}
int64_t cross(uint32_t p, uint32_t q) {
    return cross(view_point(p), view_point(q));
}

// A shut door still gets a window and is drawn, but the flood does not go on through it.
bool is_closed_door(const MapSector* sector) {
    const uint16_t type = sector->room_type;
    return sector->ceiling == sector->floor && (type == 1 || (type >= 4 && type <= 7));
}

// The lists of segments to expand, pass by pass.
struct Flood {
    std::vector<int32_t> current, next;
    std::vector<uint32_t> queued; // pass stamp of the last queueing, per segment
    uint32_t pass = 1;
    // The stamp keeps a segment from being listed twice in one pass; raising the pass number makes
    // old stamps stale without clearing the array.
    void queue(int32_t segment) {
        if (queued[size_t(segment)] == pass) return;
        queued[size_t(segment)] = pass;
        next.push_back(segment);
    }
};

// The window of one segment about a corner at the eye, from its corner before (P) and after
// (N) the eye corner; kNotVisible when nothing of it can be seen.
uint32_t window_about_eye(uint32_t p_index, uint32_t n_index) {
    const uint32_t l_index = left_view_edge(), r_index = right_view_edge();
    const ViewPoint p = view_point(p_index), n = view_point(n_index);
    const ViewPoint l = view_point(l_index), r = view_point(r_index);
    if (p.depth < 0 && n.depth < 0) return kNotVisible;
    // N bounds the wedge on the left and P on the right. Here P is ahead and inside the view; N is
    // replaced by the view's left edge when it is behind the eye or on or beyond that edge.
    if (p.depth >= 0 &&
        (p.x == 0 || (p.x < 0 && cross(p, l) > 0) || (p.x > 0 && cross(p, r) < 0))) {
        const bool left_edge = n.depth < 0 || (n.x < 0 && cross(l, n) >= 0);
        return make_window(left_edge ? l_index : n_index, p_index);
    }
    if (p.depth >= 0 && p.x < 0 && cross(p, l) <= 0) return kNotVisible;
    // From here P cannot serve as the right bound, so the view's edge does, and N alone decides
    // the left.
    if (n.x == 0 || (n.x < 0 && cross(l, n) < 0) || (n.x > 0 && cross(n, r) < 0))
        return make_window(n_index, r_index);
    if (n.x < 0 && cross(l, n) >= 0) return make_window(l_index, r_index);
    return kNotVisible;
}

int corner_position(const MapSegment* segment, uint32_t point) {
    const int n = segment_corner_count(segment);
    for (int i = 0; i < n; ++i)
        if (segment_corner(segment, i) == point) return i;
    return -1;
}

// Walks the segments about a corner lying exactly at the eye, giving each its window.
void open_view_at_vertex(int32_t player, uint32_t vertex, Flood& flood) {
    // Edges that touch the eye have no usable direction and expand_segment skips them, so the
    // segments round the corner are seeded here. A step crosses edge i, which leaves the shared
    // corner, into the next segment. The walk ends at an edge without a neighbour, back at the
    // player, or after as many steps as there are segments.
    const uint32_t segments = segment_count();
    int32_t s = player;
    for (uint32_t steps = 0; steps < segments; ++steps) {
        const MapSegment* segment = map_segment(s);
        const int i = corner_position(segment, vertex);
        if (i < 0) return;
        const int n = segment_corner_count(segment);
        const uint32_t before = segment_corner(segment, (i + n - 1) % n);
        const uint32_t after = segment_corner(segment, i + 1);
        const uint32_t window = window_about_eye(before, after);
        if (window != kNotVisible) {
            g_segment_windows[s] = window;
            flood.queue(s);
        }
        const int32_t neighbour = segment_edge(segment, i)->neighbour;
        if (neighbour < 0 || uint32_t(neighbour) >= segments || neighbour == player) return;
        s = neighbour;
    }
}

// The window through the edge a..b of a segment seen through `window`; false when empty.
bool window_through_edge(uint32_t a, uint32_t b, uint32_t window, bool own_segment,
                         uint32_t* result) {
    const ViewPoint pa = view_point(a), pb = view_point(b);
    const uint32_t l = window_left(window), r = window_right(window);
    uint32_t new_left = l, new_right = r;
    bool clip = false;
    if (!own_segment) {
        // From inside, a visible edge runs left to right; zero or more means it is edge-on or
        // turned away.
        if (cross(pa, pb) >= 0) return false;
        clip = true;
    } else if (pa.depth == 0 && pb.depth == 0) {
        if (!(pa.x < 0 || (pa.x == 0 && pb.x >= 0))) return false;
    } else if (pa.depth >= 0 && pb.depth < 0) {
        // With b behind the eye the right bound is kept. The view is taken to reach 45 degrees to
        // each side: a = (10, 6) has less depth than x and is outside on the right, while a = (6,
        // 10) becomes the left bound.
        if (pa.x >= 0) {
            if (pa.depth < pa.x) return false;
            new_left = a;
        } else if (pa.depth >= -pa.x) {
            new_left = a;
        }
    } else if (pa.depth < 0 && pb.depth >= 0) {
        // The case with a behind: b = (-10, 6) is outside on the left, b = (-6, 10) becomes the
        // right bound.
        if (pb.x >= 0) {
            clip = true;
        } else {
            if (pb.depth < -pb.x) return false;
            new_right = b;
        }
    } else {
        clip = true;
    }
    if (clip) {
        new_left = cross(a, l) >= 0 ? a : l;
        new_right = cross(r, b) >= 0 ? b : r;
    }
    const int64_t spread = cross(new_left, new_right);
    // A positive spread means the bounds have crossed. A zero spread, both in line with the eye,
    // counts as empty except in the player's own segment, where one bound is taken back from the
    // old window to keep the edge open.
    if (spread > 0 || (spread == 0 && !own_segment)) return false;
    if (spread == 0) {
        if (view_point(new_left).depth != 0)
            new_right = r;
        else
            new_left = l;
    }
    *result = make_window(new_left, new_right);
    return true;
}

void expand_segment(int32_t s, int32_t player, Flood& flood) {
    const uint32_t segments = segment_count();
    const MapSegment* segment = map_segment(s);
    const int n = segment_corner_count(segment);
    int start = 0;
    for (int i = 1; i < n; ++i)
        if (view_point(segment_corner(segment, i)).depth <
            view_point(segment_corner(segment, start)).depth)
            start = i;
    for (int k = 0; k < n; ++k) {
        const int e = (start + k) % n;
        const int32_t neighbour = segment_edge(segment, e)->neighbour;
        if (neighbour < 0 || uint32_t(neighbour) >= segments) continue;
        const uint32_t a = segment_corner(segment, e), b = segment_corner(segment, e + 1);
        const ViewPoint pa = view_point(a), pb = view_point(b);
        // Edges that end at the eye are left to open_view_at_vertex; edges wholly behind it show
        // nothing.
        if (at_eye(pa) || at_eye(pb) || (pa.depth < 0 && pb.depth < 0)) continue;
        uint32_t window;
        if (!window_through_edge(a, b, g_segment_windows[s], s == player, &window)) continue;
        const bool door = is_closed_door(map_sector(segment_sector(map_segment(neighbour))));
        uint32_t& old = g_segment_windows[neighbour];
        if (old != kNotVisible) {
            // The neighbour was reached before by another way, so its window becomes one span over
            // both: 3 to 5 and 8 to 9, counted left to right, give 3 to 9, gap included. A window
            // that adds nothing does not queue the neighbour again, which is what lets the flood
            // come to rest.
            const uint32_t new_left = window_left(window), new_right = window_right(window);
            const uint32_t old_left = window_left(old), old_right = window_right(old);
            const bool wider_left = cross(new_left, old_left) < 0;
            const bool wider_right = cross(old_right, new_right) < 0;
            if (!wider_left && !wider_right) continue;
            window =
                make_window(wider_left ? new_left : old_left, wider_right ? new_right : old_right);
        }
        old = window;
        if (!door) flood.queue(neighbour);
    }
}

// Floor division and ceiling division.
int64_t divide_down(int64_t n, int64_t d) {
    // Division drops the fraction toward zero: -7 / 2 gives -3 with a remainder and unlike signs,
    // so one is taken off to get -4.
    int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}
int64_t divide_up(int64_t n, int64_t d) {
    return -divide_down(-n, d);
}

bool near_the_eye(int64_t depth) {
    return depth <= 4;
}

// Whether a sprite seen past the bound P of a window can reach beyond it on the side of
// the corner `n` next to P; `mirror` treats the right bound.
enum class Reach { Widen, Stop, Further };
Reach sprite_reach(const MapPoint& p, const MapPoint& n, bool mirror, bool last) {
    // Negating x turns the right bound into a left one, so the tests below are written once.
    const int64_t xp = mirror ? -int64_t(p.view_x) : p.view_x, dp = p.view_depth;
    const int64_t xn = mirror ? -int64_t(n.view_x) : n.view_x, dn = n.view_depth;
    if (dn < 0) {
        // The line from P to a corner behind the eye crosses the centre line, and the signs alone
        // do not tell on which side of the eye it passes. The map cross product does; it knows
        // nothing of the mirrored x, hence the change of sign for the right bound.
        if ((xp < 0) != (xn < 0)) {
            int64_t side = (int64_t(n.y) - p.y) * (int64_t(g_player_x) - p.x) -
                           (int64_t(n.x) - p.x) * (int64_t(g_player_y) - p.y);
            if (mirror) side = -side;
            return side >= 0 ? Reach::Widen : Reach::Stop;
        }
        if (xp < 0) return Reach::Stop;
        return last ? Reach::Widen : Reach::Further;
    }
    if (xn * dp - xp * dn < 0) return Reach::Stop;
    return last ? Reach::Widen : Reach::Further;
}

bool widens(const MapSegment* segment, uint32_t bound, bool mirror) {
    if (bound >= g_deck_map_header.point_count) return false;
    const int i = corner_position(segment, bound);
    if (i < 0) return false;
    const int n = segment_corner_count(segment);
    const uint32_t after = segment_corner(segment, i + 1);
    const uint32_t before = segment_corner(segment, (i + n - 1) % n);
    const MapPoint& p = *map_point(bound);
    // The left bound tests the corner after P first, the right bound the one before. Widen or Stop
    // is final; the second corner counts only after Further.
    const Reach first = sprite_reach(p, *map_point(mirror ? before : after), mirror, false);
    if (first != Reach::Further) return first == Reach::Widen;
    return sprite_reach(p, *map_point(mirror ? after : before), mirror, true) == Reach::Widen;
}

void note_segment(uint16_t compact) {
    g_draw_segment = g_visible_segments[compact];
    g_draw_weight = g_order_weights[compact];
    g_draw_window = g_segment_windows[g_draw_segment];
    g_draw_sector = segment_sector(map_segment(g_draw_segment));
}

// The gap is turned into steps of 128, one row of v in a wall's origin. A gap of 40 gives 5120, so
// type 5 moves the texture 20 rows, type 6 moves it 10 and type 7 moves it 80.
int32_t door_texture_offset(const MapSector* sector) {
    const int32_t rows = (int32_t(sector->floor) - sector->ceiling) * 128;
    switch (sector->room_type) {
    case 1:
    case 4:
        return rows;
    case 5:
        return rows / 2;
    case 6:
        return rows / 4;
    case 7:
        return rows * 2;
    default:
        return 0;
    }
}

} // namespace

void transform_deck_to_view() {
    if (g_deck_map_header.point_array == 0) return;
    g_trig_angle = g_player_angle;
    compute_sin_cos();
    const int64_t s = g_trig_sin, c = g_trig_cos;
    const uint32_t points = std::min<uint32_t>(g_deck_map_header.point_count, kMaxMapPoints);
    for (uint32_t i = 0; i < points; ++i) {
        MapPoint* p = map_point(i);
        const int64_t dx = int64_t(p->x) - g_player_x, dy = int64_t(p->y) - g_player_y;
        // Sine and cosine carry 30 fraction bits, so the shift brings the products back to map
        // units: with sine 0 and cosine 1 << 30, view_x is dx and view_depth is dy.
        p->view_x = int16_t((dx * c - dy * s) >> 30);
        p->view_depth = int16_t((dy * c + dx * s) >> 30);
    }
    if (g_deck_map_header.monster_table == 0) return;
    const uint32_t records =
        std::min<uint32_t>(g_deck_map_header.monster_count, kMaxMonsterRecords);
    for (uint32_t i = 0; i < records; ++i) {
        MonsterRecord* r = monster_record(i);
        if (r->x == kEmptyRecord) continue;
        const int64_t dx = int64_t(r->x) - g_player_x, dy = int64_t(r->y) - g_player_y;
        r->view_x = int32_t((dx * c - dy * s) >> 30);
        r->view_depth = int32_t((dy * c + dx * s) >> 30);
    }
}

void find_visible_segments() {
    const uint32_t segments = segment_count();
    std::fill(g_segment_windows, g_segment_windows + segments, kNotVisible);
    const int32_t player = g_current_segment;
    // Without a usable player segment the flood has nowhere to start, so all segments are taken as
    // visible across the full view.
    if (g_current_sector == 0 || player < 0 || uint32_t(player) >= segments) {
        std::fill(g_segment_windows, g_segment_windows + segments, full_view());
        return;
    }
    static Flood flood;
    flood.current.clear();
    flood.next.clear();
    // The static lists keep their memory between frames, so the stamps are cleared here. The pass
    // starts at 1 because a pass of 0 would make all segments look queued.
    flood.queued.assign(segments, 0);
    flood.pass = 1;
    g_segment_windows[player] = full_view();
    flood.queue(player);
    const MapSegment* own = map_segment(player);
    for (int i = 0; i < segment_corner_count(own); ++i)
        if (at_eye(view_point(segment_corner(own, i)))) {
            open_view_at_vertex(player, segment_corner(own, i), flood);
            break;
        }
    // Windows only ever widen, so the flood ends; the bound guards a broken map.
    for (uint32_t passes = 0; !flood.next.empty() && passes < 4 * segments + 16; ++passes) {
        std::swap(flood.current, flood.next);
        flood.next.clear();
        // Raised before expanding, so that a segment of the current list can be queued again if
        // its window grows during this pass.
        ++flood.pass;
        for (int32_t s : flood.current) expand_segment(s, player, flood);
    }
}

void sort_visible_segments() {
    const uint32_t segments = segment_count();
    g_visible_count = 0;
    for (uint32_t s = 0; s < segments; ++s) {
        g_compact_index[s] = -1;
        if (g_segment_windows[s] == kNotVisible) continue;
        g_compact_index[s] = g_visible_count;
        g_visible_segments[g_visible_count++] = uint16_t(s);
    }
    const int32_t count = g_visible_count;
    static std::vector<std::vector<uint16_t>> before; // per node: the nodes it is drawn before
    if (before.size() < size_t(count)) before.resize(size_t(count));
    for (int32_t c = 0; c < count; ++c) before[size_t(c)].clear();
    for (int32_t c = 0; c < count; ++c) {
        const MapSegment* segment = map_segment(g_visible_segments[c]);
        const int n = segment_corner_count(segment);
        for (int e = 0; e < n; ++e) {
            const int32_t neighbour = segment_edge(segment, e)->neighbour;
            // An edge shared by two visible segments is handled once, from the one with the higher
            // number.
            if (neighbour < 0 || neighbour >= g_visible_segments[c]) continue;
            const int32_t other = g_compact_index[neighbour];
            if (other < 0) continue;
            const MapPoint& a = *map_point(segment_corner(segment, e));
            const MapPoint& b = *map_point(segment_corner(segment, e + 1));
            if (a.view_depth < 0 && b.view_depth < 0) continue;
            // Tells which side of the edge the eye is on, in map units. Negative is this segment's
            // own side, so the neighbour is farther and drawn first; positive is the reverse, and
            // zero sets no order.
            const int64_t side = (int64_t(b.x) - a.x) * (int64_t(g_player_y) - a.y) -
                                 (int64_t(b.y) - a.y) * (int64_t(g_player_x) - a.x);
            if (side < 0) before[size_t(other)].push_back(uint16_t(c));
            if (side > 0) before[size_t(c)].push_back(uint16_t(other));
        }
    }
    // Every chain of relations ending in a node adds to its weight; a chain is at most
    // count - 1 long, which bounds the passes even for a map that is not convex.
    static std::vector<uint64_t> counts;
    // With A before B and B before C the weights come out as 0, 1 and 2: chain AB ends in B,
    // chains BC and ABC end in C. A farther segment thus weighs less.
    counts.assign(size_t(count), 1);
    std::fill(g_order_weights, g_order_weights + count, 0);
    for (int32_t pass = 0; pass <= count; ++pass) {
        bool added = false;
        for (int32_t c = count - 1; c >= 0; --c) {
            const uint64_t k = counts[size_t(c)];
            counts[size_t(c)] = 0;
            if (k == 0 || before[size_t(c)].empty()) continue;
            for (uint16_t m : before[size_t(c)]) {
                counts[m] += k;
                g_order_weights[m] += k;
            }
            added = true;
        }
        if (!added) break;
    }
    for (int32_t c = 0; c < count; ++c) g_draw_order[c] = uint16_t(c);
    int32_t low = 0, high = count - 1;
    auto weight = [](uint16_t c) { return g_order_weights[c]; };
    // Sweeps up and then down, shrinking the range at both ends. Equal weights are exchanged as
    // well, so three tied entries 0, 1, 2 end as 2, 1, 0. Another sort would change the order in
    // which tied segments are drawn.
    while (low < high) {
        bool exchanged = false;
        for (int32_t i = low; i < high; ++i)
            if (weight(g_draw_order[i]) >= weight(g_draw_order[i + 1])) {
                std::swap(g_draw_order[i], g_draw_order[i + 1]);
                exchanged = true;
            }
        --high;
        if (!exchanged) break;
        exchanged = false;
        for (int32_t i = high; i > low; --i)
            if (weight(g_draw_order[i - 1]) >= weight(g_draw_order[i])) {
                std::swap(g_draw_order[i - 1], g_draw_order[i]);
                exchanged = true;
            }
        ++low;
        if (!exchanged) break;
    }
}

// A visible segment with nothing drawn before it weighs 0 too, so this result does not tell
// whether a segment is visible.
uint64_t segment_weight(int32_t segment) {
    if (segment < 0 || uint32_t(segment) >= segment_count()) return 0;
    const int32_t c = g_compact_index[segment];
    return c < 0 ? 0 : g_order_weights[c];
}

void render_deck_view() {
    reset_pending_sprites();
    if (g_deck_map_header.segment_table == 0) return;
    // In display mode 1 the layout is set again when the effective mode is 1 while the view moves,
    // or is not 1 while it stands still. This comes before the clip ranges, which use the layout's
    // half width.
    if (g_display_mode == 1 && ((g_view_moved && g_effective_display_mode == 1) ||
                                (!g_view_moved && g_effective_display_mode != 1)))
        set_view_layout();
    g_fill_wall_count = 0;
    if (g_view_moved) {
        find_visible_segments();
        sort_visible_segments();
    }
    bind_deck_texture_set();
    for (int32_t k = 0; k < g_visible_count; ++k) {
        note_segment(g_draw_order[k]);
        const MapSector* sector = map_sector(g_draw_sector);
        // Shade, door offset and clip depend on the sector and window that note_segment has just
        // stored.
        g_shade_level = shade_level_of_light(sector->light.current);
        g_door_texture_offset = door_texture_offset(sector);
        set_segment_clip(g_draw_window);
        draw_segment();
    }
    flush_all_sprites();
}

// Projects the bounds to columns, rounding outward to include a partly covered column: x = 1, half
// width 100 and depth 3 give 33.3, which becomes 33 as a left bound and 34 as a right one.
void set_segment_clip(uint32_t window) {
    const int64_t hw = g_view_layout.half_width;
    const uint32_t l = window_left(window), r = window_right(window);
    const ViewPoint pl = view_point(l), pr = view_point(r);
    // Bounds at or behind the eye plane project to the view edge rather than dividing.
    int64_t left = -hw, right = hw;
    if (l != left_view_edge() && !near_the_eye(pl.depth))
        left = std::max(divide_down(pl.x * hw, pl.depth), -hw);
    if (r != right_view_edge() && !near_the_eye(pr.depth))
        right = std::min(divide_up(pr.x * hw, pr.depth), hw);
    g_wall_clip_left = g_sprite_clip_left = int32_t(left);
    g_wall_clip_right = g_sprite_clip_right = int32_t(right);
}

// Opens the sprite range to the view's edge where the corners beside a bound allow it, and leaves
// the wall range alone. It must follow set_segment_clip, which sets both ranges alike and would
// undo it.
void widen_segment_clip() {
    const MapSegment* segment = map_segment(g_draw_segment);
    const int32_t hw = g_view_layout.half_width;
    if (widens(segment, window_left(g_draw_window), false)) g_sprite_clip_left = -hw;
    if (widens(segment, window_right(g_draw_window), true)) g_sprite_clip_right = hw;
}

// With the visible count at 0, a frame whose view has not moved draws no segments. Compact indices
// and weights are left for the next sort to rewrite.
void reset_renderer() {
    std::fill(std::begin(g_segment_windows), std::end(g_segment_windows), kNotVisible);
    g_visible_count = 0;
    g_draw_segment = -1;
    g_draw_sector = 0;
    g_draw_weight = 0;
    g_draw_window = kNotVisible;
    g_wall_clip_left = g_wall_clip_right = g_sprite_clip_left = g_sprite_clip_right = 0;
}

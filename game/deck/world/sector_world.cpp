/*
 * Answers where a point lies, which level of a sector a body stands on, whether the player's round
 * footprint fits, and which way leads monsters to the player. test_level is the common core: the
 * footprint walk and the route flood both carry a height from segment to segment through it.
 * settle_footprint either sets g_standing_height for a free place or, when blocked, turns and
 * shortens the player's move through the shared angle and step. Heights grow downward, so the
 * highest of several floors is the smallest number.
 */
#include "game/deck/world/sector_world.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/deck/world/monster_links.h"
#include "game/deck/world/sector_animation.h"
#include "game/platform/maths.h"

// One byte per segment: the edge to leave by toward the player, in the low nibble for the first
// level and the high nibble for the second. While a nibble's top bit is set it has no route yet,
// so edge numbers must stay below 8.
uint8_t g_route_map[kMaxMapSegments];
int32_t g_route_countdown = 1;
int32_t g_footprint_test_height = 0;

namespace {

constexpr int kCornerWalkSteps = 16; // segments about one corner; valid maps need far fewer
constexpr int kRouteSteps = 19;
constexpr int32_t kMaxStep = 30;
constexpr int32_t kMinOpening = 75;
constexpr int32_t kHeadAboveFeet = 75; // eye 60 above the feet, head 15 above the eye

int64_t squared_distance(int32_t x, int32_t y, const MapPoint* p) {
    const int64_t dx = x - p->x, dy = y - p->y;
    return dx * dx + dy * dy;
}

MapPoint* corner_point(const MapSegment* segment, int i) {
    return map_point(segment_corner(segment, i));
}

int segment_count() {
    return int(g_deck_map_header.segment_count);
}

} // namespace

// Testing the inner side of each edge in turn is enough only because segments are taken to be
// convex.
bool point_in_segment(const MapSegment* segment, int32_t x, int32_t y) {
    const int n = segment_corner_count(segment);
    for (int i = 0; i < n; ++i) {
        const MapPoint* a = corner_point(segment, i);
        const MapPoint* b = corner_point(segment, i + 1);
        if (!inside_edge(a->x, a->y, b->x, b->y, x, y)) return false;
    }
    return true;
}

// Tries the hint, then its neighbours, then all segments, which is cheap for something that has
// moved little. A hint of -1 or past the end goes straight to the full scan.
SegmentHit find_segment(int32_t x, int32_t y, int32_t hint) {
    if (hint >= segment_count()) hint = -1;
    if (hint >= 0) {
        const MapSegment* s = map_segment(hint);
        if (point_in_segment(s, x, y)) return {hint, map_segment_address(hint)};
        for (int e = 0; e < segment_corner_count(s); ++e) {
            const int16_t n = segment_edge(s, e)->neighbour;
            if (n >= 0 && point_in_segment(map_segment(n), x, y))
                return {n, map_segment_address(n)};
        }
    }
    pc::Linear at = g_deck_map_header.segment_data;
    for (int32_t i = 0; i < segment_count(); ++i) {
        const MapSegment* s = pc::at<MapSegment>(at);
        if (point_in_segment(s, x, y)) return {i, at};
        // Records vary in length with their corner count, so the address has to advance along with
        // the index.
        at += segment_record_size(segment_corner_count(s));
    }
    return {-1, pc::Linear(-1)};
}

SegmentHit find_player_segment() {
    return find_segment(g_player_x, g_player_y, g_current_segment);
}

SegmentHit find_record_segment(const MonsterRecord* record) {
    return find_segment(record->x, record->y, record->segment);
}

// Picks the level for a body whose head is 75 above its feet. A ceiling number larger than the
// floor marks two levels: the sector then holds the upper floor and the lower ceiling, its linked
// sector the lower floor and the upper ceiling. A step up of 30 passes and 31 fails; the depth of
// a drop is not limited.
LevelTest test_level(int32_t sector, int32_t foot_height) {
    g_footprint_test_height = foot_height;
    const MapSector* s = map_sector(sector);
    const int32_t ceiling = s->ceiling, floor = s->floor, head = foot_height - kHeadAboveFeet;
    if (ceiling == floor) return {false, floor, sector};
    if (ceiling < floor) {
        const bool ok =
            ceiling < head && floor - ceiling >= kMinOpening && floor - foot_height >= -kMaxStep;
        return {ok, floor, sector};
    }
    const int32_t linked = s->linked_sector;
    const MapSector* l = map_sector(linked);
    if (ceiling <= head) return {l->floor - foot_height >= -kMaxStep, l->floor, linked};
    const bool ok = floor > head && floor - foot_height >= -kMaxStep && l->ceiling < head;
    return {ok, floor, sector};
}

LevelTest test_record_level(const MonsterRecord* record) {
    return test_level(segment_sector(map_segment(record->segment)), record->height);
}

namespace {

// Slides the move along a side: the direction turned along the wall, the step halved.
bool slide_along(uint16_t side_word, int32_t feet) {
    // A blocked body keeps its height: the standing height becomes the present eye height. Both
    // returns give false, so callers can pass the result on as blocked.
    g_standing_height = feet - 60;
    if (side_word & kSideOpenWall) return false;
    int32_t a = map_side(side_word)->direction;
    const int32_t m = g_trig_angle;
    // A full turn is 0x4000. The wall direction is reversed when more than a quarter turn from the
    // move, then 0x80 turns it slightly off the wall: a move of 0x0800 against a wall of 0x2400
    // becomes 0x0380.
    if (((a - m + 0x1000) & 0x3FFF) > 0x2000) a += 0x2000;
    g_trig_angle = (((m - a) & 0x3FFF) < 0x2000 ? a - 0x80 : a + 0x80) & 0x3FFF;
    compute_sin_cos();
    g_move_step >>= 1;
    return false;
}

struct FootprintLists {
    std::vector<std::pair<int32_t, int32_t>> to_visit; // segment, height limit
    std::vector<std::pair<int32_t, int32_t>> visited;  // segment, floor

    int32_t floor_of(int32_t segment) const {
        for (auto& v : visited)
            if (v.first == segment) return v.second;
        return visited.front().second;
    }
    bool seen(int32_t segment) const {
        for (auto& v : visited)
            if (v.first == segment) return true;
        return false;
    }
    void add(int32_t segment, int32_t floor, int32_t limit) {
        if (seen(segment)) return;
        visited.push_back({segment, floor});
        // The higher of the two goes on as the limit, so after a step from 0 up to -20 the next
        // segment is tested from -20.
        to_visit.push_back({segment, std::min(floor, limit)});
    }
};

struct CornerBlock {
    bool blocked;
    int32_t segment; // where the blocking edge is
    int edge;
};

int edge_back_to(const MapSegment* segment, int32_t from, uint16_t corner, bool corner_at_end) {
    // Two segments may share more than one edge, so the corner must match too. Neighbours run
    // along a shared edge in opposite directions: one that starts at the corner here ends at it
    // there.
    const int n = segment_corner_count(segment);
    for (int j = 0; j < n; ++j)
        if (segment_edge(segment, j)->neighbour == from &&
            segment_corner(segment, corner_at_end ? j + 1 : j) == corner)
            return j;
    return -1;
}

// Walks about corner `corner` of the start segment, one way or the other.
CornerBlock walk_corner(int32_t start, int first_edge, uint16_t corner, bool forward,
                        int32_t height, FootprintLists* lists) {
    // Crosses edge after edge at the corner until it is back at the start, which means free. A
    // wall, a level that does not fit, an edge without a way back and the step limit all count as
    // blocked. With lists given, the segments crossed join the footprint.
    int32_t current = start;
    int e = first_edge;
    for (int step = 0; step < kCornerWalkSteps; ++step) {
        const MapSegment* s = map_segment(current);
        const MapEdge* edge = segment_edge(s, e);
        if (edge->neighbour < 0) return {true, current, e};
        const int32_t next = edge->neighbour;
        if (next == start) return {false, 0, 0};
        const MapSegment* ns = map_segment(next);
        if (edge->side != kNoSide && (edge->side & kSideOpenWall)) {
            if (lists) lists->add(next, lists->floor_of(current), height);
        } else {
            const LevelTest t = test_level(segment_sector(ns), height);
            if (!t.ok) return {true, current, e};
            if (lists) lists->add(next, t.floor, height);
        }
        const int j = edge_back_to(ns, current, corner, forward);
        if (j < 0) return {true, current, e};
        const int n = segment_corner_count(ns);
        e = forward ? (j + 1) % n : (j + n - 1) % n;
        current = next;
    }
    return {true, current, e};
}

const MapPoint* far_point(const CornerBlock& b, uint16_t corner) {
    const MapSegment* s = map_segment(b.segment);
    const uint16_t p0 = segment_corner(s, b.edge), p1 = segment_corner(s, b.edge + 1);
    return map_point(p0 == corner ? p1 : p0);
}

uint16_t side_word_of(const CornerBlock& b) {
    return segment_edge(map_segment(b.segment), b.edge)->side;
}

// Two walls meet at the corner: slide along the one the body is against.
bool slide_at_corner(const CornerBlock& first, const CornerBlock& second, uint16_t corner,
                     int32_t feet) {
    const MapPoint* c = map_point(corner);
    const MapPoint* a = far_point(first, corner);
    const MapPoint* b = far_point(second, corner);
    const int64_t x = g_player_x - c->x, y = g_player_y - c->y;
    const int64_t v2 = int64_t(b->y - c->y) * x - int64_t(b->x - c->x) * y;
    if (v2 < 0) return slide_along(side_word_of(second), feet);
    const int64_t v1 = int64_t(a->x - c->x) * y - x * int64_t(a->y - c->y);
    if (v1 < 0) return slide_along(side_word_of(first), feet);
    const double len1 = double(a->x - c->x) * (a->x - c->x) + double(a->y - c->y) * (a->y - c->y);
    const double len2 = double(b->x - c->x) * (b->x - c->x) + double(b->y - c->y) * (b->y - c->y);
    // Squared cross product over squared length is the squared distance to the wall's line: 400
    // with a length of 10 gives 160000 / 100 = 1600, a distance of 40. The nearer wall wins.
    const double d1 = double(v1) * double(v1) / len1, d2 = double(v2) * double(v2) / len2;
    return slide_along(side_word_of(d1 < d2 ? first : second), feet);
}

} // namespace

// Spreads from the player's segment over the edges and corners nearer than 16 units. True leaves
// g_standing_height 60 above the highest floor touched; false means blocked, with the move already
// turned along the wall unless its side is an open wall.
bool settle_footprint(int32_t segment, int32_t floor, int32_t feet) {
    FootprintLists lists;
    lists.visited.push_back({segment, floor});
    lists.to_visit.push_back({segment, feet});
    const int32_t x = g_player_x, y = g_player_y;
    // The list grows while it is walked; segments already visited are not added again, so it runs
    // out.
    for (size_t k = 0; k < lists.to_visit.size() && k < size_t(segment_count()); ++k) {
        const int32_t s = lists.to_visit[k].first;
        const int32_t height = std::min(lists.to_visit[k].second, feet);
        const MapSegment* seg = map_segment(s);
        const int n = segment_corner_count(seg);
        for (int i = 0; i < n; ++i) {
            const uint16_t corner = segment_corner(seg, i);
            if (squared_distance(x, y, map_point(corner)) < kFootprintRadiusSquared) {
                const CornerBlock first = walk_corner(s, i, corner, true, height, &lists);
                if (first.blocked) {
                    const CornerBlock second =
                        walk_corner(s, (i + n - 1) % n, corner, false, feet, nullptr);
                    if (second.blocked) return slide_at_corner(first, second, corner, feet);
                }
                ++i; // the next corner and its edge are covered by the walk
                continue;
            }
            const MapPoint* a = map_point(corner);
            const MapPoint* b = corner_point(seg, i + 1);
            if (squared_distance(x, y, b) < kFootprintRadiusSquared) continue;
            const int64_t ex = b->x - a->x, ey = b->y - a->y;
            const int64_t along0 = (x - a->x) * ex + (y - a->y) * ey;
            const int64_t along1 = (x - b->x) * -ex + (y - b->y) * -ey;
            const int64_t across = ex * (y - a->y) - ey * (x - a->x);
            // The edge counts when the player lies between its ends and nearer than 16. For an
            // edge 100 long and 10 away, across is 1000, and 1000000 < 256 * 10000, so no root is
            // needed.
            if (along0 < 0 || along1 < 0 ||
                across * across >= kFootprintRadiusSquared * (ex * ex + ey * ey))
                continue;
            const MapEdge* edge = segment_edge(seg, i);
            if (edge->neighbour < 0) return slide_along(edge->side, feet);
            const MapSegment* ns = map_segment(edge->neighbour);
            // Comes before the level test: a door just touched is one unit open and fails it, so
            // the player is held until there is room.
            open_door_on_touch(segment_sector(ns));
            if (edge->side != kNoSide && (edge->side & kSideOpenWall)) {
                lists.add(edge->neighbour, lists.floor_of(s), height);
                continue;
            }
            const LevelTest t = test_level(segment_sector(ns), height);
            if (!t.ok) return slide_along(edge->side, feet);
            lists.add(edge->neighbour, t.floor, height);
        }
    }
    int32_t highest = lists.visited[0].second;
    for (auto& v : lists.visited) highest = std::min(highest, v.second);
    g_standing_height = highest - 60;
    return true;
}

void link_monsters_to_segments() {
    // Records are appended to the chains, so a second run without emptying them would link the
    // placed records again.
    for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i) {
        MonsterRecord* r = monster_record(i);
        if (r->x == kEmptyRecord) continue;
        const SegmentHit hit = find_segment(r->x, r->y, -1);
        r->segment = hit.index;
        if (hit.index < 0) continue;
        MapSegment* segment = map_segment(hit.index);
        if (!append_monster_link(segment, int32_t(i))) {
            r->segment = -1; // the pool is spent: the record stands nowhere
            continue;
        }
        uint8_t level = 0;
        if (segment->shape & kSegmentTwoLevel) {
            const LevelTest t = test_level(segment_sector(segment), r->height);
            level = (map_sector(t.sector)->flags & kSectorSecondLevel) ? 1 : 0;
        }
        r->level = level;
    }
}

// Floods outward from the player ring by ring, 19 rings at most, noting in each segment the edge
// back to the one it was reached from. The first arrival on a level wins. When the player is in no
// segment the old map stays.
void build_route_map() {
    const SegmentHit player = find_player_segment();
    if (player.index < 0) return;
    std::fill(g_route_map, g_route_map + segment_count(), uint8_t(0xFF));
    const LevelTest own =
        test_level(segment_sector(map_segment(player.index)), g_player_height + 60);
    std::vector<std::pair<int32_t, int32_t>> step{{player.index, own.floor}}, next;
    for (int count = 0; count < kRouteSteps && !step.empty(); ++count) {
        next.clear();
        for (auto [s, h] : step) {
            const MapSegment* seg = map_segment(s);
            for (int e = 0; e < segment_corner_count(seg); ++e) {
                const int16_t n = segment_edge(seg, e)->neighbour;
                if (n < 0 || (g_route_map[n] & 0x88) == 0) continue;
                const MapSegment* ns = map_segment(n);
                const LevelTest t = test_level(segment_sector(ns), h);
                // test_level lets deep drops pass, but a monster walks the route the other way,
                // where a drop is a climb; so both directions are limited to 30.
                if (!t.ok || std::abs(t.floor - h) > kMaxStep) continue;
                int j = 0;
                while (j < segment_corner_count(ns) && segment_edge(ns, j)->neighbour != s) ++j;
                uint8_t& byte = g_route_map[n];
                if (!(ns->shape & kSegmentTwoLevel)) {
                    byte = uint8_t(0x70 + j);
                } else if (!(map_sector(t.sector)->flags & kSectorSecondLevel)) {
                    if (!(byte & 0x08)) continue;
                    // Edge 2 on the first level turns 0xFF into 0xF2; edge 3 on the second then
                    // makes it 0x32.
                    byte = uint8_t((byte & 0xF0) | j);
                } else {
                    if (!(byte & 0x80)) continue;
                    byte = uint8_t((byte & 0x0F) | (j << 4));
                }
                next.push_back({n, t.floor});
            }
        }
        std::swap(step, next);
    }
    // Set last, as the flood can come back into the player's own segment and write an edge there.
    g_route_map[player.index] = 0x77;
}

void tick_route_map() {
    if (--g_route_countdown > 0) return;
    g_route_countdown = kRouteRebuildFrames;
    build_route_map();
}

void reset_sector_world() {
    std::memset(g_route_map, 0, sizeof g_route_map);
    g_route_countdown = 1;
    g_footprint_test_height = 0;
}

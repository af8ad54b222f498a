/*
 * Draws one segment in painter's order: solid walls, floors and ceilings, the monsters in it, then
 * the walls round its openings. draw_segment relies on the segment, weight, shade and clip range
 * set by the renderer, and the helpers fill the shared g_fill and hand it to g_surface_fill.
 * Monsters of a one-level segment wait in a pool-backed list, since they may stick out over
 * segments drawn later, and are drawn when such a segment is about to cover them or at the end of
 * the frame. reset_pending_sprites has to run before a frame's first segment.
 */
#include "game/deck/render/segment_surfaces.h"

#include <algorithm>
#include <utility>

#include "game/deck/render/monster_sprites.h"
#include "game/deck/render/renderer.h"
#include "game/deck/render/texture_sets.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/monster_links.h"

SpriteEntry g_sprite_pool[kSpritePoolSize];
int32_t g_pending_sprites = kNoEntry;
int32_t g_draw_pass = 0;
int32_t g_door_texture_offset = 0;
SurfaceFill g_fill;
void (*g_surface_fill)(const SurfaceFill& fill) = fill_surface;

namespace {

constexpr int32_t kHalfTurn = 0x2000;

int32_t g_free_entries = kNoEntry; // free list through `next`
int32_t g_pool_top = 0;            // bump pointer into the pool
int32_t g_pending_tail = kNoEntry;

// The ends of the wall piece being set up: first (Q) and other (P).
uint32_t g_wall_first = 0, g_wall_other = 0;

int32_t eye() {
    return g_player_height;
}

MapSegment* current_segment() {
    return map_segment(g_draw_segment);
}
MapSector* current_sector() {
    return map_sector(g_draw_sector);
}

// Heights grow downward, so such a sector's own ceiling and floor are the underside and top of a
// slab, and the linked sector has the outer heights. With ceiling 60 and floor 50 here and 0 and
// 100 there, the upper room spans 0 to 50 and the lower one 60 to 100.
bool is_two_level(const MapSector* sector) {
    return sector->ceiling > sector->floor;
}
bool valid_sector(uint32_t index) {
    return index < g_deck_map_header.sector_count;
}
// The sector holding a two-level sector's other heights (itself when the link is bad).
MapSector* other_level(MapSector* sector) {
    return valid_sector(sector->linked_sector) ? linked_sector(sector) : sector;
}

// Freed entries are reused before fresh ones are taken; kNoEntry means that the pool is full.
int32_t alloc_entry() {
    if (g_free_entries != kNoEntry) {
        const int32_t e = g_free_entries;
        g_free_entries = g_sprite_pool[e].next;
        return e;
    }
    return g_pool_top < kSpritePoolSize ? g_pool_top++ : kNoEntry;
}

// The entry's next becomes its link in the free list, so a loop over the pending sprites must save
// the successor first.
void unlink_entry(int32_t e) {
    SpriteEntry& entry = g_sprite_pool[e];
    if (entry.previous != kNoEntry)
        g_sprite_pool[entry.previous].next = entry.next;
    else
        g_pending_sprites = entry.next;
    if (entry.next != kNoEntry)
        g_sprite_pool[entry.next].previous = entry.previous;
    else
        g_pending_tail = entry.previous;
    entry.next = g_free_entries;
    g_free_entries = e;
}

bool record_present(uint32_t record) {
    return monster_record(record)->x != kEmptyRecord;
}

// The sprite may be drawn while another segment is current, so its own clip and shade are put in
// for the call and the segment's are restored for the surfaces that follow.
void draw_entry(const SpriteEntry& entry) {
    const int32_t left = g_sprite_clip_left, right = g_sprite_clip_right, shade = g_shade_level;
    g_sprite_clip_left = entry.left;
    g_sprite_clip_right = entry.right;
    g_shade_level = entry.shade_level;
    draw_monster_sprite(monster_record(entry.record));
    g_sprite_clip_left = left;
    g_sprite_clip_right = right;
    g_shade_level = shade;
}

// The records standing in the segment, from its monster chain.
int collect_records(const MapSegment* segment, uint32_t* records) {
    int count = 0;
    if (segment->chain_head == 0) return 0;
    // The head is a link number plus 1, with 0 for an empty chain, while the links themselves hold
    // a value for pc::at. The count limit keeps the output within kMonsterLinkCount elements.
    const MonsterLink* link = monster_link(int32_t(segment->chain_head) - 1);
    const uint32_t limit = std::min<uint32_t>(g_deck_map_header.monster_count, kMaxMonsterRecords);
    while (link != nullptr && count < kMonsterLinkCount) {
        if (link->record >= 0 && uint32_t(link->record) < limit)
            records[count++] = uint32_t(link->record);
        if (link->next == kEndOfChain) break;
        link = pc::at<MonsterLink>(link->next);
    }
    return count;
}

// Farthest first; only a strictly nearer record moves back, so equal depths end the sort.
void sort_by_depth(uint32_t* records, int count) {
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int i = 0; i + 1 < count; ++i)
            if (monster_record(records[i])->view_depth <
                monster_record(records[i + 1])->view_depth) {
                std::swap(records[i], records[i + 1]);
                exchanged = true;
            }
    }
}

void draw_records(const uint32_t* records, int count) {
    for (int i = 0; i < count; ++i) {
        MonsterRecord* record = monster_record(records[i]);
        if (record->x != kEmptyRecord) draw_monster_sprite(record);
    }
}

// Splits the records of a two-level segment by level: those below the slab first.
int split_by_level(uint32_t* records, int count, int32_t slab_top, uint32_t* upper,
                   int* upper_count) {
    int lower = 0;
    *upper_count = 0;
    // The lower list is packed into the input array, which works because lower cannot pass i. With
    // the slab top at 50, a record at height 50 goes to upper and one at 70 to lower.
    for (int i = 0; i < count; ++i) {
        if (monster_record(records[i])->height > slab_top)
            records[lower++] = records[i];
        else
            upper[(*upper_count)++] = records[i];
    }
    return lower;
}

void fill_flat_surface(MapSector* sector, int32_t height, bool floor) {
    const MapSegment* segment = current_segment();
    const int n = segment_corner_count(segment);
    const int32_t relative = height - eye();
    g_fill.kind = floor ? kSurfaceFloor : kSurfaceCeiling;
    g_fill.corners = n;
    if (floor) {
        g_fill.texture = uint8_t(sector->floor_texture);
        g_fill.u_offset = sector->floor_u;
        g_fill.v_offset = sector->floor_v;
    } else {
        // A scrolling ceiling moves on each time it is drawn.
        sector->ceiling_u = uint8_t(sector->ceiling_u + sector->ceiling_u_scroll);
        sector->ceiling_v = uint8_t(sector->ceiling_v + sector->ceiling_v_scroll);
        g_fill.texture = uint8_t(sector->ceiling_texture);
        g_fill.u_offset = sector->ceiling_u;
        g_fill.v_offset = sector->ceiling_v;
    }
    // View and map corners are stored in the same order, so that they match index by index. The
    // corner count must fit kMaxFillCorners.
    for (int i = 0; i < n; ++i) {
        const MapPoint& p = *map_point(segment_corner(segment, i));
        g_fill.view[i] = {p.view_x, relative, p.view_depth};
        g_fill.map[i] = {p.x, relative, p.y};
    }
    g_surface_fill(g_fill);
}

// A floor shows when it is below the eye; level with the eye it is edge-on and skipped. Ceilings
// use the opposite test.
void draw_floor_of(MapSector* sector, int32_t height) {
    if (height - eye() > 0) fill_flat_surface(sector, height, true);
}
void draw_ceiling_of(MapSector* sector, int32_t height) {
    if (height - eye() < 0) fill_flat_surface(sector, height, false);
}

// The offset is in origin units, 128 to a row of v. The flags hold two scales: a value of 6 gives
// 2 for the lower surface and 1 for the upper.
void set_lower_surface(const MapSide* side, int32_t offset) {
    g_fill.texture = side->lower_texture;
    g_fill.origin = uint32_t(side->lower_origin) + uint32_t(offset);
    g_fill.scale = side->surface_flags & 3;
}
void set_upper_surface(const MapSide* side, int32_t offset) {
    g_fill.texture = side->upper_texture;
    g_fill.origin = uint32_t(side->upper_origin) + uint32_t(offset);
    g_fill.scale = (side->surface_flags >> 2) & 3;
}

// Drops the top bit of the word and gives null for an index past the side table, which callers
// take as a reason to skip the edge.
const MapSide* edge_side(uint16_t side_word) {
    const uint32_t index = side_word & 0x7FFF;
    return index < g_deck_map_header.side_count ? map_side(index) : nullptr;
}

} // namespace

void reset_pending_sprites() {
    g_pending_sprites = g_pending_tail = g_free_entries = kNoEntry;
    g_pool_top = 0;
}

void draw_segment() {
    MapSegment* segment = current_segment();
    MapSector* sector = current_sector();
    g_draw_pass = 0;
    // Solid walls come before the waiting sprites and so lie under them; floors, ceilings and
    // portal walls come after the flush and paint over the sprites it drew.
    if (segment->shape & kSegmentSolidWalls) draw_solid_walls();
    flush_covered_sprites();
    if (segment->chain_head == 0) {
        draw_floors();
        draw_ceilings();
        draw_portal_walls();
        return;
    }
    if (g_draw_segment != g_current_segment) widen_segment_clip();
    uint32_t records[kMonsterLinkCount], upper[kMonsterLinkCount];
    int count = collect_records(segment, records);
    const int32_t slab_top = sector->floor;
    const bool two_level = (segment->shape & kSegmentTwoLevel) != 0;
    // With the eye exactly at the slab top the records are not split by level, and depth alone
    // orders them.
    if (!two_level || eye() == slab_top) {
        if (two_level) flush_all_sprites();
        draw_floors();
        draw_ceilings();
        sort_by_depth(records, count);
        queue_segment_records(records, count);
        // A room that does not hold the eye's height hides nothing nearer behind it.
        if (eye() < sector->ceiling || eye() >= sector->floor) flush_all_sprites();
        draw_portal_walls();
        return;
    }
    flush_all_sprites();
    int upper_count = 0;
    count = split_by_level(records, count, slab_top, upper, &upper_count);
    sort_by_depth(records, count);
    sort_by_depth(upper, upper_count);
    // The level away from the eye is painted first, then the face of the slab turned to the eye,
    // then the monsters on the eye's own level. From above that means the lower floor and its
    // monsters, the slab top, and the monsters on it.
    if (eye() < slab_top) {
        g_draw_pass = 0;
        draw_ceilings();
        g_draw_pass = 2;
        draw_floors();
        draw_records(records, count);
        g_draw_pass = 1;
        draw_floors();
        draw_records(upper, upper_count);
    } else {
        g_draw_pass = 2;
        draw_ceilings();
        draw_floors();
        draw_records(upper, upper_count);
        g_draw_pass = 1;
        draw_ceilings();
        draw_records(records, count);
    }
    g_draw_pass = 0;
    draw_portal_walls();
}

void queue_segment_records(const uint32_t* records, int count) {
    const MapSector* sector = current_sector();
    const int64_t hw = g_view_layout.half_width;
    for (int i = 0; i < count; ++i) {
        const int32_t e = alloc_entry();
        if (e == kNoEntry) return;
        const MonsterRecord* record = monster_record(records[i]);
        SpriteEntry& entry = g_sprite_pool[e];
        entry.record = records[i];
        // Shade, heights, weight and clip are stored because the globals will describe another
        // segment by the time the sprite is drawn.
        entry.shade_level = g_shade_level;
        entry.floor = sector->floor;
        entry.ceiling = sector->ceiling;
        entry.depth = record->view_depth;
        entry.weight = g_draw_weight;
        entry.left = g_sprite_clip_left;
        entry.right = g_sprite_clip_right;
        const int64_t depth = record->view_depth;
        // Below a depth of 5 the sprite is not projected and keeps the segment's whole range, as
        // it does when its width comes to 0.
        if (depth >= 5) {
            const int64_t w =
                (int64_t(monster_sprite_width(record)) * hw * record->scale / depth) / 16384;
            if (w != 0) {
                // Doubling the centre before taking off the width leaves a single halving: centre
                // 10 and width 5 give 15 >> 1 = 7, so the range is 7 to 12 before it is cut to the
                // segment's own.
                const int64_t left = (2 * (int64_t(record->view_x) * hw / depth) - w) >> 1;
                entry.left = int32_t(std::max<int64_t>(left, g_sprite_clip_left));
                entry.right = int32_t(std::min<int64_t>(left + w, g_sprite_clip_right));
            }
        }
        entry.previous = g_pending_tail;
        entry.next = kNoEntry;
        if (g_pending_tail != kNoEntry)
            g_sprite_pool[g_pending_tail].next = e;
        else
            g_pending_sprites = e;
        g_pending_tail = e;
    }
}

void flush_covered_sprites() {
    const MapSector* sector = current_sector();
    for (int32_t e = g_pending_sprites; e != kNoEntry;) {
        const SpriteEntry entry = g_sprite_pool[e];
        const int32_t next = entry.next;
        // A room whose height span takes in both the eye and the sprite's room does not cover the
        // sprite, which goes on waiting: with the eye at 50, a room from 0 to 100 holds one from
        // 20 to 80.
        const bool holds = sector->floor >= entry.floor && sector->floor >= eye() &&
                           sector->ceiling <= eye() && sector->ceiling <= entry.ceiling;
        const bool apart = g_wall_clip_left > entry.right || g_wall_clip_right < entry.left;
        // Drawn now, ahead of this segment's floors, if the column ranges meet; sharing one column
        // is enough. An equal weight sets no order between the two segments, so such a sprite
        // waits.
        if (!holds && entry.weight != g_draw_weight && !apart && record_present(entry.record)) {
            unlink_entry(e);
            draw_entry(entry);
        }
        e = next;
    }
}

void flush_all_sprites() {
    for (int32_t e = g_pending_sprites; e != kNoEntry;) {
        // The copy keeps the successor, which unlink_entry overwrites in the pool. An entry whose
        // record has been emptied since is dropped undrawn.
        const SpriteEntry entry = g_sprite_pool[e];
        unlink_entry(e);
        if (record_present(entry.record)) draw_entry(entry);
        e = entry.next;
    }
}

// Pass 2 draws the linked sector's floor, pass 1 the slab top and pass 0 both, the slab last so
// that it paints over what lies under it. draw_ceilings uses the same passes.
void draw_floors() {
    MapSector* sector = current_sector();
    if (sector->ceiling == sector->floor) return;
    if (!is_two_level(sector)) {
        draw_floor_of(sector, sector->floor);
        return;
    }
    MapSector* other = other_level(sector);
    if (g_draw_pass != 1) draw_floor_of(other, other->floor);
    if (g_draw_pass != 2) draw_floor_of(sector, sector->floor);
}

void draw_ceilings() {
    MapSector* sector = current_sector();
    if (sector->ceiling == sector->floor) return;
    if (!is_two_level(sector)) {
        draw_ceiling_of(sector, sector->ceiling);
        return;
    }
    MapSector* other = other_level(sector);
    if (g_draw_pass != 1) draw_ceiling_of(other, other->ceiling);
    if (g_draw_pass != 2) draw_ceiling_of(sector, sector->ceiling);
}

void set_side_surface(const MapSide* side, uint32_t p, uint32_t q) {
    g_fill.kind = kSurfaceWall;
    set_lower_surface(side, 0);
    // The fill measures the texture from the wall's other end (P) toward its first (Q).
    const bool from_p = (side->first_point & 0x7FFF) == p;
    // The side's direction is measured from its own first point. When that is not p, the angle is
    // turned by half a circle: 0x3000 + 0x2000, cut to 14 bits, is 0x1000.
    g_fill.wall_angle = from_p ? side->direction : (side->direction + kHalfTurn) & 0x3FFF;
    g_wall_first = q;
    g_wall_other = p;
}

void draw_wall_piece(int32_t top, int32_t bottom) {
    if (top == bottom) return;
    uint32_t first = g_wall_first, other = g_wall_other;
    const int32_t angle = g_fill.wall_angle;
    // The order of the two heights tells which way the piece faces. Top 30 and bottom 10 become a
    // piece from 10 to 30 with its ends exchanged. The angle is put back afterwards, as the next
    // piece of the edge starts from it.
    if (top > bottom) {
        // The piece then faces out of the segment.
        std::swap(top, bottom);
        std::swap(first, other);
        g_fill.wall_angle = (angle + kHalfTurn) & 0x3FFF;
    }
    const MapPoint& a = *map_point(first);
    const MapPoint& b = *map_point(other);
    g_fill.view[0] = {a.view_x, top - eye(), a.view_depth};
    g_fill.view[1] = {a.view_x, bottom - eye(), a.view_depth};
    g_fill.view[2] = {b.view_x, bottom - eye(), b.view_depth};
    g_fill.view[3] = {b.view_x, top - eye(), b.view_depth};
    if (g_fill.texture != kTextureNotDrawn) g_surface_fill(g_fill);
    g_fill.wall_angle = angle;
}

void draw_solid_walls() {
    const MapSegment* segment = current_segment();
    MapSector* sector = current_sector();
    // Solid walls of a two-level segment run from the upper ceiling to the lower floor, past the
    // slab.
    const MapSector* heights = is_two_level(sector) ? other_level(sector) : sector;
    const int n = segment_corner_count(segment);
    for (int e = 0; e < n; ++e) {
        const MapEdge* edge = segment_edge(segment, e);
        // An edge with a neighbour counts as solid when kSideOpenWall is set. draw_portal_walls
        // skips those same edges, so none is drawn by both.
        if (edge->side == kNoSide || (edge->neighbour >= 0 && !(edge->side & kSideOpenWall)))
            continue;
        const MapSide* side = edge_side(edge->side);
        if (side == nullptr) continue;
        set_side_surface(side, segment_corner(segment, e), segment_corner(segment, e + 1));
        g_fill.origin -= uint32_t(g_door_texture_offset);
        draw_wall_piece(heights->ceiling, heights->floor);
    }
}

void draw_portal_walls() {
    const MapSegment* segment = current_segment();
    const int n = segment_corner_count(segment);
    const int32_t shade = g_shade_level;
    for (int e = 0; e < n; ++e) {
        const MapEdge* edge = segment_edge(segment, e);
        const int32_t neighbour = edge->neighbour;
        if (neighbour < 0 || (edge->side & kSideOpenWall)) continue;
        if (uint32_t(neighbour) >=
            std::min<uint32_t>(g_deck_map_header.segment_count, kMaxMapSegments))
            continue;
        if (g_segment_windows[neighbour] == kNotVisible) continue;
        // The larger weight is nearer, so the step between two rooms is drawn once, by the farther
        // one, before the nearer is painted. Edges within one sector have no step.
        const int32_t neighbour_sector = segment_sector(map_segment(neighbour));
        if (neighbour_sector == g_draw_sector || segment_weight(neighbour) <= g_draw_weight)
            continue;
        const MapSide* side = edge_side(edge->side);
        if (side == nullptr) continue;
        set_side_surface(side, segment_corner(segment, e), segment_corner(segment, e + 1));
        int32_t s_index = g_draw_sector;
        MapSector* s = current_sector();
        if (is_two_level(s)) {
            draw_wall_piece(s->ceiling, s->floor); // the slab's edge, seen from outside
            // A neighbour that is the linked sector already has the outer heights, so no step is
            // left; otherwise the comparison goes on with those heights.
            if (s->linked_sector == neighbour_sector || !valid_sector(s->linked_sector)) continue;
            s_index = s->linked_sector;
            s = map_sector(s_index);
        }
        MapSector* other = map_sector(neighbour_sector);
        if (is_two_level(other)) {
            if (other->linked_sector == s_index || !valid_sector(other->linked_sector)) continue;
            other = map_sector(other->linked_sector);
        }
        // The face of a step that can be seen from the nearer room takes the light of that side.
        g_shade_level = shade_level_of_light(other->light.current);
        if (s->ceiling != other->ceiling) {
            set_upper_surface(side, g_door_texture_offset);
            draw_wall_piece(s->ceiling, other->ceiling);
        }
        set_lower_surface(side, g_door_texture_offset);
        // The neighbour's height comes first here, the reverse of the ceiling piece: floors at 80
        // here and 100 next door give a piece from 80 to 100 facing the neighbour. Equal floors
        // draw nothing.
        draw_wall_piece(other->floor, s->floor);
        g_shade_level = shade;
    }
}

// Puts fill_surface back as well, in case another fill function had been set.
void reset_segment_surfaces() {
    reset_pending_sprites();
    g_draw_pass = 0;
    g_door_texture_offset = 0;
    g_fill = {};
    g_surface_fill = fill_surface;
    g_wall_first = g_wall_other = 0;
}

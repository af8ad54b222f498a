/*
 * Checks which segments of a small deck the eye sees, in what order they are painted and how their
 * columns are clipped. The tests load a deck and place the player first; find_visible_segments
 * then leaves a window for each segment, and sort_visible_segments is called only after it. Two
 * tests of render_deck_view put a recorder in g_surface_fill and compare its calls instead of
 * pixels. The clip tests write view positions straight into the map points. Heights grow downward,
 * so -256 lies above 0, and an angle of 0x2000 is half a turn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/deck/view_test_deck.h"

namespace {

using view_test::Deck;
using view_test::Sector;
using view_test::Segment;

// Rectangles 200 wide stacked along +y from y = 0, with the given depths; segment k uses
// points 2k, 2k + 1 (its near corners) and 2k + 2, 2k + 3 (its far corners).
Deck column_of_rooms(const std::vector<int>& depths, const std::vector<Sector>& sectors) {
    Deck deck;
    int y = 0;
    // There is one more pair of points than rooms: depths of 200, 16 and 200 give pairs at y 0,
    // 200, 216 and 416. Neighbouring rooms share a pair.
    for (size_t k = 0; k <= depths.size(); ++k) {
        deck.points.push_back({0, y});
        deck.points.push_back({200, y});
        if (k < depths.size()) y += depths[k];
    }
    for (size_t k = 0; k < depths.size(); ++k) {
        const int p = int(2 * k);
        // The sector index is k + 1 because the list already holds a sector 0, which has a meaning
        // of its own in the tests below. The corners go round the room, near left, far left, far
        // right, near right, seen along +y.
        deck.segments.push_back({{p, p + 2, p + 3, p + 1}, int(k) + 1, false});
        deck.sectors.push_back(sectors[k]);
    }
    return deck;
}

Sector room() {
    return Sector{};
}
// A ceiling of 0 shuts the door; a negative one lies higher up and opens it, as -200 does.
Sector door(int ceiling) {
    Sector s;
    s.ceiling = ceiling;
    s.room_type = 1;
    return s;
}

struct Recorded {
    int32_t segment, kind, height;
};
// Global because record_fill is given nothing but the fill; SetUp empties it for each test.
std::vector<Recorded> g_recorded;
// g_draw_segment is read during the call, while it still names the segment being painted. The
// height is relative to the eye: the common height of a floor or ceiling, the top edge of a wall.
void record_fill(const SurfaceFill& fill) {
    g_recorded.push_back({g_draw_segment, fill.kind, fill.view[0].height});
}

class Renderer : public view_test::ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        g_recorded.clear();
    }
    std::vector<int> visible() const {
        std::vector<int> v;
        for (uint32_t s = 0; s < g_deck_map_header.segment_count; ++s)
            if (g_segment_windows[s] != kNotVisible) v.push_back(int(s));
        return v;
    }
    // g_draw_order holds positions in g_visible_segments, not segment numbers, so each one is
    // looked up there. The first entry is painted first.
    std::vector<int> draw_order() const {
        std::vector<int> v;
        for (int32_t k = 0; k < g_visible_count; ++k)
            v.push_back(g_visible_segments[g_draw_order[k]]);
        return v;
    }
};

TEST_F(Renderer, AShutDoorIsSeenButNothingBehindIt) {
    load(column_of_rooms({200, 16, 200}, {room(), door(0), room()}));
    place_player(100, 100, -60, 0, 0);
    find_visible_segments();
    EXPECT_EQ(visible(), (std::vector<int>{0, 1}));
    // The live map record is changed without loading the deck again, so a new search has to take
    // the ceiling from there.
    map_sector(2)->ceiling = -200; // the door opens
    find_visible_segments();
    EXPECT_EQ(visible(), (std::vector<int>{0, 1, 2}));
}

TEST_F(Renderer, ABackwardLookSeesOnlyTheOwnRoom) {
    load(column_of_rooms({200, 200, 200}, {room(), room(), room()}));
    place_player(100, 300, -60, 0x2000, 1); // in the middle room, facing -y
    find_visible_segments();
    // Segment 0 is in view too, since it lies ahead at y 0 to 200. Segment 2 begins at y 400,
    // behind the eye at 300.
    EXPECT_EQ(visible(), (std::vector<int>{0, 1}));
}

TEST_F(Renderer, StandingInSectorZeroOrNowhereDrawsEverySegment) {
    Deck deck = column_of_rooms({200, 16, 200}, {room(), door(0), room()});
    deck.segments[0].sector = 0;
    load(deck);
    // A window packs its left bound in the low 16 bits and its right bound in the high ones. The
    // two numbers after the last point stand for the view's edges: with 8 points the full view is
    // 8 | 9 << 16.
    const uint32_t full = g_deck_map_header.point_count | (g_deck_map_header.point_count + 1) << 16;
    for (int segment : {0, -1}) {
        place_player(100, 100, -60, 0x2000, segment);
        if (segment < 0) g_current_sector = -1;
        find_visible_segments();
        // Even the shut door and the rooms behind the eye get the full window.
        for (int s = 0; s < 3; ++s) EXPECT_EQ(g_segment_windows[s], full) << segment;
    }
}

TEST_F(Renderer, AChainOfThreeIsWeightedAndDrawnFarthestFirst) {
    load(column_of_rooms({200, 200, 200}, {room(), room(), room()}));
    place_player(100, 100, -60, 0, 0);
    find_visible_segments();
    sort_visible_segments();
    ASSERT_EQ(g_visible_count, 3);
    EXPECT_EQ(g_order_weights[0], 2u); // the chains 1-0 and 2-1-0 end in it
    EXPECT_EQ(g_order_weights[1], 1u);
    EXPECT_EQ(g_order_weights[2], 0u);
    // The smallest weight is painted first, so weights 2, 1, 0 of the segments 0, 1, 2 give the
    // order 2, 1, 0.
    EXPECT_EQ(draw_order(), (std::vector<int>{2, 1, 0}));
    // From the far end the order turns round.
    place_player(100, 500, -60, 0x2000, 2);
    find_visible_segments();
    sort_visible_segments();
    EXPECT_EQ(draw_order(), (std::vector<int>{0, 1, 2}));
}

TEST_F(Renderer, EveryFarRoomIsPaintedBeforeTheNearerOnesThroughADoorway) {
    load(column_of_rooms({200, 16, 200}, {room(), door(-200), room()}));
    load_textures(4, [](int, int, int c) { return uint8_t(c | 1); });
    place_player(100, 60, -60, 0, 0);
    g_surface_fill = record_fill;
    render_deck_view();
    ASSERT_FALSE(g_recorded.empty());
    // Segment numbers rise with the distance from an eye in room 0, so from far to near they may
    // repeat but not grow.
    for (size_t i = 1; i < g_recorded.size(); ++i)
        EXPECT_GE(g_recorded[i - 1].segment, g_recorded[i].segment) << i;
    // The doorway's lintel: the door's ceiling (-200) stepping up to the hall's (-256).
    bool lintel = false;
    // With the eye at -60, the hall's ceiling at -256 is recorded as -196.
    for (const Recorded& r : g_recorded)
        lintel |= r.segment == 1 && r.kind == kSurfaceWall && r.height == -256 + 60;
    EXPECT_TRUE(lintel);
}

TEST_F(Renderer, TwoLevelSegmentsPaintTheLevelsInTheEyesOrder) {
    // A slab from -160 (top) to -100 (underside) in a room from 0 up to -400.
    Deck deck = column_of_rooms({400}, {Sector{}});
    // Sector 1 describes the slab: its ceiling is the underside seen from below, its floor the top
    // seen from above. The linked sector 2 adds the outer ceiling and floor.
    deck.sectors[1].ceiling = -100;
    deck.sectors[1].floor = -160;
    deck.sectors[1].linked = 2;
    deck.sectors.push_back(Sector{-400, 0});
    deck.segments[0].two_level = true;
    deck.things = {{100, 300}};
    load(deck);
    load_textures(4, [](int, int, int c) { return uint8_t(c | 1); });
    ASSERT_TRUE(append_monster_link(map_segment(0), 0));
    struct Case {
        int eye;
        std::vector<std::pair<int, int>> flats; // kind, height of each floor and ceiling
    };
    // The slab's face toward the eye comes last, over the outer surfaces: its top at -160 for an
    // eye at -220, its underside at -100 for an eye at -40.
    const Case cases[] = {
        {-220, {{kSurfaceCeiling, -400}, {kSurfaceFloor, 0}, {kSurfaceFloor, -160}}},
        {-40, {{kSurfaceCeiling, -400}, {kSurfaceFloor, 0}, {kSurfaceCeiling, -100}}},
    };
    g_surface_fill = record_fill;
    for (const Case& c : cases) {
        g_recorded.clear();
        place_player(100, 100, c.eye, 0, 0);
        render_deck_view();
        // Adding the eye's height turns a recorded height back into a map height: -180 with the
        // eye at -220 is -400.
        std::vector<std::pair<int, int>> flats;
        for (const Recorded& r : g_recorded)
            if (r.kind != kSurfaceWall) flats.push_back({r.kind, r.height + c.eye});
        EXPECT_EQ(flats, c.flats) << c.eye;
    }
}

TEST_F(Renderer, DisplayModeOneFollowsTheMovingStateAndKeepsTheLook) {
    load(column_of_rooms({200}, {room()}));
    load_textures(1, [](int, int, int) { return uint8_t(9); });
    g_display_mode = 1;
    set_view_layout();
    look_down();
    ASSERT_EQ(g_view_layout.horizon, 240);
    place_player(100, 100, -60, 0, 0); // moving
    render_deck_view();
    EXPECT_EQ(g_view_layout.pitch, 320);
    // Half of 240, as the pitch is half of 640: the look down is scaled with the layout, not
    // reset.
    EXPECT_EQ(g_view_layout.horizon, 120);
    EXPECT_EQ(g_render_pitch, 320);
    g_view_moved = 0;
    render_deck_view();
    EXPECT_EQ(g_view_layout.pitch, 640);
    EXPECT_EQ(g_view_layout.horizon, 240);
    EXPECT_EQ(g_row_offsets[3], 3u * 640u);
}

TEST_F(Renderer, ClipColumnsComeFromTheWindowAndNeverDivideNearTheEye) {
    load(column_of_rooms({200, 200}, {room(), room()}));
    place_player(100, 100, -60, 0, 0);
    const uint32_t left_edge = g_deck_map_header.point_count;
    // The far corners of room 0 at view (-100, 100) and (100, 100).
    set_segment_clip(2 | 3u << 16);
    EXPECT_EQ(g_wall_clip_left, -320);
    EXPECT_EQ(g_wall_clip_right, 320);
    map_point(2)->view_x = -50;
    map_point(3)->view_x = 31;
    set_segment_clip(2 | 3u << 16);
    // A bound's column is 320 * x / depth, here 320 * -50 / 100 = -160.
    EXPECT_EQ(g_wall_clip_left, -160);
    EXPECT_EQ(g_wall_clip_right, 100); // 99.2 rounded up
    EXPECT_EQ(g_sprite_clip_left, -160);
    // So near the eye, 320 * 31 / 3 would be about 3306; the view's edge is expected instead.
    map_point(3)->view_depth = 3;
    set_segment_clip(left_edge | 3u << 16);
    EXPECT_EQ(g_wall_clip_left, -320);
    EXPECT_EQ(g_wall_clip_right, 320);
}

TEST_F(Renderer, ASpritesClipWidensPastABoundWhereItsSegmentReachesOn) {
    // Room 1 has the corners 2, 4, 5, 3: its window's left bound 2 is followed by 4 and
    // preceded by 3; the right bound 3 is preceded by 5 and followed by 2.
    load(column_of_rooms({200, 200}, {room(), room()}));
    struct View {
        int32_t x, depth;
    };
    struct Case {
        const char* what;
        uint32_t left, right; // the window's bounds
        View p2, p3, p4, p5;
        // The wall from corner 2 to corner 4 runs along map x = 0, so 100 is on the room's side of
        // it and -10 beyond it.
        int32_t player_x;
        int32_t clip_left, clip_right;
    };
    const uint32_t edge = g_deck_map_header.point_count;
    // In the first case corner 2 is at column -320 and corner 4 at 320 * -100 / 300, about -107,
    // farther into the view, so the left clip opens. In the second, corner 3 at column -480 lies
    // back to the left of corner 2, and the clip stays.
    const Case cases[] = {
        {"next corner on, the one before on",
         2,
         edge + 1,
         {-100, 100},
         {100, 100},
         {-100, 300},
         {0, 0},
         100,
         -320,
         50},
        {"next corner on, the one before back",
         2,
         edge + 1,
         {-100, 100},
         {-150, 100},
         {-100, 300},
         {0, 0},
         100,
         -50,
         50},
        {"next corner turns back",
         2,
         edge + 1,
         {-100, 100},
         {100, 100},
         {-200, 100},
         {0, 0},
         100,
         -50,
         50},
        {"next corner behind, across, the eye on its side",
         2,
         edge + 1,
         {-100, 100},
         {-150, 100},
         {50, -10},
         {0, 0},
         100,
         -320,
         50},
        {"next corner behind, across, the eye beyond it",
         2,
         edge + 1,
         {-100, 100},
         {100, 100},
         {50, -10},
         {0, 0},
         -10,
         -50,
         50},
        {"next corner behind on the left",
         2,
         edge + 1,
         {-100, 100},
         {100, 100},
         {-50, -10},
         {0, 0},
         100,
         -50,
         50},
        {"next corner behind on the right, the one before on",
         2,
         edge + 1,
         {30, 100},
         {100, 100},
         {50, -10},
         {0, 0},
         100,
         -320,
         50},
        {"the bound is the view's edge",
         edge,
         edge + 1,
         {-100, 100},
         {100, 100},
         {-100, 300},
         {0, 0},
         100,
         -50,
         50},
        {"the right bound, mirrored",
         edge,
         3,
         {-100, 100},
         {100, 100},
         {0, 0},
         {100, 300},
         100,
         -50,
         320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place_player(c.player_x, 100, -60, 0, 0);
        const View views[4] = {c.p2, c.p3, c.p4, c.p5};
        for (int k = 0; k < 4; ++k) {
            // Written after place_player, so that these view positions are the ones in force; the
            // points keep their map positions from the deck.
            map_point(uint32_t(2 + k))->view_x = views[k].x;
            map_point(uint32_t(2 + k))->view_depth = views[k].depth;
        }
        g_draw_segment = 1;
        g_draw_window = c.left | c.right << 16;
        // Starting from a narrow clip shows each side's result: a widened side goes to -320 or
        // 320, the other stays at 50 from the centre.
        g_sprite_clip_left = -50;
        g_sprite_clip_right = 50;
        widen_segment_clip();
        EXPECT_EQ(g_sprite_clip_left, c.clip_left);
        EXPECT_EQ(g_sprite_clip_right, c.clip_right);
    }
}

} // namespace

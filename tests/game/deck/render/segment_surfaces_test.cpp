/*
 * Checks when a queued sprite is drawn ahead of a nearer segment and when it is held back. Each
 * case queues a record from the far segment, then describes the near one and calls
 * flush_covered_sprites. The length of the pending list tells the outcome. The queueing must come
 * first, because both steps set the same draw globals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/deck/view_test_deck.h"

namespace {

using view_test::Deck;
using view_test::Sector;

// Two segments: the far one (sector 1) where a sprite is queued, the near one (sector 2) whose
// drawing decides whether the sprite is drawn now or held back.
class PendingSprites : public view_test::ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        Deck deck;
        deck.points = {{0, 0}, {200, 0}, {0, 200}, {200, 200}, {0, 400}, {200, 400}};
        deck.sectors.push_back(Sector{-256, 0});
        deck.sectors.push_back(Sector{-256, 0});
        // The far room spans y 200 to 400 and holds the thing at (100, 300); the near room spans y
        // 0 to 200.
        deck.segments = {{{2, 4, 5, 3}, 1, false}, {{0, 2, 3, 1}, 2, false}};
        deck.things = {{100, 300}};
        load(deck);
        g_player_height = -60;
        monster_record(0)->view_depth = 4; // near the eye: its columns are the sprite clip
        reset_pending_sprites();
    }
    // The record queued from the far segment with the columns -50..50, weight 1.
    void queue_the_sprite() {
        g_draw_segment = 0;
        g_draw_sector = 1;
        g_draw_weight = 1;
        g_sprite_clip_left = -50;
        g_sprite_clip_right = 50;
        const uint32_t record = 0;
        queue_segment_records(&record, 1);
    }
    // The near segment about to be drawn over its columns.
    void draw_the_near_segment(uint64_t weight, int32_t left, int32_t right) {
        g_draw_segment = 1;
        g_draw_sector = 2;
        g_draw_weight = weight;
        g_wall_clip_left = left;
        g_wall_clip_right = right;
    }
    static int pending() {
        int n = 0;
        // The pool size bounds the walk, so a list linked into a ring fails the count instead of
        // hanging the test.
        for (int32_t e = g_pending_sprites; e != kNoEntry && n < kSpritePoolSize;
             e = g_sprite_pool[e].next)
            ++n;
        return n;
    }
};

TEST_F(PendingSprites, ASpriteIsDrawnOnlyWhenANearerSegmentCouldCoverIt) {
    // The near room holds the sprite back when it spans the far room's heights, -256 to 0, and the
    // eye too. The later rows keep the lower ceiling of -200, so that only the weight, the columns
    // or the absent record can change the result. Columns count with both ends: 50 meets the
    // sprite's -50 to 50, 51 does not.
    const struct {
        const char* what;
        int ceiling, floor; // of the near sector
        int eye;
        uint64_t weight;
        int32_t left, right;
        bool absent;
        bool held;
    } cases[] = {
        {"a lower ceiling in front of it", -200, 0, -60, 2, -100, 100, false, false},
        {"a raised floor in front of it", -256, -20, -60, 2, -100, 100, false, false},
        {"an eye above the near room", -256, 0, -300, 2, -100, 100, false, false},
        {"a room that holds it and the eye", -256, 0, -60, 2, -100, 100, false, true},
        {"a taller room", -300, 10, -60, 2, -100, 100, false, true},
        {"a segment of the same weight", -200, 0, -60, 1, -100, 100, false, true},
        {"columns apart on the right", -200, 0, -60, 2, 51, 200, false, true},
        {"columns apart on the left", -200, 0, -60, 2, -200, -51, false, true},
        {"columns that touch", -200, 0, -60, 2, 50, 200, false, false},
        {"an absent record", -200, 0, -60, 2, -100, 100, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_pending_sprites();
        // Set for every case, so that an absent record does not carry over into the next one.
        monster_record(0)->x = c.absent ? kEmptyRecord : 100;
        queue_the_sprite();
        ASSERT_EQ(pending(), 1);
        // The near sector is shaped after the queueing, so flush_covered_sprites has to judge by
        // the heights in force when it runs.
        map_sector(2)->ceiling = int16_t(c.ceiling);
        map_sector(2)->floor = int16_t(c.floor);
        g_player_height = c.eye;
        draw_the_near_segment(c.weight, c.left, c.right);
        flush_covered_sprites();
        EXPECT_EQ(pending(), c.held ? 1 : 0);
        EXPECT_EQ(g_sprite_clip_left, -50) << "the clip is put back after drawing";
        // The final flush has no conditions: it also removes held sprites and the entry of an
        // absent record.
        flush_all_sprites();
        EXPECT_EQ(pending(), 0) << "the final flush empties the list";
    }
}

} // namespace

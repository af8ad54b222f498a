/*
 * Draws single monster sprites into a back buffer and checks facing, scaling, clipping, shading
 * and the cases where nothing is drawn. The sprites are built in memory with one colour per frame,
 * and the shade table adds a fixed amount per row, so a pixel read back tells both the frame and
 * the shade row that were used. A test installs a sprite set, prepares the shared record with
 * place(), adjusts its fields and calls draw_monster_sprite(), which writes the screen rectangle
 * back into the record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/deck/actors/monster_kinds.h"
#include "game/deck/render/monster_sprites.h"
#include "game/deck/render/polygon_fill.h"
#include "game/deck/render/renderer.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/platform/heap.h"
#include "game/platform/maths.h"
#include "game/platform/packs.h"
#include "game/platform/palette.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A .LIF sprite of `frames` frames of w x h; frame f, row r: one run of the value 1 + f over
// the row, except rows listed in `clear`, which hold one code 0 over the whole row.
Bytes lif(uint32_t w, uint32_t h, uint32_t frames, uint32_t clear_row = 0xFFFF) {
    Bytes b;
    put32(b, w), put32(b, h), put32(b, frames);
    std::vector<Bytes> bodies;
    for (uint32_t f = 0; f < frames; ++f) {
        Bytes body;
        for (uint32_t r = 0; r < h; ++r) {
            if (r == clear_row) {
                body.insert(body.end(), {3, 0, uint8_t(w)});
            } else {
                // A run is stored as its length less one, so a row 16 wide is written as 15
                // followed by the colour. The width has to fit in one byte.
                body.insert(body.end(), {3, uint8_t(w - 1), uint8_t(1 + f)});
            }
        }
        bodies.push_back(body);
    }
    // Offsets count from the start of the offset table, not from the 12-byte header before it. For
    // two frames of 8 x 8 the table takes 8 bytes and each body 8 * 3 = 24, which gives offsets 8
    // and 32.
    uint32_t offset = 4 * frames;
    for (const Bytes& body : bodies) put32(b, offset), offset += uint32_t(body.size());
    for (const Bytes& body : bodies) b.insert(b.end(), body.begin(), body.end());
    return b;
}

class MonsterSprites : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        // The table lies behind the pixels in the same block, rounded up to a multiple of 256.
        g_shade_table = (g_back_buffer + kBackBufferBytes + 255) & ~255u;
        ASSERT_NE(heap_init(), 0u);
        // Row r adds 16 * r to a colour, so colour 97 drawn with shade row 1 comes out as 113.
        for (int row = 0; row < 16; ++row)
            for (int t = 0; t < 256; ++t) shade_table()[row * 256 + t] = uint8_t(t + 16 * row);
        reset_view_layout();
        // 0xEE stands for an untouched pixel; the expected sprite colours must differ from it.
        std::memset(back_buffer(), 0xEE, kBackBufferBytes);
        g_sprite_clip_left = -320;
        g_sprite_clip_right = 320;
        g_shade_level = -3; // depth 320 then draws with shade row 0
        g_deck_darkness = 0;
        g_player_x = 0, g_player_y = 0, g_player_height = -60;
        record_ = pc::at<MonsterRecord>(pc::runtime_alloc(sizeof(MonsterRecord)));
    }
    void give_set(int set, const Bytes& sprite) {
        const HeapHandle h = heap_alloc(uint32_t(sprite.size()));
        ASSERT_NE(h, 0u);
        std::memcpy(heap_pointer(h), sprite.data(), sprite.size());
        g_monster_sprite_set(set) = h;
    }
    // A record of `kind` standing at (x, y) on the floor, seen at view depth `depth`.
    MonsterRecord* place(int32_t kind, int32_t x, int32_t y, int32_t depth, int32_t view_x = 0) {
        // There is one record for the whole test, so a second place() overwrites what the first
        // returned. Clearing it also clears the drawn mark in `spawn`. Scale and anchor are set by
        // the tests afterwards, because take_kind() works on the record last.
        MonsterRecord& r = *record_;
        r = MonsterRecord{};
        r.kind = kind;
        r.x = x, r.y = y, r.height = 0;
        r.view_depth = depth, r.view_x = view_x;
        r.state = kStateStand;
        take_kind(&r, monster_kind(kind));
        return &r;
    }
    uint8_t pixel(int32_t column, int32_t row) const { return back_buffer()[row * 640 + column]; }
    MonsterRecord* record_ = nullptr;
};

TEST_F(MonsterSprites, FacingsFollowTheHeadingAndThePlayersSide) {
    give_set(4, lif(8, 8, 104));
    // The eight directions are 0x0800 apart and measured against the line from the player to the
    // monster. At (0, 500), heading 0 leads away and shows 88 + 0, colour 89; heading 0x2000 comes
    // back at the player and shows 88 + 4, colour 93. At (0, -500) the same heading 0 leads toward
    // the player, so it gives 93 too.
    struct Case {
        int32_t x, y, heading;
        uint8_t expected; // frame + 1: stand of kind 4 starts at 88
    };
    // Walking straight away shows direction 0; straight at the player direction 4.
    for (const Case c :
         {Case{0, 500, 0x0000, 89}, Case{0, 500, 0x2000, 93}, Case{0, 500, 0x1000, 91},
          Case{500, 0, 0x1000, 89}, Case{0, -500, 0x0000, 93}}) {
        SCOPED_TRACE(c.heading);
        std::memset(back_buffer(), 0xEE, kBackBufferBytes);
        MonsterRecord* r = place(4, c.x, c.y, 320);
        r->scale = 16384;
        r->anchor = 8;
        r->heading = c.heading;
        draw_monster_sprite(r);
        EXPECT_EQ(pixel(320, r->screen_bottom - 2), c.expected);
    }
}

TEST_F(MonsterSprites, TheSpriteIsScaledByDepthAndStandsOnItsFoot) {
    give_set(4, lif(16, 16, 104));
    MonsterRecord* r = place(4, 0, 500, 320); // f = 320: one unit a pixel at depth 320
    r->scale = 16384;
    r->anchor = 16;
    draw_monster_sprite(r);
    EXPECT_EQ(r->screen_right - r->screen_left, 16);
    // Screen columns are counted from the middle of the view, so 320 is added to get a buffer
    // column; rows are already buffer rows.
    EXPECT_EQ(r->screen_left, -8);
    EXPECT_EQ(r->screen_bottom, 60 + 200); // 60 below the eye
    EXPECT_EQ(r->screen_top, r->screen_bottom - 16);
    // This bit tells that the sprite was really drawn, and the tests for undrawn sprites rely on
    // it staying clear.
    EXPECT_NE(r->spawn & 0x80, 0);
    EXPECT_EQ(pixel(320 - 8, r->screen_top), 89);
    // Both edges are drawn: columns -8 to 8 and rows from the top to the top + 16, which is one
    // more than the difference of 16 suggests.
    EXPECT_EQ(pixel(320 + 8, r->screen_top + 16), 89);
    EXPECT_EQ(pixel(320 + 9, r->screen_top + 8), 0xEE);
    EXPECT_EQ(pixel(320 - 9, r->screen_top + 8), 0xEE);
    EXPECT_EQ(pixel(320, r->screen_top - 1), 0xEE);
    // Twice as far, half the size.
    std::memset(back_buffer(), 0xEE, kBackBufferBytes);
    r->view_depth = 640;
    draw_monster_sprite(r);
    EXPECT_EQ(r->screen_right - r->screen_left, 8);
}

TEST_F(MonsterSprites, ClipColumnsShadeAndTransparentRows) {
    give_set(5, lif(16, 16, 104, 4));
    MonsterRecord* r = place(5, 0, 500, 320);
    r->scale = 16384;
    r->anchor = 16;
    r->shade = 0;
    // The left limit is the first column drawn and the right limit the first one left out, so
    // columns -2 to 3 remain.
    g_sprite_clip_left = -2;
    g_sprite_clip_right = 4;
    g_shade_level = 6;
    draw_monster_sprite(r);
    // The shade moves one step toward its target (depth 320: 3, plus the segment's 6).
    EXPECT_EQ(r->shade & 15, 1);
    const int32_t top = r->screen_top;
    EXPECT_EQ(pixel(320 - 3, top + 1), 0xEE);
    EXPECT_EQ(pixel(320 - 2, top + 1), 97 + 16);
    EXPECT_EQ(pixel(320 + 3, top + 1), 97 + 16);
    EXPECT_EQ(pixel(320 + 4, top + 1), 0xEE);
    EXPECT_EQ(pixel(320, top + 5), 0xEE); // source row 4, all code 0, leaves the background
}

TEST_F(MonsterSprites, NothingIsDrawnTooNearTooSmallOrClippedAway) {
    give_set(4, lif(8, 8, 104));
    MonsterRecord* r = place(4, 0, 500, 4);
    // A planted value shows that a sprite too near returns before its screen rectangle is written.
    r->screen_left = 77;
    draw_monster_sprite(r);
    EXPECT_EQ(r->screen_left, 77);
    EXPECT_EQ(r->spawn & 0x80, 0);
    // Eight units at this depth come to 8 * 320 / 1000000 pixels, which rounds down to 0.
    r->view_depth = 1000000; // scaled to nothing
    draw_monster_sprite(r);
    EXPECT_EQ(r->spawn & 0x80, 0);
    r->view_depth = 320;
    r->view_x = 400; // right of the clip window
    draw_monster_sprite(r);
    EXPECT_EQ(r->spawn & 0x80, 0);
    // The buffer is not cleared between the three draws, so this one pass covers them all.
    for (uint32_t i = 0; i < kBackBufferBytes; ++i) ASSERT_EQ(back_buffer()[i], 0xEE);
}

TEST_F(MonsterSprites, KeysShowOnlyOnPlanetaryBasesWithTheirColoursPicture) {
    Bytes archive;
    std::vector<Bytes> entries;
    for (int e = 0; e < 69; ++e) entries.push_back(lif(8, 8, 16));
    // The archive starts directly with its 69 offsets, counted from its first byte. The first
    // sprite is at 276, and each one takes 12 + 64 + 384 = 460 bytes, so the second is at 736.
    uint32_t offset = 4 * 69;
    for (const Bytes& e : entries) put32(archive, offset), offset += uint32_t(e.size());
    for (const Bytes& e : entries) archive.insert(archive.end(), e.begin(), e.end());
    const HeapHandle h = heap_alloc(uint32_t(archive.size()));
    std::memcpy(heap_pointer(h), archive.data(), archive.size());
    g_objects_bank() = h;
    MonsterRecord* r = place(0x9A, 0, 500, 320);
    // The same record is drawn twice with only the ship type changed, so the type alone decides
    // whether the key shows. A hidden key also reports a width of 0.
    g_deck_ship_type = 3;
    draw_monster_sprite(r);
    EXPECT_EQ(r->spawn & 0x80, 0);
    EXPECT_EQ(monster_sprite_width(r), 0);
    g_deck_ship_type = 14;
    draw_monster_sprite(r);
    EXPECT_NE(r->spawn & 0x80, 0);
    EXPECT_EQ(monster_sprite_width(r), 8);
}

} // namespace

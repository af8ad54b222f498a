/*
 * Stages small battles in world coordinates, draws them into the back buffer and checks
 * projection, depth order, stalks and clipping by reading single pixels. draw_arena runs the steps
 * in the order they depend on: points are built, then transformed, then ships below the floor, the
 * grid and ships above it are painted over one another. drawn_screen_position reports where that
 * drawing put a ship. The point list and the buffer are shared global state, so a test that draws
 * twice clears the view in between.
 */
#include "game/space/combat/space_view.h"
#include "tests/game/space/combat/combat_fixture.h"

namespace {

class SpaceView : public CombatTest {
  protected:
    void draw_arena() {
        build_view_points();
        transform_view_points();
        draw_ships_below_floor();
        draw_floor_grid();
        draw_ships_above_floor();
    }
    // Keeps the upper four bits of a palette index: 0xA3 and 0xAC both count as 0xA0, so a test
    // need not know the exact shade.
    static int32_t row_of(uint8_t colour) { return colour & 0xF0; }
};

TEST_F(SpaceView, TheArenaCentreAndTheFloorCircleLieWhereTheCameraSeesThem) {
    build_view_points();
    transform_view_points();
    int32_t x, y;
    ASSERT_TRUE(project_point({0, 65536, 163840}, &x, &y));
    EXPECT_EQ(x, 230);
    EXPECT_EQ(y, 156);
    int32_t top = 480, bottom = -1;
    for (int32_t i = 0; i < kFloorPoints; ++i) {
        ASSERT_TRUE(project_point(g_view_points[i], &x, &y)) << i;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    EXPECT_EQ(top, 63);
    EXPECT_EQ(bottom, 300);
    EXPECT_EQ(g_view_point_count, kFloorPoints + 2) << "the player's position and foot";
}

TEST_F(SpaceView, NothingBehindTheNearPlaneAndFarPointsDoNotOverflow) {
    int32_t x = 0, y = 0;
    EXPECT_FALSE(project_point({0, 0, 0}, &x, &y));
    EXPECT_FALSE(project_point({100, 100, -5000}, &x, &y));
    ASSERT_TRUE(project_point({INT32_MIN, 65536, 163840}, &x, &y));
    // INT32_MIN * 1280 does not fit in 32 bits, so the product is formed in 64: -16777216 after
    // the division, column -16776986 once 230 is added.
    EXPECT_EQ(x, int32_t(int64_t(INT32_MIN) * 1280 / 163840 + 230));
    // A ship out of combat space is neither drawn nor clickable.
    load_combat_packs();
    ShipRecord* away = enemy(0, 0, 0);
    away->space_x = kNotInSpace;
    draw_arena();
    EXPECT_FALSE(drawn_screen_position(away, &x, &y));
}

TEST_F(SpaceView, MoreRecordsThanTheListsHoldAreDropped) {
    load_combat_packs();
    for (int i = 0; i < 400; ++i) enemy(i % 12, (i % 20) * 1000 - 10000, (i / 20) * 1000);
    draw_arena();
    EXPECT_EQ(g_view_point_count, kViewPointLimit);
    clear_space_view();
    for (int32_t y = 12; y <= 343; ++y)
        for (int32_t x = 16; x <= 447; ++x) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
}

TEST_F(SpaceView, NearerShipsAreDrawnOverFartherOnesWhateverTheListOrder) {
    load_combat_packs();
    place(player_, 0, 0, -60000); // out of the way, low in the view
    // On one line of sight from the camera: the Varg ship nearer, listed first.
    ShipRecord* near = enemy(4, 0, -32768, -13107);
    ShipRecord* far = enemy(0, 0, 0);
    // Both ships project to row 156: 65536 * 1280 / 163840 = 512 for the far one and (65536 -
    // 13107) * 1280 / (163840 - 32768) = 512 for the near one, less 356.
    draw_arena();
    int32_t nx, ny, fx, fy;
    ASSERT_TRUE(drawn_screen_position(near, &nx, &ny));
    ASSERT_TRUE(drawn_screen_position(far, &fx, &fy));
    EXPECT_EQ(nx, fx);
    EXPECT_EQ(ny, fy);
    EXPECT_EQ(row_of(pixel(nx, ny)), 0xA0) << "the Varg rust over the Imperial blue";
    // The target is drawn in red, a cloaked enemy not at all, the cloaked player in yellow.
    clear_space_view();
    g_player_target = ship_address(near);
    device(far, 0, 1, 0, 90);
    device(player_, 0, 1, 0, 90);
    place(player_, -10000, 0, 0);
    draw_arena();
    EXPECT_EQ(row_of(pixel(nx, ny)), 0x30);
    EXPECT_FALSE(drawn_screen_position(far, &fx, &fy));
    int32_t px, py;
    ASSERT_TRUE(drawn_screen_position(player_, &px, &py));
    EXPECT_EQ(row_of(pixel(px, py)), 0x50);
}

TEST_F(SpaceView, StalksReachTheFloorInTheColourOfTheirSide) {
    load_combat_packs();
    place(player_, 0, 0, -60000);
    enemy(0, 3000, 0, -8000); // above: drawn at (253, 93), its foot at row 156
    draw_arena();
    EXPECT_EQ(pixel(253, 140), 0x3F);
    clear_space_view();
    ShipRecord* below = ship_by_index(player_->next);
    place(below, 3000, 8000, 0); // below: drawn at row 218
    draw_arena();
    // Row 170 lies between the foot at 156 and the ship at 218, so this pixel belongs to the
    // stalk.
    EXPECT_EQ(pixel(253, 170), 0x4F);
}

TEST_F(SpaceView, SpritesAreClippedToTheView) {
    load_combat_packs();
    std::memset(back_buffer(), 0x91, kBackBufferBytes);
    clear_space_view();
    // At the depth of the arena's centre 128 units make one pixel. 28000 / 128 = 218 puts the
    // station's centre on column 448, one past the last, so its right part must be cut.
    enemy(3, 28000, 0); // a station at the right edge of the view
    enemy(2, -28000, 36000, -30000);
    draw_arena();
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            if (x >= 16 && x <= 447 && y >= 12 && y <= 343) continue;
            ASSERT_EQ(pixel(x, y), 0x91) << x << "," << y;
        }
    int inside = 0;
    for (int32_t y = 12; y <= 343; ++y)
        for (int32_t x = 420; x <= 447; ++x) inside += pixel(x, y) != 0;
    EXPECT_GT(inside, 0) << "the part inside is drawn";
}

TEST_F(SpaceView, ExplosionsHoldTheirLastFrameAndBeamsAreLines) {
    load_combat_packs();
    place(player_, 0, 0, -60000);
    ShipRecord* target = enemy(0, 9000, 9000);
    ShipRecord* dead = shot(kTypeMissile, player_, target, 1);
    place(dead, 0, 0, 0);
    dead->shields = 0;
    // With no shields the missile is an exploding one, and this age lies beyond the animation, so
    // the frame number has to be held at the last frame.
    dead->age = 500;
    ShipRecord* beam = shot(kTypeLaserBeam, player_, target, 1);
    // The beam stands at column 230 - 78 = 152 and aims along x, so its line stays on row 156,
    // where the scan counts its pixels.
    place(beam, -10000, 0, 0);
    beam->aim_x = -30000;
    draw_arena();
    EXPECT_NE(pixel(230, 156), 0) << "the explosion's last frame";
    int32_t bx, by;
    EXPECT_FALSE(drawn_screen_position(beam, &bx, &by)) << "beams are not clickable";
    int lit = 0;
    for (int32_t x = 100; x < 230; ++x) lit += pixel(x, 156) == beam_colour(beam);
    EXPECT_GT(lit, 3);
}

} // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/game/deck/view_test_deck.h"

namespace {

// Texture 0: texel = column (column 0 is colour 0, a hole where transparency applies);
// texture 1: texel = row + 1; texture 2: the plain colour 5.
uint8_t synthetic_texel(int texture, int row, int column) {
    return texture == 0 ? uint8_t(column) : texture == 1 ? uint8_t(row + 1) : uint8_t(5);
}

class PolygonFill : public view_test::ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        load_textures(3, synthetic_texel);
        g_player_angle = 0;
        g_wall_clip_left = -320;
        g_wall_clip_right = 319;
        g_shade_level = -67;
        std::memset(back_buffer(), 0xEE, kBackBufferBytes);
    }
    // A wall facing the eye from the left end (lx, depth) to the right end (rx, depth),
    // from `top` to `bottom` relative to the eye.
    SurfaceFill wall(uint8_t texture, int lx, int rx, int depth, int top, int bottom,
                     int scale = 0) {
        SurfaceFill f{};
        f.texture = texture;
        f.kind = kSurfaceWall;
        f.wall_angle = 0x1000; // from the left end toward the right, along +x
        f.scale = scale;
        f.view[0] = {rx, top, depth};
        f.view[1] = {rx, bottom, depth};
        f.view[2] = {lx, bottom, depth};
        f.view[3] = {lx, top, depth};
        return f;
    }
    SurfaceFill floor(const std::vector<std::pair<int, int>>& corners, int height) {
        SurfaceFill f{};
        f.texture = 0;
        f.kind = height > 0 ? kSurfaceFloor : kSurfaceCeiling;
        f.corners = int(corners.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            // The eye at the map origin looking along +y: view x = map x, depth = map y.
            f.view[i] = {corners[i].first, height, corners[i].second};
            f.map[i] = {corners[i].first, height, corners[i].second};
        }
        return f;
    }
    // The pixel at view column xs and view row y (both from the centre).
    uint8_t at(int xs, int y) const { return pixel(320 + xs, 200 + y); }
};

TEST_F(PolygonFill, AWallSquareToTheViewShowsItsTextureColumnsAndRows) {
    fill_surface(wall(0, -64, 64, 320, -64, 64));
    for (int xs = -64; xs < 64; ++xs) EXPECT_EQ(at(xs, 10), uint8_t(xs + 64)) << xs;
    EXPECT_EQ(at(-65, 0), 0xEE);
    EXPECT_EQ(at(0, -65), 0xEE);
    EXPECT_EQ(at(0, 65), 0xEE);
    // Two texel rows a map unit: 128 units of wall show the texture's rows four times.
    std::memset(back_buffer(), 0xEE, kBackBufferBytes);
    fill_surface(wall(1, -64, 64, 320, -64, 64));
    for (int y = -64; y < 64; y += 7) EXPECT_EQ(at(0, y), uint8_t((2 * (y + 64)) % 128 + 1)) << y;
}

TEST_F(PolygonFill, ScaleVariantsStretchTheTextureAcrossAndDown) {
    struct Case {
        int scale;
        int across_num, across_den; // texture columns per map unit
        int down_num, down_den;     // texture rows per map unit
    };
    const Case cases[] = {{0, 1, 1, 2, 1}, {1, 2, 1, 2, 1}, {2, 1, 2, 1, 2}, {3, 1, 4, 1, 4}};
    for (const Case& c : cases) {
        std::memset(back_buffer(), 0xEE, kBackBufferBytes);
        fill_surface(wall(0, -64, 64, 320, -64, 64, c.scale));
        for (int xs = -60; xs < 60; xs += 9)
            EXPECT_EQ(at(xs, 0), uint8_t((xs + 64) * c.across_num / c.across_den % 128))
                << "variant " << c.scale << " column " << xs;
        std::memset(back_buffer(), 0xEE, kBackBufferBytes);
        fill_surface(wall(1, -64, 64, 320, -64, 64, c.scale));
        for (int y = -60; y < 60; y += 11)
            EXPECT_EQ(at(0, y), uint8_t((y + 64) * c.down_num / c.down_den % 128 + 1))
                << "variant " << c.scale << " row " << y;
    }
}

TEST_F(PolygonFill, TextureBytesSelectHideOrMakeTransparent) {
    // 70 draws nothing; 0xC6 is texture 0 with holes; 75, and 2 past the loaded set, are 0.
    fill_surface(wall(70, -64, 64, 320, -64, 64));
    EXPECT_EQ(at(0, 0), 0xEE);
    fill_surface(wall(0xC6, -64, 64, 320, -64, 64));
    EXPECT_EQ(at(-64, 0), 0xEE) << "colour 0 is a hole";
    EXPECT_EQ(at(-63, 0), 1);
    for (uint8_t byte : {uint8_t(75), uint8_t(50)}) {
        std::memset(back_buffer(), 0xEE, kBackBufferBytes);
        fill_surface(wall(byte, -64, 64, 320, -64, 64));
        EXPECT_EQ(at(-64, 0), 0) << int(byte);
        EXPECT_EQ(at(-10, 0), 54) << int(byte);
    }
}

TEST_F(PolygonFill, DistanceShadingSaturatesAndFullLightStaysRaw) {
    struct Case {
        int depth, shade_level, darkness, row;
    };
    const Case cases[] = {
        {1472, 0, 0, 12},   // the most distance darkening
        {1471, 0, 0, 11},   //
        {5000, 10, 0, 15},  // saturates
        {1472, 0, -3, 15},  // a dark deck adds its darkness
        {5000, -67, -3, 0}, // full light
        {320, -4, 0, 0},    // never below 0
    };
    for (const Case& c : cases) {
        std::memset(back_buffer(), 0xEE, kBackBufferBytes);
        g_shade_level = c.shade_level;
        g_deck_darkness = c.darkness;
        fill_surface(wall(2, -c.depth / 4, c.depth / 4, c.depth, -100, 100));
        EXPECT_EQ(at(0, 0), uint8_t(5 + 16 * c.row)) << c.depth << " " << c.shade_level;
        EXPECT_EQ(g_shade_level, c.shade_level) << "kept for the caller";
    }
    // The farthest depth a surface can have darkens fully, whatever its light.
    const int far_cases[][3] = {{INT32_MAX, 0, 12}, {INT32_MAX, -67, 0}, {INT32_MAX - 63, 3, 15}};
    for (const auto& c : far_cases) EXPECT_EQ(depth_shade(c[0], c[1]), c[2]) << c[0] << " " << c[1];
    EXPECT_EQ(shade_level_of_light(255), -67);
    EXPECT_EQ(shade_level_of_light(254), -4);
    EXPECT_EQ(shade_level_of_light(200), -1);
    EXPECT_EQ(shade_level_of_light(0), 11);
}

TEST_F(PolygonFill, WallsSeenFromBehindOrEndingAtTheEyeDrawNothing) {
    SurfaceFill back = wall(0, 64, -64, 320, -64, 64); // its ends exchanged
    fill_surface(back);
    SurfaceFill at_eye = wall(0, 0, 64, 320, -64, 64);
    at_eye.view[3].depth = at_eye.view[2].depth = 0;
    fill_surface(at_eye);
    at_eye = wall(0, -64, 0, 320, -64, 64);
    at_eye.view[0].depth = at_eye.view[1].depth = 0;
    fill_surface(at_eye);
    for (int xs = -320; xs < 320; xs += 5) ASSERT_EQ(at(xs, 0), 0xEE) << xs;
}

TEST_F(PolygonFill, AWallRunningBehindTheEyeReachesTheViewEdge) {
    // From (-50, 200) on the left to (400, -100): past the right edge and behind the eye.
    SurfaceFill f = wall(2, -50, 400, 200, -64, 64);
    f.view[0].depth = f.view[1].depth = -100;
    f.wall_angle = 0x1000 + 0x0A00;
    fill_surface(f);
    EXPECT_EQ(at(319, 0), 5);
    EXPECT_EQ(at(-79, 0), 5);
    EXPECT_EQ(at(-81, 0), 0xEE);
}

TEST_F(PolygonFill, FloorTexturesRunOnAcrossSegmentBorders) {
    const std::vector<std::pair<int, int>> whole = {
        {-200, 100}, {-200, 600}, {200, 600}, {200, 100}};
    const std::vector<std::pair<int, int>> left = {{-200, 100}, {-200, 600}, {0, 600}, {0, 100}};
    const std::vector<std::pair<int, int>> right = {{0, 100}, {0, 600}, {200, 600}, {200, 100}};
    fill_surface(floor(whole, 60));
    std::vector<uint8_t> one(back_buffer(), back_buffer() + kBackBufferBytes);
    std::memset(back_buffer(), 0xEE, kBackBufferBytes);
    // Each half within its own columns, as two segments would be drawn.
    g_wall_clip_right = 0;
    fill_surface(floor(left, 60));
    g_wall_clip_left = 0;
    g_wall_clip_right = 319;
    fill_surface(floor(right, 60));
    // The same texels, give or take the rounding of a texel at the border column.
    int differing = 0, drawn = 0;
    for (uint32_t i = 0; i < 640 * 400; ++i) {
        const int step = (int(one[i]) - int(back_buffer()[i]) + 128) % 128;
        differing += (step > 1 && step < 127) || (one[i] == 0xEE) != (back_buffer()[i] == 0xEE);
        drawn += one[i] != 0xEE;
    }
    EXPECT_GT(drawn, 20000);
    EXPECT_EQ(differing, 0);
    // The floor's texture columns are map x: straight ahead lies column 0 of the texture.
    EXPECT_EQ(at(0, 100), 0);
    EXPECT_EQ(at(1, 100), 0);
    // A ceiling above mirrors it.
    std::memset(back_buffer(), 0xEE, kBackBufferBytes);
    g_wall_clip_left = -320;
    fill_surface(floor(whole, -60));
    EXPECT_EQ(at(-120, -100), one[uint32_t(300 * 640 + 200)]);
}

} // namespace

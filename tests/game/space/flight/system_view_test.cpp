/*
 * Checks how a star system is laid out and drawn from a seed made of its coordinates. A test edits
 * an entry of the global star table, draws it through the fixture, then reads back the planet
 * count, orbit radii and positions left in globals, and pixels from the back buffer. Icons are
 * filled with their own numbers, so one pixel is enough to tell which picture was drawn.
 */
#include <set>
#include <vector>

#include "game/platform/draw.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "tests/game/space/flight/flight_fixture.h"

namespace {

class SystemView : public FlightTest {
  protected:
    void SetUp() override {
        FlightTest::SetUp();
        // Map icon k paints its pixels k + 1, so a drawn picture names itself.
        for (int k = 0; k < kMapIconCount; ++k)
            std::memset(g_map_icons[k], k + 1, sizeof g_map_icons[k]);
        g_clip_window = {0, 0, 639, 479};
    }
    // The view is passed through globals, so they must be set before the draw. Nothing is cleared
    // here: a test that compares pixels of two views has to clear the back buffer between them.
    void build(int32_t system, int32_t cx, int32_t cy, int32_t scale) {
        g_star_cursor = system;
        g_view_centre_x = cx;
        g_view_centre_y = cy;
        g_view_scale = scale;
        draw_system_view();
    }
    // The pictures drawn, in drawing order, read back at each planet's point.
    std::vector<int> pictures() const {
        std::vector<int> out;
        // The bound is inclusive because the entry after the last planet holds the sun's point. A
        // point with nothing drawn has colour 0 and comes out as -1; an overlapped planet gives
        // the number of the picture in front.
        for (int i = 0; i <= g_planet_count; ++i)
            out.push_back(pixel(g_planet_positions[i][0], g_planet_positions[i][1]) - 1);
        return out;
    }
};

TEST_F(SystemView, TheSeedMixesTheCoordinatesAndTheGeneratorRunsFromIt) {
    // x = -78 (0xB2): 0x90 after the shift, ^ 16, turned right 3, ^ 110, turned left 1.
    EXPECT_EQ(system_seed(-78, 16, 110), 0xFC);
    StarSystem& s = g_star_systems[3];
    s.x = -78;
    s.y = 16;
    s.z = 110;
    build(3, 320, 172, 280);
    // The first draw from 0xFC is 0xFE: r & 3 = 2, five planets; the index then mixes in.
    EXPECT_EQ(g_planet_count, 5);
    EXPECT_EQ(g_base_planet, -1);
}

TEST_F(SystemView, AZeroSeedAtIndexZeroGivesTheDegenerateSystem) {
    // Shifts, xors and turns of three zeros leave the seed at 0.
    g_star_systems[0].x = g_star_systems[0].y = g_star_systems[0].z = 0;
    build(0, 320, 172, 280);
    EXPECT_EQ(g_system_random_state, 0);
    EXPECT_EQ(g_planet_count, 4);
    // Angles alternate between 115 and 0 (256ths of a turn): planets 1 and 3 lie straight
    // below the sun, 0 and 2 to the side.
    EXPECT_EQ(g_planet_positions[1][0], 320);
    EXPECT_EQ(g_planet_positions[3][0], 320);
    EXPECT_NE(g_planet_positions[0][0], 320);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(pictures()[size_t(k)], kPlanetIcon) << k;
}

TEST_F(SystemView, TheSameSystemAtAnotherScaleDrawsTheSamePictures) {
    g_star_systems[2].base_number = 7;
    g_star_systems[2].star_class = 0x30;
    build(2, 320, 172, 280);
    // Copied because the second build overwrites these globals.
    const int32_t count = g_planet_count, base = g_base_planet, image = g_base_planet_image;
    const std::vector<int> big = pictures();
    std::memset(back_buffer(), 0, kBackBufferBytes);
    build(2, 520, 78, 96);
    EXPECT_EQ(g_planet_count, count);
    EXPECT_EQ(g_base_planet, base);
    EXPECT_EQ(g_base_planet_image, image);
    const std::vector<int> small = pictures();
    // Front pictures lie over back ones, so compare where both views leave a picture whole.
    EXPECT_EQ(small.back(), kStarIcon + 3) << "the sun's class icon";
    EXPECT_EQ(big.back(), kStarIcon + 3);
    std::multiset<int> a(big.begin(), big.end()), b(small.begin(), small.end());
    // Multisets ignore which planet shows which picture, but repeated pictures still count.
    EXPECT_EQ(a, b);
}

TEST_F(SystemView, FourPlanetsAtScale280HaveTheirOrbitBands) {
    int seen = 0, wide = 0;
    for (int32_t x = 0; x < 120; ++x) {
        g_star_systems[4].x = x;
        build(4, 320, 172, 280);
        if (g_planet_count != 4) continue;
        ++seen;
        for (int i = 0; i < 4; ++i) {
            // 56 is 280 / 5 and 28 is half of it, so the bands are 84 to 138, 140 to 194, 196 to
            // 250 and 252 to 306, and neighbouring orbits can't touch.
            EXPECT_GE(g_orbit_radii[i], 56 * (i + 1) + 28);
            EXPECT_LE(g_orbit_radii[i], 56 * (i + 1) + 28 + 54);
            // Counts radii in the upper half of their band, to show that the random part reaches
            // beyond 27.
            wide += g_orbit_radii[i] - (56 * (i + 1) + 28) > 27;
        }
    }
    // Without this the test would pass even if no system had four planets.
    EXPECT_GT(seen, 10);
    EXPECT_GT(wide, 0);
}

TEST_F(SystemView, ARavagedSystemKeepsItsOrbitsButLosesSunAndPlanets) {
    g_star_systems[2].ships = kShipsRavaged;
    build(2, 320, 172, 280);
    EXPECT_GE(g_planet_count, 4);
    for (int i = 0; i < g_planet_count; ++i) {
        EXPECT_GT(g_orbit_radii[i], 0);
        // With no picture there, the point shows either the orbit line or the empty background
        // beside it.
        EXPECT_EQ(pixel(g_planet_positions[i][0], g_planet_positions[i][1]) == 0x69 ||
                      pixel(g_planet_positions[i][0], g_planet_positions[i][1]) == 0,
                  true)
            << "no picture at planet " << i;
    }
    EXPECT_EQ(pixel(320 + g_orbit_radii[0], 172), 0x69) << "the innermost orbit's end";
    EXPECT_EQ(pixel(320, 172), 0) << "no sun";
}

TEST_F(SystemView, ABaseTakesOneDrawBeforeTheOrbits) {
    // 0xFFFF means no base. With a base, the extra draw shifts the later random values, so the
    // radii change.
    g_star_systems[2].base_number = 0xFFFF;
    build(2, 320, 172, 280);
    const std::vector<int32_t> without(g_orbit_radii, g_orbit_radii + g_planet_count);
    g_star_systems[2].base_number = 3;
    build(2, 320, 172, 280);
    const std::vector<int32_t> with(g_orbit_radii, g_orbit_radii + g_planet_count);
    EXPECT_NE(with, without);
    ASSERT_GE(g_base_planet, 0);
    const int32_t bx = g_planet_positions[g_base_planet][0],
                  by = g_planet_positions[g_base_planet][1];
    EXPECT_EQ(pixel(bx + 3, by - 3), kBaseMarkerIcon + 1) << "the base marker beside its planet";
}

TEST_F(SystemView, OrbitsAreFlattenedThreeToOneAndCirclesAreRound) {
    g_view_centre_x = 320;
    g_view_centre_y = 240;
    g_line_colour = 0x69;
    draw_orbit_ellipse(90);
    EXPECT_EQ(pixel(410, 240), 0x69);
    EXPECT_EQ(pixel(230, 240), 0x69);
    // A radius of 90 across gives 30 down: 240 - 30 = 210, and row 209 stays empty.
    EXPECT_EQ(pixel(320, 210), 0x69);
    EXPECT_EQ(pixel(320, 270), 0x69);
    EXPECT_EQ(pixel(320, 209), 0);
    std::memset(back_buffer(), 0, kBackBufferBytes);
    g_line_colour = 0x25;
    draw_circle(40);
    EXPECT_EQ(pixel(320, 200), 0x25);
    EXPECT_EQ(pixel(280, 240), 0x25);
    EXPECT_EQ(pixel(320, 199), 0);
}

} // namespace

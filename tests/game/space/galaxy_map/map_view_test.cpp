// The galaxy map's view: projection, stars behind the viewer, shades and marker sizes at the
// edges of the depth range, link lines by display mode, selection by click, and the screen's
// loop with its held buttons, held keys and Esc.
#include <gtest/gtest.h>

#include "game/deck/shell/game_state.h"
#include "game/platform/draw.h"
#include "game/space/campaign/fleet.h"
#include "game/space/galaxy_map/course.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "tests/game/space/galaxy_map/galaxy_screen_fixture.h"

namespace galaxy_test {
namespace {

class MapView : public GalaxyScreenTest {
  protected:
    void SetUp() override {
        GalaxyScreenTest::SetUp();
        if (IsSkipped()) return;
        make_galaxy(4);
        g_map_yaw = g_map_pitch = g_map_height = 0;
        g_map_distance = 300;
        g_current_system = 3;
        g_star_systems[3].z = 100000; // far out of the way
        g_fleet_z = -1000;            // the fleet behind the viewer
        clear_screen();
    }
    static void place(int i, int32_t x, int32_t y, int32_t z) {
        g_star_systems[i].x = x;
        g_star_systems[i].y = y;
        g_star_systems[i].z = z;
    }
    // Whether icon k's opaque pixels (15 x 15 of it) are on screen with top-left (x, y).
    static bool icon_at(int k, int x, int y) {
        for (int row = 0; row < 15; ++row)
            for (int col = 0; col < 15; ++col) {
                const uint8_t c = g_map_icons[k][row * 16 + col];
                if (c != 0 && pixel(x + col, y + row) != c) return false;
            }
        return true;
    }
};

TEST_F(MapView, StarsAheadProjectAndStarsBehindTheViewerHaveNoScreenPoint) {
    g_star_systems[0].star_class = 0x40;
    place(0, 50, 20, 0);
    place(1, 30, 0, -400); // depth -100
    place(2, 1, 0, -299);  // depth exactly 1
    project_stars();
    const ProjectedStar& ahead = g_projected_stars[0];
    EXPECT_EQ(ahead.screen_x, 208 + 50 * 250 / 300);
    EXPECT_EQ(ahead.screen_y, 187 - 20 * 250 / 300);
    EXPECT_EQ(ahead.colour, 0x40 | (15 - 225 / 57));
    const ProjectedStar& behind = g_projected_stars[1];
    EXPECT_EQ(behind.screen_x, kBehindViewer);
    EXPECT_EQ(behind.screen_y, kBehindViewer);
    EXPECT_EQ(behind.colour, g_star_systems[1].star_class);
    EXPECT_EQ(g_projected_stars[2].screen_x, 208 + 250);

    // Only the stars ahead are plotted, each as one pixel.
    draw_map_view();
    EXPECT_EQ(pixel(ahead.screen_x, ahead.screen_y), ahead.colour);
    // A click can never find the star behind, even where its record would put it.
    select_star_at(0x7FFF, 0x7FFF);
    EXPECT_EQ(g_star_cursor, -1);
    select_star_at(ahead.screen_x + 3, ahead.screen_y - 3);
    EXPECT_EQ(g_star_cursor, 0);
    select_star_at(ahead.screen_x + 4, ahead.screen_y);
    EXPECT_EQ(g_star_cursor, -1) << "a click between stars selects none";
}

TEST_F(MapView, TheYawTurnsTheGalaxyAboutItsVerticalAxis) {
    place(0, 0, 0, 100);
    g_map_yaw = 0x1000; // a quarter turn: depth becomes across
    project_stars();
    EXPECT_EQ(g_projected_stars[0].x, -100);
    EXPECT_EQ(g_projected_stars[0].depth, 300);
    g_map_yaw = 0;
    g_map_pitch = 0x1000; // tilted a quarter: depth becomes height
    project_stars();
    EXPECT_EQ(g_projected_stars[0].y, 100);
    EXPECT_EQ(g_projected_stars[0].depth, 300);
}

// Depths beyond the galaxy's range keep the nearest shade and marker size.
TEST_F(MapView, ShadesAndMarkersAreClampedOutsideTheDepthRange) {
    struct Case {
        int32_t z;
        uint8_t shade;
        int marker;
    } cases[] = {{0, 12, 2}, {225, 8, 0}, {-225, 15, 3}, {400, 8, 0}, {-260, 15, 3}};
    g_star_count = 1;
    g_current_system = 0;
    for (const Case& c : cases) {
        place(0, 0, 0, c.z);
        project_stars();
        EXPECT_EQ(g_projected_stars[0].colour & 15, c.shade) << c.z;
        clear_screen();
        draw_map_view();
        const ProjectedStar& p = g_projected_stars[0];
        EXPECT_TRUE(icon_at(kPlayerMarkerIcon + c.marker, p.screen_x - 7, p.screen_y - 7)) << c.z;
    }
}

TEST_F(MapView, LinkLinesFollowTheDisplayMode) {
    place(0, -60, 0, 0);
    place(1, 0, 0, 0);
    place(2, 60, 40, 0);
    g_star_systems[0].owner = g_star_systems[1].owner = 0;
    g_star_systems[2].owner = 2;
    link(0, 3, 1, 3);
    link(1, 2, 2, 3);
    g_star_systems[0].course_flags = g_star_systems[1].course_flags = 0x80;
    const uint8_t kSameOwner = 0x45, kOtherOwners = 0xF6;
    struct Case {
        uint8_t display;
        bool course_link, other_link;
    } cases[] = {{0xFF, true, true}, {1, true, false}, {0, false, false}, {0xFE, true, true}};
    for (const Case& c : cases) {
        g_link_display = c.display;
        clear_screen();
        project_stars();
        draw_map_view();
        EXPECT_EQ(count_colour(16, 29, 399, 343, kSameOwner) > 10, c.course_link) << int(c.display);
        EXPECT_EQ(count_colour(16, 29, 399, 343, kOtherOwners) > 10, c.other_link)
            << int(c.display);
    }
    // Either end at the player's system is two shades brighter.
    g_current_system = 0;
    g_link_display = 0xFF;
    clear_screen();
    project_stars();
    draw_map_view();
    EXPECT_GT(count_colour(16, 29, 399, 343, kSameOwner + 2), 10);

    g_link_display = 1;
    toggle_link_display(0, 0);
    EXPECT_EQ(g_link_display, 0xFE);
    toggle_link_display(0, 0);
    EXPECT_EQ(g_link_display, 1);
}

TEST_F(MapView, ALinkToAStarBehindTheViewerEndsWhereItCrossesDepthOne) {
    place(0, 0, 0, 0);      // (208, 187), depth 300
    place(1, 300, 0, -600); // depth -300
    link(0, 3, 1, 3);
    g_star_systems[0].owner = g_star_systems[1].owner = 1;
    const uint8_t colour = 0x34;
    project_stars();
    draw_map_view();
    EXPECT_EQ(pixel(300, 187), colour);
    EXPECT_EQ(pixel(399, 187), colour) << "on to the edge of the map";
    EXPECT_NE(pixel(205, 187), colour);

    struct Case {
        int32_t z0;
        const char* what;
    } cases[] = {{-299, "the visible end at depth exactly 1"}, {-700, "both ends behind"}};
    for (const Case& c : cases) {
        place(0, 0, 0, c.z0);
        clear_screen();
        project_stars();
        draw_map_view();
        EXPECT_EQ(count_colour(16, 29, 399, 343, colour), 0) << c.what;
    }
}

TEST_F(MapView, TheCursorLabelStaysInsideTheMap) {
    name_system(0, "Farside");
    place(0, 230, 0, 0); // near the right edge of the map
    g_star_cursor = 0;
    project_stars();
    draw_map_view();
    int right = 0;
    for (int y = 29; y <= 343; ++y)
        for (int x = 16; x < 640; ++x)
            if (pixel(x, y) == 106) right = std::max(right, x);
    EXPECT_GT(right, 300);
    EXPECT_LE(right, 400);
}

class MapLoop : public MapView {
  protected:
    void SetUp() override {
        MapView::SetUp();
        if (IsSkipped()) return;
        g_black_ship_disabled = 1; // the fleet stays put
        g_star_systems[3].z = 0;
    }
};

TEST_F(MapLoop, EscHeldDownLeavesTheMapWithoutAKeyInTheRing) {
    g_star_cursor = 2;
    click(408, 300); // between the map and the link diagram: no button
    hold_key(0x01);
    run_galaxy_map();
    EXPECT_EQ(g_star_cursor, 2) << "a click between buttons does nothing";
    EXPECT_EQ(g_game_mode, 1);
    EXPECT_EQ(input_block().key_count, 0);
}

// The fleet waits for its destruction clip to end; when the disc has no such clip there is
// nothing to wait for.
TEST_F(MapLoop, AParkedFleetGoesOnWhenNoDestructionClipShows) {
    g_fleet_countdown = kFleetParked;
    g_dark_beings_system = 2;
    press(0x01);
    run_galaxy_map();
    EXPECT_EQ(g_fleet_countdown, 5);
    EXPECT_EQ(g_dark_beings_system, -1);
}

TEST_F(MapLoop, HeldViewButtonsRepeatAndStopAtTheirLimits) {
    hold(362, 410); // yaw - 48, held
    wait(6);
    release();
    press(0x01);
    g_map_yaw = 1000;
    run_galaxy_map();
    EXPECT_LT(g_map_yaw, 1000 - 48) << "repeated while held";
    EXPECT_EQ((1000 - g_map_yaw) % 48, 0);

    struct Case {
        uint16_t x, y;
        int32_t* value;
        int32_t before, after;
    } cases[] = {
        {370, 375, &g_map_height, 99, 99},     {370, 375, &g_map_height, 97, 100},
        {370, 444, &g_map_height, -99, -99},   {295, 375, &g_map_distance, -95, -95},
        {295, 444, &g_map_distance, 595, 595}, {295, 444, &g_map_distance, 590, 600},
    };
    for (const Case& c : cases) {
        *c.value = c.before;
        click(c.x, c.y);
        press(0x01);
        run_galaxy_map();
        EXPECT_EQ(*c.value, c.after) << c.x << "," << c.y << " from " << c.before;
    }
}

TEST_F(MapLoop, HeldKeysTurnTiltAndMoveTheView) {
    g_map_yaw = g_map_pitch = 0;
    g_map_distance = 595;
    hold_keys(kKeyBitLeft | kKeyBitBack | kKeyBitStrafeLeft); // A, X and Z held
    wait(4);
    hold_keys(0);
    press(0x01);
    run_galaxy_map();
    EXPECT_LT(g_map_yaw, -32);
    EXPECT_EQ(g_map_yaw % 32, 0);
    EXPECT_EQ(g_map_pitch, -g_map_yaw) << "both act on the same frames";
    EXPECT_EQ(g_map_distance, 595) << "600 would be passed: the step is undone";
}

} // namespace
} // namespace galaxy_test

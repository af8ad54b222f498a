// Courses over a small galaxy made here, the link diagram's choice of link, the jump glow and
// the hyperspace jump's steps.
#include <gtest/gtest.h>

#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/space/campaign/fleet.h"
#include "game/space/galaxy_map/course.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "game/space/space_screens.h"
#include "tests/game/space/galaxy_map/galaxy_screen_fixture.h"

namespace galaxy_test {
namespace {

class Course : public GalaxyScreenTest {
  protected:
    void SetUp() override {
        GalaxyScreenTest::SetUp();
        if (IsSkipped()) return;
        make_galaxy(8);
        player = add_ship(13);
        g_current_system = 0;
        // 0 reaches 5 through 1 or through 2, equally short; 6 is alone; 7 hangs off 5.
        link(0, 0, 1, 0);
        link(0, 3, 2, 3);
        link(1, 1, 5, 3);
        link(2, 2, 5, 0);
        link(5, 1, 7, 0);
    }
    static std::vector<int> on_course() {
        std::vector<int> marked;
        for (int i = 0; i < g_star_count; ++i)
            if (g_star_systems[i].course_flags & 0x80) marked.push_back(i);
        return marked;
    }
    static void plot_to(int32_t target) {
        g_star_cursor = target;
        plot_course();
    }
    ShipRecord* player = nullptr;
};

TEST_F(Course, TheShortestChainIsMarkedAndTiesGoBySlotOrderThreeToZero) {
    EXPECT_EQ(g_course_target, -1) << "no course when the program starts";
    plot_to(5);
    EXPECT_EQ(on_course(), (std::vector<int>{0, 1, 5})) << "5's slot 3 leads to 1";
    EXPECT_EQ(g_star_systems[0].course_next, 1);
    EXPECT_EQ(g_star_systems[1].course_next, 5);
    EXPECT_EQ(g_star_systems[5].course_next, 0xFF) << "the target has no next";
    EXPECT_EQ(g_link_display, 1);
    EXPECT_EQ(g_course_target, 5);

    // With the slots the other way round the chain goes through 2.
    std::swap(g_star_systems[5].links[3], g_star_systems[5].links[0]);
    plot_to(5);
    EXPECT_EQ(on_course(), (std::vector<int>{0, 2, 5}));
}

TEST_F(Course, AFourLinkSystemStillTakesItsHighestSlotFirst) {
    // 5 with all four slots used: 2, a dead end 3, 7 and 1 in slot 3.
    g_star_systems[5].links[0] = 2;
    g_star_systems[5].links[1] = 7;
    g_star_systems[5].links[2] = 3;
    g_star_systems[5].links[3] = 1;
    g_star_systems[3].links[0] = 5;
    plot_to(5);
    EXPECT_EQ(on_course(), (std::vector<int>{0, 1, 5}));
}

TEST_F(Course, NoRouteAndThePlayersOwnSystemLeaveNoMarks) {
    plot_to(7);
    ASSERT_EQ(on_course(), (std::vector<int>{0, 1, 5, 7}));
    const struct {
        int32_t target;
        const char* what;
    } cases[] = {{6, "an unreachable system"}, {0, "the player's own system"}, {-1, "none"}};
    for (const auto& c : cases) {
        plot_to(7);
        plot_to(c.target);
        EXPECT_TRUE(on_course().empty()) << c.what << ": a new course clears the old marks";
        EXPECT_EQ(g_link_display, 0xFF) << c.what << ": every link shown";
        EXPECT_EQ(g_course_target, c.target) << c.what;
    }
}

TEST_F(Course, PlottingHeadsTheShipForTheCoursesFirstLink) {
    std::swap(g_star_systems[5].links[3], g_star_systems[5].links[0]); // through 2
    g_selected_link = -1;
    g_star_cursor = 5;
    plot_course_click(0, 0);
    EXPECT_EQ(g_selected_link, 1) << "2 is the second used slot of 0";
    EXPECT_EQ(player->dest_x, g_jump_points[1].x);
    EXPECT_EQ(player->dest_y, g_jump_points[1].y);

    // The goal line's system is selected and plotted to the same way.
    g_status_system = 7;
    g_selected_link = -1;
    goal_line_click(100, 440);
    EXPECT_EQ(g_star_cursor, 7);
    EXPECT_EQ(g_course_target, 7);
    EXPECT_EQ(g_selected_link, 1);
}

TEST_F(Course, JumpPointsCountOnlyTheUsedSlots) {
    EXPECT_EQ(find_jump_point(0, 1), 0);
    EXPECT_EQ(find_jump_point(0, 2), 1);
    EXPECT_EQ(find_jump_point(0, 6), 0) << "no link there: ordinal 0";
    EXPECT_EQ(linked_system(0, 1), 2);
    EXPECT_EQ(linked_system(0, 2), -1);
    EXPECT_EQ(count_links(5), 3);
}

TEST_F(Course, AClickOnANodeOfTheDiagramChoosesItsLink) {
    // 0 has two links: the layout's points (576, 316) and (460, 328).
    g_selected_link = -1;
    select_link_in_diagram(470, 328); // ten pixels off
    EXPECT_EQ(g_selected_link, -1);
    select_link_in_diagram(468, 336);
    EXPECT_EQ(g_selected_link, 1);
    EXPECT_EQ(g_star_cursor, 2);
    EXPECT_EQ(player->dest_x, g_jump_points[1].x);
    EXPECT_EQ(player->dest_y, g_jump_points[1].y);
    select_link_in_diagram(576, 316);
    EXPECT_EQ(g_selected_link, 0);
    EXPECT_EQ(g_star_cursor, 1);

    g_game_mode = 1;
    clear_screen();
    draw_link_diagram();
    EXPECT_EQ(g_link_count, 2);
    EXPECT_GT(count_colour(416, 410, 623, 440, 42), 20) << "Course laid in for";
    g_selected_link = -1;
    clear_screen();
    draw_link_diagram();
    EXPECT_EQ(count_colour(416, 410, 623, 440, 42), 0);
    EXPECT_GT(count_colour(416, 288, 623, 409, 42), 20) << "the lines of the diagram";
}

TEST_F(Course, TheGlowRisesOneStepAFrameAtTheJumpPointAndDrainsAway) {
    g_selected_link = 1;
    player->map_x = g_jump_points[1].x + 25 * 256; // 25 pixels off: near
    player->map_y = g_jump_points[1].y;
    std::memset(back_buffer(), 0x22, kBackBufferBytes);
    g_jump_glow = 0;
    for (int frame = 1; frame <= 8; ++frame) {
        update_jump_glow();
        EXPECT_EQ(g_jump_glow, std::min(frame, 6)) << frame;
    }
    EXPECT_EQ(pixel(449, 447), 0x28) << "the glow bar six shades brighter";
    EXPECT_EQ(pixel(591, 461), 0x28);
    EXPECT_EQ(pixel(448, 447), 0x22) << "nothing outside it";
    player->map_x += 256; // 26 pixels: away
    update_jump_glow();
    EXPECT_EQ(g_jump_glow, 5);
    EXPECT_EQ(pixel(449, 447), 0x27);
    // Three map units down are one pixel on the flattened map.
    player->map_x = g_jump_points[1].x;
    player->map_y = g_jump_points[1].y + 3 * 25 * 256;
    update_jump_glow();
    EXPECT_EQ(g_jump_glow, 6);
}

class Jump : public Course {
  protected:
    void SetUp() override {
        Course::SetUp();
        if (IsSkipped()) return;
        g_jump_glow = 6;
        g_difficulty = 0;
        g_fleet_countdown = 9;
        g_boarding_target = 3;
        g_chosen_time_compression = 4;
        g_time_compression = 4;
    }
    void TearDown() override {
        g_chosen_time_compression = 1;
        Course::TearDown();
    }
    // The jump, which goes on in flight; false when it did nothing.
    static bool jump() {
        try {
            hyperspace_jump(500, 450);
        } catch (const SpaceScreenJump& next) {
            EXPECT_EQ(next.screen, SpaceScreen::SystemFlight);
            return true;
        }
        return false;
    }
};

TEST_F(Jump, OnlyAFullGlowAndAnExistingLinkJump) {
    g_jump_glow = 5;
    EXPECT_FALSE(jump());
    EXPECT_EQ(g_current_system, 0);
    g_jump_glow = 6;
    g_selected_link = 2; // 0 has two links
    EXPECT_FALSE(jump());
    EXPECT_EQ(g_current_system, 0);
    EXPECT_EQ(g_difficulty, 0);
}

TEST_F(Jump, FromTheMapTheSelectedLinkIsTakenAndTheShipArrivesAtTheWayBack) {
    g_selected_link = -1; // counts as 0
    ShipRecord* escort = add_ship(4);
    ASSERT_TRUE(jump());
    EXPECT_EQ(g_current_system, 1);
    EXPECT_EQ(g_difficulty, 0x80) << "the difficulty is fixed now";
    EXPECT_EQ(g_star_systems[0].ships, (uint32_t(escort->own_index) << 8) | 0xFF)
        << "the escort stays behind as the system's list";
    // 1's link back to 0 is its only one: ordinal 0.
    EXPECT_EQ(player->map_x, g_jump_points[0].x);
    EXPECT_EQ(player->map_y, g_jump_points[0].y);
    EXPECT_EQ(g_selected_link, 0);
    EXPECT_EQ(player->dest_x, g_jump_points[0].x);
    EXPECT_EQ(g_jump_glow, 0) << "a jump drains the glow";
    EXPECT_EQ(g_fleet_countdown, 0);
    EXPECT_EQ(g_boarding_target, 0u);
    EXPECT_EQ(g_time_compression, 4) << "an empty system keeps the chosen compression";
}

TEST_F(Jump, FromFlightTheShipsQuarterOfTheMapChoosesTheLink) {
    g_game_mode = 2;
    g_selected_link = 0;        // chosen on the map: ignored
    player->map_x = -100 * 256; // left
    player->map_y = -100 * 256; // and up: quarter 1
    ASSERT_TRUE(jump());
    EXPECT_EQ(g_current_system, 2);
    // 2 has 5 in slot 2 and 0 in slot 3: the way back is its second used slot.
    EXPECT_EQ(player->map_x, g_jump_points[1].x);
    EXPECT_EQ(player->map_y, g_jump_points[1].y);
}

TEST_F(Jump, AlongTheCourseTheNextLinkIsPreselectedAndTheCourseReplotted) {
    plot_to(5);
    ASSERT_EQ(on_course(), (std::vector<int>{0, 1, 5}));
    g_star_cursor = 3;
    g_selected_link = 0; // to 1, on the course
    ASSERT_TRUE(jump());
    EXPECT_EQ(on_course(), (std::vector<int>{1, 5}));
    // In 1 the course leaves by its link to 5, its second used slot.
    EXPECT_EQ(g_selected_link, 1);
    EXPECT_EQ(player->dest_x, g_jump_points[1].x);
    EXPECT_EQ(player->dest_y, g_jump_points[1].y);
    EXPECT_EQ(g_star_cursor, 3) << "the selection is restored";
}

TEST_F(Jump, OffTheCourseTheArrivalLinkIsChosenAndTheCourseFoundAgain) {
    plot_to(7);
    g_selected_link = 1; // to 2, off the course through 1
    ASSERT_TRUE(jump());
    EXPECT_EQ(g_current_system, 2);
    // 0 kept its mark (its next was 1, not 2), and 2 had none: the arrival link.
    EXPECT_EQ(g_selected_link, find_jump_point(2, 0));
    EXPECT_EQ(on_course(), (std::vector<int>{2, 5, 7})) << "plotted again from 2";
}

TEST_F(Jump, ArrivingWhereShipsAreResetsTheTimeCompression) {
    g_star_systems[1].ships = 0x01; // one Imperial Scout listed
    g_selected_link = 0;
    ASSERT_TRUE(jump());
    EXPECT_GE(player->next, 0);
    EXPECT_EQ(g_time_compression, 1);
    EXPECT_EQ(g_chosen_time_compression, 1);
}

} // namespace
} // namespace galaxy_test

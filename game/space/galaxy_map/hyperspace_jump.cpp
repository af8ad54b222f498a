// The jump along a hyper-link into the next system, from the galaxy map or from flight.
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/run_game.h"
#include "game/platform/sound.h"
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"
#include "game/space/galaxy_map/course.h"
#include "game/space/space_screens.h"

namespace {

constexpr int32_t kGameModeFlight = 2;
constexpr uint8_t kDifficultyFixed = 0x80;
constexpr uint8_t kOnCourse = 0x80;
constexpr int kJumpSound = 11;

// In flight the link is the one whose jump point lies in the ship's quarter of the map.
int32_t quarter_of_map(const ShipRecord& ship) {
    if (ship.map_y < 0) return ship.map_x >= 0 ? 0 : 1;
    return ship.map_x < 0 ? 2 : 3;
}

void head_for(ShipRecord* ship, int32_t ordinal) {
    ship->dest_x = g_jump_points[ordinal].x;
    ship->dest_y = g_jump_points[ordinal].y;
}

} // namespace

void hyperspace_jump(int32_t, int32_t) {
    if (g_jump_glow != 6) return;
    ShipRecord* player = player_ship();
    StarSystem* here = star_system(g_current_system);
    if (player == nullptr || here == nullptr) return;
    if (g_game_mode == kGameModeFlight)
        g_selected_link = quarter_of_map(*player);
    else if (g_selected_link < 0)
        g_selected_link = 0;
    const int32_t destination = linked_system(g_current_system, g_selected_link);
    StarSystem* there = star_system(destination);
    if (there == nullptr) return;

    g_difficulty |= kDifficultyFixed;
    prepare_ships_for_jump();
    if ((here->course_flags & kOnCourse) && here->course_next == destination)
        here->course_flags &= uint8_t(~kOnCourse);
    // The system left keeps the player's company of ships as its own list.
    if (here->ships != kShipsRavaged) store_player_list(here);
    const int32_t left = g_current_system;
    g_current_system = destination;

    const int32_t arrival = find_jump_point(destination, left);
    player->map_x = g_jump_points[arrival].x;
    player->map_y = g_jump_points[arrival].y;
    if ((there->course_flags & kOnCourse) && there->course_next != 0xFF)
        g_selected_link = find_jump_point(destination, there->course_next);
    else
        g_selected_link = arrival;
    head_for(player, g_selected_link);

    reset_device_states();
    if (g_course_target != -1 && g_course_target != g_current_system) {
        const int32_t selection = g_star_cursor;
        g_star_cursor = g_course_target;
        plot_course();
        g_star_cursor = selection;
    }
    populate_current_system();
    g_time_compression = g_chosen_time_compression;
    if (player->next >= 0) g_time_compression = g_chosen_time_compression = 1;
    g_boarding_target = 0;
    g_fleet_countdown = 0;
    // A jump drains the glow: the ship arrives at a jump point and must wait there again.
    g_jump_glow = 0;
    play_sound_effect(kJumpSound);
    enter_space_screen(SpaceScreen::SystemFlight);
}

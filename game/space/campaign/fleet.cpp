/*
 * Moves the Dark Beings' fleet and draws the galaxy map's two status lines. fleet_step runs on a
 * countdown; when that runs out, it destroys the system the fleet stands at, then heads for the
 * first pending target, and arrives once no distance is left. Progress is kept in g_fleet_targets,
 * where an entry turns to -1 once reached or passed over. Arrival and destruction both free the
 * ships of the system. The current system is handled apart, because its ships hang from the
 * player's record and not from the system's field.
 */
#include "game/space/campaign/fleet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/run_game.h"
#include "game/platform/clips.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"
#include "game/space/campaign/space_texts.h"
#include "game/space/galaxy_map/galaxy_map.h"

const int32_t g_initial_fleet_targets[kFleetTargetCount + 1] = {
    38, 10, 60, 52, 27, 65, 44, 46, 45, 19, 47, 26, 64, 83, 54, 24, 6,  67, 84,           8, 17, 11,
    75, 33, 21, 51, 18, 62, 81, 34, 57, 41, 85, 91, 59, 89, 15, 43, 58, 94, kFleetEndMark};
// Indexed by the number of pieces already found: with 2 found, the goal line points to system 74.
const int32_t g_stasis_piece_systems[6] = {70, 73, 74, 87, 1, 14};
int32_t g_status_system = 0;

namespace {

constexpr int32_t kGameModeGalaxyMap = 1;
constexpr int32_t kGameModeFlight = 2;
constexpr int32_t kStayFrames = 180;

// The first pending entry of the target list; the end mark when none is left.
int first_pending_target() {
    // The bound takes in the end mark, which is not -1, so a list with every target done yields
    // kFleetTargetCount.
    for (int i = 0; i <= kFleetTargetCount; ++i)
        if (g_fleet_targets[i] != -1) return i;
    return kFleetTargetCount;
}

// A galaxy made smaller than the fleet's list (the editor's) may hold none of its targets:
// the fleet then has nowhere to go, and a game it never set out in is not lost to it.
bool fleet_has_a_target_in_galaxy() {
    // Asks the initial list, not the current one, so the answer does not change as targets are
    // ticked off.
    for (int i = 0; i < kFleetTargetCount; ++i)
        if (star_system(g_initial_fleet_targets[i]) != nullptr) return true;
    return false;
}

void free_generated_chain(uint32_t ships) {
    if (ships != kShipsRavaged && is_generated_form(ships))
        free_ship_chain(generated_first_index(ships));
}

void fill_strip(int32_t x, int32_t y, int32_t width, int32_t height) {
    for (int32_t row = 0; row < height; ++row)
        std::memset(back_buffer() + (y + row) * 640 + x, 0, size_t(width));
}

void draw_centred(const char* text, int32_t x, int32_t y, int32_t width) {
    // Half the spare width goes to the left: a text 100 wide in a strip of 224 at 36 starts at 98.
    // One wider than the strip would start before it, so it is moved to the strip's edge.
    int32_t left = x + (width - measure_text(text).width) / 2;
    if (left < x) left = x;
    draw_text(text, back_buffer() + y * 640 + left);
}

void destroy_fleet_system(int32_t index) {
    StarSystem* system = star_system(index);
    g_clip_on_show = 0;
    start_clip();
    // Replaces the 10 that fleet_step has just set, so the fleet waits until the countdown is set
    // anew.
    g_fleet_countdown = kFleetParked;
    post_space_message_at(space_text("The Dark Beings have destroyed"),
                          system ? pc::linear_of(system->name) : 0, 69);
    if (system == nullptr) return;
    // In the current system the live list starts at the player's ship. Cutting it behind him keeps
    // his own record, while freeing by the field could follow a list that is out of date.
    if (index == g_current_system)
        cut_player_list();
    else
        free_generated_chain(system->ships);
    system->ships = kShipsRavaged;
}

void arrive(int target_entry, int32_t index) {
    g_dark_beings_system = index;
    // Done before the status lines are drawn, so the number of systems still required no longer
    // includes this one.
    g_fleet_targets[target_entry] = -1;
    draw_fleet_status();
    draw_goal_status();
    g_fleet_countdown = kStayFrames;
    StarSystem* system = star_system(index);
    if (system == nullptr) return;
    if (index == g_current_system) {
        // The old ships go first, which also returns their records to the pool before one is asked
        // for the black ship.
        cut_player_list();
        ShipRecord* player = player_ship();
        ShipRecord* black_ship = player ? allocate_ship_record() : nullptr;
        if (black_ship == nullptr) return;
        player->next = ship_index(black_ship);
        black_ship->type = kShipTypeBlackShip;
        init_ship_by_type(black_ship);
        store_player_list(system);
    } else {
        // The old value is kept because the field is overwritten before its chain is freed; the
        // system then never names freed records.
        uint32_t old = system->ships;
        system->ships = kShipsDarkBeings;
        free_generated_chain(old);
    }
}

} // namespace

void free_ship_chain(int32_t first_index) {
    ShipRecord* ship = ship_by_index(first_index);
    // The step limit ends the walk even if the chain loops; a sound chain cannot be longer than
    // the pool.
    for (int steps = 0; ship != nullptr && steps < kShipPoolSize; ++steps) {
        // Read before the record is freed, since its contents cannot be relied on afterwards.
        ShipRecord* next = ship_by_index(ship->next);
        free_ship_record(ship);
        ship = next;
    }
}

void cut_player_list() {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    // Nothing may go on naming a freed record: targets, victims, the panels' records.
    ShipRecord* ship = ship_by_index(player->next);
    // A first pass clears the references while the chain is whole; only then does free_ship_chain
    // give the records back.
    for (int steps = 0; ship != nullptr && steps < kShipPoolSize; ++steps) {
        const uint32_t address = ship_address(ship);
        release_ship_references(address);
        if (g_player_target == address) g_player_target = 0;
        if (g_game_state.ew_target == address) g_game_state.ew_target = 0;
        if (player->target == address) player->target = 0;
        ship = ship_by_index(ship->next);
    }
    free_ship_chain(player->next);
    player->next = -1;
}

void fleet_step() {
    if (g_black_ship_disabled == 1 || !fleet_has_a_target_in_galaxy()) return;
    // Away from the galaxy map the countdown stands still while the player is in the fleet's
    // system.
    if (g_game_mode != kGameModeGalaxyMap && g_current_system == g_dark_beings_system) return;
    // A countdown of 10 lets ten calls pass, at 9 down to 0, and the eleventh acts.
    if (--g_fleet_countdown >= 0) return;
    g_fleet_countdown = 10;
    if (g_dark_beings_system != -1) {
        int32_t destroyed = g_dark_beings_system;
        destroy_fleet_system(destroyed);
        if (g_game_mode == kGameModeGalaxyMap && g_star_cursor == destroyed) {
            draw_system_description();
            g_dark_beings_system = -1;
            draw_goal_status();
            return;
        }
    }
    g_dark_beings_system = -1;
    const int entry = first_pending_target();
    const int32_t index = g_fleet_targets[entry];
    if (index == kFleetEndMark || entry == kFleetTargetCount) lose_game_and_restart();
    const StarSystem* target = star_system(index);
    if (target == nullptr) {
        g_fleet_targets[entry] = -1; // a target outside the table is passed over
        return;
    }
    // The differences are taken in 64 bits, as two 32-bit coordinates can lie further apart than
    // 32 bits hold.
    const int64_t dx = int64_t(target->x) - g_fleet_x, dy = int64_t(target->y) - g_fleet_y,
                  dz = int64_t(target->z) - g_fleet_z;
    const int64_t d = std::max({std::llabs(dx), std::llabs(dy), std::llabs(dz)});
    if (d > 0) {
        auto step = [d](int32_t* value, int64_t difference) {
            // An axis moves by one unit if its difference is at least half the largest. With
            // differences 10, 5 and -4, x and y move and z waits, so the path bends towards the
            // target.
            if (2 * std::llabs(difference) >= d) *value += difference > 0 ? 1 : -1;
        };
        step(&g_fleet_x, dx);
        step(&g_fleet_y, dy);
        step(&g_fleet_z, dz);
        return;
    }
    // In flight the fleet does not arrive on top of the player. The entry stays pending and is
    // tried again when the countdown next runs out.
    if (g_game_mode == kGameModeFlight && index == g_current_system) return;
    arrive(entry, index);
}

void draw_fleet_status() {
    if (g_game_mode != kGameModeGalaxyMap || g_back_buffer == 0) return;
    fill_strip(44, 13, 328, 12);
    g_font = g_font_medium;
    g_text_background = 0;
    int32_t count = 0;
    for (int i = first_pending_target();
         i < kFleetTargetCount && g_fleet_targets[i] != kFleetEndMark; ++i)
        ++count;
    if (count == 0) {
        g_text_colour = 63;
        draw_centred("The Dark Beings are at their last star system", 44, 13, 328);
        return;
    }
    const char* head = "The Dark Beings require ";
    const char* tail = count == 1 ? " more star system" : " more star systems";
    const std::string number = std::to_string(count);
    const std::string whole = head + number + tail;
    // The line is measured whole so that it is centred as one, then drawn in three pieces for the
    // colours, each starting where the previous one ended.
    int32_t left = 44 + (328 - measure_text(whole.c_str()).width) / 2;
    if (left < 44) left = 44;
    uint8_t* at = back_buffer() + 13 * 640 + left;
    g_text_colour = 42;
    at = draw_text(head, at);
    g_text_colour = 139;
    at = draw_text_continue(number.c_str(), at);
    g_text_colour = 42;
    draw_text_continue(tail, at);
}

void draw_goal_status() {
    if (g_game_mode != kGameModeGalaxyMap) return;
    const char* label;
    int32_t system;
    if (g_stasis_pieces >= 0 && g_stasis_pieces < 6) {
        label = "Next piece of Stasis Device at";
        system = g_stasis_piece_systems[g_stasis_pieces];
    } else if (g_stasis_pieces != 6) {
        return; // a count no game reaches
    } else if (g_black_ship_disabled == 1) {
        label = "The Dark Beings are disabled at";
        system = g_dark_beings_system;
    } else if (g_dark_beings_system != -1) {
        label = "The Dark Beings are destroying";
        system = g_dark_beings_system;
    } else {
        label = "The Dark Beings are heading for";
        system = g_fleet_targets[first_pending_target()];
        // The end mark and other values outside 0 to 94 are shown as system 94, the last of the
        // initial targets.
        if (system < 0 || system > 94) system = 94;
    }
    // Set before the buffer is tested, so it is up to date even when nothing can be drawn.
    g_status_system = system;
    if (g_back_buffer == 0) return;
    fill_strip(36, 435, 224, 21);
    g_font = g_font_medium;
    g_text_colour = 41;
    g_text_background = 0;
    draw_centred(label, 36, 435, 224);
    g_text_colour = 139;
    if (const StarSystem* s = star_system(system))
        draw_centred(star_name(*s).c_str(), 36, 446, 224);
}

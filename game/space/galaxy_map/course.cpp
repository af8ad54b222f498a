/*
 * Finds the shortest chain of hyper-links by searching outward from the target until the player's
 * system is reached. The route is kept in the star table itself: course_next holds the next hop
 * and also serves as the visited mark, and a flag bit marks the systems on the chosen chain.
 * Plotting therefore clears the old marks, searches, then marks, and only after that can the first
 * hop be turned into a link ordinal and a destination for the ship.
 */
#include "game/space/galaxy_map/course.h"

#include <utility>

#include "game/deck/shell/game_state.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"
#include "game/space/galaxy_map/galaxy_map.h"

int32_t g_selected_link = 0;
int32_t g_link_count = 0;
uint8_t g_jump_glow = 0;
// Screen points (552, 66), (80, 66), (80, 280), (552, 280) of the flight screen on the map.
const JumpPoint g_jump_points[4] = {{232 * 256, -318 * 256},
                                    {-240 * 256, -318 * 256},
                                    {-240 * 256, 324 * 256},
                                    {232 * 256, 324 * 256}};

namespace {

constexpr uint8_t kOnCourse = 0x80;
constexpr uint8_t kNoNext = 0xFF;

bool in_galaxy(int32_t system) {
    return system >= 0 && uint32_t(system) < star_count_in_table();
}

void clear_course_marks() {
    const uint32_t count = star_count_in_table();
    for (uint32_t i = 0; i < count; ++i) {
        g_star_systems[i].course_next = kNoNext;
        g_star_systems[i].course_flags &= uint8_t(~kOnCourse);
    }
}

// Breadth first from the target: every system reached points one hop nearer to it. True
// when the search reached the player's system.
bool search_toward(int32_t target) {
    // Links are followed from the target, but the ship flies the other way, so the course relies
    // on links being stored on both sides. If target 7 links to 3 and 3 to the player's 1, then 3
    // points to 7 and 1 to 3, which reads as 1, 3, 7.
    const int32_t count = int32_t(star_count_in_table());
    int32_t levels[2][kMaxStarSystems + 1];
    int32_t* level = levels[0];
    int32_t* next = levels[1];
    int32_t level_size = 1, next_size = 0;
    level[0] = target;
    while (level_size > 0) {
        next_size = 0;
        for (int32_t k = 0; k < level_size; ++k) {
            const int32_t c = level[k];
            for (int slot = 3; slot >= 0; --slot) {
                const int32_t d = g_star_systems[c].links[slot];
                if (d == kNoLink || d >= count) continue;
                StarSystem& reached = g_star_systems[d];
                if (reached.course_next != kNoNext) continue;
                reached.course_next = uint8_t(c);
                // Levels are finished in order of distance, so the first arrival is a shortest
                // chain and the rest need no visit.
                if (d == g_current_system) return true;
                if (next_size <= kMaxStarSystems) next[next_size++] = d;
            }
        }
        std::swap(level, next);
        level_size = next_size;
    }
    return false;
}

void mark_course(int32_t target) {
    int32_t s = g_current_system;
    // The step limit ends the walk even if the pointers should form a loop.
    for (uint32_t steps = 0; steps <= star_count_in_table() && in_galaxy(s); ++steps) {
        g_star_systems[s].course_flags |= kOnCourse;
        if (s == target) break;
        s = g_star_systems[s].course_next;
    }
    // The search may have given the target a next hop when a neighbour linked back to it; clearing
    // it makes the course end there.
    g_star_systems[target].course_next = kNoNext;
}

// Heads the ship for the link the course leaves the player's system by.
void head_along_course() {
    if (!in_galaxy(g_current_system)) return;
    const StarSystem& here = g_star_systems[g_current_system];
    // After a failed plot the marks are clear, so the link selection and the ship's destination
    // stay as they were.
    if (!(here.course_flags & kOnCourse) || here.course_next == kNoNext) return;
    g_selected_link = find_jump_point(g_current_system, here.course_next);
    if (ShipRecord* ship = player_ship()) {
        ship->dest_x = g_jump_points[g_selected_link].x;
        ship->dest_y = g_jump_points[g_selected_link].y;
    }
}

} // namespace

int32_t count_links(int32_t system) {
    if (!in_galaxy(system)) return 0;
    int32_t n = 0;
    for (uint8_t link : g_star_systems[system].links) n += link != kNoLink;
    return n;
}

// Ordinals skip empty slots: with slots {none, 5, none, 9}, ordinal 1 is system 9, and
// find_jump_point turns 9 back into 1.
int32_t linked_system(int32_t system, int32_t ordinal) {
    if (!in_galaxy(system)) return -1;
    for (uint8_t link : g_star_systems[system].links) {
        if (link == kNoLink) continue;
        if (ordinal-- == 0) return link;
    }
    return -1;
}

int32_t find_jump_point(int32_t system, int32_t destination) {
    if (!in_galaxy(system)) return 0;
    int32_t ordinal = 0;
    for (uint8_t link : g_star_systems[system].links) {
        if (link == kNoLink) continue;
        if (link == destination) return ordinal;
        ++ordinal;
    }
    return 0;
}

void plot_course() {
    g_course_target = g_star_cursor;
    // The display value stays 0xFF unless a course is found, so each early return below leaves no
    // course shown.
    g_link_display = 0xFF;
    clear_course_marks();
    const int32_t target = g_star_cursor;
    if (!in_galaxy(target) || target == g_current_system || !in_galaxy(g_current_system)) return;
    if (!search_toward(target)) return;
    mark_course(target);
    g_link_display = 1;
}

void plot_course_click(int32_t, int32_t) {
    plot_course();
    head_along_course();
}

void goal_line_click(int32_t x, int32_t y) {
    g_star_cursor = g_status_system;
    plot_course_click(x, y);
}

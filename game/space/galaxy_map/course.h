// Courses over the hyper-links, the link chosen for the next jump and its jump point, the
// link diagram of the galaxy map, the jump glow and the hyperspace jump.
#pragma once

#include <cstdint>

struct JumpPoint {
    int32_t x, y; // map coordinates, 8.8
};

// The link chosen for the next jump: an ordinal among the used slots, -1 none.
extern int32_t g_selected_link;
extern int32_t g_link_count;
// Readiness of the jump, 0..6; a jump needs 6.
extern uint8_t g_jump_glow;
// Where each link ordinal's jump point lies on the system map.
extern const JumpPoint g_jump_points[4];

// Used link slots of a system, and the system of the ordinal-th of them (-1 none).
int32_t count_links(int32_t system);
int32_t linked_system(int32_t system, int32_t ordinal);
// The ordinal of the first used slot of `system` that leads to `destination`; 0 when none.
int32_t find_jump_point(int32_t system, int32_t destination);

// The shortest chain of links from the player's system to g_star_cursor.
void plot_course();
// Plots to the selection and heads for the course's first link (the PLOT button).
void plot_course_click(int32_t x, int32_t y);
// The system named on the goal line, selected and plotted to.
void goal_line_click(int32_t x, int32_t y);

void draw_link_diagram();
void select_link_in_diagram(int32_t x, int32_t y);
// One galaxy-map frame of the glow toward the selected link's jump point.
void update_jump_glow();
void hyperspace_jump(int32_t x, int32_t y);

// The galaxy map's diagram of the player's system and the systems its links lead to, the
// choice of the link for the next jump, and the glow of the jump button.
#include <cstdlib>
#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/platform/draw.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"
#include "game/space/galaxy_map/course.h"
#include "game/space/galaxy_map/galaxy_map.h"

namespace {

constexpr int32_t kLeft = 416, kTop = 288, kWidth = 208, kHeight = 153;
constexpr MapClip kDiagramClip = {416, 290, 623, 420};
constexpr int32_t kNearJumpPoint = 676; // 26 pixels, squared
constexpr uint8_t kMaxGlow = 6;
constexpr uint32_t kGlowOffset = 447 * 640 + 449;
constexpr int32_t kGlowWidth = 143, kGlowHeight = 15;
constexpr uint8_t kGlowRow = 0x20;

struct DiagramPoint {
    int32_t x, y;
};
// The player's system first, then one point a used slot, by the number of links.
constexpr DiagramPoint kLayouts[5][5] = {
    {{516, 348}},
    {{464, 388}, {580, 312}},
    {{512, 380}, {576, 316}, {460, 328}},
    {{516, 348}, {580, 320}, {460, 312}, {496, 388}},
    {{516, 348}, {580, 296}, {460, 304}, {460, 392}, {572, 376}},
};

void draw_centred(const char* text, int32_t y) {
    int32_t left = kLeft + (kWidth - measure_text(text).width) / 2;
    // Text wider than the panel starts at its left edge and runs over on the right instead of on
    // both sides.
    if (left < kLeft) left = kLeft;
    draw_text(text, back_buffer() + y * 640 + left);
}

void draw_node(int32_t system, DiagramPoint at, uint8_t colour) {
    const StarSystem* s = star_system(system);
    if (s == nullptr) return;
    // The layout points are centres, so the 16-pixel icon starts 8 pixels up and left of them.
    draw_map_icon(star_icon(*s), at.x - 8, at.y - 8, kMapIconSize, kDiagramClip);
    g_text_colour = colour;
    // The name centred under the icon, where it can be read.
    const int32_t width = get_system_name(*s);
    draw_text(g_text_buffer, back_buffer() + (at.y + 9) * 640 + at.x - width / 2);
}

void shift_glow(int32_t step) {
    shift_rectangle_colours(kGlowOffset, kGlowWidth, kGlowHeight, kGlowRow, step);
}

} // namespace

void draw_link_diagram() {
    if (g_back_buffer == 0) return;
    g_clip_window = {kDiagramClip.left, kDiagramClip.top, kDiagramClip.right, kDiagramClip.bottom};
    uint8_t* screen = back_buffer();
    for (int32_t y = kTop; y < kTop + kHeight; ++y)
        std::memset(screen + y * 640 + kLeft, 0, kWidth);
    const int32_t n = count_links(g_current_system);
    g_link_count = n;
    g_font = g_font_medium;
    g_text_background = 0;
    // A selected link the system does not have leaves the caption out, and linked_system is asked
    // only for an existing one.
    if (g_font != 0 && g_selected_link >= 0 && g_selected_link < n) {
        g_text_colour = 42;
        draw_centred("Course laid in for", 417);
        g_text_colour = 139;
        get_system_name(g_star_systems[linked_system(g_current_system, g_selected_link)]);
        draw_centred(g_text_buffer, 429);
    }
    // The count picks the layout, so it must be 0..4. Point 0 is the player's system and point k
    // belongs to link k - 1; select_link_in_diagram relies on the same numbering.
    const DiagramPoint* layout = kLayouts[n];
    g_line_colour = 42;
    // The lines are drawn before the nodes, so that the icons cover their ends.
    for (int32_t k = 1; k <= n; ++k) draw_line(layout[0].x, layout[0].y, layout[k].x, layout[k].y);
    g_font = g_font_small;
    if (g_font == 0) return;
    draw_node(g_current_system, layout[0], 219);
    for (int32_t k = 1; k <= n; ++k)
        draw_node(linked_system(g_current_system, k - 1), layout[k], 217);
}

void select_link_in_diagram(int32_t x, int32_t y) {
    const int32_t row = y & 0x7FFF;
    const int32_t n = count_links(g_current_system);
    for (int32_t k = 1; k <= n; ++k) {
        const DiagramPoint p = kLayouts[n][k];
        // The test accepts 8 pixels each way around the icon's centre. Point 0 is left out of the
        // loop, as the player's own system is no destination. A hit also moves the map's cursor
        // and heads the ship for that link's jump point.
        if (std::abs(p.x - x) > 8 || std::abs(p.y - row) > 8) continue;
        g_selected_link = k - 1;
        g_star_cursor = linked_system(g_current_system, k - 1);
        if (ShipRecord* ship = player_ship()) {
            ship->dest_x = g_jump_points[k - 1].x;
            ship->dest_y = g_jump_points[k - 1].y;
        }
        return;
    }
}

void update_jump_glow() {
    if (g_selected_link < 0 || g_selected_link > 3) return;
    const ShipRecord* ship = player_ship();
    if (ship == nullptr) return;
    const JumpPoint& jump = g_jump_points[g_selected_link];
    const int64_t dx = (jump.x >> 8) - (ship->map_x >> 8);
    const int64_t dy = ((jump.y >> 8) - (ship->map_y >> 8)) / 3;
    // The low 8 bits of the positions are dropped and the y distance counts a third. With 20
    // across and 45 down, 20 * 20 + 15 * 15 = 625 is near enough; with 60 down it is 800 and is
    // not.
    if (dx * dx + dy * dy < kNearJumpPoint) {
        if (g_jump_glow >= kMaxGlow) return;
        // One colour shift goes with each change of the count, so stepping back to 0 restores the
        // button. Six calls near the jump point fill it from 0 to 6, the value hyperspace_jump
        // demands.
        ++g_jump_glow;
        shift_glow(1);
    } else if (g_jump_glow > 0) {
        --g_jump_glow;
        shift_glow(-1);
    }
}

// The galaxy map screen: every star system in a view the player turns and tilts, the links
// between them, the player's system and the Dark Beings' fleet, the description of the
// selected system, the search by name, and the icon strip the other space screens share.
#pragma once

#include <cstdint>

#include "game/deck/shell/game_state.h"
#include "game/platform/text.h"
#include "game/space/campaign/star_system.h"

// The view, kept in the saved block.
inline int32_t& g_map_yaw = g_game_state.map_yaw;
inline int32_t& g_map_pitch = g_game_state.map_pitch;
inline int32_t& g_map_distance = g_game_state.map_distance;
inline int32_t& g_map_height = g_game_state.map_height;
inline int32_t& g_map_focal = g_game_state.map_focal;

// 0 no link lines, bit 7 every link, 1 only the links of the plotted course.
extern uint8_t g_link_display;
// The fleet's turned position on the map; in the editor the pointer (galaxy x, y, z).
extern int32_t g_map_point[3];

// A star as the last frame projected it: screen x is kBehindViewer when it lies behind.
struct ProjectedStar {
    int32_t x, y, depth;
    int32_t screen_x, screen_y;
    uint8_t colour;
};
inline constexpr int32_t kBehindViewer = 0x7FFFFFFF;
extern ProjectedStar g_projected_stars[kMaxStarSystems];

// The 41 icons cut from the map's picture, 16 x 16 each, colour 0 transparent: the player's
// marker far to near, the fleet's marker far to near, the stars by class, the planets and
// the destination mark.
inline constexpr int kMapIconCount = 41;
inline constexpr int kMapIconSize = 16;
inline constexpr int kPlayerMarkerIcon = 0;
inline constexpr int kFleetMarkerIcon = 4;
inline constexpr int kStarIcon = 8;
inline constexpr int kPlanetIcon = 24;
inline constexpr int kDestinationIcon = 40;
extern uint8_t g_map_icons[kMapIconCount][kMapIconSize * kMapIconSize];
inline int star_icon(const StarSystem& system) {
    return kStarIcon + system.star_class / 16;
}

struct MapClip {
    int32_t left, top, right, bottom; // inclusive
};
// Draws icon `icon` with its top-left at (x, y), only its first `size` rows and columns,
// leaving colour 0 and everything outside `clip` alone.
void draw_map_icon(int icon, int32_t x, int32_t y, int32_t size, const MapClip& clip);

// The values of the map, the course, the editor and the line editor as the program starts
// with them.
void reset_galaxy_map();

// The screen picture of a pack slot into the back buffer; false when there is none.
bool unpack_screen_picture(int slot);
// Cuts the icon strip from the map's picture in the back buffer.
void cut_icon_strip();

void run_galaxy_map();
// The editor while the galaxy is empty; then mode 1, the map's buttons, its picture and the
// icon strip. Flight and combat call it too before they put up their own screens.
void set_up_galaxy_map();
void galaxy_map_loop();

// The name without its padding blanks in g_text_buffer; its width in the current font.
int32_t get_system_name(const StarSystem& system);

// Turns, tilts and projects every star (and the fleet into g_map_point).
void project_stars();
// The map area from the last projection: link lines, markers, the cursor's label, the stars.
void draw_map_view();
void clear_map_area();

void select_star_at(int32_t x, int32_t y);
void toggle_link_display(int32_t x, int32_t y);
void draw_system_description();
// The three paragraphs of the description, for the system `index`.
struct SystemDescription {
    char what[128], life[128], links[64];
};
SystemDescription describe_system(int32_t index);

void find_star_by_name(int32_t x, int32_t y);
void redraw_after_search_key();
// Selects the system whose name best matches the edit buffer, or the player's own.
void match_star_name();

// The star-system view: the sun, four to six planets and their orbits, generated from the
// system itself each time the view is built, so a system looks the same on every visit and
// on every screen. Also the 16 x 16 map icons and the circle and flattened-ellipse drawers.
#pragma once

#include <cstdint>

#include "game/deck/shell/game_state.h"

inline constexpr int kMaxPlanets = 6;
// The view's pictures are icons of the galaxy map's strip: planets from kPlanetIcon, suns from
// kStarIcon by class, and this marker beside the planet of a planetary base.
inline constexpr int kBaseMarkerIcon = 2;

// Where the view is drawn; set by the caller before it is built.
extern int32_t g_view_centre_x, g_view_centre_y, g_view_scale;

// The view built last: it lies in the saved game-state block, after the electronic-warfare
// screen's shown type. Entry g_planet_count of the positions is the sun.
struct SystemViewValues {
    int32_t ew_shown_type;
    int32_t planet_count;
    int32_t base_planet; // -1 = no base
    int32_t planet_positions[kMaxPlanets + 1][2];
    int32_t orbit_radii[kMaxPlanets];
    int32_t base_planet_image;
};
static_assert(sizeof(SystemViewValues) <= sizeof(GameState::system_view_values));
// Each name binds to the game-state block itself, never through another of these references:
// clang may initialise inline variables of different files in any order.
inline SystemViewValues& g_system_view =
    *reinterpret_cast<SystemViewValues*>(g_game_state.system_view_values);
inline int32_t& g_planet_count =
    reinterpret_cast<SystemViewValues*>(g_game_state.system_view_values)->planet_count;
inline int32_t& g_base_planet =
    reinterpret_cast<SystemViewValues*>(g_game_state.system_view_values)->base_planet;
inline int32_t& g_base_planet_image =
    reinterpret_cast<SystemViewValues*>(g_game_state.system_view_values)->base_planet_image;
inline int32_t (&g_planet_positions)[kMaxPlanets + 1][2] =
    reinterpret_cast<SystemViewValues*>(g_game_state.system_view_values)->planet_positions;
inline int32_t (&g_orbit_radii)[kMaxPlanets] =
    reinterpret_cast<SystemViewValues*>(g_game_state.system_view_values)->orbit_radii;

// The seed the system's view starts the star-system generator from: its galaxy coordinates,
// before the index is mixed in.
uint8_t system_seed(int32_t x, int32_t y, int32_t z);
// Builds and draws the view of g_star_cursor.
void draw_system_view();
// Icon `icon` of the map strip with its top-left 7 pixels left of and above the point; 0 is
// transparent.
void draw_sprite16(int icon, int32_t x, int32_t y);
// Around the view centre in the line colour: flattened three to one, and round.
void draw_orbit_ellipse(int32_t radius);
void draw_circle(int32_t radius);

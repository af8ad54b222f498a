#include "game/space/campaign/space_pending.h"

// Stand-ins until their owners land; see the header.
__attribute__((weak)) int32_t g_planet_count = 0;
__attribute__((weak)) int32_t g_planet_positions[8][2] = {};
__attribute__((weak)) int32_t g_view_centre_x = 320;
__attribute__((weak)) int32_t g_view_centre_y = 172;
__attribute__((weak)) void draw_flight_system_view() {}

#include "game/space/galaxy_map/galaxy_map_pending.h"

// Stand-ins until their owners land; see the header.
__attribute__((weak)) void draw_system_view() {}
__attribute__((weak)) int32_t g_view_scale = 280;
__attribute__((weak)) int32_t g_base_planet = -1;

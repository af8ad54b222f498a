#include "game/space/campaign/boarding_pending.h"

// Stand-ins until their owners land; see the header.
__attribute__((weak)) void reset_device_panel() {}
__attribute__((weak)) void update_weapon_selection(int) {}

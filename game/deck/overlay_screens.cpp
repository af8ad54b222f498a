#include "game/deck/overlay_screens.h"

OverlayScreenOpener const g_overlay_screens[kOverlayScreenCount] = {
    open_galaxy_map_screen, open_system_flight_screen, open_combat_screen,
    open_cargo_screen,      open_teleport_screen,      open_automap_screen};

// Empty until the screens are built.
void leave_overlay_screen() {}
void open_galaxy_map_screen() {}
void open_system_flight_screen() {}
void open_combat_screen() {}
void open_cargo_screen() {}
void open_teleport_screen() {}
void open_automap_screen() {}

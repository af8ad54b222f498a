// Overlay screens opened from the deck, and the way back to it.
#pragma once

#include <cstdint>

#include "game/deck/world/deck_map_format.h"

using OverlayScreenOpener = void (*)();

// The openers by screen number, as deck scripts name them.
extern OverlayScreenOpener const g_overlay_screens[kOverlayScreenCount];

// Which screen runs: 0 deck, 1 galaxy map, 2 in-system flight, 3 combat, 4 electronic warfare.
extern int32_t g_game_mode;

// Away from the deck view: full width, the screen's graphics mode, the deck packs released
// and no key left held.
void enter_overlay_screen();
// Back to the deck: its packs, the control panel and the status panel drawn anew.
void leave_overlay_screen();
void reset_overlay_screens();
void open_galaxy_map_screen();
void open_system_flight_screen();
void open_combat_screen();
void open_cargo_screen();
void open_teleport_screen();
void open_automap_screen();

// Every module's data as at program start, for the unit tests and the fuzz targets alike.
#pragma once

#include <cstring>

#include "game/deck/actors/intruders.h"
#include "game/deck/actors/monsters.h"
#include "game/deck/actors/pods.h"
#include "game/deck/automap/automap.h"
#include "game/deck/player/hands.h"
#include "game/deck/player/hud.h"
#include "game/deck/player/player_control.h"
#include "game/deck/player/spells.h"
#include "game/deck/render/polygon_fill.h"
#include "game/deck/render/renderer.h"
#include "game/deck/render/segment_surfaces.h"
#include "game/deck/render/texture_sets.h"
#include "game/deck/shell/options_screen.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/save_games.h"
#include "game/deck/shell/startup.h"
#include "game/deck/shell/teleport_beam.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/deck_scripts.h"
#include "game/deck/world/monster_links.h"
#include "game/deck/world/sector_animation.h"
#include "game/deck/world/sector_world.h"
#include "game/pc/console.h"
#include "game/pc/dos.h"
#include "game/pc/machine.h"
#include "game/pc/pc.h"
#include "game/platform/draw.h"
#include "game/platform/packs.h"
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"
#include "game/space/cargo/cargo_screen.h"
#include "game/space/teleport/teleport_screen.h"
#include "game/space/warfare/electronic_warfare.h"

// Every module's data as at program start, so that no test sees what an earlier one left.
// The PC itself is reset first (its memory holds the game state and the heap).
inline void reset_every_module() {
    reset_startup_state();
    reset_deck_map();
    reset_deck_scripts();
    reset_sector_world();
    reset_sector_animation();
    reset_monster_links();
    reset_monsters();
    reset_intruder_spawns();
    reset_pods();
    reset_hands();
    reset_spells();
    reset_hud();
    reset_player_control();
    reset_automap();
    reset_renderer();
    reset_segment_surfaces();
    reset_polygon_fill();
    reset_texture_sets();
    reset_options_screen();
    reset_save_games();
    reset_overlay_screens();
    reset_teleport_beam();
    reset_draw_state();
    reset_packs();
    reset_cargo_screen();
    reset_teleport_screen();
    reset_electronic_warfare();
    g_upgrade_budget = 0;
    g_status_system = 0;
    std::memset(g_star_backup, 0, sizeof g_star_backup);
    g_energy_tick = 0;
    g_device_panel_state = g_panel_device = 0;
}

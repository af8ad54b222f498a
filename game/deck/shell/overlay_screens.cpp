/*
 * Takes the game from the deck to a full-width screen and back: each opener brackets its screen
 * with enter_overlay_screen, which releases the deck's assets, and leave_overlay_screen, which
 * reloads them and redraws the panel. A space screen switches to another by throwing
 * SpaceScreenJump, which run_space_screens catches to start the next one, so a chain of screens
 * does not deepen the stack. The enter and leave pair shares one saved view width, so the calls
 * must alternate and not nest.
 */
#include "game/deck/shell/overlay_screens.h"

#include "game/deck/actors/pickups.h"
#include "game/deck/actors/pods.h"
#include "game/deck/automap/automap.h"
#include "game/deck/player/hands.h"
#include "game/deck/player/hud.h"
#include "game/deck/player/spells.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/pc/memory.h"
#include "game/platform/cd_audio.h"
#include "game/platform/heap.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/cargo/cargo_screen.h"
#include "game/space/combat/space_combat.h"
#include "game/space/flight/device_widgets.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_ships.h"
#include "game/space/flight/system_view.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "game/space/space_screens.h"
#include "game/space/teleport/teleport_screen.h"
#include "game/space/warfare/electronic_warfare.h"

// The index is the number deck scripts use, so the order is fixed. It is not g_game_mode's
// numbering: the galaxy map is 0 here and mode 1 there.
OverlayScreenOpener const g_overlay_screens[kOverlayScreenCount] = {
    open_galaxy_map_screen, open_system_flight_screen, open_combat_screen,
    open_cargo_screen,      open_teleport_screen,      open_automap_screen};

int32_t g_game_mode = 0;

namespace {

constexpr uint32_t kCargoMinShields = 25;

// These are the entries for a jump, and two differ from what the openers start with:
// return_to_system_flight against run_system_flight, run_space_combat against start_space_combat.
// A null result ends the loop in run_space_screens.
void (*space_screen_entry(SpaceScreen screen))() {
    switch (screen) {
    case SpaceScreen::GalaxyMap:
        return run_galaxy_map;
    case SpaceScreen::SystemFlight:
        return return_to_system_flight;
    case SpaceScreen::Combat:
        return run_space_combat;
    case SpaceScreen::ElectronicWarfare:
        return return_to_electronic_warfare;
    }
    return nullptr;
}

// A space screen between the deck's devices going to the player's ship and coming back.
void run_space_screen(void (*screen)()) {
    load_space_assets();
    store_deck_pods();
    run_space_screens(screen);
    load_ship_pods_into_deck(g_player_ship);
    release_space_assets();
    leave_overlay_screen();
    play_random_cd_track();
}

} // namespace

// Needs a run_space_screens call further up the stack to catch the jump. Nothing after this call
// runs in the screen being left, apart from destructors on the way out.
void enter_space_screen(SpaceScreen screen) {
    throw SpaceScreenJump{screen};
}

void run_space_screens(void (*first)()) {
    void (*entry)() = first;
    while (entry != nullptr) {
        try {
            entry();
            return;
        } catch (const SpaceScreenJump& jump) {
            entry = space_screen_entry(jump.screen);
        }
    }
}

void enter_overlay_screen() {
    g_message_line.message_frames = 0;
    g_saved_view_width = g_view_layout.width;
    g_view_layout.width = 640;
    if (g_display_mode == 3) {
        set_graphics_mode();
        apply_game_palette();
    }
    release_deck_assets();
    InputTimerBlock& b = input_block();
    b.busy = 0xFF;
    draw_pointer();
    b.busy = 0;
    flush_input();
}

void leave_overlay_screen() {
    g_message_line.message_frames = 0;
    reset_display_page();
    g_game_mode = 0;
    load_deck_assets();
    // The full width is set again for redrawing the panel and readouts; the deck's own width
    // returns only near the end.
    g_view_layout.width = 640;
    HeapHandle panel = *pack_slot(kPlayConsoleSlot);
    if (panel != 0)
        unpack_picture(heap_pointer(panel), heap_entry(panel)->size & kHeapSizeMask, back_buffer(),
                       kBackBufferBytes);
    draw_key_indicators();
    save_list_strips();
    g_hud_dirty = 0xFFFFFFFFu;
    flush_input();
    input_block().control_bits = 0;
    input_block().last_key = 0;
    draw_status_readouts();
    if (g_display_mode == 3) {
        pc::RealModeRegisters r{};
        // BIOS interrupt 0x10 with AH 0 sets mode 0x13, 320 by 200 in 256 colours. Setting a mode
        // reloads the default palette, so the game's palette is applied again after it and the
        // status panel is marked for redraw once more.
        r.eax = 0x0013;
        pc::dpmi_simulate_real_mode_interrupt(0x10, r);
        apply_game_palette();
        g_hud_dirty = 0xFFFFFFFFu;
    }
    g_view_layout.width = g_saved_view_width;
    play_music(-1);
}

// The space screens have music of their own: the CD stops and a new track starts after.
void open_galaxy_map_screen() {
    stop_cd_audio();
    enter_overlay_screen();
    run_space_screen(run_galaxy_map);
}

void open_system_flight_screen() {
    stop_cd_audio();
    enter_overlay_screen();
    run_space_screen(run_system_flight);
}

void open_combat_screen() {
    enter_overlay_screen();
    stop_cd_audio();
    run_space_screen(start_space_combat);
}

void open_cargo_screen() {
    enter_overlay_screen();
    load_cargo_assets();
    reset_device_states();
    run_cargo_screen();
    ShipRecord* ship = player_ship();
    // A ship with 10 shields leaves with 25; one with 25 or more keeps its own.
    if (ship != nullptr && ship->shields < kCargoMinShields) ship->shields = kCargoMinShields;
    present_screen();
    update_pedestals();
    store_deck_pods();
    if (ship != nullptr) compute_max_shields(ship);
    release_cargo_assets();
    leave_overlay_screen();
}

void open_teleport_screen() {
    enter_overlay_screen();
    load_teleport_assets();
    choose_teleport_target();
    release_teleport_assets();
    leave_overlay_screen();
}

void open_automap_screen() {
    enter_overlay_screen();
    run_automap();
    leave_overlay_screen();
}

void reset_overlay_screens() {
    g_game_mode = 0;
}

/*
 * Brings the deck back after an overlay screen closes, and holds the table of screen openers,
 * whose bodies are still empty. Leaving resets the page and mode, reloads the deck's assets,
 * rebuilds the status panel in the back buffer and restores the view width last.
 */
#include "game/deck/overlay_screens.h"

#include "game/deck/hands.h"
#include "game/deck/hud.h"
#include "game/deck/pickups.h"
#include "game/deck/spells.h"
#include "game/deck/view_layout.h"
#include "game/pc/memory.h"
#include "game/platform/heap.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/packs.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"

OverlayScreenOpener const g_overlay_screens[kOverlayScreenCount] = {
    open_galaxy_map_screen, open_system_flight_screen, open_combat_screen,
    open_cargo_screen,      open_teleport_screen,      open_automap_screen};

int32_t g_game_mode = 0;

void leave_overlay_screen() {
    g_message_line.message_frames = 0;
    reset_display_page();
    g_game_mode = 0;
    load_deck_assets();
    // The panel is laid out in rows of 640, so this width must hold until the last panel drawing
    // is done.
    g_view_layout.width = 640;
    HeapHandle panel = *pack_slot(kPlayConsoleSlot);
    if (panel != 0)
        unpack_picture(heap_pointer(panel), heap_entry(panel)->size & kHeapSizeMask,
                       back_buffer(), kBackBufferBytes);
    draw_key_indicators();
    save_list_strips();
    g_hud_dirty = 0xFFFFFFFFu;
    // Input left over from the overlay must not act on the deck.
    flush_input();
    input_block().control_bits = 0;
    input_block().last_key = 0;
    draw_hand0_spell();
    draw_hand1_spell();
    refresh_health_counter();
    draw_energy_readout();
    draw_spell_list();
    draw_spell_timers();
    // BIOS mode 13h is 320 by 200; setting it resets the palette, so the game's is applied again.
    if (g_display_mode == 3) {
        pc::RealModeRegisters r{};
        r.eax = 0x0013;
        pc::dpmi_simulate_real_mode_interrupt(0x10, r);
        apply_game_palette();
        g_hud_dirty = 0xFFFFFFFFu;
    }
    g_view_layout.width = g_saved_view_width;
    play_music(-1);
}

// Empty until the screens are built.
void open_galaxy_map_screen() {}
void open_system_flight_screen() {}
void open_combat_screen() {}
void open_cargo_screen() {}
void open_teleport_screen() {}
void open_automap_screen() {}

// The start-up's steps after its files, as far as the first deck with its view: the devices,
// the back buffer, a new campaign and the start deck. The pictures, the opening sequence and
// the CD are left out. For tests and fuzz targets that start the game on the forged files.
#pragma once

#include "game/deck/player/hud.h"
#include "game/deck/render/renderer.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/sector_animation.h"
#include "game/deck/world/sector_world.h"
#include "game/platform/input_block.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/campaign.h"

inline void start_forged_deck() {
    g_joystick_off = 1;
    g_pixel_double_table = (g_pixel_double_block + 255) & ~255u;
    load_real_mode_module();
    if (!input_block_loaded() || detect_vesa() == 0) exit_game();
    init_sound();
    install_keyboard_handlers();
    if (reserve_back_buffer() != 0) exit_game();
    g_shade_table = (g_back_buffer + kBackBufferBytes + 255) & ~255u;
    low_res_hud_hook = draw_low_res_hud;
    start_new_campaign();
    g_saved_view_width = g_view_layout.width;
    build_pixel_double_table();
    set_graphics_mode();
    apply_game_palette();
    prepare_start_deck();
    leave_overlay_screen();
    const SegmentHit hit = find_player_segment();
    g_current_segment = hit.index;
    g_current_segment_ptr = hit.address;
    g_current_sector = hit.index < 0 ? -1 : segment_sector(map_segment(hit.index));
    const int32_t placing = g_placing_player;
    g_placing_player = 1;
    update_player_height();
    g_placing_player = placing;
    g_standing_height = g_player_height;
    // The level entry.
    build_route_map();
    set_view_layout();
    transform_deck_to_view();
    find_visible_segments();
    sort_visible_segments();
}

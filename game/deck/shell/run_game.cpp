/*
 * Runs the deck game from platform set-up to shutdown. run_game performs the start-up steps in a
 * fixed order, then loops: level_entry prepares the view, run_main_loop_pass repeats until the
 * player's health is 0, and defeat_path leads into a new game. Jumps between these paths are
 * exceptions caught in run_game: LevelEntrySignal restarts at level_entry, LoseGameSignal goes to
 * the lose picture, and ExitGameSignal or ExitStage ends in exit_block. The paths share the global
 * player, deck and spell state and pace themselves with a countdown in the input block.
 */
#include "game/deck/shell/run_game.h"

#include <cstdlib>
#include <cstring>

#include "game/deck/actors/intruders.h"
#include "game/deck/actors/monsters.h"
#include "game/deck/actors/pickups.h"
#include "game/deck/actors/pods.h"
#include "game/deck/player/hands.h"
#include "game/deck/player/hud.h"
#include "game/deck/player/player_control.h"
#include "game/deck/player/spells.h"
#include "game/deck/render/renderer.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/cut_scenes.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/options_screen.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/startup.h"
#include "game/deck/shell/teleport_beam.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/sector_animation.h"
#include "game/deck/world/sector_world.h"
#include "game/pc/console.h"
#include "game/pc/machine.h"
#include "game/platform/cd_audio.h"
#include "game/platform/clips.h"
#include "game/platform/files.h"
#include "game/platform/iff.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ship_record.h"
#include "game/space/campaign/ships.h"

// Its low bits time the slower work, so a change to where it is stepped shifts the health drain,
// the intruder updates, the banner colour and the CD check together.
uint32_t g_frame_counter = 0;
uint32_t g_frame_ticks = 3;
int32_t g_view_moved = 0;
// Holds x, height, y and angle in that order; load_game writes -1 to the last one to force a
// difference.
int32_t g_last_view[4] = {};
// Allocated by show_full_screen_picture and left to its caller. The picture is unpacked to the
// back buffer by then, so the block can be freed while the picture is still on screen.
HeapHandle g_picture_block = 0;
const char* const g_picture_files[4] = {"PACS\\VIC1.PAC", "PACS\\GAMELOSE.PAC", "PACS\\GAMEIN.PAC",
                                        "PACS\\VIC2.PAC"};
uint32_t g_chosen_time_compression = 1;

namespace {

// The palette of the picture shown last, kept apart from its block: the defeat path frees
// the block before the new game fades that palette out.
uint8_t g_picture_palette[768] = {};

// WaitKey holds the screen until a key or a quit request, ExitGame goes straight to the clean-up,
// and Early skips restoring the keyboard handlers, because it is thrown before they are installed.
enum class ExitEntry { WaitKey, ExitGame, Early };

// How run_game's start-up leaves for the exit block.
struct ExitStage {
    ExitEntry entry;
};

[[noreturn]] void leave(ExitEntry entry) {
    throw ExitStage{entry};
}

// Lets act_on_room read the ship's type without meeting a null pointer, since a boarding target
// can also be a deck number or a negated base number.
bool is_ship_reference(uint32_t target) {
    return ship_at(target) != nullptr;
}

// The pass's deck view, with the player's height bobbing while walking.
void render_pass_view() {
    // The bob belongs to the picture alone. If the height were not put back, the offset would add
    // up from pass to pass and reach the floor tests.
    int32_t height = g_player_height;
    apply_walk_bob();
    transform_deck_to_view();
    render_deck_view();
    g_player_height = height;
}

// Expects a loaded deck. Rebuilds what is derived from it, then waits out five ticks; the random
// bytes drawn meanwhile are dropped, and their number depends on how fast the loop turns.
void level_entry() {
    build_route_map();
    set_view_layout();
    transform_deck_to_view();
    find_visible_segments();
    sort_visible_segments();
    InputTimerBlock& b = input_block();
    b.last_key = 0;
    b.tick_count = 0;
    b.countdown = 5;
    while (b.countdown != 0) {
        get_random_byte();
        pc::idle();
    }
}

void wait_for_key_press() {
    flush_input();
    while (get_key() == 0) {
        if (pc::quit_requested()) exit_game();
        pc::idle();
    }
}

// Does not return: it ends by throwing LevelEntrySignal, so code after a call to it is not
// reached. The old texture pack and deck assets are released before new ones load, and the map is
// in its block before the deck is set up from it.
void new_game_block() {
    play_music(-1);
    fade_out_palette(g_picture_palette);
    g_deck_ship_type = 13;
    uint32_t size = 0;
    load_file_to_buffer_bounded("MAP.ZUL", pc::host(g_map_block, kMapBlockSize), kMapBlockSize,
                                &size);
    note_map_file("MAP.ZUL", size);
    release_space_assets();
    // The slot is zeroed after the free so that a later run of this block cannot free the same
    // pack again.
    if (uint32_t* slot = texture_pack_slot(); slot != nullptr && *slot != 0) {
        heap_free(*slot);
        *slot = 0;
    }
    release_deck_assets();
    g_texture_file_name = texture_name_address("TEXAS\\SHAALTEX.TEX");
    select_texture_set(g_texture_file_name);
    set_up_loaded_deck();
    link_monsters_to_segments();
    restore_star_table();
    start_new_campaign();
    load_ship_pods_into_deck(g_player_ship);
    reset_hands();
    // The low byte is the spell number, 13 and 4 here; the upper three bytes are all ones.
    g_hand_spells[0] = 0xFFFFFF0Du;
    g_hand_spells[1] = 0xFFFFFF04u;
    g_spell_list_selection = 4;
    for (int32_t& item : g_cargo_items) item = -1;
    build_spell_list();
    create_monster_cache_file();
    for (int32_t& timer : g_spell_timers) timer = 0;
    g_energy = 500;
    // 101 is also the highest health check_deck_values accepts, so a higher start would make saves
    // unloadable.
    g_health = 101;
    g_health_change = 1;
    g_deck_darkness = 0;
    g_teleport_selection = 0;
    g_nova_bomb_pieces = 0;
    g_stasis_pieces = 0;
    g_saved_throttle = 0x80;
    g_time_compression = 1;
    g_chosen_time_compression = 1;
    g_auto_fire = 1;
    g_pod_button = 1;
    g_difficulty = 0;
    g_boarding_target = 0;
    g_teleport_ship_count = 0;
    reset_intruder_spawns();
    load_deck_assets();
    set_graphics_mode();
    apply_game_palette();
    flush_input();
    play_random_cd_track();
    run_options_screen();
    throw LevelEntrySignal{};
}

// Two ways lead in: defeat_path after the view has sunk, and run_game after a LoseGameSignal,
// which skips the sinking.
void defeat_from_lose_entry() {
    free_clip_channels();
    if (!show_full_screen_picture(1))
        exit_game_with_message("\nFailed to load file 'PACS\\GAMELOSE.PAC'.\n");
    heap_free(g_picture_block);
    flush_input();
    play_music(5);
    InputTimerBlock& b = input_block();
    b.flip_request = 0xFFFF;
    b.countdown = 450;
    // Ends on a key or when the 450 ticks are gone. The main loop is not running, so the music has
    // to be updated from this wait.
    while (b.countdown != 0) {
        if (get_key() != 0) break;
        if (pc::quit_requested()) exit_game();
        update_music();
        pc::idle();
    }
    new_game_block();
}

void defeat_path() {
    // The view sinks to the floor (in no sector there is no floor to sink to).
    for (int frame = 0; frame < 1000; ++frame) {
        // Heights grow downward, so the fall ends once the eye's value reaches the floor's. From
        // height 0 above a floor at 100, 25 frames of 4 get there. The cap of 1000 frames ends it
        // otherwise.
        if (g_current_sector == -1 || map_sector(g_current_sector)->floor <= g_player_height) break;
        wait_countdown();
        input_block().countdown = 3;
        transform_deck_to_view();
        render_deck_view();
        update_hands();
        update_spell_timers();
        present_frame();
        animate_sectors();
        update_monsters();
        g_player_height += 4;
    }
    release_deck_assets();
    defeat_from_lose_entry();
}

// Does not return, because new_game_block throws; act_on_room relies on this when the target
// reaches 15.
void victory_path() {
    input_block().busy = 0xFF;
    play_music(6);
    if (!show_full_screen_picture(0))
        exit_game_with_message("\nFailed to load file 'PACS\\VIC1.PAC'.\n");
    play_closing_sequence();
    show_full_screen_picture(3);
    wait_for_key_press();
    new_game_block();
}

void run_start_up(int argc, char** argv) {
    (void)argc;
    (void)argv;
    // 1. The joystick.
    pc::RealModeRegisters r{};
    // BIOS interrupt 15h, function 84h with DX = 1 reads the stick positions; a set carry flag
    // means there is no such support.
    r.eax = 0x8400;
    r.edx = 1;
    pc::dpmi_simulate_real_mode_interrupt(0x15, r);
    if (r.flags & pc::kCarryFlag) {
        g_joystick_off = 1;
    } else {
        ask_joystick_use();
    }
    // 2. The pixel-doubling table on a 256-byte boundary.
    g_pixel_double_table = (g_pixel_double_block + 255) & ~255u;
    // 3. From here on every way out runs the exit block.
    g_exit_armed = true;
    // 4.
    load_real_mode_module();
    if (!input_block_loaded()) {
        set_exit_message("\nQuor Vant requires a certain amount of free base ram.\n");
        leave(ExitEntry::Early);
    }
    // 5.
    r = {};
    // Interrupt 10h, function 0Fh returns the current video mode in AL; exit_block sets it again
    // on the way out.
    r.eax = 0x0F00;
    pc::dpmi_simulate_real_mode_interrupt(0x10, r);
    g_saved_video_mode = uint8_t(r.eax);
    // 6.
    g_exit_code = 1;
    r = {};
    // Interrupt 33h with AX = 0 resets the mouse driver and returns AX = 0 when none is installed.
    r.eax = 0;
    pc::dpmi_simulate_real_mode_interrupt(0x33, r);
    if (uint16_t(r.eax) == 0) leave(ExitEntry::Early);
    // 7.
    g_exit_code = 2;
    if (detect_vesa() == 0) leave(ExitEntry::Early);
    // 8, 9.
    init_sound();
    install_keyboard_handlers();
    // 10.
    g_exit_code = 0;
    // The keyboard handlers are installed by now, so a failure from here on must not use Early,
    // which would leave them in place.
    if (reserve_back_buffer() != 0) leave(ExitEntry::WaitKey);
    // 11.
    g_shade_table = (g_back_buffer + kBackBufferBytes + 255) & ~255u;
    low_res_hud_hook = draw_low_res_hud;
    // 12.
    if (!show_full_screen_picture(2))
        exit_game_with_message("\nFailed to load file 'PACS\\GAMEIN.PAC'.\n");
    // 13 - 17.
    init_cd_audio();
    start_new_campaign();
    g_saved_view_width = g_view_layout.width;
    build_pixel_double_table();
    play_opening_sequence();
    // 18 - 22.
    set_graphics_mode();
    apply_game_palette();
    prepare_start_deck();
    leave_overlay_screen();
    play_random_cd_track();
    if (g_display_mode != 3) set_graphics_mode();
    apply_game_palette();
    // 23 - 25.
    if (g_joystick_off == 0) calibrate_joystick();
    // A negative index means the player stands in no segment; the sector is then -1, the value the
    // main loop tests for.
    SegmentHit hit = find_player_segment();
    g_current_segment = hit.index;
    g_current_segment_ptr = hit.address;
    g_current_sector = hit.index < 0 ? -1 : segment_sector(map_segment(hit.index));
    // The flag is raised for this one call and then put back to what it was. The standing height
    // copies the result, so it has to come after.
    int32_t placing = g_placing_player;
    g_placing_player = 1;
    update_player_height();
    g_placing_player = placing;
    g_standing_height = g_player_height;
}

// Serves every exit that run_game catches. The heap and the real-mode module go after the last
// interrupt call, and the input block is reset last.
void exit_block(ExitEntry entry) {
    if (entry == ExitEntry::WaitKey) {
        flush_input();
        while (get_key() == 0 && !pc::quit_requested()) pc::idle();
    }
    if (entry != ExitEntry::Early && keyboard_handlers_installed()) restore_keyboard_handlers();
    stop_cd_audio();
    unlock_cd_door();
    // The tick writes into the module's block: stop it before the block goes.
    stop_game_timer();
    pc::RealModeRegisters r{};
    r.eax = g_saved_video_mode;
    pc::dpmi_simulate_real_mode_interrupt(0x10, r);
    heap_release();
    free_real_mode_module();
    reset_input_block();
}

} // namespace

// Repeats the initial values given at the definitions, so a changed initial value has to be
// changed in both places.
void reset_run_game_state() {
    g_frame_counter = 0;
    g_frame_ticks = 3;
    g_view_moved = 0;
    std::memset(g_last_view, 0, sizeof g_last_view);
    g_picture_block = 0;
    std::memset(g_picture_palette, 0, sizeof g_picture_palette);
    g_chosen_time_compression = 1;
    g_pod_button = 1;
}

// Joins two steps that run_main_loop_pass does separately, so calling it from inside a pass would
// count that pass twice.
void advance_frame_counter() {
    ++g_frame_counter;
    watch_cd_music();
}

// Sets the text font and colours on every call, before the early return; the CD position is looked
// at on one frame in 32.
void watch_cd_music() {
    g_font = g_font_medium;
    g_text_colour = 0x3F;
    g_text_background = 0xF0;
    if ((g_frame_counter & 31) != 0) return;
    const uint32_t now = get_cd_track_position();
    // Minutes arrive in the low byte, so the raw value does not sort by time. Repacked, 0x0A1E02
    // (2 minutes, 30 seconds, 10 frames) becomes 0x021E0A, which does.
    const uint32_t minutes = now & 0xFF, seconds = now >> 8 & 0xFF, frames = now >> 16 & 0xFF;
    const uint32_t position = minutes << 16 | seconds << 8 | frames;
    bool backwards = position < g_cd_last_position;
    g_cd_last_position = position;
    int32_t length =
        g_cd_track >= 0 && g_cd_track < kCdTrackTableSize ? g_cd_track_lengths[g_cd_track] : 0;
    // A CD second has 75 frames, so 2:30:10 is 150 * 75 + 10 = 11260. The limit of 150 frames is
    // two seconds before the end; an unknown track has length 0 and counts as ended.
    int32_t elapsed = int32_t((minutes * 60 + seconds) * 75 + frames);
    if (backwards || length - elapsed < 150) {
        // The flag is set once a check finds normal progress. Until then a jump back, as at the
        // start of a new track, picks nothing.
        if (g_cd_track_confirmed) play_random_cd_track();
    } else {
        g_cd_track_confirmed = 1;
    }
}

int show_full_screen_picture(int number) {
    stop_cd_audio();
    input_block().busy = 0xFF;
    uint32_t size = 0;
    int32_t file = open_read_sized(g_picture_files[number & 3], &size);
    if (file < 0) return 0;
    g_picture_block = heap_alloc(size);
    if (g_picture_block == 0) {
        close_file(uint16_t(file));
        return 0;
    }
    DosResult read = read_from_file(uint16_t(file), size, heap_pointer(g_picture_block));
    close_file(uint16_t(file));
    // An incomplete read returns 1 without drawing, so callers that exit on 0 carry on.
    if (read.failed || read.value != size) return 1;
    if (!show_iff_picture(heap_pointer(g_picture_block), size)) return 0;
    return 1;
}

// Looks for the chunks before touching the display, so data that is not a picture leaves the
// screen and the kept palette unchanged.
bool show_iff_picture(const uint8_t* image, uint32_t size) {
    IffChunks chunks;
    if (!find_iff_chunks(image, size, &chunks)) return false;
    set_graphics_mode();
    reset_display_page();
    parse_iff_picture(image, size);
    // Zeroing first matters for short colour maps: one of 16 colours fills 48 bytes, and the other
    // 720 must not keep the last picture's colours.
    std::memset(g_picture_palette, 0, sizeof g_picture_palette);
    std::memcpy(g_picture_palette, chunks.cmap, chunks.cmap_length);
    std::memset(back_buffer(), 0, kBackBufferBytes);
    unpack_byterun1(chunks.body, chunks.body_available, back_buffer(), kBackBufferBytes, 640, 480);
    present_screen();
    return true;
}

// Lifts the eye by 2 to 12 units over 16 phases. Phase 0 gives t = -8 and -8 - 4 = -12; phases 7
// and 8 give t = -1 and -1 - 1 = -2, since -1 shifted right stays -1; phase 15 is back at -12. The
// caller has to restore g_player_height.
void apply_walk_bob() {
    if ((input_block().control_bits & 0x1FF) == 0 || g_walk_speed == 0) return;
    int32_t p = int32_t(g_animation_phase & 15);
    int32_t t = p < 8 ? p - 8 : 7 - p;
    g_player_height += t + (t >> 1);
}

// Bit 7 of the count switches to the closing message, and the count then doubles as its timer:
// from 0x80 it takes 128 calls until the bit clears. It is stepped before the font test, so time
// runs on without a font.
void draw_intruder_banner() {
    if (g_deck_ship_type != 13 || g_intruder_count == 0) return;
    g_font = g_view_layout.width == 640 ? g_font_large : g_font_small;
    g_text_background = 0;
    const char* text = "INTRUDER ALERT";
    if (g_intruder_count & 0x80) {
        ++g_intruder_count;
        text = "All Intruders Eliminated";
        g_text_colour = 0x2E;
    } else {
        int32_t c = int32_t(g_frame_counter & 31);
        // Keeps the colour within 0x30 to 0x3F: 1 gives 0x3F, 16 gives 0x30 and 31 gives 0x3F,
        // while 0 would give 0x40.
        if (c == 0) c = 1;
        g_text_colour = uint8_t(0x30 + std::abs(c - 16));
    }
    if (g_font == 0) return;
    int32_t font_height = pc::read_u16(g_font);
    TextMeasure m = measure_text(text);
    int32_t x = (g_view_layout.width - m.width) / 2;
    int32_t row = g_view_layout.view_height - font_height;
    if (x < 0) x = 0;
    if (row < 0) row = 0;
    draw_text(text, back_buffer() + row * g_view_layout.width + x);
}

void draw_cd_time(uint32_t value, uint8_t* address) {
    // Three low bytes as decimal numbers separated by ":", then two blanks.
    char text[16];
    // The first number sits in bits 16 to 23, the reverse of the order watch_cd_music unpacks:
    // 0x021E0A gives 2, 30 and 10.
    char* p = format_decimal((value >> 16) & 0xFF, text);
    *p++ = ':';
    p = format_decimal((value >> 8) & 0xFF, p);
    *p++ = ':';
    p = format_decimal(value & 0xFF, p);
    *p++ = ' ';
    *p++ = ' ';
    *p = 0;
    draw_text(text, address);
}

void lose_game_and_restart() {
    throw LoseGameSignal{};
}

void act_on_room(uint16_t room_type) {
    switch (room_type) {
    case 10:
        play_beam_out_effect();
        load_base_deck(0);
        play_beam_in_effect();
        g_boarding_target = 0;
        break;
    case 9: {
        // Only the enemy's ship has these pads: its decks are 12 (the ship), 13 and 14.
        uint32_t target = g_boarding_target;
        bool enemy_deck = target == 12 || target == 13 || target == 14 ||
                          (is_ship_reference(target) && ship_at(target)->type == 12);
        if (!enemy_deck) break;
        play_beam_out_effect();
        // From 12 the next deck is 13, and from 13 it is 14; from 14 the step to 15 is the
        // victory. A reference to a type 12 ship lands above 15 and is set to 13.
        target += 1;
        g_boarding_target = target;
        if (target == 15) victory_path();
        if (target > 15) g_boarding_target = target = 13;
        load_ship_deck(int(target));
        play_beam_in_effect();
        break;
    }
    case 8: {
        uint32_t target = g_boarding_target;
        if (target == 0 || target == g_player_ship) break;
        if (int32_t(target) < 0) {
            play_beam_out_effect();
            load_base_deck(-int32_t(target));
            play_beam_in_effect();
            break;
        }
        if (g_teleport_ship_count == 0) break;
        ShipRecord* player = ship_at(g_player_ship);
        if (player == nullptr) break;
        int32_t index = player->next;
        // Follows the ships chained behind the player's by index. The step limit ends the walk
        // even if the chain loops.
        for (int steps = 0; steps < kShipPoolSize && index >= 0; ++steps) {
            ShipRecord* ship = ship_by_index(index);
            if (ship == nullptr) break;
            if (ship->type < 13 && pc::linear_of(ship) == target) {
                // The local copy keeps the ship's address for loading its pods, whatever releasing
                // the references does to g_boarding_target.
                release_ship_references(target);
                g_deck_ship_type = ship->type;
                play_beam_out_effect();
                load_ship_deck(ship->type);
                play_beam_in_effect();
                load_ship_pods_into_deck(target);
                g_room_countdown = 0;
                break;
            }
            index = ship->next;
        }
        break;
    }
    default:
        break;
    }
}

// Health and room effects come first, then the view is drawn and presented, then the player and
// monsters move, so their moves appear in the next pass's picture.
bool run_main_loop_pass() {
    InputTimerBlock& b = input_block();
    // Waiting before reloading lets the last pass's own work count towards its ticks.
    wait_countdown();
    b.countdown = uint16_t(g_frame_ticks);
    ++g_frame_counter;
    g_view_moved = 0;
    int32_t view[4] = {g_player_x, g_player_height, g_player_y, g_player_angle};
    if (std::memcmp(view, g_last_view, sizeof view) != 0) {
        std::memcpy(g_last_view, view, sizeof view);
        g_view_moved = -1;
    }
    // While spell timer 0 or 2 runs, the health change drops by one every 4 passes, or every 8
    // when the low seven bits of g_difficulty are not 0.
    uint32_t mask = (g_difficulty & 0x7F) ? 7 : 3;
    if ((g_frame_counter & mask) == 0 && (g_spell_timers[0] != 0 || g_spell_timers[2] != 0))
        --g_health_change;
    if (g_current_sector == -1) {
        clear_view();
    } else {
        if (g_spell_timers[0] == 0) g_health_change += map_sector(g_current_sector)->health_change;
        uint16_t room = map_sector(g_current_sector)->room_type;
        if (room == 8 || room == 9 || room == 10) {
            // The first pass in such a room sets 40 and the next 40 count down, so the action
            // comes on the 41st. Stepping into another kind of room clears the wait.
            if (g_room_countdown == 0) {
                g_room_countdown = 40;
            } else if (--g_room_countdown == 0) {
                act_on_room(room);
            }
        } else {
            g_room_countdown = 0;
        }
    }
    render_pass_view();
    update_hands();
    update_spell_timers();
    update_frame_timing();
    draw_timed_message();
    update_health_counter();
    draw_intruder_banner();
    present_frame();
    player_control();
    animate_sectors();
    update_monsters();
    if ((g_frame_counter & 7) == 0) update_intruders();
    update_player_height();
    tick_route_map();
    collect_pickups();
    watch_cd_music();
    if (g_current_sector != -1) {
        LevelTest level = test_level(g_current_sector, g_player_height + g_eye_to_feet);
        // The floor's scroll bytes are also the conveyor's push.
        const MapSector* floor = map_sector(level.sector);
        const uint8_t first = floor->floor_u_scroll, second = floor->floor_v_scroll;
        // Reads seven bits as a signed number: 0x3F is 63, 0x40 is -64, 0x7F is -1. A first byte
        // of 0x7E gives -2 and so adds 8 to g_drift_x.
        int32_t v1 = first < 0x40 ? first : first - 128;
        int32_t v2 = second < 0x40 ? second : second - 128;
        g_drift_x -= 4 * v1;
        g_drift_y += 4 * v2;
    }
    return g_health != 0;
}

// The outer try covers start-up and play and picks the way out; the inner one turns the two
// restart signals into another turn of the loop.
uint32_t run_game(int argc, char** argv) {
    ExitEntry entry = ExitEntry::ExitGame;
    try {
        run_start_up(argc, argv);
        bool lost = false;
        for (;;) {
            try {
                // The lose entry runs inside the try, not in the handler: it ends by throwing
                // LevelEntrySignal, which the handlers of the same try would not catch if it came
                // from one of them.
                if (lost) {
                    lost = false;
                    defeat_from_lose_entry();
                }
                level_entry();
                while (run_main_loop_pass()) {
                }
                defeat_path();
            } catch (const LevelEntrySignal&) {
            } catch (const LoseGameSignal&) {
                lost = true;
            }
        }
    } catch (const ExitGameSignal&) {
        entry = ExitEntry::ExitGame;
    } catch (const ExitStage& stage) {
        entry = stage.entry;
    }
    exit_block(entry);
    g_exit_armed = false;
    return g_exit_code;
}

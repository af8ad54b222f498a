/*
 * Flies the player through a star system as a loop of frames. A frame waits for the timer, draws
 * clip, jump points and system view, repeats the ship logic as often as the time compression says,
 * draws ships and panels on top, presents the picture and handles at most one key and one click.
 * Its state lives in globals shared with other space screens, and the order of calls matters: the
 * jump glow, for instance, reads what the markers found. Lit panel parts are made by shifting
 * colours in the back buffer, so a shift must later be reversed or wiped by a fresh picture.
 */
#include "game/space/flight/system_flight.h"

#include <algorithm>
#include <cstring>

#include "game/deck/actors/intruders.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/pc/machine.h"
#include "game/platform/clips.h"
#include "game/platform/draw.h"
#include "game/platform/heap.h"
#include "game/platform/iff.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"
#include "game/space/campaign/space_texts.h"
#include "game/space/combat/cockpit.h"
#include "game/space/combat/combat_movement.h"
#include "game/space/combat/ship_ai.h"
#include "game/space/combat/space_combat.h"
#include "game/space/combat/weapons.h"
#include "game/space/flight/device_widgets.h"
#include "game/space/flight/nova_bomb.h"
#include "game/space/flight/system_ships.h"
#include "game/space/flight/system_view.h"
#include "game/space/galaxy_map/course.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "game/space/warfare/electronic_warfare.h"

// Found anew in each frame: draw_jump_points clears it, draw_jump_marker sets it for the player's
// ship, and step_jump_glow reads it.
uint8_t g_at_jump_point = 0;
uint8_t g_jump_marker_phase[4] = {};

namespace {

constexpr int32_t kGameModeFlight = 2, kGameModeCombat = 3;
constexpr int kFlightMusic = 3;
constexpr uint16_t kFrameTicks = 4;

constexpr uint8_t kKeyEsc = 0x01, kKeyS = 0x1F, kKeyG = 0x22, kKeyC = 0x2E, kKey1 = 0x02,
                  kKey4 = 0x05, kKeyF2 = 0x3C;

// Clip codes: the scene in the low byte, the action in the next.
constexpr uint32_t kSceneDarkBeings = 12, kScenePlanet = 13;
constexpr uint32_t kActionNova = 19, kActionStasis = 20, kActionShock = 21, kActionSun = 22;
constexpr uint32_t kSunClip = clip_code(kScenePlanet, kActionSun);
// For channels 1, 2 and 3, in the order nova_clip_ended plays them.
constexpr uint32_t kNovaClips[3] = {clip_code(kScenePlanet, kActionNova),
                                    clip_code(kScenePlanet, kActionStasis),
                                    clip_code(kSceneDarkBeings, kActionShock)};

constexpr ClipWindow kMapView = {16, 12, 623, 331};
constexpr int32_t kLabelPoints[4][2] = {{550, 22}, {83, 22}, {83, 308}, {550, 308}};
constexpr int32_t kStasisPlaces[6][2] = {{376, 375}, {368, 365}, {384, 380},
                                         {360, 356}, {360, 358}, {356, 352}};
constexpr int32_t kNovaPlaces[4][2] = {{492, 364}, {552, 361}, {468, 361}, {512, 358}};
constexpr int32_t kNovaJoint[2] = {532, 368};
constexpr uint32_t kStasisIcon = 0x73, kNovaPieceIcon = 0x6B, kNovaJointIcon = 0x6F,
                   kJumpMarkerIcon = 0x79;
constexpr uint8_t kLabelInk = 0x8A, kNameInk = 0x28, kShieldsInk = 0x5D, kMessageInk = 0x29,
                  kWideMessageInk = 0x3F;
constexpr int32_t kMessageWidth = 432;

// Left, right, top, bottom. A rectangle and its handler share an index, so a new button goes into
// both tables at the same place, and kThrottleButton must still point at the throttle.
constexpr ButtonRect kFlightButtons[] = {
    {40, 600, 49, 288},   {24, 79, 400, 479},   {88, 143, 400, 479},
    {152, 207, 400, 479}, {468, 607, 348, 384}, {224, 323, 356, 455},
    {324, 448, 434, 463}, {452, 616, 440, 460}, {456, 615, 408, 427}};
constexpr int32_t kThrottleButton = 6;

void open_ew(int32_t, int32_t) {
    open_ew_from_flight();
}
using ClickHandler = void (*)(int32_t, int32_t);
constexpr ClickHandler kFlightHandlers[] = {system_view_click,     combat_button,
                                            galaxy_map_button,     open_ew,
                                            nova_bomb_click,       flight_device_panel_click,
                                            flight_throttle_click, hyperspace_jump,
                                            time_compression_click};
static_assert(std::size(kFlightButtons) == std::size(kFlightHandlers));

uint32_t offset_of(int32_t x, int32_t y) {
    return uint32_t(y * 640 + x);
}

void clear_area(int32_t x, int32_t y, int32_t width, int32_t height) {
    for (int32_t row = 0; row < height; ++row)
        std::memset(back_buffer() + offset_of(x, y + row), 0, size_t(width));
}

void draw_text_centred(const char* text, int32_t centre_x, int32_t row) {
    const int32_t left = centre_x - measure_text(text).width / 2;
    draw_text(text, back_buffer() + offset_of(std::max(left, 0), row));
}

// Texts and numbers at a point, in the current font and ink on transparent paper.
void use_font(pc::Linear font, uint8_t ink) {
    g_font = font;
    g_text_colour = ink;
    g_text_background = 0;
}

bool valid_compression(int32_t c) {
    return c == 1 || c == 2 || c == 4 || c == 8 || c == 16;
}

// The position of the lowest set bit, 4 at most: compression 8 gives box 3.
int compression_box(int32_t c) {
    int box = 0;
    while (box < 4 && (c & (1 << box)) == 0) ++box;
    return box;
}

// Colours are moved, not set, so calls with 5 and -5 have to alternate or the ink drifts out of
// its run. Compression 8 means the box at 458 + 96 = 554.
void shift_compression_box(int32_t step) {
    const uint32_t place = offset_of(458 + 32 * compression_box(g_time_compression), 410);
    shift_rectangle_colours(place, 27, 16, 0xD0, step);
    shift_rectangle_colours(place, 27, 16, 0x20, step);
}

void wait_for_frame() {
    InputTimerBlock& b = input_block();
    while (b.countdown != 0) {
        if (pc::quit_requested()) exit_game();
        pc::idle();
    }
    // Restarted as the frame begins, so the frame's own work counts towards the next wait. After a
    // slow frame the count is already zero and the next one starts at once.
    b.countdown = kFrameTicks;
}

void copy_clip_to_flight_view() {
    if (g_clip_on_show < 0 || g_clip_frame_buffer == 0) return;
    const HeapEntry* entry = heap_entry(g_clip_frame_buffer);
    // A block smaller than one 320 by 200 picture would be read past its end.
    if (entry == nullptr || (entry->size & kHeapSizeMask) < 320 * 200) return;
    const uint8_t* frame = heap_pointer(g_clip_frame_buffer);
    for (int32_t row = 0; row < 200; ++row)
        std::memcpy(back_buffer() + offset_of(144, 60 + row), frame + row * 320, 320);
}

void draw_stasis_pieces() {
    // The place table has six entries, so a larger count is cut to that.
    for (int32_t i = 0; i < std::min(g_stasis_pieces, 6); ++i)
        draw_icon_transparent(kStasisIcon + uint32_t(i),
                              offset_of(kStasisPlaces[i][0], kStasisPlaces[i][1]));
}

void draw_nova_pieces() {
    for (int i = 0; i < 4; ++i) {
        if ((g_nova_bomb_pieces & (1 << i)) == 0) continue;
        draw_icon_transparent(kNovaPieceIcon + uint32_t(i),
                              offset_of(kNovaPlaces[i][0], kNovaPlaces[i][1]));
        // The joint belongs to pieces 0 and 3 together. Piece 3 comes last in the loop, so the
        // joint lies over both.
        if (i == 3 && (g_nova_bomb_pieces & 1))
            draw_icon_opaque(kNovaJointIcon, offset_of(kNovaJoint[0], kNovaJoint[1]));
    }
}

// A compression or a chosen compression a save may have left damaged counts as 1.
void check_compressions() {
    if (!valid_compression(g_time_compression)) g_time_compression = 1;
    if (!valid_compression(int32_t(g_chosen_time_compression))) g_chosen_time_compression = 1;
}

} // namespace

void reset_flight_state() {
    g_at_jump_point = 0;
    std::memset(g_jump_marker_phase, 0, sizeof g_jump_marker_phase);
    g_nova_panel = 1;
    g_view_centre_x = kFlightMapCentreX;
    g_view_centre_y = kFlightMapCentreY;
    g_view_scale = kFlightMapScale;
    g_pursuit_speed = 0;
}

void run_system_flight() {
    if (player_ship() == nullptr) return; // no campaign: nothing to fly
    g_device_panel_state = 0;
    set_up_flight_screen();
    flush_input();
    play_music(kFlightMusic);
    // The channels are emptied before flight takes them: the sun on channel 0 and, for a complete
    // bomb, its clips on 1 to 3.
    stop_all_clips();
    open_clip(0, kSunClip);
    if (g_nova_bomb_pieces == kNovaBombComplete)
        for (int c = 0; c < 3; ++c) open_clip(c + 1, kNovaClips[c]);
    while (run_flight_frame()) {
    }
}

// Returns when the player leaves flight, since run_system_flight holds the frame loop.
void return_to_system_flight() {
    leave_space();
    run_system_flight();
}

void set_up_flight_screen() {
    // Of the galaxy map's set-up flight takes the full-screen text window and the icon strip
    // (not the editor an empty galaxy opens there: flight is never reached without a galaxy).
    g_text_window = {0, 0, 0, 639, 0, 479};
    if (unpack_screen_picture(kGnavSlot)) cut_icon_strip();
    // Set before the screen is drawn, because draw_shields_readout picks its place by the mode. In
    // the same way the compression is checked before its box is lit.
    g_game_mode = kGameModeFlight;
    check_compressions();
    draw_flight_screen();
    InputTimerBlock& b = input_block();
    // A short wait in which random numbers are drawn and dropped; how many depends on how often
    // the loop gets round.
    b.countdown = 5;
    while (b.countdown != 0) {
        if (pc::quit_requested()) exit_game();
        game_rand();
        pc::idle();
    }
}

bool run_flight_frame() {
    wait_for_frame();
    update_music();
    g_clip_window = kMapView;
    clear_area(16, 12, 608, 320);
    update_flight_clips();
    draw_jump_points();
    // Read once, so a change of compression during the steps counts from the next frame.
    const int32_t steps = g_time_compression;
    for (int32_t i = 0; i < std::clamp(steps, 1, 16); ++i) {
        distribute_ship_energy();
        run_enemy_ai();
        apply_passive_devices();
        draw_shields_readout();
        update_intruders();
    }
    relax_time_compression();
    // Counts once per frame whatever the compression, so the rings of disabled devices turn at the
    // same pace.
    ++g_combat_frame;
    draw_flight_device_panel();
    g_clip_window = kMapView;
    run_enemy_fire_in_flight();
    draw_system_ships();
    draw_flight_throttle();
    draw_nova_bomb_icon();
    draw_flight_message();
    present_screen();
    input_block().flip_request = 0xFFFF;
    // Esc ends the flight after the frame has been shown, and a click waiting in the same frame is
    // not fetched.
    const uint8_t key = get_key();
    if (key == kKeyEsc) return false;
    handle_flight_key(key);
    ClickPoint click;
    if (get_click(&click)) {
        // The search is given the last index, not the count; a negative result is a click outside
        // the buttons.
        const int32_t hit = find_hit_rectangle(
            kFlightButtons, int32_t(std::size(kFlightButtons)) - 1, click.x, click.y);
        // The right button's mark is not part of the point.
        if (hit >= 0) kFlightHandlers[hit](click.x, click.y & 0x7FFF);
    }
    return true;
}

void handle_flight_key(uint8_t code) {
    switch (code) {
    case kKeyS:
        open_ew_from_flight();
        return;
    case kKeyG:
        galaxy_map_button(0, 0);
        return;
    case kKeyC:
        combat_button(0, 0);
        return;
    case kKeyF2:
        save_screenshot();
        return;
    default:
        // Codes 0x02 to 0x05 become devices 0 to 3, so key 3, code 0x04, starts device 2.
        if (code >= kKey1 && code <= kKey4) use_quick_device(code - kKey1);
    }
}

void use_quick_device(int device) {
    ShipRecord* player = player_ship();
    int32_t level = 0;
    if (player == nullptr || !is_device_ready(player, device, &level)) return;
    // is_device_ready has filled in the level. The run times below replace the countdown
    // activation sets, so they must follow it.
    activate_device(player, device, level);
    if (device == kDeviceTurbo) player->devices[device].countdown = kTurboRunTime;
    if (device == kDeviceDemat) player->devices[device].countdown = kDematRunTime;
    play_sound_effect(0);
}

// Unpacking replaces the whole picture, so whatever was drawn or shifted into the old one is done
// again: pieces, shields, glow and the lit compression box. An open Nova Bomb panel vanishes with
// it, and its open bit is cleared to match.
void draw_flight_screen() {
    const HeapHandle screen = *pack_slot(kLnavSlot);
    if (screen != 0)
        unpack_picture(heap_pointer(screen), heap_entry(screen)->size & kHeapSizeMask,
                       back_buffer(), kBackBufferBytes);
    g_nova_panel &= 0x0F;
    draw_stasis_pieces();
    draw_nova_pieces();
    draw_shields_readout();
    // The fresh picture carries no glow, so the whole amount is added in one go; step_jump_glow
    // then changes it by ones.
    shift_jump_glow(g_jump_glow);
    highlight_time_compression();
}

// Lends draw_system_view the current system in place of the star under the cursor, then puts
// cursor and clip window back. The view's centre and scale keep the flight values.
void draw_flight_system_view() {
    const int32_t cursor = g_star_cursor;
    const ClipWindow window = g_clip_window;
    g_star_cursor = g_current_system;
    g_view_centre_x = kFlightMapCentreX;
    g_view_centre_y = kFlightMapCentreY;
    g_view_scale = kFlightMapScale;
    g_clip_window = kMapView;
    draw_system_view();
    g_clip_window = window;
    g_star_cursor = cursor;
}

void draw_system_name(int32_t row) {
    const StarSystem* system = star_system(g_current_system);
    if (system != nullptr && g_back_buffer != 0) {
        use_font(g_font_medium, kNameInk);
        draw_text_centred(star_name(*system).c_str(), 320, row);
    }
    // The markers have been drawn by now, so g_at_jump_point is settled for this frame. The glow
    // steps even when there is no name to draw.
    step_jump_glow();
}

// Fades by one step a call between 0 and kMaxJumpGlow. Count and pixels move together, which lets
// draw_flight_screen rebuild the same glow from the number.
void step_jump_glow() {
    if (g_at_jump_point == 0 && g_jump_glow > 0) {
        --g_jump_glow;
        shift_jump_glow(-1);
    } else if (g_at_jump_point == 1 && g_jump_glow < kMaxJumpGlow) {
        ++g_jump_glow;
        shift_jump_glow(1);
    }
}

void shift_jump_glow(int32_t step) {
    if (step != 0 && g_back_buffer != 0)
        shift_rectangle_colours(offset_of(465, 443), 139, 15, 0x20, step);
}

void draw_jump_points() {
    g_at_jump_point = 0;
    const StarSystem* system = star_system(g_current_system);
    int count = 0;
    if (system != nullptr)
        for (uint8_t link : system->links) count += link != kNoLink;
    if (count > 0) {
        use_font(g_font_medium, kLabelInk);
        // Empty slots use up no place, so links fill places 0 to count - 1 in slot order: with
        // links in slots 0 and 2, slot 2 gets k = 1 and slot 0 gets k = 0.
        int k = count - 1;
        for (int slot = 3; slot >= 0; --slot) {
            const StarSystem* linked =
                system->links[slot] == kNoLink ? nullptr : star_system(system->links[slot]);
            if (system->links[slot] == kNoLink) continue;
            if (linked != nullptr && g_back_buffer != 0)
                draw_text_centred(star_name(*linked).c_str(), kLabelPoints[k][0],
                                  kLabelPoints[k][1]);
            // Drawn even if the linked system cannot be found, which also keeps k in step with the
            // remaining links.
            draw_jump_marker(k--);
        }
    }
    draw_flight_system_view();
    draw_system_name(14);
}

void draw_jump_marker(int k) {
    const int32_t dx = kJumpPointMarkers[k][0] - kFlightMapCentreX,
                  dy = kJumpPointMarkers[k][1] - kFlightMapCentreY;
    bool near = false;
    ShipRecord* ship = player_ship();
    // The walk begins with the player, so stopping at the first near ship cannot miss him. The
    // step limit ends it should the links run in a circle.
    for (int steps = 0; ship != nullptr && steps < kShipPoolSize; ++steps) {
        // A pixel is 256 map units, and the view squeezes y to a third: map_y 76800 becomes 25600
        // and then 100 pixels.
        const int32_t ex = (ship->map_x >> 8) - dx, ey = ((ship->map_y / 3) >> 8) - dy;
        if (int64_t(ex) * ex + int64_t(ey) * ey < kJumpRadiusSquared) {
            near = true;
            if (ship == player_ship()) g_at_jump_point = 1;
            break;
        }
        ship = ship_by_index(ship->next);
    }
    uint8_t& phase = g_jump_marker_phase[k];
    // With no ship near, the phase runs down and circles through 7 to 0, icons 3 to 0. With one
    // near, it climbs and then circles through 14 to 21, icons 7 to 10. Phases 8 to 13 are the
    // passage between the two, so the marker changes over smoothly.
    if (!near) {
        if (phase == 0) phase = 8;
        --phase;
    } else {
        if (phase >= 21) phase = 13;
        ++phase;
    }
    draw_icon_transparent(kJumpMarkerIcon + phase / 2u,
                          offset_of(kJumpPointMarkers[k][0] - 24, kJumpPointMarkers[k][1] - 18));
}

void draw_shields_readout() {
    int32_t x = 0, y = 0;
    if (g_game_mode == kGameModeFlight) {
        x = 144;
        y = 362;
    } else if (g_game_mode == kGameModeCombat) {
        x = 564;
        y = 27;
    } else {
        return;
    }
    ShipRecord* player = player_ship();
    if (player == nullptr || g_back_buffer == 0) return;
    clear_area(x, y, 48, 19);
    use_font(g_font_large, kShieldsInk);
    // A ship without shields loses its throttle here, and flight_throttle_click gives it no new
    // one while they are 0.
    if (player->shields == 0) player->throttle = 0;
    // Shorter numbers start further right, by 6 pixels for two digits and 13 for one, to stay near
    // the middle of the field.
    if (player->shields < 100) x += 6;
    if (player->shields < 10) x += 7;
    draw_text_continue("%", draw_number(player->shields, back_buffer() + offset_of(x, y)));
}

void highlight_time_compression() {
    if (g_back_buffer != 0) shift_compression_box(5);
}

void unhighlight_time_compression() {
    if (g_back_buffer != 0) shift_compression_box(-5);
}

void set_time_compression(int32_t compression) {
    // The box is found from g_time_compression, so the old one has to be dimmed before the value
    // changes.
    unhighlight_time_compression();
    g_time_compression = valid_compression(compression) ? compression : 1;
    highlight_time_compression();
}

void time_compression_click(int32_t x, int32_t) {
    // Columns are 32 pixels wide from x 456: x 530 gives 74 >> 5 = 2, compression 4.
    const int32_t column = std::clamp((x - 456) >> 5, 0, 4);
    set_time_compression(1 << column);
    // The player's choice is kept apart from the compression in force, which
    // relax_time_compression can lower without touching it.
    g_chosen_time_compression = uint32_t(g_time_compression);
}

// Returns to normal time once there is nothing left to wait for: the throttle at 0, the shields at
// their maximum and the devices charged. A device with level 0 does not hold it up.
void relax_time_compression() {
    const ShipRecord* player = player_ship();
    if (player == nullptr || g_time_compression == 1 || player->throttle != 0 ||
        player->shields != player->max_shields)
        return;
    // Only the devices that take charge can hold the compression up.
    for (int d = 0; d < kChargedDevices; ++d) {
        const DeviceSlot& s = player->devices[d];
        if ((s.level_damage_hacked & kLevelBits) != 0 && s.charge != 100) return;
    }
    set_time_compression(1);
}

void flight_throttle_click(int32_t x, int32_t) {
    repeat_held_click(kFlightButtons[kThrottleButton]);
    // Zero lies at x 344 and 92 pixels make the full range: x 390 gives 46 * 256 / 92 = 128, while
    // x 436 gives 256 and is cut to 255 to fit the byte.
    int32_t value = std::max(0, x - 344) * 256 / 92;
    if (value >= 256) value = 255;
    ShipRecord* player = player_ship();
    if (player == nullptr || player->shields == 0) return;
    const uint8_t old = player->throttle;
    player->throttle = uint8_t(value);
    g_saved_throttle = uint8_t(value);
    if (player->throttle != old) compute_ship_speed(player);
}

void draw_flight_throttle() {
    if (const ShipRecord* player = player_ship()) draw_slider_bar(4, player->throttle);
}

void draw_flight_message() {
    MessageLine& m = g_message_line;
    bool draw = false;
    // The count falls by two for a frame that shows the message, so 10 lasts five frames. An odd
    // count ends when 1 drops to 0 without a drawing.
    if (m.message_frames != 0 && --m.message_frames != 0) {
        --m.message_frames;
        draw = true;
    }
    if (!draw) {
        // The alert fills the line when no message is running. Read as a signed byte, a count from
        // 128 up is negative and raises none.
        if (int8_t(g_intruder_count) <= 0) return;
        post_space_message("INTRUDER ALERT", nullptr, 0);
    }
    if (m.message_text == 0 || g_back_buffer == 0) return;
    std::string text(reinterpret_cast<const char*>(pc::host(m.message_text)));
    if (m.message_text2 != 0)
        text += std::string(" ") + reinterpret_cast<const char*>(pc::host(m.message_text2));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Cut to fit the buffer, with one byte left for the closing zero.
    const size_t length = std::min(text.size(), sizeof g_text_buffer - 1);
    std::memcpy(g_text_buffer, text.data(), length);
    g_text_buffer[length] = 0;
    // Set before measuring, because the width depends on the font and in turn decides the ink.
    g_font = g_font_large;
    const int32_t width = measure_text(g_text_buffer).width;
    use_font(g_font_large, width > kMessageWidth ? kWideMessageInk : kMessageInk);
    draw_text_centred(g_text_buffer, 320, 304);
}

void update_flight_clips() {
    // The channel on show before the clips advance; a different one afterwards is how the end of a
    // clip is noticed.
    const int32_t shown = g_clip_on_show;
    if (shown < 0 && g_nova_bomb_pieces == kNovaBombComplete) {
        // Inside the orbit the bomb can go off, so its clips are asked for in advance; outside it
        // their channels are stopped. A clip on show is left alone.
        if (is_inside_inner_orbit()) {
            for (int c = 0; c < 3; ++c) request_clip(c + 1, kNovaClips[c], 0);
        } else {
            for (int c = 1; c <= 3; ++c) stop_clip_channel(c);
        }
    }
    advance_clip();
    copy_clip_to_flight_view();
    // A destruction whose clip could not be shown at all (none on the disc) ended at once:
    // the fleet goes on as after the clip. A clip that did show (an explosion that took the
    // destruction off the screen) has its own end first; the fleet goes on next frame.
    if (shown < 0 && g_clip_on_show < 0 && g_fleet_countdown == kFleetParked) {
        g_fleet_countdown = 0;
        request_clip(0, kSunClip, 0);
        return;
    }
    if (shown < 0 || g_clip_on_show == shown) return;
    // Channel 0 has finished: the fleet is released from its parked countdown and the sun takes
    // the channel again.
    if (shown == 0) {
        g_fleet_countdown = 0;
        request_clip(0, kSunClip, 0);
        return;
    }
    // The other channels carry the bomb's clips, and their end picks the next link of that chain.
    nova_clip_ended(shown);
}

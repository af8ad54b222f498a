/*
 * Runs the combat screen and keeps the player's target. Each turn of the loop waits for the frame
 * timer, draws the view, runs keys, devices, enemies, movement and fire in that order, then
 * refreshes the cockpit, handles a click and presents the picture. The target is a pair, the
 * address in g_player_target and the position among the ships after the player's in
 * g_target_index; the player's own address with -1 stands for none. Ships are found by walking the
 * list from the player's record, and the loop itself returns only on Esc.
 */
#include "game/space/combat/space_combat.h"

#include <cstdlib>
#include <cstring>

#include "game/deck/actors/intruders.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/startup.h"
#include "game/pc/machine.h"
#include "game/platform/clips.h"
#include "game/platform/draw.h"
#include "game/platform/iff.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/campaign/space_texts.h"
#include "game/space/combat/cockpit.h"
#include "game/space/combat/combat_movement.h"
#include "game/space/combat/device_panel.h"
#include "game/space/combat/ship_ai.h"
#include "game/space/combat/space_view.h"
#include "game/space/combat/weapons.h"
#include "game/space/flight/device_widgets.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_ships.h"
#include "game/space/flight/system_view.h"
#include "game/space/space_screens.h"
#include "game/space/warfare/electronic_warfare.h"

int32_t g_view_focal = 1280;
// space_view_click repeats this height and depth and the focal length as literals, and
// run_space_combat and reset_combat_state set them again, so a new camera has to be entered in
// each of them.
int32_t g_camera_position[3] = {0, -65536, -163840};
int32_t g_view_yaw = 0;
uint8_t g_combat_frame = 0;

namespace {

// Keyboard scan codes. Keys 1 to 8 are consecutive, which lets handle_device_keys subtract: key 3
// is 0x04 and gives device 2.
constexpr uint8_t kKeyEsc = 0x01, kKeyOne = 0x02, kKeyEight = 0x09, kKeyP = 0x19, kKeyS = 0x1F,
                  kKeySpace = 0x39, kKeyF2 = 0x3C;
constexpr int32_t kYawStep = 32;
constexpr int32_t kMessageRow = 322, kMessageLeft = 16, kMessageWidth = 432;
constexpr int32_t kGameModeCombat = 3, kGameModeWarfare = 4;

ShipRecord* first_after_player() {
    ShipRecord* player = player_ship();
    return player == nullptr ? nullptr : ship_by_index(player->next);
}

// The record at `position` among the ships after the player's, or none.
ShipRecord* ship_after_player(int32_t position) {
    ShipRecord* ship = first_after_player();
    for (int32_t i = 0; ship != nullptr && i < position && i < kShipPoolSize; ++i)
        ship = ship_by_index(ship->next);
    return ship;
}

int32_t count_after_player() {
    int32_t n = 0;
    for (ShipRecord* ship = first_after_player(); ship != nullptr && n < kShipPoolSize;
         ship = ship_by_index(ship->next))
        ++n;
    return n;
}

int32_t position_after_player(const ShipRecord* wanted) {
    int32_t n = 0;
    for (ShipRecord* ship = first_after_player(); ship != nullptr && n < kShipPoolSize;
         ship = ship_by_index(ship->next), ++n)
        if (ship == wanted) return n;
    return -1;
}

// The address and the position must change together, since cycle_target steps from the position
// while player_target_ship follows the address.
void take_target(ShipRecord* ship, int32_t position) {
    g_player_target = ship_address(ship);
    g_target_index = position;
    if (g_game_mode == kGameModeCombat) draw_target_name();
}

void drop_target() {
    g_player_target = g_player_ship;
    g_target_index = -1;
}

// The first ship after the player that `eligible` accepts becomes the target.
template <typename Eligible> bool take_first(Eligible eligible) {
    int32_t position = 0;
    for (ShipRecord* ship = first_after_player(); ship != nullptr && position < kShipPoolSize;
         ship = ship_by_index(ship->next), ++position)
        if (eligible(ship)) {
            take_target(ship, position);
            return true;
        }
    return false;
}

// Coming from the warfare screen, the target chosen there is kept if it is alive and in combat,
// then the old one; if neither serves, the player starts without a target. From elsewhere the
// first suitable ship in the list is taken.
void choose_first_target(int32_t opened_by) {
    const ShipRecord* player = player_ship();
    if (opened_by == kGameModeWarfare && g_ew_target != g_player_ship) {
        ShipRecord* chosen = live_ship(g_ew_target);
        if (chosen == nullptr || chosen == player || !in_combat_space(chosen))
            chosen = player_target_ship();
        if (chosen != nullptr && in_combat_space(chosen)) {
            take_target(chosen, position_after_player(chosen));
            return;
        }
        drop_target();
        return;
    }
    if (!take_first([](ShipRecord* s) { return s->type < 14 && in_combat_space(s); }))
        drop_target();
}

void wait_for_combat_frame() {
    InputTimerBlock& b = input_block();
    // The countdown has to be lowered from outside this loop. Drawing and dropping random numbers
    // meanwhile makes the later sequence depend on how long each frame waited.
    while (b.countdown != 0) {
        if (pc::quit_requested()) exit_game();
        get_random_byte();
        game_rand();
        pc::idle();
    }
    b.countdown = 3;
}

// The full-screen text window the screen's texts are drawn in.
void prepare_combat_screen() {
    g_text_window = {0, 0, 0, 639, 0, 479};
    stop_all_clips();
}

void unpack_combat_picture() {
    const HeapHandle picture = *pack_slot(kCombatScreenSlot);
    if (picture == 0 || g_back_buffer == 0) return;
    unpack_picture(heap_pointer(picture), heap_entry(picture)->size & kHeapSizeMask, back_buffer(),
                   kBackBufferBytes);
}

// A text of the message line, at most what a slot of the space texts holds.
void append_message_text(char* line, size_t capacity, uint32_t address) {
    if (address == 0 || !pc::is_inside(address, 1)) return;
    const size_t used = std::strlen(line);
    for (size_t i = 0; used + i + 1 < capacity && pc::is_inside(address + uint32_t(i), 1); ++i) {
        const char c = char(*pc::host(address + uint32_t(i)));
        line[used + i] = c;
        line[used + i + 1] = 0;
        if (c == 0) break;
    }
}

void leave_for_flight() {
    leave_space();
    enter_space_screen(SpaceScreen::SystemFlight);
}

void handle_combat_click() {
    ClickPoint click;
    if (!get_click(&click)) return;
    const int32_t hit =
        find_hit_rectangle(g_combat_buttons, kCombatButtonCount - 1, click.x, click.y);
    if (hit >= 0) g_combat_handlers[hit](click.x, click.y & 0x7FFF);
}

} // namespace

// An address kept from an earlier frame may name a record no longer in use, so it counts only if
// the list from the player still reaches it.
ShipRecord* live_ship(uint32_t address) {
    ShipRecord* wanted = ship_at(address);
    if (wanted == nullptr) return nullptr;
    int steps = 0;
    for (ShipRecord* ship = player_ship(); ship != nullptr && steps < kShipPoolSize;
         ship = ship_by_index(ship->next), ++steps)
        if (ship == wanted) return ship;
    return nullptr;
}

ShipRecord* player_target_ship() {
    if (g_player_target == g_player_ship) return nullptr;
    return live_ship(g_player_target);
}

int32_t shown_type(const ShipRecord* ship) {
    return ship->devices[7].countdown != 0 ? ship->disguise_type : ship->type;
}

bool is_cloaked(const ShipRecord* ship) {
    return ship->devices[0].countdown != 0;
}

bool in_combat_space(const ShipRecord* ship) {
    return ship->space_x != kNotInSpace;
}

void run_space_combat() {
    // Read before g_game_mode is overwritten below, because choose_first_target needs to know
    // which screen came before.
    const int32_t opened_by = g_game_mode;
    prepare_combat_screen();
    g_view_focal = 1280;
    g_camera_position[0] = 0;
    g_camera_position[1] = -65536;
    g_camera_position[2] = -163840;
    g_view_yaw = 0;
    unpack_combat_picture();
    g_hold_lamp = g_evasive_lamp = 0;
    g_auto_lamp = g_single_lamp = 0;
    g_fire_icon = 0;
    g_game_mode = kGameModeCombat;
    draw_shields_readout();
    draw_weapon_panel();
    draw_power_panel();
    reset_device_panel();
    choose_first_target(opened_by);
    draw_target_name();
    flush_input();
    InputTimerBlock& b = input_block();
    for (;;) {
        wait_for_combat_frame();
        ++g_combat_frame;
        update_music();
        advance_clip();
        build_view_points();
        transform_view_points();
        // Ships under the floor are drawn before the grid and the rest after it, so the grid
        // covers the one group and is covered by the other.
        draw_ships_below_floor();
        draw_floor_grid();
        draw_ships_above_floor();
        draw_target_device_icons();
        // Keys come before the device effects, so a device started now can already act in this
        // frame, ahead of the enemies' turn and the movement.
        handle_device_keys();
        apply_passive_devices();
        run_enemy_ai();
        move_ships_and_resolve_hits();
        run_enemy_fire();
        clear_target_readouts();
        draw_range_gauge();
        draw_device_timers();
        distribute_ship_energy();
        show_hovered_device();
        animate_cockpit_lamps();
        draw_shields_readout();
        check_combat_target();
        handle_combat_click();
        update_intruders();
        draw_combat_message();
        present_screen();
        b.flip_request = 0xFFFF;
        // Handled before the view is wiped, so a screenshot is taken while the finished frame is
        // still there.
        handle_view_keys();
        clear_space_view();
        switch (get_key()) {
        case kKeyEsc:
            leave_space();
            g_clip_window = {0, 0, 639, 479};
            return;
        case kKeyS:
            open_ew_from_combat();
            break;
        case kKeyP:
            leave_for_flight();
            break;
        default:
            break;
        }
    }
}

void leave_combat_for_flight(int32_t, int32_t) {
    leave_for_flight();
}

void open_warfare_from_combat(int32_t, int32_t) {
    open_ew_from_combat();
}

void handle_device_keys() {
    InputTimerBlock& b = input_block();
    const uint8_t key = b.last_key;
    if (key == kKeySpace) {
        b.last_key = 0;
        reset_device_panel();
        return;
    }
    if (key < kKeyOne || key > kKeyEight) return;
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    const int device = key - kKeyOne;
    const DeviceSlot& slot = player->devices[device];
    if ((slot.level_damage_hacked & kLevelBits) == 0) return;
    b.last_key = 0;
    // A device that is hacked, running or below 100 charge is not started; its page is shown
    // instead, unless the panel is already on it.
    if ((slot.level_damage_hacked & kHackedBit) || slot.countdown != 0 || slot.charge < 100) {
        if (g_device_panel_state != 0 && g_panel_device == device) return;
        g_panel_device = device;
        g_device_panel_state = 2;
        draw_device_panel();
        return;
    }
    activate_player_device(device);
    if (g_device_panel_state != 0 && g_panel_device == device) {
        g_device_panel_state = 2;
        draw_device_panel();
    }
}

void activate_player_device(int device) {
    ShipRecord* player = player_ship();
    if (player == nullptr || device < 0 || device >= kChargedDevices) return;
    DeviceSlot& slot = player->devices[device];
    activate_device(player, device, get_effective_level(slot.level_damage_hacked));
    switch (device) {
    case 1:
        slot.countdown = 90;
        break;
    case 3:
        slot.countdown = 72;
        break;
    case 4:
        // The stake is one to four quarters of the shields in 256ths of a point: 400 shields at
        // power 1 give 2 times 100 times 256 = 51200, worth 200 points. burn_shield_flare spends
        // it.
        player->flare_energy = (uint32_t(g_flare_power & 3) + 1) * (player->shields / 4) * 256;
        player->flare_fraction = 0;
        slot.countdown = 72;
        break;
    case 7:
        slot.countdown = 255;
        break;
    default:
        break;
    }
    play_sound_effect(device == 4 ? 1 : 0);
}

void handle_view_keys() {
    InputTimerBlock& b = input_block();
    if (b.control_bits & kKeyBitLeft) g_view_yaw += kYawStep;
    if (b.control_bits & kKeyBitRight) g_view_yaw -= kYawStep;
    // Keeps the angle in 0..16383, so turning right from 0 gives 16352.
    g_view_yaw &= 0x3FFF;
    if (b.last_key == kKeyF2) {
        b.last_key = 0;
        save_screenshot();
    }
}

void draw_combat_message() {
    MessageLine& m = g_message_line;
    if (m.message_frames != 0) --m.message_frames;
    // With no message left, intruders bring up their alert for a single frame at a time, so it
    // goes as soon as they are gone and gives way to a posted message.
    if (m.message_frames == 0) {
        if (g_intruder_count == 0 || g_intruder_count > 127) return;
        m.message_text = space_text("INTRUDER ALERT");
        m.message_text2 = 0;
        m.message_frames = 1;
    }
    // Even counts are skipped, so after the first frame the count falls by two: 100 runs 99, 97
    // and so on down to 1 and lasts 50 frames.
    if ((m.message_frames & 1) == 0) --m.message_frames;
    char line[112] = "";
    append_message_text(line, sizeof line, m.message_text);
    if (m.message_text2 != 0) {
        std::strcat(line, " ");
        append_message_text(line, sizeof line, m.message_text2);
    }
    g_font = g_font_large;
    if (g_font == 0 || g_back_buffer == 0) return;
    g_text_colour = 0x29;
    g_text_background = 0;
    const int32_t width = measure_text(line).width;
    // A line wider than the field is not drawn at all, since centring would start it left of the
    // field. A width of 200 starts at column 16 + 116 = 132.
    if (width > kMessageWidth) return;
    draw_text(line, back_buffer() + kMessageRow * 640 + kMessageLeft + (kMessageWidth - width) / 2);
}

void check_combat_target() {
    if (g_target_index == -1) return;
    const ShipRecord* player = player_ship();
    if (player != nullptr && is_cloaked(player)) g_auto_fire = 0;
    const ShipRecord* target = player_target_ship();
    // When the target is gone or has no shields, the first live, uncloaked ship in the list
    // replaces it. If there is none, the old target stays recorded but automatic fire stops.
    if (target == nullptr || target->shields == 0) {
        const bool found = take_first([](ShipRecord* s) {
            return in_combat_space(s) && s->type <= 12 && s->shields > 0 && !is_cloaked(s);
        });
        if (!found) {
            g_auto_fire = 0;
            g_evasive_switch = -1;
            return;
        }
    }
    if (g_auto_fire != 0 && (g_combat_frame & 1) == 0) fire_player_weapon();
}

void cycle_target() {
    if (g_game_mode != kGameModeCombat) return;
    if (g_target_index == -1) {
        g_player_target = g_player_ship;
        return;
    }
    const int32_t n = count_after_player();
    if (n > 0) {
        // The modulo brings the index back into range after ships have left the list. Steps 1 to n
        // try the current ship last: with n = 3 and start 2 the order is 0, 1, 2.
        const int32_t start = g_target_index % n;
        for (int32_t i = 1; i <= n; ++i) {
            const int32_t position = (start + i) % n;
            ShipRecord* ship = ship_after_player(position);
            if (ship != nullptr && in_combat_space(ship) && ship->type < 14 && !is_cloaked(ship)) {
                take_target(ship, position);
                return;
            }
        }
    }
    drop_target();
    draw_target_name();
}

// Index 0 gets past the check for -1 in cycle_target, so a player without a target can gain one.
// The search begins at position 1 and comes to 0 last.
void restart_target_cycle() {
    g_target_index = 0;
    cycle_target();
}

bool target_incoming_missile() {
    return take_first(
        [](ShipRecord* s) { return s->type == kTypeMissile && s->target == g_player_ship; });
}

void space_view_click(int32_t x, int32_t y) {
    g_hold_switch = -1;
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    bool chosen = false;
    int32_t position = 0;
    for (ShipRecord* ship = player; ship != nullptr && position < kShipPoolSize;
         ship = ship_by_index(ship->next), ++position) {
        if (ship->type == kTypeMagnaShot || ship->type > kTypeMissile) continue;
        int32_t sx, sy, w, h;
        if (!drawn_screen_position(ship, &sx, &sy)) continue;
        if (!turnies_size(shown_type(ship), &w, &h)) continue;
        // Position 0 is the player's own ship, which cannot be chosen, hence the position - 1
        // below. The box is centred on the ship, so with w = 40 a click up to 19 columns away
        // counts.
        if (2 * std::abs(sx - x) >= w || 2 * std::abs(sy - y) >= h || position == 0) continue;
        const bool was_target = ship_address(ship) == g_player_target;
        take_target(ship, position - 1);
        if (!was_target) return;
        g_nav_mode = 0;
        chosen = true;
        break;
    }
    if (!chosen) {
        if (y < 60 || y > 302) return;
        // Projects the click onto the floor plane, 65536 below the camera. Row 156 gives d = 512
        // and a depth of 163840, which is z = 0; at that depth column 330 is 100 right of the
        // centre and gives across = 12800.
        const int64_t d = y + 356;
        const int64_t depth = 65536LL * 1280 / d;
        int32_t across = int32_t(depth * (x - 230) / 1280);
        int32_t z = int32_t(depth - 163840);
        // Turns the point back by the view's yaw, from the camera's directions to those of the
        // combat space.
        if (g_view_yaw != 0) rotate_point(&across, &z, -g_view_yaw);
        player->aim_x = across;
        player->aim_y = 0;
        player->aim_z = z;
        g_nav_mode = 2;
    }
    if (player->shields == 0) {
        player->throttle = 0;
        compute_ship_speed(player);
        draw_power_panel();
    } else if (player->throttle == 0 && g_saved_throttle == 0) {
        g_saved_throttle = 128;
    }
}

void reset_combat_state() {
    g_view_focal = 1280;
    g_camera_position[0] = 0;
    g_camera_position[1] = -65536;
    g_camera_position[2] = -163840;
    g_view_yaw = 0;
    g_combat_frame = 0;
    reset_combat_movement();
    reset_weapons();
    reset_space_view();
    reset_cockpit();
    reset_device_panel_state();
}

/*
 * The deck holds its own copy of a ship's device slots, and a pod on a pedestal is such a slot
 * with a level to offer. open_pod_dialog shows the pod over a tinted view and polls the joystick
 * or the keys until the player confirms or cancels. A confirmed pod first leaves the deck's slot,
 * then give_pod turns it into energy, installs it or stores it as cargo, and the pedestal floors
 * are set again from the levels that remain. g_pod_device has to be set before can_install_pod is
 * asked, and g_pod_button carries the player's choice from the input to give_pod.
 */
#include "game/deck/actors/pods.h"

#include <cstring>

#include "game/deck/actors/deck_messages.h"
#include "game/deck/player/hands.h"
#include "game/deck/player/player_control.h"
#include "game/deck/render/renderer.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_map.h"
#include "game/pc/machine.h"
#include "game/pc/memory.h"
#include "game/platform/draw.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/joystick_service.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ship_record.h"
#include "game/space/campaign/ships.h"
#include "game/space/cargo/cargo_screen.h"

// Indexed by (room type - 16) / 4, as four room types in a row belong to one device: type 36 is
// part 20, group 5, device 2.
const uint8_t g_pod_rooms[18] = {0, 1, 3, 4, 5, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
int32_t g_pod_device = 0;
int32_t g_pod_button = 1;

namespace {

constexpr int kDevices = 18;
constexpr int kCargoSlots = 12;
constexpr int32_t kOwnShip = 13;
constexpr uint16_t kPodRoomLast = 87;
constexpr int kRow = 640;

// For these devices level 1 is the base level: a pod at level 1 is not offered, and taking a
// higher one leaves level 1 behind instead of an empty slot.
bool fixed_device(int32_t d) {
    return (d >= 10 && d <= 14) || d == 17;
}

int level_of(const DeviceSlot& slot) {
    return slot.level_damage_hacked & 15;
}

bool joystick_in_use() {
    return g_joystick_off == 0;
}

// The buttons read low while held; without an answer none is held.
uint8_t joystick_buttons() {
    uint8_t switches = 0;
    bios_joystick_switches(&switches);
    return switches;
}

bool joystick_axes(int32_t* x, int32_t* y) {
    return bios_joystick_axes(x, y);
}

// On a deck of type kOwnShip a pod can only be absorbed; elsewhere taking it needs a place in the
// ship or in the cargo.
bool can_take_pod() {
    return g_deck_ship_type != kOwnShip && (can_install_pod() || find_free_cargo_slot() >= 0);
}

// Byte offset into the 640-wide back buffer: column 308 of row 156 is 100148.
uint32_t at(int32_t x, int32_t y) {
    return uint32_t(y * kRow + x);
}

void draw_pod_picture(int32_t device) {
    draw_icon_transparent(157, at(140, 144));
    draw_icon_transparent(uint32_t(20 + device), at(308, 156));
    draw_icon_transparent(40, at(300, 184));
    const pc::Linear font = g_font;
    g_font = g_font_medium;
    g_text_colour = 0x29;
    if (g_font != 0) {
        // draw_text and draw_number return where the next character goes, so the wear and its
        // percent sign follow on from the colon.
        uint8_t* p = draw_text(":", back_buffer() + at(312, 184));
        p = draw_number(g_deck_devices[device].wear, p + 3);
        draw_text("%", p);
        char line[48];
        std::snprintf(line, sizeof line, "Level %d %s", level_of(g_deck_devices[device]),
                      g_device_names[device]);
        // Centres the line in the 150 columns from 248: a width of 100 starts at 273.
        const int32_t width = int32_t(measure_text(line).width);
        draw_text(line, back_buffer() + at(248 + (150 - width) / 2, 205));
    }
    g_font = font;
    draw_icon_transparent(158, at(144, 165));
    draw_icon_transparent(159, at(408, 165));
}

enum class Choice { None, Confirm, Cancel };

// The joystick, when it is in use, is the only input: keys are read only without it.
Choice read_choice() {
    if (joystick_in_use()) {
        if (!(joystick_buttons() & 0x40)) return Choice::Confirm;
        int32_t x, y;
        if (joystick_axes(&x, &y)) {
            // A reading of 128 or more is ignored, and a move counts from 15 away from the centre:
            // with a centre of 60, y from 75 to 127 cancels.
            if (y < 128 && y >= g_joystick_centre[1] + 15) return Choice::Cancel;
            if (x < 128 && x <= g_joystick_centre[0] - 15) g_pod_button = 0;
            if (x < 128 && x >= g_joystick_centre[0] + 15 && can_take_pod()) g_pod_button = 1;
        }
        return Choice::None;
    }
    // PC scan codes: left and right move the choice, space and Enter confirm, down and Esc cancel.
    // Right is refused while the pod cannot be taken.
    switch (get_key()) {
    case 0x4B:
        g_pod_button = 0;
        break;
    case 0x4D:
        if (can_take_pod()) g_pod_button = 1;
        break;
    case 0x39:
    case 0x1C:
        return Choice::Confirm;
    case 0x50:
    case 0x01:
        return Choice::Cancel;
    default:
        break;
    }
    return Choice::None;
}

// One highlight step of both buttons; true when a picture changed.
bool step_highlights(int32_t* levels) {
    const int32_t columns[2] = {144, 408};
    bool changed = false;
    for (int b = 0; b < 2; ++b) {
        // The chosen button climbs to 4 and the other falls to 0, one step a call. levels holds
        // the net shift already applied to each picture, so stepping back down undoes it. From {0,
        // 0} with button 1 chosen, four calls reach {0, 4} and the fifth reports no change.
        const int32_t step = b == g_pod_button ? (levels[b] < 4 ? 1 : 0) : (levels[b] > 0 ? -1 : 0);
        if (step == 0) continue;
        levels[b] += step;
        shift_rectangle_colours(at(columns[b], 165), 88, 23, 0xD0, step);
        changed = true;
    }
    return changed;
}

// The pod comes by value because the caller has already emptied or reduced the deck's slot.
void give_pod(int32_t device, DeviceSlot pod) {
    if (g_pod_button == 0) {
        // An effective level of 2 yields 160 energy when the low seven bits of the difficulty are
        // zero, otherwise 125.
        const int32_t eff = get_effective_level(pod.level_damage_hacked);
        g_energy += (g_difficulty & 0x7F) == 0 ? eff * 30 + 100 : eff * 25 + 75;
        draw_energy_readout();
        update_pedestals();
        play_sound_effect(4);
        return;
    }
    const int32_t cargo = find_free_cargo_slot();
    // With automatic installation the ship comes first and cargo is the fallback; without it the
    // cargo comes first and the pod is installed only when no slot is free.
    const bool install = g_auto_install ? can_install_pod() : cargo < 0;
    ShipRecord* ship = ship_at(g_player_ship);
    if (install && ship != nullptr) {
        ship->devices[device] = pod;
        post_deck_message(kTextDevice0 + device, kTextTeleportedInstalled, 100);
    } else if (cargo >= 0) {
        g_cargo_items[cargo] = device;
        // Only the level goes into the cargo; the other bits of this byte are dropped before the
        // four bytes of the slot are copied.
        pod.level_damage_hacked &= kLevelBits;
        std::memcpy(g_game_state.cargo_slots + 4 * cargo, &pod, 4);
        post_deck_message(kTextDevice0 + device, kTextTeleportedCargo, 100);
    }
    update_pedestals();
    play_sound_effect(5);
}

} // namespace

void store_deck_pods() {
    store_deck_pods_into_ship(g_player_ship);
}

void store_deck_pods_into_ship(uint32_t ship) {
    if (ShipRecord* s = ship_at(ship)) std::memcpy(s->devices, g_deck_devices, sizeof s->devices);
}

void load_ship_pods_into_deck(uint32_t ship) {
    if (const ShipRecord* s = ship_at(ship))
        std::memcpy(g_deck_devices, s->devices, sizeof s->devices);
    update_pedestals();
}

// Sets the floors of the first two room types of each group of four and leaves the other two
// alone. Each floor is worked out from the linked sector's floor, not from its own old value, so
// repeated calls do not add up. At level 3 the first gets the reference less 64 and the second the
// reference less 24; at level 0 both equal it.
void update_pedestals() {
    if (g_deck_map_header.sector_table == 0) return;
    for (uint32_t i = 0; i < g_deck_map_header.sector_count; ++i) {
        MapSector* s = map_sector(int32_t(i));
        if (s->room_type < kRoomPodFirst || s->room_type > kPodRoomLast) continue;
        const int part = s->room_type - kRoomPodFirst, kind = part & 3;
        if (kind > 1) continue;
        const int level = level_of(g_deck_devices[g_pod_rooms[part >> 2]]);
        const int32_t reference = linked_sector(s)->floor;
        if (kind == 0)
            s->floor = int16_t(level != 0 ? reference - 64 : reference);
        else
            s->floor = int16_t(reference - 8 * level);
    }
}

// Judges the device in g_pod_device. The ship's slot must be empty, or at level 1 for devices 12,
// 13, 14 and 17; a device number out of range gives false.
bool can_install_pod() {
    const ShipRecord* ship = ship_at(g_player_ship);
    if (ship == nullptr || g_pod_device < 0 || g_pod_device >= kDevices) return false;
    const int level = level_of(ship->devices[g_pod_device]);
    const int d = g_pod_device;
    return level == 0 || (level == 1 && (d == 12 || d == 13 || d == 14 || d == 17));
}

// Searches from the last slot down, so slot 11 fills first; -1 means the hold is full.
int32_t find_free_cargo_slot() {
    for (int32_t slot = kCargoSlots - 1; slot >= 0; --slot)
        if (g_cargo_items[slot] == -1) return slot;
    return -1;
}

void open_pod_dialog(int pod_part) {
    if (pod_part < 0 || pod_part > kPodRoomLast - kRoomPodFirst || (pod_part & 3) == 1) return;
    const int32_t device = g_pod_rooms[pod_part >> 2];
    DeviceSlot& slot = g_deck_devices[device];
    const int level = level_of(slot);
    if (level < 1 || (fixed_device(device) && level == 1)) return;
    // Set before the first can_take_pod below, which reads it through can_install_pod.
    g_pod_device = device;

    const int32_t display_mode = enter_full_view_mode();
    transform_deck_to_view();
    find_visible_segments();
    sort_visible_segments();
    render_deck_view();
    uint8_t* view = back_buffer() + g_view_layout.top_left;
    const uint32_t bytes = uint32_t(g_view_layout.view_height) * uint32_t(g_view_layout.pitch);
    // Keeps the low four bits of each pixel and moves it into the last 16 colours: 0x27 becomes
    // 0xF7. The second test stops the loop at the end of the back buffer.
    for (uint32_t i = 0; i < bytes && g_view_layout.top_left + i < kBackBufferBytes; ++i)
        view[i] |= 0xF0;
    present_frame();
    flush_input();

    draw_pod_picture(device);
    int32_t levels[2] = {0, 0};
    // The button is kept from the last dialog, so a choice of taking has to be withdrawn when this
    // pod can only be absorbed.
    if (g_deck_ship_type == kOwnShip || !can_take_pod()) g_pod_button = 0;
    present_frame();
    flush_input();
    wait_joystick_release();

    Choice choice = Choice::None;
    while (choice == Choice::None) {
        wait_countdown();
        if (step_highlights(levels)) {
            present_frame();
            // Spaces out the highlight steps: the next pass waits for this countdown. Once no
            // picture changes it stays at zero and the loop idles between polls.
            input_block().countdown = 3;
        }
        choice = read_choice();
        if (choice == Choice::None && input_block().countdown == 0) pc::idle();
    }
    if (choice == Choice::Confirm) {
        slot.charge = 100;
        slot.countdown = 0;
        const DeviceSlot pod = slot;
        // The slot changes before give_pod runs, because the pedestals it updates are read from
        // the deck's slots.
        if (fixed_device(device))
            slot.level_damage_hacked = 1;
        else
            slot = DeviceSlot{};
        give_pod(device, pod);
    } else {
        play_sound_effect(5);
    }

    restore_display_mode(display_mode);
    if (display_mode == 3) g_hud_dirty = 0xFFFFFFFFu;
}

void reset_pods() {
    g_pod_device = 0;
    g_pod_button = 1;
}

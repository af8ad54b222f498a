/*
 * Draws the state of the player's devices from the DeviceSlot values in the ship record, and turns
 * clicks on the flight panel into device starts and disguise steps. Drawing and clicks meet in
 * g_device_panel_state: 0 shows the quick devices, 1 the page of a ready device, 2 the page of one
 * that must wait, with g_panel_device telling which device. The click handler opens page 1 and
 * leaves it to the next draw to turn that into page 2. Positions are pixels of the 640-wide back
 * buffer.
 */
#include "game/space/flight/device_widgets.h"

#include <algorithm>
#include <cstring>

#include "game/deck/shell/overlay_screens.h"
#include "game/platform/draw.h"
#include "game/platform/images.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/combat/cockpit.h"
#include "game/space/combat/space_combat.h"

namespace {

constexpr int32_t kGameModeFlight = 2, kGameModeCombat = 3;

// The eight ring segments around a widget's top-left, clockwise from the top.
constexpr int32_t kSegments[8][2] = {{17, 1},  {28, 6}, {33, 17}, {28, 28},
                                     {17, 33}, {6, 28}, {1, 17},  {6, 6}};
// Several of these are bases: a device's number is added to kRunningSymbol and kPageIcon, a ship
// type to kDisguiseIcon, and 0 to 15 to kSegmentIcon. The disabled segments lie in that same run,
// at every second icon from 0x45.
constexpr uint32_t kRingIcon = 0x42, kFullRingIcon = 0x43, kSegmentIcon = 0x44,
                   kDisabledSegmentIcon = 0x45, kHackedMark = 0x1C, kDamagedMark = 0x1D,
                   kRecharging = 0x2C, kRunningSymbol = 20, kPageIcon = 0x5D, kWearIcon = 0x28,
                   kChargeIcon = 0x29, kBackIcon = 0x26, kStartIcon = 0x27, kDisguiseIcon = 0x30;

// Quick devices 0 Cloaker, 1 Demat, 2 De-Cloaker, 3 Turbo and their widgets.
constexpr int32_t kQuickPlaces[4][2] = {{230, 362}, {278, 362}, {230, 410}, {278, 410}};
constexpr uint8_t kPanelInk = 0x28, kDisguiseInk = 0xDB;

// One byte per pixel, 640 to a row: (230, 362) gives 362 * 640 + 230 = 231910.
uint32_t offset_of(int32_t x, int32_t y) {
    return uint32_t(y * 640 + x);
}

// Nothing is clipped here, so the rectangle has to lie inside the back buffer.
void clear_area(int32_t x, int32_t y, int32_t width, int32_t height) {
    for (int32_t row = 0; row < height; ++row)
        std::memset(back_buffer() + offset_of(x, y + row), 0, size_t(width));
}

bool hacked(const DeviceSlot& s) {
    return (s.level_damage_hacked & kHackedBit) != 0;
}

// The device can be started from its page: not held, not running, fully charged.
bool ready_for_page(const DeviceSlot& s) {
    // Damage is not asked about: a damaged device still gets the ready page, and
    // start_panel_device refuses it if no level is left.
    return !hacked(s) && s.countdown == 0 && s.charge == 100;
}

void draw_number_percent(uint32_t value, uint8_t* at) {
    draw_text_continue("%", draw_number(value, at));
}

void draw_device_page_header(const DeviceSlot& slot, int device) {
    const char* name = g_device_names[device];
    // Centres the name in the 100 pixels from x 219: a name 60 wide starts at 219 + 20 = 239.
    const int32_t left = 219 + (100 - measure_text(name).width) / 2;
    uint8_t* at = draw_text(name, back_buffer() + offset_of(left, 360));
    // The level bits without the loss by damage; the remainder by 10 keeps them to one character.
    const char digit[2] = {char('0' + (slot.level_damage_hacked & kLevelBits) % 10), 0};
    draw_text_continue(digit, at + 4);
    draw_icon_transparent(kPageIcon + uint32_t(device), offset_of(228, 376));
    const struct {
        uint32_t icon;
        int32_t y;
        uint32_t value;
    } rows[2] = {{kWearIcon, 431, slot.wear}, {kChargeIcon, 444, slot.charge}};
    for (const auto& r : rows) {
        draw_icon_transparent(r.icon, offset_of(226, r.y));
        uint8_t* after = draw_text(":", back_buffer() + offset_of(237, r.y));
        draw_number_percent(r.value, after + 1);
    }
}

void draw_ready_page(const DeviceSlot& slot, int device) {
    draw_device_page_header(slot, device);
    if (device == kDeviceImposter) draw_disguise_choice(252, 380);
    if (device == kDeviceTurbo) draw_turbo_level_boxes(235, 407);
    draw_icon_opaque(kBackIcon, offset_of(272, 431));
    draw_icon_opaque(kStartIcon, offset_of(296, 431));
}

void draw_waiting_page(const DeviceSlot& slot, int device) {
    draw_device_page_header(slot, device);
    // The header has just drawn the page icon here. Its middle is wiped to make room for the live
    // widget, so clearing before the header would leave the icon under the widget.
    clear_area(232, 380, 84, 44);
    draw_icon_opaque(kBackIcon, offset_of(284, 431));
    draw_device_widget(slot, 254, 382, device);
}

// Readiness is not tested here; it rests on draw_flight_device_panel turning page 1 into page 2
// for a device that is not ready.
void start_panel_device(ShipRecord* player, int device) {
    const int32_t level = get_effective_level(player->devices[device].level_damage_hacked);
    if (level == 0) return; // damaged down to nothing: refused, as the quick keys refuse it
    // Activation comes first, because the two run times below replace the countdown it sets.
    activate_device(player, device, level);
    if (device == kDeviceTurbo) player->devices[device].countdown = kTurboRunTime;
    if (device == kDeviceDemat) player->devices[device].countdown = kDematRunTime;
    play_sound_effect(0);
    g_device_panel_state = 0;
}

} // namespace

// Hacking and damage win over the countdown, so a running device that is hit shows the disabled
// ring instead of its remaining time.
void draw_device_widget(const DeviceSlot& slot, int32_t x, int32_t y, int device) {
    if (slot.level_damage_hacked & (kHackedBit | kDamageBits)) {
        draw_icon_opaque(kRingIcon, offset_of(x, y));
        // The frame counter turns the eight shades round the ring, and the device number puts
        // widgets out of step with each other. Device 1 in frame 6 has phase 7, so segment 2 takes
        // shade (2 + 7) & 7 = 1, icon 0x47.
        const int phase = (device + g_combat_frame) & 7;
        for (int s = 7; s >= 0; --s)
            draw_icon_opaque(kDisabledSegmentIcon + 2 * uint32_t((s + phase) & 7),
                             offset_of(x + kSegments[s][0], y + kSegments[s][1]));
        draw_icon_transparent(hacked(slot) ? kHackedMark : kDamagedMark, offset_of(x + 8, y + 8));
    } else if (slot.countdown == 0) {
        draw_icon_transparent(uint32_t(device), offset_of(x, y));
    } else {
        // Turbo's 72 and Demat's 90 both begin here, with the ring full until the countdown falls
        // below 72.
        if (slot.countdown >= kSlowCountdown) {
            draw_icon_opaque(kFullRingIcon, offset_of(x, y));
        } else {
            draw_icon_opaque(kRingIcon, offset_of(x, y));
            draw_countdown_ring(slot.countdown, x, y);
        }
        draw_icon_transparent(kRunningSymbol + uint32_t(device), offset_of(x + 8, y + 8));
    }
    // Kept outside the branches because a damaged, idle device can be recharging too.
    if (!hacked(slot) && slot.countdown == 0 && slot.charge != 100)
        draw_icon_transparent(kRecharging, offset_of(x, y));
}

// Segment s shows once the countdown reaches 8 * s, so the ring empties from segment 7 back to
// segment 0. Inside a segment the first 8 units count fully, the next 8 half, the next 8 a
// quarter. Countdown 20: segment 2 has b = 4, v = 4, icon 0x44 + 11; segment 1 has b = 12, v = 8 +
// 2 = 10, icon 0x44 + 5; segment 0 has b = 20, v = 8 + 4 + 1 = 13, icon 0x44 + 2.
void draw_countdown_ring(uint8_t countdown, int32_t x, int32_t y) {
    for (int s = 7; s >= 0; --s) {
        int32_t b = int32_t(countdown) - 8 * s;
        if (b < 0) continue;
        int32_t v = 0, w = 8, k = 0;
        while (b >= 8) {
            v += w;
            ++k;
            w /= 2;
            b -= 8;
        }
        v = std::min(15, v + (b >> k));
        draw_icon_transparent(kSegmentIcon + uint32_t(15 - v),
                              offset_of(x + kSegments[s][0], y + kSegments[s][1]));
    }
}

void draw_flight_device_panel() {
    if (g_game_mode != kGameModeFlight || g_back_buffer == 0) return;
    const ShipRecord* player = player_ship();
    if (player == nullptr) return;
    clear_area(224, 356, 100, 100);
    // Set once for the pages below, whose helpers draw with the current font and ink.
    g_font = g_font_medium;
    g_text_colour = kPanelInk;
    g_text_background = 0;
    if (g_device_panel_state == 0) {
        for (int d = 3; d >= 0; --d)
            if (player->devices[d].level_damage_hacked & kLevelBits)
                draw_device_widget(player->devices[d], kQuickPlaces[d][0], kQuickPlaces[d][1], d);
        return;
    }
    if (g_panel_device < 0 || g_panel_device >= kDeviceCount) return;
    const DeviceSlot& slot = player->devices[g_panel_device];
    // An open page follows its device as it starts, recharges or is hacked. The two tests ask for
    // opposite readiness, so the second cannot undo the first.
    if (g_device_panel_state == 1 && !ready_for_page(slot)) g_device_panel_state = 2;
    if (g_device_panel_state == 2 && ready_for_page(slot)) g_device_panel_state = 1;
    if (g_device_panel_state == 1) draw_ready_page(slot, g_panel_device);
    if (g_device_panel_state == 2) draw_waiting_page(slot, g_panel_device);
}

void flight_device_panel_click(int32_t x, int32_t y) {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    if (g_device_panel_state == 0) {
        // Quarters split at x 274 and y 405: a click at (280, 412) gives 1 + 2 = 3, Turbo. A
        // device with level 0 opens no page.
        const int q = (x >= 274 ? 1 : 0) + (y >= 405 ? 2 : 0);
        if (player->devices[q].level_damage_hacked & kLevelBits) {
            g_panel_device = q;
            g_device_panel_state = 1;
        }
        return;
    }
    if (g_device_panel_state != 1) {
        g_device_panel_state = 0; // any click on the waiting page goes back
        return;
    }
    if (g_panel_device < 0 || g_panel_device >= kDeviceCount) return;
    // The button row; left of x 269 a click does nothing.
    if (y >= 428) {
        if (x >= 269 && x <= 295) g_device_panel_state = 0;
        if (x >= 296) start_panel_device(player, g_panel_device);
        return;
    }
    if (g_panel_device != kDeviceImposter || y < 376 || y > 404) return;
    if (x <= 248) step_disguise(-1);
    if (x >= 300) step_disguise(1);
}

void draw_turbo_level_boxes(int32_t x, int32_t y) {
    const ShipRecord* player = player_ship();
    if (player == nullptr) return;
    const int32_t level = player->devices[kDeviceTurbo].level_damage_hacked & kLevelBits;
    if (level == 0) return;
    // Boxes are 16 pixels apart and the fifth also serves higher levels: level 3 lights box 2, at
    // x + 32.
    const int32_t box = std::min(level - 1, 4);
    recolour_rectangle(offset_of(x + 16 * box, y), 13, 14, 0x20, 0x50);
}

void draw_disguise_choice(int32_t x, int32_t y) {
    const ShipRecord* player = player_ship();
    if (player == nullptr) return;
    const int32_t type = player->disguise_type & 15;
    draw_icon_transparent(kDisguiseIcon + uint32_t(type), offset_of(x, y));
    // Font and ink are put back at the end, so the caller's later text keeps its look; the
    // background stays 0.
    const pc::Linear font = g_font;
    const uint8_t ink = g_text_colour;
    g_font = g_font_small;
    g_text_colour = kDisguiseInk;
    g_text_background = 0;
    const char* name = g_ship_type_names[type];
    const int32_t left = x - 19 + (86 - measure_text(name).width) / 2;
    draw_text(name, back_buffer() + offset_of(left, y + 33));
    g_font = font;
    g_text_colour = ink;
}

void step_disguise(int32_t direction) {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    int32_t type = player->disguise_type & 15;
    // Type 0 is always known; a damaged table leaves the disguise as it is.
    for (int tries = 0; tries < 16; ++tries) {
        // The mask wraps both ways: 15 + 1 gives 0, and 0 - 1 gives 15. The sixteenth try is back
        // at the starting type, so the search ends even if no other is known.
        type = (type + direction) & 15;
        if (g_known_disguises[type] != 0) {
            player->disguise_type = type;
            return;
        }
    }
}

void update_weapon_charge_display() {
    if (g_game_mode == kGameModeCombat) draw_weapon_charge();
}

void draw_weapon_charge() {
    const ShipRecord* player = player_ship();
    if (player == nullptr || g_back_buffer == 0) return;
    // A charge with its top bit set is shown as empty.
    const uint8_t c = (player->weapon_charge & 0x80) ? 0 : player->weapon_charge;
    if (c != 0) {
        // The bars grow towards each other, 39 pixels at most: charge 10 lights x 479 to 488 and
        // 598 to 607. Columns already lit no longer hold 0x40, so a repeated call changes just the
        // new ones.
        const int32_t w = std::min<int32_t>(c, 39);
        recolour_rectangle(offset_of(479, 198), w, 9, 0x40, 0xD0);
        recolour_rectangle(offset_of(608 - w, 198), w, 9, 0x40, 0xD0);
    } else {
        recolour_rectangle(offset_of(479, 198), 39, 9, 0xD0, 0x40);
        recolour_rectangle(offset_of(569, 198), 39, 9, 0xD0, 0x40);
    }
    uint8_t icon;
    // Icon 46 is the step between: enough charge takes 47 to 46 and, on the next call, to 45; too
    // little goes back the same way. A charge of 42 goes straight to 45.
    if (c == 42)
        icon = 45;
    else if (c > g_shot_cost)
        icon = g_fire_icon == 47 ? 46 : 45;
    else
        icon = g_fire_icon == 45 ? 46 : 47;
    if (icon == g_fire_icon) return;
    g_fire_icon = icon;
    draw_icon_opaque(icon, offset_of(518, 192));
}

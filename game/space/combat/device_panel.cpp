/*
 * Runs the device panel of the combat cockpit, which g_device_panel_state switches between a grid
 * of devices (0), a page to confirm a start (1) and an information page (2). A click on the grid
 * selects a device and opens one of the two pages, and draw_device_panel then redraws whatever the
 * state calls for. g_panel_device holds the selected device while a page is open and tracks the
 * pointer while the grid is shown. The hover line and the timers of running devices are drawn by
 * their own calls, and each remembers what it last showed.
 */
#include "game/space/combat/device_panel.h"

#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/platform/clips.h"
#include "game/platform/draw.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/combat/cockpit.h"
#include "game/space/combat/space_combat.h"
#include "game/space/combat/weapons.h"
#include "game/space/flight/device_widgets.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_ships.h"
#include "game/space/flight/system_view.h"

// Two bits naming one of four fields on the picture: bit 0 is the column and bit 1 the row.
uint8_t g_flare_power = 0;
// The countdown each timer last showed, so that a device that has stopped is erased once.
uint8_t g_running_marks[10] = {};

namespace {

// The grid shows the first eight slots, while the timers cover ten.
constexpr int kPanelDevices = 8;
constexpr int kShieldFlare = 4, kTurbo = 3, kImposter = 7;
constexpr int32_t kCellLeft = 168, kCellWidth = 32, kCellTop = 406, kCellBottom = 432;
// Where the shared drawers put the Imposter's disguise and the Turbo's level boxes: the same
// places on the device's picture as on the flight screen's page.
constexpr int32_t kPictureX = 304, kPictureY = 408;
constexpr int32_t kDisguiseX = kPictureX + 24, kDisguiseY = kPictureY + 4;
constexpr int32_t kTurboBoxesX = kPictureX + 7, kTurboBoxesY = kPictureY + 31;
constexpr int8_t kRingOffsets[8][2] = {{17, 1},  {28, 6}, {33, 17}, {28, 28},
                                       {17, 33}, {6, 28}, {1, 17},  {6, 6}};

uint32_t at(int32_t x, int32_t y) {
    return uint32_t(y * 640 + x);
}

bool hacked(const DeviceSlot& s) {
    return (s.level_damage_hacked & kHackedBit) != 0;
}
bool installed(const DeviceSlot& s) {
    return (s.level_damage_hacked & kLevelBits) != 0;
}
// Hacked, running or partly charged devices are refused. Damage bits are not looked at here;
// is_device_ready has its say when the start is clicked.
bool startable(const DeviceSlot& s) {
    return !hacked(s) && s.countdown == 0 && s.charge == 100;
}

// "Level n " and the device's name.
void level_and_name(char* text, int device, const DeviceSlot& slot) {
    std::strcpy(text, "Level ");
    // Only the last decimal digit is written, which keeps the name at offset 8. In the callers'
    // 40-byte buffers that leaves a name 31 characters.
    text[6] = char('0' + (slot.level_damage_hacked & kLevelBits) % 10);
    text[7] = ' ';
    text[8] = 0;
    std::strcat(text, g_device_names[device]);
}

uint8_t* draw_at(const char* text, int32_t x, int32_t y) {
    return draw_text(text, back_buffer() + at(x, y));
}

// A label, then its value and "%" from 3 pixels left of where the label ended.
uint8_t* draw_percent_row(const char* label, uint32_t value, int32_t x, int32_t y) {
    uint8_t* end = draw_at(label, x, y);
    return draw_text("%", draw_number(value, end - 3));
}

void back_to_choice() {
    g_device_panel_state = 0;
    g_panel_device = kPanelNone;
    reset_device_panel();
}

void step_disguise(ShipRecord* player, int32_t direction) {
    int32_t type = player->disguise_type & 15;
    // A save may have cleared every known type: the search ends after one round.
    for (int tries = 0; tries < 16; ++tries) {
        // The mask wraps both ways, so stepping down from 0 gives 15. The sixteenth try is the
        // starting type itself, and if no type is known the disguise stays unchanged.
        type = (type + direction) & 15;
        if (g_game_state.known_disguises[type] != 0) {
            player->disguise_type = type;
            return;
        }
    }
}

void confirm_page_click(ShipRecord* player, int32_t device, int32_t x, int32_t y) {
    // Right of x 400 are the two buttons: above y 433 starts the device if it is ready, below only
    // cancels. Either way the panel returns to the grid.
    if (x > 400) {
        if (y < 433 && is_device_ready(player, device, nullptr)) activate_player_device(device);
        back_to_choice();
        return;
    }
    // Two narrow strips beside the picture step the disguise forward and back; clicks between them
    // do nothing.
    if (device == kImposter && y <= 436) {
        if (x >= 376 && x <= 392)
            step_disguise(player, 1);
        else if (x >= 308 && x <= 324)
            step_disguise(player, -1);
        else
            return;
        draw_device_panel();
        return;
    }
    if (device == kShieldFlare && y >= 420 && y <= 452 && x >= 320 && x < 378) {
        // The picture splits at x 349 and y 436, so a click at (350, 440) gives 2 + 1 = 3.
        g_flare_power = uint8_t((y >= 436 ? 2 : 0) + (x >= 349 ? 1 : 0));
        draw_device_panel();
    }
}

void draw_choice_grid(const ShipRecord* player) {
    g_line_colour = 0x94;
    // Nine lines, from x 167 to 423, enclose eight cells of 32 pixels.
    for (int k = 0; k <= kPanelDevices; ++k) draw_vertical_line(167 + 32 * k, 409, 432 - 409);
    draw_line(167, 433, 423, 433);
    for (int d = kPanelDevices - 1; d >= 0; --d) {
        const DeviceSlot& slot = player->devices[d];
        if (!installed(slot)) continue;
        const uint32_t p = at(172 + 32 * d, 408);
        if (slot.level_damage_hacked & (kDamageBits | kHackedBit)) {
            draw_icon_transparent(hacked(slot) ? 18 : 19, p + at(4, 4));
            // The frame number picks one of eight pictures, so the mark moves only if the grid is
            // redrawn; grid_needs_redraw asks for that while an installed device is damaged or
            // hacked.
            draw_icon_transparent(uint32_t(85 + (g_combat_frame & 7)), p);
        } else {
            draw_icon_transparent(uint32_t(20 + d), p);
        }
        if (slot.charge < 100) draw_icon_transparent(41, p + at(0, 1));
        if (g_device_flash[d] != 0) {
            // Counted down per drawing, not per unit of time. grid_needs_redraw keeps asking for a
            // new drawing until it reaches zero.
            --g_device_flash[d];
            draw_icon_transparent(40, p + at(12, 14));
        }
    }
}

void draw_confirm_page(const ShipRecord* player, int device) {
    // Text and picture go first, because the disguise, the chosen field and the level boxes are
    // laid over them.
    draw_device_details(device);
    draw_icon_transparent(uint32_t(93 + device), at(kPictureX, kPictureY));
    if (device == kImposter) draw_disguise_choice(kDisguiseX, kDisguiseY);
    // Mirrors the split in confirm_page_click: power 3 marks the field at x 351, y 437.
    if (device == kShieldFlare)
        recolour_rectangle(at(324 + 27 * (g_flare_power & 1), 422 + 15 * ((g_flare_power & 3) / 2)),
                           24, 13, 0x20, 0x30);
    if (device == kTurbo) draw_turbo_level_boxes(kTurboBoxesX, kTurboBoxesY);
    (void)player;
    // The buttons' places must agree with the click test, which takes x above 400 and divides them
    // at y 433.
    draw_icon_transparent(39, at(404, 408));
    draw_icon_transparent(38, at(404, 436));
}

void draw_information_page(const ShipRecord* player, int device) {
    const DeviceSlot& slot = player->devices[device];
    draw_device_details(device);
    draw_icon_transparent(100, at(324, 408));
    clear_screen_area(at(328, 416), 84, 16);
    // A device that has become ready while this page is open moves on to the confirm page. The
    // nested draw sees state 1, so it does not come back here.
    if (!hacked(slot) && slot.countdown == 0) {
        if (slot.charge == 100) {
            g_device_panel_state = 1;
            draw_device_panel();
            return;
        }
        // Idle but not yet full: the device's own icon with the charge mark over it.
        draw_icon_opaque(uint32_t(device), at(352, 414));
        draw_icon_transparent(44, at(352, 414));
        return;
    }
    draw_icon_transparent(67, at(352, 414));
    if (hacked(slot)) {
        // Eight segments whose pictures shift with the frame number, so the ring turns from one
        // drawing to the next.
        for (int k = 7; k >= 0; --k)
            draw_icon_opaque(uint32_t(69 + 2 * ((k + g_combat_frame + device) & 7)),
                             at(352 + kRingOffsets[k][0], 414 + kRingOffsets[k][1]));
        draw_icon_transparent(28, at(360, 422));
    } else {
        draw_icon_transparent(uint32_t(20 + device), at(360, 422));
    }
}

// Something the choice grid shows changed, or animates: it is drawn again.
uint8_t g_grid_look[kPanelDevices][2] = {};

bool grid_needs_redraw(const ShipRecord* player) {
    auto& last = g_grid_look;
    bool changed = false;
    for (int d = 0; d < kPanelDevices; ++d) {
        const DeviceSlot& s = player->devices[d];
        // The grid shows only whether the charge is below 100, so the exact figure is left out and
        // charging does not force a redraw at every point gained.
        const uint8_t look[2] = {s.level_damage_hacked, uint8_t(s.charge < 100)};
        if (std::memcmp(last[d], look, 2) != 0 || g_device_flash[d] != 0 ||
            (installed(s) && (s.level_damage_hacked & (kDamageBits | kHackedBit))))
            changed = true;
        // The loop has no early exit, so that all eight remembered looks are brought up to date in
        // one pass.
        std::memcpy(last[d], look, 2);
    }
    return changed;
}

} // namespace

int32_t device_at_point(int32_t x, int32_t y) {
    // Both y limits are inclusive. An x of 200 gives cell 1, and 424 would give cell 8, which is
    // refused below.
    if (y < kCellTop || y > kCellBottom || x < kCellLeft) return -1;
    const int32_t cell = (x - kCellLeft) / kCellWidth;
    return cell < kPanelDevices ? cell : -1;
}

void device_panel_click(int32_t x, int32_t y) {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    switch (g_device_panel_state) {
    case 0: {
        const int32_t d = device_at_point(x, y);
        // Empty slots cannot be selected, so a page always opens on an installed device.
        if (d < 0 || !installed(player->devices[d])) return;
        g_panel_device = d;
        g_device_panel_state = startable(player->devices[d]) ? 1 : 2;
        draw_device_panel();
        return;
    }
    case 1:
        // Checked because the device number indexes the player's slots further down.
        if (g_panel_device >= 0 && g_panel_device < kDeviceCount)
            confirm_page_click(player, g_panel_device, x, y);
        return;
    default:
        // Any click on the information page closes it.
        back_to_choice();
        return;
    }
}

void reset_device_panel() {
    g_device_panel_state = 0;
    draw_device_panel();
}

void clear_device_panel() {
    clear_screen_area(at(160, 408), 272, 52);
    // The hover line has just been wiped with the panel; forgetting its device makes
    // show_hovered_device write it again.
    if (g_device_panel_state == 0) g_panel_device = kPanelNone;
}

void draw_device_panel() {
    const ShipRecord* player = player_ship();
    if (g_game_mode != 3 || player == nullptr || g_back_buffer == 0) return;
    // Opens the clip window to the whole screen, so that limits left by other drawing do not cut
    // the panel.
    g_clip_window = {0, 0, 639, 479};
    clear_device_panel();
    // A page without a valid device falls back to the grid. The second clear runs with state 0, so
    // it also resets g_panel_device, which the first one left alone.
    if (g_device_panel_state != 0 && (g_panel_device < 0 || g_panel_device >= kDeviceCount)) {
        g_device_panel_state = 0;
        clear_device_panel();
    }
    switch (g_device_panel_state) {
    case 0:
        draw_choice_grid(player);
        break;
    case 1:
        draw_confirm_page(player, g_panel_device);
        break;
    case 2:
        draw_information_page(player, g_panel_device);
        break;
    default:
        break;
    }
}

int32_t draw_device_details(int32_t device) {
    const ShipRecord* player = player_ship();
    if (player == nullptr || device < 0 || device >= kDeviceCount) return device;
    const DeviceSlot& slot = player->devices[device];
    g_font = g_font_medium;
    g_text_colour = 0x28;
    g_text_background = 0;
    // With no medium font loaded, the text, the rules and the icons are all left out.
    if (g_font == 0) return device;
    char text[40];
    level_and_name(text, device, slot);
    draw_at(text, 164, 412);
    g_line_colour = 0xA8;
    draw_line(164, 425, 299, 425);
    g_line_colour = 0xA6;
    draw_line(164, 427, 299, 427);
    draw_icon_transparent(40, at(162, 433));
    draw_icon_transparent(41, at(162, 444));
    draw_percent_row("Damage: ", slot.wear, 175, 432);
    draw_percent_row("Charge Level: ", slot.charge, 175, 444);
    return device;
}

void show_hovered_device() {
    const ShipRecord* player = player_ship();
    if (g_device_panel_state != 0 || player == nullptr || g_back_buffer == 0) return;
    // Comes before the hover test because redrawing the grid wipes the hover line and forgets its
    // device, which the code below then restores.
    if (grid_needs_redraw(player)) draw_device_panel();
    const InputTimerBlock& b = input_block();
    const int32_t c = device_at_point(b.pointer_x, b.pointer_y);
    const int32_t shown = c < 0 ? kPanelLeft : c;
    // Nothing is written while the pointer stays on the same cell, or stays off the grid.
    if (shown == g_panel_device) return;
    // Leaving a cell brings back the neutral line; if the pointer is already on another cell, that
    // is overwritten straight away.
    if (g_panel_device != kPanelLeft) {
        g_panel_device = kPanelLeft;
        clear_screen_area(at(160, 434), 272, 26);
        draw_icon_transparent(43, at(188, 439));
    }
    if (c < 0) return;
    g_panel_device = c;
    clear_screen_area(at(160, 434), 272, 26);
    const DeviceSlot& slot = player->devices[c];
    g_text_background = 0;
    // An empty slot still shows its name, but without level, damage or charge.
    if (!installed(slot)) {
        g_font = g_font_large;
        g_text_colour = 0x27;
        if (g_font == 0) return;
        draw_text(" not installed.", draw_at(g_device_names[c], 166, 437));
        return;
    }
    g_font = g_font_medium;
    g_text_colour = 0x28;
    if (g_font == 0) return;
    char text[40];
    level_and_name(text, c, slot);
    draw_at(text, 168, 435);
    draw_icon_opaque(40, at(166, 448));
    uint8_t* end = draw_percent_row("Damage: ", slot.wear, 178, 448);
    // Recovers the column from the buffer position where the text ended, so the charge follows the
    // damage figure whatever its width. An end at column 250 puts the icon at 262 and the label at
    // 274.
    const int32_t x = int32_t((end - back_buffer()) % 640) + 12;
    draw_icon_opaque(41, at(x, 448));
    draw_percent_row("Charge Level: ", slot.charge, x + 12, 448);
}

void draw_device_timers() {
    const ShipRecord* player = player_ship();
    if (player == nullptr || g_back_buffer == 0) return;
    g_clip_window = {0, 0, 639, 479};
    for (int d = 9; d >= 0; --d) {
        const DeviceSlot& slot = player->devices[d];
        // A running device is redrawn on each call. One that has stopped is cleared once, because
        // the mark stored below is then zero.
        if (slot.countdown != 0)
            draw_device_widget(slot, 16 + 42 * d, 352, d);
        else if (g_running_marks[d] != 0)
            clear_screen_area(at(16 + 42 * d, 352), 40, 39);
        g_running_marks[d] = slot.countdown;
    }
    draw_icon_transparent(64, at(16, 312));
    draw_icon_transparent(65, at(16, 12));
}

void reset_device_panel_state() {
    g_flare_power = 0;
    std::memset(g_running_marks, 0, sizeof g_running_marks);
    // An installed device has level bits set, so its look differs from zero and the next check
    // redraws the grid.
    std::memset(g_grid_look, 0, sizeof g_grid_look);
}

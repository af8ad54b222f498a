/*
 * Turns mouse clicks on the combat cockpit into changes of the player's ship and switches, and
 * paints the resulting panels straight into the 640-wide back buffer. A click finds its handler by
 * sharing an index between the button table and the handler table; the handler changes the ship
 * record or a switch, and the power and weapon controls then redraw their own panel. The lamps
 * move one step per call toward their switch, so they need repeated calls. The target readouts
 * fall back to the player's own ship when there is no target. Font, text colours, line colour,
 * clip window and view centre are shared globals, so each drawing routine sets the ones it depends
 * on.
 */
#include "game/space/combat/cockpit.h"

#include <algorithm>
#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/platform/clips.h"
#include "game/platform/draw.h"
#include "game/platform/images.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/combat/combat_movement.h"
#include "game/space/combat/device_panel.h"
#include "game/space/combat/space_combat.h"
#include "game/space/combat/weapons.h"
#include "game/space/flight/device_widgets.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_ships.h"
#include "game/space/flight/system_view.h"

// Count of brightness steps already applied to the fire lamps' pixels, 0 to 9, not the wanted
// state; that comes from g_fire_selector.
int32_t g_auto_lamp = 0, g_single_lamp = 0;
uint8_t g_fire_icon = 0;
uint8_t g_shot_cost = 5;
int32_t g_gauge_ship = -1;
uint32_t g_gauge_scale = 1;

namespace {

// Position, length and height are in pixels; colour is the brightest entry of the ramp. At the
// longest bar, 92 pixels, the ramp falls 13 entries below it, so a base ending in F stays within
// its block of 16 colours.
struct SliderPlace {
    int32_t x, y, length, rows;
    uint8_t colour;
};
constexpr SliderPlace kSliders[7] = {{520, 82, 60, 7, 0xDF},   {520, 100, 60, 7, 0x2F},
                                     {520, 118, 60, 7, 0x4F},  {508, 228, 75, 8, 0x4F},
                                     {344, 443, 92, 12, 0x4F}, {475, 244, 82, 11, 0x4F},
                                     {475, 268, 82, 11, 0x3F}};
constexpr int kThrottleSlider = 3;
// The lever's rows run from 79 to 127, and the travel has to stay equal to bottom minus top,
// because both drawing and clicking convert with it.
constexpr int32_t kLeverX = 464, kLeverTop = 79, kLeverBottom = 128, kLeverTravel = 49;
constexpr int32_t kLampLit = 6, kFireLampLit = 9;
constexpr int32_t kFigureLeft = 528, kFigureWidth = 84;
constexpr uint8_t kWeaponColours[4] = {0xDF, 0xFC, 0x7F, 0x2F};
// The target's devices shown over the view, in this order.
constexpr int kShownDevices[8] = {3, 4, 5, 6, 2, 7, 8, 9};

// Offset of a pixel in the back buffer, one byte per pixel and 640 per row. Coordinates are not
// checked here.
uint32_t at(int32_t x, int32_t y) {
    return uint32_t(y * 640 + x);
}
uint8_t* screen(int32_t x, int32_t y) {
    return back_buffer() + at(x, y);
}

bool combat_screen_drawable() {
    return g_game_mode == 3 && g_back_buffer != 0;
}

// The ramp a slider is filled with: brightest at its end, dithered darker away from it.
uint8_t ramp_colour(uint8_t base, int32_t i) {
    // The even and odd steps form the dither: i = 0 gives base, 1 gives base - 2, 2 gives base
    // again, 8 gives base - 1.
    return uint8_t(i % 2 == 0 ? base - i / 8 : base - 2 - (i + 3) / 8);
}

// Maps a click to 0..255. The buttons are wider than the bars, so clicks left of the bar give 0
// and clicks past its right end give 255. On a 60-pixel bar, 30 pixels in gives 128.
int32_t slider_value(int32_t x, const SliderPlace& s) {
    if (x < s.x) return 0;
    return std::min((x - s.x) * 256 / s.length, 255);
}

// The throttle rules after either throttle control.
void after_throttle_change(ShipRecord* player) {
    if (player->shields == 0) player->throttle = 0;
    // A ship without throttle cannot keep evading, so the switch goes off whichever control
    // brought the throttle to 0.
    if (player->throttle == 0) g_evasive_switch = -1;
}

void set_throttle_at(ShipRecord* player, int32_t x) {
    const uint8_t value = uint8_t(slider_value(x, kSliders[kThrottleSlider]));
    // Saved before the early return, since the current throttle can already equal the clicked
    // value while the saved one still differs.
    g_saved_throttle = value;
    if (value == player->throttle) return;
    player->throttle = value;
    draw_power_panel();
}

// Both throttle controls: a ship whose shields are down gets no drive, neither now nor from
// the nudge toward the throttle the player set.
void throttle_control(ShipRecord* player, int32_t x) {
    if (player->shields == 0) {
        player->throttle = 0;
        draw_power_panel();
    } else {
        set_throttle_at(player, x);
    }
    after_throttle_change(player);
}

ShipRecord* shown_ship() {
    ShipRecord* target = player_target_ship();
    return target != nullptr ? target : player_ship();
}

void draw_text_at(const char* text, int32_t x, int32_t y) {
    if (g_font != 0) draw_text(text, screen(x, y));
}

// A readout's number and its unit in the target field (x 528..611); the unit is left out when
// it would reach past the field onto the panel, where the next clear would not take it away.
void draw_target_figure(uint32_t value, const char* unit, int32_t y) {
    const uint8_t* end = draw_number(value, screen(kFigureLeft, y));
    // draw_number returns a pointer just behind the last digit; the remainder by 640 turns it back
    // into a column. A number ending at column 560 puts the unit at 563.
    const int32_t unit_x = int32_t((end - back_buffer()) % 640) + 3;
    if (unit_x + measure_text(unit).width - 1 <= kFigureLeft + kFigureWidth)
        draw_text_at(unit, unit_x, y);
}

void draw_percentage(int32_t value, int32_t x, int32_t y) {
    clear_screen_area(at(x, y), 28, 7);
    draw_text("%", draw_number(uint32_t(value), screen(x, y)));
}

// Steps a lamp toward its target; the step taken, or 0.
int32_t step_lamp(int32_t* lamp, int32_t target) {
    // Moves by at most one, and the returned step is also the colour shift to apply, which keeps
    // the count and the pixels in agreement.
    if (*lamp == target) return 0;
    const int32_t step = *lamp < target ? 1 : -1;
    *lamp += step;
    return step;
}

void animate_switch_lamp(int32_t* lamp, int32_t on_switch, int32_t y) {
    const int32_t before = *lamp;
    const int32_t step = step_lamp(lamp, on_switch > 0 ? kLampLit : 0);
    if (step == 0) return;
    shift_rectangle_colours(at(473, y), 141, 15, 0xD0, step);
    // The inner rectangle takes part only in the steps between 0 and 4. Testing the larger of the
    // old and new count makes 4 to 5 and 5 to 4 both skip it, so going out undoes exactly what
    // lighting up did.
    if (std::max(before, *lamp) <= 4) shift_rectangle_colours(at(502, y), 83, 15, 0x20, step);
}

void handle_weapon_button(int32_t x, int32_t) {
    // The four weapon buttons share this handler, so the weapon is found again from x; the limits
    // are the left edges of the next buttons.
    weapon_button_click(x < 510 ? 0 : x < 546 ? 1 : x < 582 ? 2 : 3);
}
void handle_power_slider(int32_t x, int32_t y) {
    power_slider_click(y < 97 ? 0 : y < 115 ? 1 : 2, x);
}
void handle_hold(int32_t, int32_t) {
    toggle_hold_distance();
}
void handle_evasive(int32_t, int32_t) {
    toggle_evasive();
}
void handle_fire(int32_t, int32_t) {
    fire_player_weapon();
}
void handle_auto_fire(int32_t, int32_t) {
    select_auto_fire();
}
void handle_single_fire(int32_t, int32_t) {
    select_single_fire();
}

} // namespace

// Each entry is left, right, top, bottom. The order is fixed by g_combat_handlers, and the slider
// code also picks entries 4 to 8 by number, so a new button must not shift these.
const ButtonRect g_combat_buttons[kCombatButtonCount] = {
    {474, 506, 155, 184}, {510, 542, 155, 184}, {546, 578, 155, 184}, {582, 614, 155, 184},
    {485, 640, 79, 91},   {485, 640, 97, 109},  {485, 640, 115, 127}, {456, 640, 224, 239},
    {460, 484, 64, 136},  {24, 79, 404, 463},   {88, 143, 404, 463},  {464, 624, 244, 265},
    {464, 624, 268, 290}, {16, 447, 12, 340},   {168, 431, 406, 460}, {516, 571, 187, 216},
    {474, 515, 191, 216}, {572, 615, 191, 216}};

void (*const g_combat_handlers[kCombatButtonCount])(int32_t, int32_t) = {
    handle_weapon_button, handle_weapon_button,    handle_weapon_button,     handle_weapon_button,
    handle_power_slider,  handle_power_slider,     handle_power_slider,      throttle_slider_click,
    throttle_lever_click, leave_combat_for_flight, open_warfare_from_combat, handle_hold,
    handle_evasive,       space_view_click,        device_panel_click,       handle_fire,
    handle_auto_fire,     handle_single_fire};

void clear_screen_area(uint32_t offset, int32_t width, int32_t height) {
    if (g_back_buffer == 0 || width <= 0) return;
    uint8_t* buffer = back_buffer();
    for (int32_t row = 0; row < height; ++row) {
        // The sum is taken in 64 bits so that a large offset cannot wrap round to the start of the
        // buffer. Only the buffer's end is clipped: a row wider than the screen would run on into
        // the next one, so callers keep x + width within 640.
        const uint64_t start = uint64_t(offset) + uint64_t(row) * 640;
        if (start >= kBackBufferBytes) return;
        const uint64_t end = std::min<uint64_t>(start + uint64_t(width), kBackBufferBytes);
        std::memset(buffer + start, 0, size_t(end - start));
    }
}

void draw_slider_bar(int32_t slider, int32_t value) {
    if (slider < 0 || slider > 6 || g_back_buffer == 0) return;
    const SliderPlace& s = kSliders[slider];
    value = std::clamp(value, 0, 255);
    // With length 60, value 128 fills 30 pixels and the white marker stands at pixel 30. At 255
    // the fill takes the whole bar and no marker is drawn.
    const int32_t fill = value * s.length / 255;
    uint8_t* row = screen(s.x, s.y);
    for (int32_t x = 0; x < s.length; ++x) {
        if (x < fill)
            row[x] = ramp_colour(s.colour, fill - 1 - x);
        else
            row[x] = x == fill ? 255 : 0;
    }
    for (int32_t r = 1; r < s.rows; ++r) std::memcpy(row + r * 640, row, size_t(s.length));
}

void draw_power_panel() {
    ShipRecord* player = player_ship();
    if (player == nullptr || g_back_buffer == 0) return;
    draw_slider_bar(3, player->throttle);
    draw_slider_bar(2, player->devices_slider);
    draw_slider_bar(1, player->shields_slider);
    draw_slider_bar(0, player->weapons_slider);
    uint8_t* buffer = back_buffer();
    for (int32_t y = kLeverTop; y < kLeverBottom; ++y) std::memset(buffer + at(kLeverX, y), 0, 16);
    // The lever is filled from the bottom by the throttle not used: at 255 the fill is empty and
    // the marker sits on the lowest row, at 0 the fill takes all 49 rows and leaves no room for
    // the marker.
    const int32_t fill = (255 - player->throttle) * kLeverTravel / 255;
    for (int32_t i = 0; i < fill; ++i)
        std::memset(buffer + at(kLeverX, kLeverBottom - fill + i), ramp_colour(0x4F, i), 16);
    if (kLeverBottom - fill - 1 >= kLeverTop)
        std::memset(buffer + at(kLeverX, kLeverBottom - fill - 1), 255, 16);
    int32_t shares[3] = {player->weapons_slider, player->shields_slider, player->devices_slider};
    int32_t sum = shares[0] + shares[1] + shares[2];
    // Three empty sliders count as equal shares, which shows 33 for each and avoids a division by
    // zero. Only the local copies change.
    if (sum == 0) {
        shares[0] = shares[1] = shares[2] = 255;
        sum = 765;
    }
    g_font = g_font_small;
    g_text_colour = 0x8A;
    g_text_background = 0;
    // Doubling, adding one and halving rounds to the nearest percent: shares of 100, 50 and 0 give
    // 67, 33 and 0.
    for (int i = 0; i < 3; ++i) draw_percentage((200 * shares[i] / sum + 1) / 2, 584, 82 + 18 * i);
    compute_ship_speed(player);
    // The division comes first, so the figure moves in steps of 18: speed 100 gives 12 * 18 = 216.
    const int32_t shown = (player->speed / 8) * 18;
    clear_screen_area(at(590, 228), 28, 7);
    g_text_colour = 0x29;
    const int32_t shift = 2 + (shown < 1000 ? 2 : 0) + (shown < 100 ? 3 : 0) + (shown < 10 ? 3 : 0);
    if (g_font != 0) draw_number(uint32_t(shown), screen(590 + shift, 228));
}

void power_slider_click(int32_t slider, int32_t x) {
    ShipRecord* player = player_ship();
    if (player == nullptr || slider < 0 || slider > 2) return;
    repeat_held_click(g_combat_buttons[4 + slider]);
    uint8_t* shares[3] = {&player->weapons_slider, &player->shields_slider,
                          &player->devices_slider};
    const uint8_t value = uint8_t(slider_value(x, kSliders[slider]));
    if (*shares[slider] == value) return;
    *shares[slider] = value;
    draw_power_panel();
}

void throttle_slider_click(int32_t x, int32_t) {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    repeat_held_click(g_combat_buttons[7]);
    throttle_control(player, x);
}

void throttle_lever_click(int32_t, int32_t y) {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    repeat_held_click(g_combat_buttons[8]);
    const int32_t u = std::min(std::max(kLeverBottom - y, 0), kLeverTravel);
    // Converts the row into a column of the throttle slider, so both controls share one path. Row
    // 128 gives x 583 and throttle 255, row 79 gives x 508 and throttle 0. Row 103 gives throttle
    // 126, whose marker is drawn on row 103 again.
    throttle_control(player, 508 + 75 - 75 * u / kLeverTravel);
}

void toggle_hold_distance() {
    g_hold_switch = -g_hold_switch;
    if (g_hold_switch < 0) return;
    g_evasive_switch = -1;
    const ShipRecord* target = player_target_ship();
    // The distance is taken once, at the moment of switching on, and is at least 500; without a
    // target it is 0.
    g_hold_distance = target == nullptr ? 0 : int32_t(std::max(distance_to_player(target), 500u));
}

void toggle_evasive() {
    g_evasive_switch = -g_evasive_switch;
    if (g_evasive_switch > 0) return;
    if (g_hold_switch > 0) g_nav_mode = 0;
    g_hold_switch = -1;
}

void animate_cockpit_lamps() {
    if (g_back_buffer == 0) return;
    animate_switch_lamp(&g_hold_lamp, g_hold_switch, 249);
    animate_switch_lamp(&g_evasive_lamp, g_evasive_switch, 272);
    // One fire lamp's target is lit exactly when the other's is dark, so a change of selector
    // fades one in while the other fades out, over nine calls.
    const bool automatic = g_fire_selector == 1;
    int32_t step = step_lamp(&g_auto_lamp, automatic ? kFireLampLit : 0);
    if (step != 0) shift_rectangle_colours(at(488, 210), 15, 5, 0x30, step);
    step = step_lamp(&g_single_lamp, automatic ? 0 : kFireLampLit);
    if (step != 0) shift_rectangle_colours(at(581, 210), 23, 5, 0x30, step);
}

void weapon_button_click(int32_t weapon) {
    ShipRecord* player = player_ship();
    if (player == nullptr || weapon < 0 || weapon > 3) return;
    // Weapons are devices 14 to 17. One whose level bits are zero cannot be selected, but the
    // panel is redrawn all the same.
    if (player->devices[14 + weapon].level_damage_hacked & kLevelBits) player->weapon = weapon;
    // The readouts name the shown ship's weapon, so they are refreshed too when the player is
    // their own target.
    if (g_player_target == g_player_ship) draw_target_name();
    draw_weapon_panel();
}

void draw_weapon_panel() {
    const ShipRecord* player = player_ship();
    if (!combat_screen_drawable() || player == nullptr) return;
    g_clip_window = {0, 0, 639, 479};
    clear_screen_area(at(472, 142), 144, 40);
    const int32_t selected = weapon_of(player);
    for (int32_t w = 0; w < 4; ++w)
        if (player->devices[14 + w].level_damage_hacked & kLevelBits)
            draw_icon_opaque(uint32_t(34 + w), at(480 + 36 * w, 158));
    for (int32_t w = 3; w >= 0; --w) {
        g_line_colour = w == selected ? 0x3C : 0x35;
        draw_rectangle(474 + 36 * w, 155, 32, 29);
    }
    g_shot_cost = g_weapon_table[selected].shot_cost;
    // The digit and two blanks leave room for a device name of at most 31 characters. The
    // remainder by 10 keeps the level to one character.
    char text[40] = "Level ";
    text[6] = char('0' + (player->devices[14 + selected].level_damage_hacked & kLevelBits) % 10);
    std::strcpy(text + 7, " ");
    std::strcat(text, g_device_names[14 + selected]);
    g_font = g_font_medium;
    g_text_colour = 0x29;
    g_text_background = 0;
    if (g_font != 0) {
        const int32_t width = measure_text(text).width;
        draw_text_at(text, 472 + std::max(0, (144 - width) / 2), 142);
    }
    draw_weapon_charge();
    request_weapon_clip();
}

void draw_target_name() {
    const ShipRecord* ship = shown_ship();
    if (!combat_screen_drawable() || ship == nullptr) return;
    clear_screen_area(at(472, 298), 145, 12);
    const char* name = g_ship_type_names[shown_type(ship) & 15];
    g_font = g_font_medium;
    g_text_colour = 0x8C;
    g_text_background = 0x20;
    if (g_font != 0) {
        const int32_t width = measure_text(name).width;
        draw_text_at(name, width < 144 ? 472 + (144 - width) / 2 : 472, 298);
    }
    g_text_background = 0;
    // A new name means another ship may be shown, so the figures below are wiped and drawn afresh.
    clear_target_readouts();
}

void clear_target_readouts() {
    if (g_back_buffer == 0) return;
    clear_screen_area(at(kFigureLeft, 417), kFigureWidth, 12);
    clear_screen_area(at(kFigureLeft, 435), kFigureWidth, 25);
    draw_target_readouts();
}

void draw_target_readouts() {
    const ShipRecord* ship = shown_ship();
    if (ship == nullptr || g_back_buffer == 0) return;
    // Only the shield line is cleared here. The weapon, distance and speed lines are cleared by
    // clear_target_readouts, which then calls this function.
    clear_screen_area(at(552, 399), 60, 10);
    g_font = g_font_medium;
    if (g_font == 0) return;
    g_text_background = 0;
    if (ship->shields == 0) {
        // Sweeps the colour down from 0xDF to 0xD0 and back up over 32 frames: frame 0 gives 0xDF,
        // frames 15 and 16 give 0xD0, frame 31 gives 0xDF.
        const int32_t q = (g_combat_frame & 31) - 16;
        g_text_colour = uint8_t(0xD0 + (q >= 0 ? q : -q - 1));
        draw_text_at("Disabled", 555, 399);
    } else {
        g_text_colour = 0xDB;
        draw_text(" ", draw_text("%", draw_number(ship->shields, screen(556, 399))));
    }
    g_text_colour = 0xDA;
    draw_text_at(g_device_names[14 + weapon_of(ship)], 530, 417);
    g_text_colour = 0x2A;
    draw_target_figure(distance_to_player(ship), "Kloms", 435);
    int32_t speed = ship->speed;
    // While device 3 runs, its boost is added for display only; the record's speed stays as it is.
    // Speed 100 at effective level 2 becomes 300 and is shown as 666.
    if (ship->devices[3].countdown != 0)
        speed += 2 * ((speed * get_effective_level(ship->devices[3].level_damage_hacked)) / 2);
    draw_target_figure(uint32_t((speed / 8) * 18), "Kps.", 448);
    draw_icon_opaque(148, at(472, 318));
}

void draw_range_gauge() {
    const ShipRecord* player = player_ship();
    const ShipRecord* target = player_target_ship();
    if (player == nullptr || g_back_buffer == 0) return;
    if (target == nullptr) {
        draw_icon_transparent(145, at(531, 347));
        return;
    }
    const uint32_t d = distance_to_player(target);
    // p is the gap between the two ships in pixels, and g_gauge_scale is the distance that 96
    // pixels stand for. A newly shown target sets the scale to its own distance and so starts at
    // 96.
    uint32_t p;
    // The gauge's ship is held by its pool index and counts only while it is still listed.
    const ShipRecord* gauge = live_ship(ship_address(ship_by_index(g_gauge_ship)));
    if (gauge != target) {
        g_gauge_ship = ship_index(target);
        g_gauge_scale = std::max(d, 1u);
        p = 96;
    } else {
        // Widened to 64 bits because 96 * d overflows 32 bits for distances above about 44.7
        // million.
        p = uint32_t(uint64_t(96) * d / std::max(g_gauge_scale, 1u));
    }
    // Between 24 and 119 pixels the scale stays put and the ships move; outside that the scale
    // follows instead. With scale 1000, distance 1500 would give 144 pixels, so the scale becomes
    // 1200 and the gap 120. The lower limit of 100 stops very short distances from blowing up the
    // circles.
    if (p >= 120) {
        g_gauge_scale = std::max(uint32_t(uint64_t(96) * d / 120), 1u);
        p = 120;
    } else if (p < 24) {
        g_gauge_scale = std::max(uint32_t(uint64_t(96) * d / 24), 100u);
        p = 24;
    }
    const int32_t h = int32_t(p / 2);
    draw_icon_transparent(145, at(531 - h, 347));
    draw_icon_transparent(uint32_t(132 + (shown_type(target) & 15)), at(531 + h, 347));
    g_clip_window = {472, 318, 614, 388};
    // The circles are placed through the view centre, which the space view uses as well, so it is
    // put back afterwards, and the clip window is opened again to the full screen.
    const int32_t saved_x = g_view_centre_x, saved_y = g_view_centre_y;
    const ShipRecord* ends[2] = {player, target};
    for (int i = 0; i < 2; ++i) {
        const int32_t w = weapon_of(ends[i]);
        g_view_centre_x = 543 + (i == 0 ? -h : h);
        g_view_centre_y = 353;
        g_line_colour = kWeaponColours[w];
        // The weapon's range uses the same scale as the gap, so the circle can be compared with
        // the other ship's position: range 500 at scale 1000 gives radius 48.
        draw_circle(int32_t(uint64_t(g_weapon_table[w].range) * 96 / g_gauge_scale));
    }
    g_view_centre_x = saved_x;
    g_view_centre_y = saved_y;
    g_clip_window = {0, 0, 639, 479};
}

void draw_target_device_icons() {
    const ShipRecord* target = player_target_ship();
    if (target == nullptr || g_back_buffer == 0) return;
    for (int slot = 0; slot < 8; ++slot) {
        const int device = kShownDevices[slot];
        // Each device keeps its own place in the row, so an idle one leaves a gap instead of
        // moving the others up.
        if (target->devices[device].countdown != 0)
            draw_icon_transparent(uint32_t(10 + device), at(20 + 16 * slot, 12));
    }
}

// Restores the starting values without drawing; index -1 makes the next target set a new gauge
// scale.
void reset_cockpit() {
    g_auto_lamp = g_single_lamp = 0;
    g_fire_icon = 0;
    g_shot_cost = 5;
    g_gauge_ship = -1;
    g_gauge_scale = 1;
}

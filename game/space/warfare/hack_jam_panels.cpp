/*
 * Runs the hack and jam panels, which share one set of functions and move through the states idle,
 * choose, chosen, running and active. Clicks and the choice of a device lead up to running; then
 * run_hack_race or update_ew_delays, called each frame, decides when the hold begins. g_ew_victims
 * and g_ew_devices say what a panel works on, apart from the target now shown. Drawing is part of
 * the logic: the chosen page computes the jam's reduction and the running page sets up the race,
 * so a panel must be drawn after a change of state.
 */
#include "game/space/warfare/hack_jam_panels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/platform/draw.h"
#include "game/platform/images.h"
#include "game/platform/maths.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/combat/ship_ai.h"
#include "game/space/flight/device_widgets.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_view.h"
#include "game/space/warfare/electronic_warfare.h"

// Frames for which the result icon of a hack stays; the panel is drawn again when it reaches 0.
uint8_t g_hack_result_delay = 0;
// Frames left until a started jam takes hold; 0 when none is on its way.
uint8_t g_jam_delay = 0;
// Bars of each side in the current race, set by start_race and read by the race and its drawing.
int32_t g_hack_rows = 0, g_defence_rows = 0;
// Bar lengths from 0 to kRaceWin. Bars with the same index on both sides push against each other.
uint8_t g_hack_bars[kRaceMostRows] = {}, g_defence_bars[kRaceMostRows] = {};
// One shared buffer; set_level_text replaces the digit at index 6.
char g_level_text[9] = "Level 0 ";

// Line n - 1 serves a race whose larger side has n rows, and entry i is the screen row of bar i.
// With three rows the bars lie on rows 4, 1 and 7, so a few bars are spread over the panel's
// height.
const uint8_t g_race_row_orders[kRaceMostRows][kRaceMostRows] = {
    {3},
    {5, 1},
    {4, 1, 7},
    {3, 5, 1, 7},
    {3, 7, 0, 5, 2},
    {4, 1, 7, 3, 0, 6},
    {4, 1, 7, 6, 2, 0, 5},
    {3, 6, 0, 4, 7, 1, 2, 5},
};

namespace {

// Indexed by panel: hack on the left, jam on the right.
constexpr int32_t kPanelX[2] = {100, 336};
constexpr int32_t kPanelY = 404;
constexpr int32_t kPanelWidth = 204, kPanelHeight = 52;
// kJammer must follow kHacker directly, because the own device of panel p is found as kHacker + p.
constexpr int kHacker = 8, kJammer = 9, kImposter = 7, kComputer = 12;
constexpr uint8_t kResultFrames = 20, kJamFrames = 20;
// kIconBigDevice, kIconRunning and kIconSymbol are bases to which a device number is added.
constexpr uint32_t kIconBack = 0x26, kIconStart = 0x27, kIconWear = 0x28, kIconCharge = 0x29,
                   kIconHeading = 0x2A, kIconBigDevice = 0x5D, kIconRunning = 0x5F,
                   kIconFailure = 0x69, kIconSuccess = 0x6A, kIconSymbol = 20;
const char* const kTitles[2] = {"Hack which system?", "Jam which system?"};

uint32_t at(int32_t x, int32_t y) {
    return uint32_t(y * 640 + x);
}
uint32_t panel_at(int p, int32_t x, int32_t y) {
    return at(kPanelX[p] + x, kPanelY + y);
}
uint8_t* panel_text_at(int p, int32_t x, int32_t y) {
    return back_buffer() + panel_at(p, x, y);
}

// The level as installed, used for texts and to tell whether a device is there at all. Damage and
// hacking do not lower it.
int32_t raw_level(const DeviceSlot& slot) {
    return slot.level_damage_hacked & kLevelBits;
}
// The level that counts in a contest, worked out from the whole byte, damage and hacked bits
// included.
int32_t effective(const DeviceSlot& slot) {
    return get_effective_level(slot.level_damage_hacked);
}

ShipRecord* victim_of(int p) {
    return ship_at(g_ew_victims[p]);
}

// The chosen device of the panel's victim; none when the victim is gone.
DeviceSlot* chosen_slot(int p) {
    ShipRecord* victim = victim_of(p);
    // The device number is tested too, so that a stored value out of range cannot index past the
    // device array.
    if (victim == nullptr || g_ew_devices[p] >= kDeviceCount) return nullptr;
    return &victim->devices[g_ew_devices[p]];
}

// A missing target counts as the own ship, so one test makes the panels refuse both cases. Callers
// rely on it for a target that is not null.
bool target_is_own_ship() {
    const ShipRecord* target = ship_at(g_ew_target);
    return target == nullptr || target == player_ship();
}

// Each side's rows of the race against the panel's victim, as many as a table can hold.
void race_rows(int32_t* player_rows, int32_t* defence_rows) {
    // The player gets one row per effective level of his Hacker. The defence gets half the sum of
    // device and Computer, rounded up: levels 5 and 4 give (5 + 4 + 1) >> 1 = 5 rows. Without a
    // victim or a valid device it has none.
    const ShipRecord* me = player_ship();
    const ShipRecord* victim = victim_of(kHackPanel);
    *player_rows = me != nullptr ? std::min(effective(me->devices[kHacker]), kRaceMostRows) : 0;
    *defence_rows = 0;
    if (victim != nullptr && g_ew_devices[kHackPanel] < kDeviceCount) {
        const uint32_t sum = uint32_t(effective(victim->devices[g_ew_devices[kHackPanel]]) +
                                      effective(victim->devices[kComputer]) + 1);
        *defence_rows = std::min(int32_t((sum & 0xFF) >> 1), kRaceMostRows);
    }
}

void use_font(pc::Linear font) {
    g_font = font;
    g_text_colour = 0x28;
    g_text_background = 0;
}

// A pair of double lines, 48 pixels wide, above and below one of the panel's side fields.
void draw_frame_lines(int p, int32_t x, int32_t y) {
    const int32_t sx = kPanelX[p] + x, sy = kPanelY + y;
    g_line_colour = 0xE7;
    draw_horizontal_line(sx, sy, 48);
    draw_horizontal_line(sx, sy + 46, 48);
    g_line_colour = 0xE5;
    draw_horizontal_line(sx, sy + 2, 48);
    draw_horizontal_line(sx, sy + 44, 48);
}

void draw_line_e7(int p, int32_t x0, int32_t x1, int32_t y) {
    g_line_colour = 0xE7;
    draw_horizontal_line(kPanelX[p] + x0, kPanelY + y, x1 - x0);
}

// Shows the state of the player's own device, which needs neither a victim nor a target.
void draw_idle_page(int p, const DeviceSlot& own) {
    const int device = kHacker + p;
    draw_device_widget(own, kPanelX[p] + 8, kPanelY + 6, device);
    draw_icon_transparent(kIconBigDevice + uint32_t(device), panel_at(p, 56, 0));
    draw_hex_digit(uint32_t(raw_level(own)), panel_text_at(p, 125, 36));
    draw_ew_readout(kIconWear, kPanelX[p] + 153, kPanelY + 10, 11, own.wear);
    draw_ew_readout(kIconCharge, kPanelX[p] + 153, kPanelY + 31, 11, own.charge);
    draw_frame_lines(p, 4, 2);
    draw_frame_lines(p, 152, 2);
    draw_line_e7(p, 152, 200, 25);
}

// The active page asks for no title, because it writes its own sentence in that space.
void draw_heading(int p, bool titled) {
    draw_icon_transparent(kIconSymbol + uint32_t(kHacker + p), panel_at(p, 4, 0));
    draw_icon_transparent(kIconHeading, panel_at(p, 4, 5));
    draw_icon_transparent(kIconBack, panel_at(p, 176, 0));
    draw_icon_transparent(kIconHeading, panel_at(p, 176, 5));
    draw_line_e7(p, 4, 199, 25);
    if (!titled) return;
    // The title is centred in the 138 pixels that start at x 32, between the two icons.
    const int32_t w = measure_text(kTitles[p]).width;
    draw_text(kTitles[p], panel_text_at(p, 32 + (138 - w) / 2, 6));
}

// Shows what a start would bring. For the jam panel this is also where the outcome is settled, so
// the page must have been drawn before the jam begins.
void draw_chosen_page(int p) {
    draw_heading(p, true);
    const DeviceSlot* chosen = chosen_slot(p);
    const ShipRecord* me = player_ship();
    if (chosen == nullptr || me == nullptr) return;
    const uint8_t d = g_ew_devices[p];
    draw_icon_opaque(kIconSymbol + d, panel_at(p, 4, 28));
    draw_icon_opaque(kIconStart, panel_at(p, 176, 28));
    draw_text_continue(g_device_names[d], draw_text(set_level_text(uint32_t(raw_level(*chosen))),
                                                    panel_text_at(p, 32, 30)));
    use_font(g_font_small);
    uint8_t* line = panel_text_at(p, 33, 44);
    if (p == kHackPanel) {
        // Not null here: chosen_slot has already found this victim.
        const ShipRecord* victim = victim_of(p);
        const uint32_t chance = hack_chance(effective(me->devices[kHacker]), effective(*chosen),
                                            effective(victim->devices[kComputer]));
        draw_text("% Success Chance", draw_number(chance, line));
        return;
    }
    const int32_t level = raw_level(*chosen);
    // A device of level 1 cannot be jammed. The panel drops back to choosing while it is being
    // drawn, and the start icon is erased, so a click there starts nothing.
    if (level == 1) {
        g_ew_panel_states[p] = kPanelChoose;
        clear_area(panel_at(p, 176, 28), 24, 23);
        draw_text("Will not be affected", line);
        return;
    }
    const uint8_t r = jam_reduction(effective(me->devices[kJammer]), level);
    // Kept for later: update_ew_delays writes it into the victim's device and the active page
    // reports it. It is worked out from the device's raw level, not the effective one.
    g_jam_reduction = r;
    std::snprintf(g_text_buffer, sizeof g_text_buffer, "Will be reduced by %u level%s", unsigned(r),
                  r == 1 ? "" : "s");
    draw_text(g_text_buffer, line);
}

// Marks where each bar starts. The larger side picks the order for both, so opposing bars share a
// screen row. At least one side must have a row, or the index would be -1; start_race makes sure
// of that.
void draw_race_markers(int32_t rows, int32_t x, uint8_t edge, uint8_t middle, bool edge_first) {
    const uint8_t* order = g_race_row_orders[std::max(g_hack_rows, g_defence_rows) - 1];
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t top = kPanelY + 13 + 4 * order[i];
        for (int32_t r = 0; r < 4; ++r) {
            g_line_colour = edge;
            plot_pixel(kPanelX[kHackPanel] + x + (edge_first ? 0 : 1), top + r);
            if (r == 1 || r == 2) {
                g_line_colour = middle;
                plot_pixel(kPanelX[kHackPanel] + x + (edge_first ? 1 : 0), top + r);
            }
        }
    }
}

// Fixes the row counts and empties the bars. It is called from drawing the running page, so each
// redraw of a running hack begins the race afresh.
void start_race() {
    race_rows(&g_hack_rows, &g_defence_rows);
    std::memset(g_hack_bars, 0, sizeof g_hack_bars);
    std::memset(g_defence_bars, 0, sizeof g_defence_bars);
    // With no rows at all there is no order to look up; run_hack_race then ends the hack as lost.
    if (g_hack_rows == 0 && g_defence_rows == 0) return;
    draw_race_markers(g_hack_rows, 60, 0x2B, 0x2D, true);
    draw_race_markers(g_defence_rows, 142, 0x3B, 0x3D, false);
}

void draw_running_page(int p) {
    const ShipRecord* me = player_ship();
    const int device = kHacker + p;
    draw_icon_transparent(uint32_t(device), panel_at(p, 8, 6));
    draw_icon_transparent(kIconRunning + uint32_t(device), panel_at(p, 56, 0));
    const uint8_t d = g_ew_devices[p];
    // Devices below 10 have a large icon under their own number; the others use the small symbol,
    // set further in to suit its size.
    if (d < 10)
        draw_icon_transparent(d, panel_at(p, 156, 6));
    else
        draw_icon_transparent(kIconSymbol + d, panel_at(p, 164, 13));
    draw_frame_lines(p, 4, 2);
    draw_frame_lines(p, 152, 2);
    if (p == kJamPanel)
        draw_icon_transparent(kIconSymbol + d, panel_at(p, 90, 18));
    else if (me != nullptr)
        start_race();
}

void draw_active_page(int p) {
    draw_heading(p, false);
    const ShipRecord* victim = victim_of(p);
    const DeviceSlot* chosen = chosen_slot(p);
    // When the victim is gone, just the heading is drawn, and its back button still works.
    if (victim == nullptr || chosen == nullptr) return;
    const uint8_t d = g_ew_devices[p];
    draw_icon_opaque(kIconSymbol + d, panel_at(p, 4, 28));
    clear_area(panel_at(p, 176, 28), 24, 23);
    // The inner call runs first and returns where its text ended, and the outer one goes on from
    // there. The lines below are built the same way.
    draw_text(" is active.", draw_text(g_device_names[kHacker + p], panel_text_at(p, 32, 7)));
    use_font(g_font_small);
    draw_text(g_ship_type_names[victim->type & 15],
              draw_text("Target Vessel : ", panel_text_at(p, 33, 30)));
    uint8_t* line = panel_text_at(p, 33, 40);
    const int32_t m = raw_level(*chosen);
    if (p == kHackPanel) {
        line = draw_text("System Disabled : ", line);
        draw_text_continue(g_device_names[d],
                           draw_text_continue(set_level_text(uint32_t(m)), line));
        return;
    }
    // A device of level 7 with a reduction of 2 reads "reduced to Level 5 from 7".
    const int32_t n = m - g_jam_reduction;
    std::snprintf(g_text_buffer, sizeof g_text_buffer, " reduced to Level %c from %c",
                  "0123456789ABCDEF"[n & 15], "0123456789ABCDEF"[m & 15]);
    draw_text_continue(g_text_buffer, draw_text(g_device_names[d], line));
}

void draw_panel(int p) {
    const ShipRecord* me = player_ship();
    if (me == nullptr) return;
    const DeviceSlot& own = me->devices[kHacker + p];
    // Without the device installed nothing is drawn, and the background picture stays in the
    // panel's place.
    if (raw_level(own) == 0) return;
    // The clip and text windows are shared with other drawing, so they are set to the full screen
    // before the panel is cleared and drawn.
    g_clip_window = {0, 0, 639, 479};
    g_text_window = {0, 0, 0, 639, 0, 479};
    use_font(g_font_medium);
    clear_area(panel_at(p, 0, 0), kPanelWidth, kPanelHeight);
    switch (g_ew_panel_states[p]) {
    case kPanelIdle:
        draw_idle_page(p, own);
        break;
    case kPanelChoose:
        draw_heading(p, true);
        break;
    case kPanelChosen:
        draw_chosen_page(p);
        break;
    case kPanelRunning:
        draw_running_page(p);
        break;
    case kPanelActive:
        draw_active_page(p);
        break;
    default:
        break;
    }
}

// An active hold given up: the victim's device is free again, the own device stops.
void release_hold(int p) {
    // The caller has checked the player's ship. If the victim is gone, its part is skipped and the
    // player's own side is still released.
    ShipRecord* me = player_ship();
    if (DeviceSlot* chosen = chosen_slot(p)) {
        chosen->level_damage_hacked &= uint8_t(p == kHackPanel ? ~kHackedBit : ~kDamageBits);
        chosen->countdown = 0;
        // The greatest shield strength depends on the level of the device, so it is worked out
        // again once the level is free.
        if (g_ew_devices[p] == kDeviceShields) compute_max_shields(victim_of(p));
    }
    me->devices[kHacker + p].countdown = 0;
    (p == kHackPanel ? me->hack_victim : me->jam_victim) = 0;
}

// A jam needs just a victim. A hack needs a row on each side, as the race would have no contest
// otherwise.
bool can_start(int p) {
    if (p == kJamPanel) return chosen_slot(p) != nullptr;
    int32_t player_rows, defence_rows;
    race_rows(&player_rows, &defence_rows);
    return player_rows > 0 && defence_rows > 0;
}

// Moves a panel from state to state. Clicks are ignored while the own ship is shown, while the own
// device is missing or hacked, and while it is neither running nor charged to exactly 100.
void panel_click(int p, int32_t x, int32_t y) {
    ShipRecord* me = player_ship();
    if (me == nullptr || target_is_own_ship()) return;
    DeviceSlot& own = me->devices[kHacker + p];
    if (raw_level(own) == 0 || (own.level_damage_hacked & kHackedBit)) return;
    if (own.countdown == 0 && own.charge != 100) return;
    uint8_t& state = g_ew_panel_states[p];
    const uint8_t before = state;
    // The right-hand buttons in the hack panel's coordinates: the back button above y 428, the
    // start button from there down. The top bit of y is masked off.
    const bool on_buttons = x >= 276 && x <= 303;
    const bool button_a = on_buttons && (y & 0x7FFF) < 428, button_b = on_buttons && !button_a;
    switch (state) {
    case kPanelIdle:
        // A click anywhere in an idle panel opens it.
        state = kPanelChoose;
        break;
    case kPanelChoose:
    case kPanelActive:
        if (!button_a) break;
        // Going back from an active hold also frees the victim's device. This must come before the
        // victim is cleared, since release_hold finds the device through it.
        if (state == kPanelActive) release_hold(p);
        state = kPanelIdle;
        g_ew_victims[p] = 0;
        break;
    case kPanelChosen:
        if (button_a) {
            state = kPanelIdle;
            g_ew_victims[p] = 0;
        } else if (button_b && can_start(p)) {
            // The charge is spent at the start, whatever the outcome, so a lost hack cannot be
            // tried again until the device is full.
            own.charge = 0;
            state = kPanelRunning;
            if (p == kJamPanel) g_jam_delay = kJamFrames;
        }
        break;
    // A running panel takes no clicks, so a race or a jam that has started cannot be called off
    // here.
    default:
        return;
    }
    if (state == before) return;
    uint8_t& other = g_ew_panel_states[1 - p];
    // Opening or closing one panel puts the other back to idle unless it is running or active.
    // That leaves at most one panel waiting for a device, which choose_ew_system depends on.
    if (other != kPanelRunning && other != kPanelActive) {
        other = kPanelIdle;
        g_ew_victims[1 - p] = 0;
    }
    draw_hack_panel();
    draw_jam_panel();
}

// The hack is won: the victim's device is held, and a device its own Hacker or Jammer held
// on another ship is free again.
void win_hack() {
    ShipRecord* me = player_ship();
    ShipRecord* victim = victim_of(kHackPanel);
    const uint8_t d = g_ew_devices[kHackPanel];
    // A hacked Hacker can no longer keep its own hold, so the device it held on a third ship is
    // freed before the new bit is set. The Jammer is treated alike, with the damage bits.
    if (d == kHacker && victim->hack_victim != 0) {
        free_held_device(victim->hack_victim, victim->hacked_device, kHackedBit);
        victim->hack_victim = 0;
    }
    if (d == kJammer && victim->jam_victim != 0) {
        free_held_device(victim->jam_victim, victim->jammed_device, kDamageBits);
        victim->jam_victim = 0;
    }
    victim->devices[d].level_damage_hacked |= kHackedBit;
    victim->devices[d].countdown = 0;
    // The player's record remembers the victim and the device, so that the hold can be found and
    // lifted later.
    me->hack_victim = g_ew_victims[kHackPanel];
    me->hacked_device = d;
    g_ew_panel_states[kHackPanel] = kPanelActive;
    activate_device(me, kHacker, effective(me->devices[kHacker]));
    // The Imposter has just stopped, so the target's name and picture may no longer be the
    // disguise.
    if (d == kImposter) show_ew_target();
    // Drawn over the running page. The active page replaces it when update_ew_delays has counted
    // the frames down.
    draw_icon_opaque(kIconSuccess, at(156, 404));
    g_hack_result_delay = kResultFrames;
}

void lose_hack() {
    // The state is idle at once, but the delay keeps the panel from being redrawn, so the icon
    // stays visible.
    g_ew_panel_states[kHackPanel] = kPanelIdle;
    draw_icon_opaque(kIconFailure, at(156, 404));
    g_hack_result_delay = kResultFrames;
}

// One bar grows by a draw of at least `threshold`; 41 wins.
bool grow(uint8_t* bar, uint8_t threshold, int8_t* budget) {
    // The draw is 0 to 255, so a threshold of 0xEE grows the bar in 18 cases of 256 and 0xF5 in
    // 11. Each growth uses up one of the budget; the result is true just when the bar reaches the
    // winning length.
    if ((game_rand() & 0xFF) < threshold) return false;
    --*budget;
    return ++*bar == kRaceWin;
}

// Needs at least one row, as the order is picked by the larger count.
void draw_bars() {
    const uint8_t* order = g_race_row_orders[std::max(g_hack_rows, g_defence_rows) - 1];
    for (int32_t i = 0; i < std::max(g_hack_rows, g_defence_rows); ++i) {
        const int32_t y = kPanelY + 14 + 4 * order[i];
        clear_area(at(162, y), 82, 2);
        // Two pixels per step, on two screen lines. The player's bar grows right from x 162 and
        // the defence's grows left from x 241, so a length of 20 covers 40 pixels.
        uint8_t* row = back_buffer() + at(162, y);
        if (i < g_hack_rows)
            for (int32_t k = 0; k < 2 * g_hack_bars[i] && k < 82; ++k)
                row[k] = row[k + 640] = k % 2 == 0 ? 0x59 : 0x5D;
        uint8_t* end = back_buffer() + at(241, y);
        if (i < g_defence_rows)
            for (int32_t k = 0; k < 2 * g_defence_bars[i] && k < 80; ++k)
                end[-k] = end[640 - k] = k % 2 == 0 ? 0x49 : 0x4D;
    }
}

} // namespace

// The pointer is to the shared buffer, so the text must be used before the next call changes it.
const char* set_level_text(uint32_t level) {
    g_level_text[6] = "0123456789ABCDEF"[level & 15];
    return g_level_text;
}

// Device and Computer combine as in race_rows, without its limit: levels 4 and 3 give column 4. A
// level or column of 0 returns no chance before the lookup is made.
uint32_t hack_chance(int32_t hacker_level, int32_t device_level, int32_t computer_level) {
    const int32_t column = (device_level + computer_level + 1) / 2;
    if (hacker_level <= 0 || column <= 0) return 0;
    return hack_success_percent(hacker_level, column);
}

void hack_panel_click(int32_t x, int32_t y) {
    panel_click(kHackPanel, x, y);
}

void jam_panel_click(int32_t x, int32_t y) {
    // The jam panel lies 236 pixels right of the hack panel; taking that off lets both share the
    // button limits.
    panel_click(kJamPanel, x - 236, y);
}

// A click on a device counts for the panel that waits for one and does nothing otherwise. Clicking
// again in the chosen state changes the choice.
void choose_ew_system(int32_t device) {
    if (target_is_own_ship() || device < 0 || device >= kDeviceCount) return;
    const ShipRecord* target = ship_at(g_ew_target);
    const bool absent = raw_level(target->devices[device]) == 0;
    for (int p = kHackPanel; p <= kJamPanel; ++p) {
        uint8_t& state = g_ew_panel_states[p];
        if (state != kPanelChoose && state != kPanelChosen) continue;
        // A device that is not installed, or for the hack one numbered 10 or above, puts the panel
        // back to choosing.
        if (absent || (p == kHackPanel && device >= 10)) {
            state = kPanelChoose;
        } else {
            g_ew_devices[p] = uint8_t(device);
            // The victim is stored with the choice, so the panel keeps it when another ship is
            // shown later.
            g_ew_victims[p] = g_ew_target;
            state = kPanelChosen;
        }
        p == kHackPanel ? draw_hack_panel() : draw_jam_panel();
        return;
    }
}

void draw_hack_panel() {
    draw_panel(kHackPanel);
}

void draw_jam_panel() {
    draw_panel(kJamPanel);
}

// Plays one frame's part of the race, going round the rows until the budget is used up or a bar
// wins.
void run_hack_race() {
    const int32_t p_rows = g_hack_rows, d_rows = g_defence_rows;
    const int32_t low = std::min(p_rows, d_rows), high = std::max(p_rows, d_rows);
    if (high <= 0 || victim_of(kHackPanel) == nullptr) {
        lose_hack(); // neither side can grow
        return;
    }
    // More rows bring more growth per frame, with 6 as the least: 4 and 3 rows give 7. Without a
    // budget the loop would run the whole race in one call.
    int8_t budget = int8_t(std::max<uint8_t>(uint8_t(p_rows + d_rows), 6));
    // The side with more rows has bars that face no opponent. With equal counts the loop over them
    // is empty, so the choice does not matter.
    uint8_t* lone = p_rows >= d_rows ? g_hack_bars : g_defence_bars;
    int winner = -1; // 0 the player, 1 the defence
    while (winner < 0 && budget >= 0) {
        for (int32_t i = low - 1; i >= 0 && winner < 0; --i) {
            // The player's bar is tried first, with slightly better odds than the defence's. When
            // two facing bars add up to 41, the other one gives way: 25 against 16 makes it 15. As
            // neither has won yet, the one that shrinks is at least 1 and cannot wrap below 0.
            if (grow(&g_hack_bars[i], 0xEE, &budget))
                winner = 0;
            else if (g_hack_bars[i] + g_defence_bars[i] >= kRaceWin)
                --g_defence_bars[i];
            if (winner >= 0) break;
            if (grow(&g_defence_bars[i], 0xF0, &budget))
                winner = 1;
            else if (g_hack_bars[i] + g_defence_bars[i] >= kRaceWin)
                --g_hack_bars[i];
        }
        // Bars without an opponent are never pushed back, but they grow less often.
        for (int32_t i = high - 1; i >= low && winner < 0; --i)
            if (grow(&lone[i], 0xF5, &budget)) winner = lone == g_hack_bars ? 0 : 1;
    }
    // The bars are drawn before the result, so that the icon lies on top of the final state.
    draw_bars();
    if (winner == 0) win_hack();
    if (winner == 1) lose_hack();
}

void update_ew_delays() {
    // The redraw removes the result icon and shows the active or idle page beneath it.
    if (g_hack_result_delay != 0 && --g_hack_result_delay == 0) draw_hack_panel();
    // Goes on just in the frame in which the jam's delay runs out.
    if (g_jam_delay == 0 || --g_jam_delay != 0) return;
    ShipRecord* me = player_ship();
    DeviceSlot* chosen = chosen_slot(kJamPanel);
    // The victim may have gone during the delay; the jam then ends without effect.
    if (me == nullptr || chosen == nullptr) {
        g_ew_panel_states[kJamPanel] = kPanelIdle;
        draw_jam_panel();
        return;
    }
    g_ew_panel_states[kJamPanel] = kPanelActive;
    activate_device(me, kJammer, effective(me->devices[kJammer]));
    // Mask 0x8F keeps the level and the hacked bit, and the reduction replaces earlier damage
    // instead of adding to it: 0x07 with a reduction of 2 becomes 0x27.
    chosen->level_damage_hacked =
        uint8_t((chosen->level_damage_hacked & 0x8F) | ((g_jam_reduction << 4) & kDamageBits));
    me->jam_victim = g_ew_victims[kJamPanel];
    me->jammed_device = g_ew_devices[kJamPanel];
    // The lowered level changes the greatest shield strength, so it is worked out once the new
    // bits are in place.
    if (g_ew_devices[kJamPanel] == kDeviceShields) compute_max_shields(victim_of(kJamPanel));
    draw_jam_panel();
}

// Clears the race, the delays and the level text. The panels' states, victims and devices are not
// touched here.
void reset_hack_jam_panels() {
    g_hack_result_delay = g_jam_delay = 0;
    g_hack_rows = g_defence_rows = 0;
    std::memset(g_hack_bars, 0, sizeof g_hack_bars);
    std::memset(g_defence_bars, 0, sizeof g_defence_bars);
    set_level_text(0);
}

/*
 * Sets the movement limits from the measured frame time and draws the player's readings. A ring of
 * eight tick stamps gives the time of the last seven frames, which scales the turn and walk steps.
 * Health changes wait in g_health_change until update_health_counter applies them and redraws the
 * number. The 320-wide display gets a halved copy of the 640-wide panel, with its text drawn
 * afresh in smaller fonts.
 */
#include "game/deck/player/hud.h"

#include <cstdlib>
#include <cstring>

#include "game/deck/player/player_control.h"
#include "game/deck/player/spells.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/world/deck_scripts.h"
#include "game/platform/input_block.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"

uint32_t g_tick_stamps[8] = {};
// Slot of the newest stamp; the one after it, modulo 8, holds the oldest.
uint32_t g_tick_stamp_index = 0;

namespace {

constexpr uint32_t kNominalTicks = 21; // 7 frames of 3 ticks
constexpr int32_t kPanelPitch = 640, kLowResPitch = 320;
constexpr uint8_t kHealthColour = 0x29, kLowResColour = 0x28, kNegativeColour = 0x3D;

// Nothing is clipped, so the rectangle must lie inside the back buffer.
void clear_rectangle(int32_t pitch, int32_t x, int32_t y, int32_t width, int32_t height) {
    uint8_t* buffer = back_buffer();
    for (int32_t row = y; row < y + height; ++row)
        std::memset(buffer + row * pitch + x, 0, size_t(width));
}

uint8_t* low_res_at(int32_t x, int32_t y) {
    return back_buffer() + y * kLowResPitch + x;
}

// Text rows step by the view width: draw with the given pitch, then put the width back.
template <typename Draw> void with_pitch(int32_t pitch, Draw draw) {
    const int32_t width = g_view_layout.width;
    g_view_layout.width = pitch;
    draw();
    g_view_layout.width = width;
}

const char* hand_spell_name(uint32_t spell_value) {
    uint32_t n = spell_value & 15;
    if (n == 0) n = 11; // the short forms of the two long names
    if (n == 5) n = 15;
    return g_spell_names[n];
}

// The panel's lines are drawn unwrapped: the text window belongs to whatever screen set it
// last, and a narrow one would wrap a name off the panel.
void draw_name(const char* name, uint8_t* address) {
    if (name) draw_string_unwrapped(name, address);
}

void draw_selected_spell_line() {
    const int32_t selection = g_spell_list_selection;
    if (selection < 0 || selection >= int32_t(sizeof g_spell_list)) return;
    const uint8_t entry = g_spell_list[selection];
    // Entries 0 to 15 have their own names and 16 to 20 share one; above that only the colon and
    // value appear.
    const char* name = entry < 16 ? g_spell_names[entry] : entry <= 20 ? "Combispell" : nullptr;
    uint8_t* at = low_res_at(120, 190);
    if (name) at = draw_string_unwrapped(name, at);
    at = draw_string_unwrapped(":", at + 1) + 1;
    const int32_t value = get_spell_value(get_selected_spell());
    // The sign is shown by colour alone. The colour is not put back, so this line is drawn last.
    if (value < 0) g_text_colour = kNegativeColour;
    draw_number(uint32_t(std::abs(value)), at);
}

} // namespace

void reset_hud() {
    std::memset(g_tick_stamps, 0, sizeof g_tick_stamps);
    g_tick_stamp_index = 0;
}

void reset_frame_timing() {
    InputTimerBlock& b = input_block();
    b.last_key = 0;
    // With the count back at 0, update_frame_timing normally finds it below the newest stamp and
    // refills its ring.
    b.tick_count = 0;
    g_frame_counter = 1;
    mark_view_moved();
}

void update_frame_timing() {
    const uint32_t t = input_block().tick_count;
    const uint32_t remembered = g_tick_stamps[g_tick_stamp_index];
    g_tick_stamp_index = (g_tick_stamp_index + 1) & 7;
    g_tick_stamps[g_tick_stamp_index] = t;
    // The clock went back, so the ring is filled with 2 to 16, as if frames took 2 ticks. This
    // repeats each frame until the count reaches 16.
    if (t < remembered) {
        for (uint32_t k = 0; k < 8; ++k) g_tick_stamps[k] = 2 * k + 2;
        g_tick_stamp_index = 7;
    }
    // Newest minus oldest spans seven frames. At 21 ticks the limits are 364 and 80; after a
    // refill it is 14, giving 242 and 53.
    const uint32_t ticks =
        g_tick_stamps[g_tick_stamp_index] - g_tick_stamps[(g_tick_stamp_index + 1) & 7];
    g_max_turn_step = int32_t(364 * ticks / kNominalTicks);
    g_max_walk_step = int32_t(80 * ticks / kNominalTicks);
}

void update_health_counter() {
    if (g_health_change == 0) return;
    if (g_health_change > 0) {
        g_health -= g_health_change;
        g_health_change = 0;
    } else {
        // Healing goes up 1 to 4 points a call, faster the more is pending: with 25 left the step
        // is 2 and 23 remain. Damage above lands in full at once.
        int32_t left = -g_health_change, step = 0;
        if (left >= 100) step += 2, left -= 100;
        if (left >= 10) step += 1, left -= 10;
        if (left > 0) step += 1;
        g_health += step;
        g_health_change += step;
    }
    if (g_health < 0) g_health = 0;
    // Healing past 100 is lost, though the pending amount still runs down.
    if (g_health >= 100) g_health = 100;
    if (g_back_buffer == 0) return;
    clear_rectangle(kPanelPitch, 448, 416, 36, 19);
    if (g_font_large != 0) {
        g_font = g_font_large;
        g_text_colour = kHealthColour;
        g_text_background = 0;
        // Shorter numbers start further right: 448 for three digits, 454 for two, 461 for one.
        int32_t x = 448;
        if (g_health < 100) x += 6;
        if (g_health < 10) x += 7;
        with_pitch(kPanelPitch,
                   [&] { draw_number(uint32_t(g_health), back_buffer() + 416 * kPanelPitch + x); });
    }
    g_hud_dirty = uint32_t(-1);
}

void refresh_health_counter() {
    // Raising both by one forces a redraw without altering the result: with nothing pending, the
    // added point is taken off again as damage.
    ++g_health;
    ++g_health_change;
    update_health_counter();
}

void draw_low_res_hud() {
    if (g_back_buffer == 0) return;
    uint8_t* buffer = back_buffer();
    for (int32_t row = 0; row < 40; ++row) {
        // Takes every second row from 400 and every second column from 1, so 640 by 80 shrinks to
        // 320 by 40 at row 160.
        const uint8_t* from = buffer + (400 + 2 * row) * kPanelPitch + 1;
        uint8_t* to = buffer + (160 + row) * kLowResPitch;
        for (int32_t column = 0; column < kLowResPitch; ++column) to[column] = from[2 * column];
    }
    // Wipes the shrunken digits and names before they are redrawn; without the fonts these areas
    // stay blank.
    clear_rectangle(kLowResPitch, 222, 168, 24, 10);
    clear_rectangle(kLowResPitch, 216, 184, 29, 10);
    clear_rectangle(kLowResPitch, 16, 191, 45, 5);
    clear_rectangle(kLowResPitch, 259, 191, 45, 5);
    clear_rectangle(kLowResPitch, 120, 190, 72, 7);
    if (g_font_medium == 0 || g_font_small == 0) return;
    g_text_background = 0;
    g_text_colour = kLowResColour;
    with_pitch(kLowResPitch, [&] {
        g_font = g_font_medium;
        int32_t x = 222;
        if (g_health < 100) x += 4;
        if (g_health < 10) x += 6;
        draw_number(uint32_t(g_health), low_res_at(x, 168));
        g_font = g_font_small;
        // The start moves right as digits drop out: 217, 221, 225, 228.
        x = 217;
        if (g_energy < 1000) x += 4;
        if (g_energy < 100) x += 4;
        if (g_energy < 10) x += 3;
        draw_number(uint32_t(g_energy), low_res_at(x, 186));
        draw_name(hand_spell_name(g_hand_spells[0]), low_res_at(18, 190));
        draw_name(hand_spell_name(g_hand_spells[1]), low_res_at(259, 190));
        draw_selected_spell_line();
    });
}

/*
 * Draws the spell fields of the status panel, keeps the list of spells to choose from and runs the
 * slot screen. A spell travels as a 32-bit value of up to four spell numbers, low byte first,
 * ended early by a byte of 15 or more; the list holds one-byte entries that entry_value turns into
 * such values. Drawing goes into the 640-wide back buffer and is skipped while there is none.
 * save_list_strips has to run before the list is first drawn, because draw_spell_list puts the
 * saved pixels back as its last step.
 */
#include "game/deck/player/spells.h"

#include <cstdlib>
#include <cstring>

#include "game/deck/actors/pickups.h"
#include "game/deck/player/hands.h"
#include "game/deck/player/hud.h"
#include "game/deck/player/player_control.h"
#include "game/deck/render/renderer.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_scripts.h"
#include "game/pc/machine.h"
#include "game/platform/draw.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/joystick_service.h"
#include "game/platform/packs.h"
#include "game/platform/palette.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"

// The tables below share the spell number as their index. Numbers 0 to 14 can stand in a spell
// value; 15 ends one, so the last entry is not reached through a spell value.
const char* g_spell_names[kSpellCount] = {"Molten Man", "Armour",       "Flyvant",  "Runetrap",
                                          "Mindblade",  "Regeneration", "Deflect",  "Healing",
                                          "Repulse",    "Summoning",    "Freeze",   "Molt Man",
                                          "Disrupt",    "Psi-Pulse",    "Fireball", "Regen."};
const int32_t g_spell_values[kSpellCount] = {950, 20,   -30, -100, 0,  40, 25, 20,
                                             -90, -500, 5,   -60,  25, 1,  10, -10};
const uint8_t g_spell_actions[kSpellCount] = {2, 2, 3, 0, 4, 2, 2, 1, 3, 1, 3, 1, 3, 3, 3, 0};
const uint8_t g_spell_sounds[kSpellCount] = {4, 14, 0, 0, 6, 13, 15, 12, 0, 0, 8, 0, 9, 7, 8, 0};
const uint8_t g_spell_projectiles[kSpellCount] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 4, 5, 0};
const uint8_t g_spell_timer_slots[kSpellCount] = {0, 1, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const uint8_t g_spell_heal_kinds[kSpellCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0};

uint32_t g_combispells[kCombispellSlots] = {kNoSpell, kNoSpell, kNoSpell, kNoSpell, kNoSpell};
// Spell numbers in the order of the slot screen: the starting slot 5 holds spell 7, Healing.
const uint8_t g_slot_spells[10] = {0, 1, 4, 5, 6, 7, 10, 12, 13, 14};
int32_t g_slot_selection = 5;

namespace {

void draw_selected_spell_line();

constexpr int32_t kPitch = 640;
constexpr uint8_t kValueColour = 0x29, kNameColour = 0x2D, kNegativeColour = 0x3D;

struct Place {
    int32_t x, y;
};
struct HandPlaces {
    Place icon, value, name;
};
constexpr HandPlaces kHandPlaces[2] = {{{72, 408}, {36, 434}, {36, 461}},
                                       {{520, 408}, {572, 434}, {518, 461}}};
constexpr Place kSelectedArea = {288, 407}, kSelectedLine = {240, 461};
// The strips are the outer four columns of the two far neighbours. Those start at 228 and 372 and
// are 24 wide, so the right strip starts at 372 + 20 = 392.
constexpr Place kStripPlaces[2] = {{228, 420}, {392, 420}};
constexpr int32_t kStripWidth = 4, kStripRows = 24;
uint8_t g_list_strips[2][kStripRows][kStripWidth] = {};

// The message texts live in the PC's memory; after a reset of the PC they are laid out again.
constexpr uint32_t kTextBytes = 16;
constexpr char kTextMark[] = "spell names";
pc::Linear g_spell_texts = 0;

char* text_slot(uint32_t i) {
    return reinterpret_cast<char*>(pc::host(g_spell_texts + i * kTextBytes, kTextBytes));
}

bool panel_ready() {
    return g_back_buffer != 0;
}

uint8_t* panel_at(int32_t x, int32_t y) {
    return back_buffer() + y * kPitch + x;
}

void clear_field(int32_t x, int32_t y, int32_t width, int32_t height) {
    for (int32_t r = 0; r < height; ++r) std::memset(panel_at(x, y + r), 0, size_t(width));
}

// Texts step their rows by the view width: draw with the panel's pitch, then put it back.
template <typename Draw> void with_panel_pitch(Draw draw) {
    const int32_t width = g_view_layout.width;
    g_view_layout.width = kPitch;
    draw();
    g_view_layout.width = width;
}

// Images 0 to 14 of the bank are the large icons and 15 to 29 the small ones, both in spell order.
void draw_spell_image(uint32_t image, int32_t x, int32_t y, bool opaque) {
    const HeapHandle bank = *pack_slot(kSpellBankSlot);
    if (bank == 0) return;
    const uint32_t offset = uint32_t(y * kPitch + x);
    if (opaque)
        draw_image_opaque(image, bank, offset);
    else
        draw_image_transparent(image, bank, offset);
}

uint32_t spell_byte(uint32_t value, int i) {
    return (value >> (8 * i)) & 0xFF;
}

bool is_single(uint32_t value) {
    return spell_byte(value, 0) < 15 && spell_byte(value, 1) >= 15;
}

// A single spell as its large icon, else the small icons of its spells in the four quarters.
void draw_spell_icon(uint32_t value, int32_t x, int32_t y, bool opaque) {
    if (spell_byte(value, 0) >= 15) return;
    if (is_single(value)) {
        draw_spell_image(spell_byte(value, 0), x, y, opaque);
        return;
    }
    // The low bit of i picks the column and the next bit the row, so i = 3 lands at +24, +24. The
    // first byte of 15 or more ends the icons.
    for (int i = 0; i < 4 && spell_byte(value, i) < 15; ++i)
        draw_spell_image(15 + spell_byte(value, i), x + 24 * (i & 1), y + 24 * (i >> 1), opaque);
}

const char* spell_name(uint32_t value) {
    if (spell_byte(value, 0) >= 15) return nullptr;
    return is_single(value) ? g_spell_names[spell_byte(value, 0)] : "Combispell";
}

// Draws the name in the name colour; returns where the text ended.
uint8_t* draw_spell_name(uint32_t value, uint8_t* at) {
    const char* name = spell_name(value);
    if (name == nullptr || g_font_medium == 0) return at;
    g_font = g_font_medium;
    g_text_colour = kNameColour;
    g_text_background = 0;
    uint8_t* end = at;
    with_panel_pitch([&] { end = draw_string_unwrapped(name, at); });
    return end;
}

void draw_hand_name(int hand) {
    if (!panel_ready()) return;
    const Place name = kHandPlaces[hand].name;
    clear_field(name.x, name.y, 88, 12);
    draw_spell_name(g_hand_spells[hand], panel_at(name.x, name.y));
    g_hud_dirty = uint32_t(-1);
}

void draw_hand_spell(int hand) {
    if (!panel_ready()) return;
    const HandPlaces& places = kHandPlaces[hand];
    clear_field(places.icon.x, places.icon.y, 48, 48);
    draw_spell_icon(g_hand_spells[hand], places.icon.x, places.icon.y, false);
    clear_field(places.value.x, places.value.y, 36, 19);
    // The number is shown without its sign, and a value of 0 leaves the field blank. Short numbers
    // are moved right: three digits start at x, two at x + 6 and one at x + 13.
    const int32_t value = get_spell_value(g_hand_spells[hand]);
    if (value != 0 && g_font_large != 0) {
        const uint32_t shown = uint32_t(std::abs(value));
        int32_t x = places.value.x;
        if (shown < 100) x += 6;
        if (shown < 10) x += 7;
        g_font = g_font_large;
        g_text_colour = kValueColour;
        g_text_background = 0;
        with_panel_pitch([&] { draw_number(shown, panel_at(x, places.value.y)); });
    }
    draw_hand_name(hand);
}

int32_t list_entry_at(int32_t offset) {
    const int32_t count = g_spell_list_count;
    if (count <= 0 || count > int32_t(sizeof g_spell_list)) return -1;
    // The remainder keeps the sign of the dividend, so stepping left of entry 0 needs the
    // correction: with 3 entries, selection 0 and offset -2 give -2, then 1. A list of one entry
    // gives that entry for each offset.
    int32_t i = (g_spell_list_selection + offset) % count;
    if (i < 0) i += count;
    return g_spell_list[i];
}

uint32_t entry_value(int32_t entry) {
    if (entry < 0) return kNoSpell;
    // Entries 0 to 14 are single spells and those from 16 on are combispell slots; 15 and the end
    // mark 0xFF give no spell.
    if (entry < 15) return single_spell(uint32_t(entry));
    if (entry >= 16 && entry < 16 + kCombispellSlots) return g_combispells[entry & 15];
    return kNoSpell;
}

// Copies the selected entry's area reduced: keep `keep` of every `of` pixels and rows.
void copy_reduced(Place to, int keep, int of) {
    int32_t row_out = 0;
    for (int32_t r = 0; r < 48; ++r) {
        // 48 pixels become 32 with 2 of 3 kept and 24 with 1 of 2. The source is the selected area
        // of the panel itself, so the icon has to be drawn there at full size first.
        if (r % of >= keep) continue;
        int32_t column_out = 0;
        for (int32_t c = 0; c < 48; ++c) {
            if (c % of >= keep) continue;
            *panel_at(to.x + column_out++, to.y + row_out) =
                *panel_at(kSelectedArea.x + c, kSelectedArea.y + r);
        }
        ++row_out;
    }
}

void draw_neighbour(int32_t offset, Place place) {
    const uint32_t value = entry_value(list_entry_at(offset));
    const bool near = offset == 1 || offset == -1;
    // A single spell at a far place has a small icon of its own. The others are drawn in the
    // selected area as a workspace and shrunk from there, which is why draw_spell_list draws the
    // selected spell after its neighbours.
    if (is_single(value) && !near) {
        draw_spell_image(15 + spell_byte(value, 0), place.x, place.y, true);
        return;
    }
    clear_field(kSelectedArea.x, kSelectedArea.y, 48, 48);
    draw_spell_icon(value, kSelectedArea.x, kSelectedArea.y, true);
    if (near)
        copy_reduced(place, 2, 3);
    else
        copy_reduced(place, 1, 2);
}

void put_back_strips() {
    for (int s = 0; s < 2; ++s) {
        const Place p = kStripPlaces[s];
        for (int32_t r = 0; r < kStripRows; ++r)
            for (int32_t c = 0; c < kStripWidth; ++c) {
                // The inner column, on the side of the icon, is put back only in row 0; below that
                // the icon's own pixels stay.
                const bool inner = s == 0 ? c == kStripWidth - 1 : c == 0;
                if (r > 0 && inner) continue;
                *panel_at(p.x + c, p.y + r) = g_list_strips[s][r][c];
            }
    }
}

// The slot screen.
constexpr uint8_t kSlotNormal[4] = {0x00, 0x00, 0x26, 0x29};
constexpr uint8_t kSlotSelected[4] = {0x00, 0x3D, 0x39, 0x3F};

void draw_slot_frame(int32_t slot, bool selected) {
    const uint8_t* colours = selected ? kSlotSelected : kSlotNormal;
    // Four nested outlines, each one pixel further in with sides 2 shorter, surround the icon,
    // which starts 4 pixels in at x = 44 + 56 * slot.
    for (int32_t i = 0; i < 4; ++i) {
        g_line_colour = colours[i];
        draw_rectangle(40 + 56 * slot + i, 404 + i, 55 - 2 * i, 55 - 2 * i);
    }
}

void draw_spell_slots() {
    g_clip_window = {0, 0, 639, 479};
    for (int32_t slot = 9; slot >= 0; --slot) {
        draw_spell_image(g_slot_spells[slot], 44 + 56 * slot, 408, true);
        draw_slot_frame(slot, false);
    }
}

void darken_view() {
    const int32_t rows = g_view_layout.view_height / 2;
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* row = back_buffer() + 2 * r * kPitch;
        // Setting the high four bits moves the pixel into the last sixteen palette entries and
        // keeps its low four bits: 0x29 becomes 0xF9. Every other row is left as it was.
        for (int32_t c = 0; c < kPitch; ++c) row[c] |= 0xF0;
    }
}

void move_slot_selection(int32_t step) {
    // Only the new slot is framed here, so the caller first redraws the old one as normal. A step
    // of 0 just marks the current slot.
    int32_t slot = (g_slot_selection + step) % 10;
    if (slot < 0) slot += 10;
    g_slot_selection = slot;
    draw_slot_frame(slot, true);
}

// The selected-spell line showing the current slot's spell.
void show_slot_spell() {
    const uint8_t spell = g_slot_spells[g_slot_selection];
    // The line is drawn from globals, so all three are lent and then given back; a return in
    // between would leave the player's list changed.
    const int32_t selection = g_spell_list_selection;
    const uint8_t entry = g_spell_list[0];
    // The line draws the list's selected entry: lend it the slot's spell for the drawing.
    const int32_t count = g_spell_list_count;
    g_spell_list_selection = 0;
    g_spell_list_count = count > 0 ? count : 1;
    g_spell_list[0] = spell;
    draw_selected_spell_line();
    g_spell_list[0] = entry;
    g_spell_list_selection = selection;
    g_spell_list_count = count;
}

uint16_t mouse_button_status() {
    pc::RealModeRegisters r{};
    r.eax = 5;
    pc::dpmi_simulate_real_mode_interrupt(0x33, r);
    return uint16_t(r.eax);
}

uint8_t joystick_switches() {
    // A clear bit means a pressed button, so this start value reads as none pressed.
    uint8_t switches = 0xFF;
    bios_joystick_switches(&switches);
    return switches;
}

// Without this wait, the buttons still held from opening the slot screen, or from closing it,
// would be taken as the next input.
void wait_joystick_release() {
    while (g_joystick_off == 0 && (joystick_switches() & 0xF0) != 0xF0) pc::idle();
}

constexpr uint8_t kLeave = 0x01;

// A joystick or mouse button held down, as the key code it stands for; 0 = none.
uint8_t read_held_input(uint32_t pass) {
    if (g_joystick_off == 0) {
        const uint8_t buttons = joystick_switches();
        if (!(buttons & 0x10)) return 0x1D;
        if (!(buttons & 0x20)) return 0x38;
        // With both of these buttons down neither is acted on; that pair is what opens this screen
        // from the deck view.
        if ((buttons & 0xC0) != 0) {
            if (!(buttons & 0x80)) return 0x1C;
            if (!(buttons & 0x40)) return kLeave;
            int32_t x = 0, y = 0;
            if (bios_joystick_axes(&x, &y) && (pass & 1) == 0) {
                // A reading of 128 or more counts as centred, so it moves nothing, and less than
                // 15 from the centre the stick is at rest too.
                if (x >= 128) x = g_joystick_centre[0];
                g_joystick_last[0] = x;
                if (x >= g_joystick_centre[0] + 15) return 0x1B;
                if (x <= g_joystick_centre[0] - 15) return 0x1A;
            }
        }
    }
    if (mouse_button_status() & 7) return 0x1D;
    return 0;
}

// The next input of the slot screen as a key code; 0 = none yet. A button held down answers
// every pass at once, so each such pass lets time pass for its release to come in.
uint8_t read_slot_input(uint32_t pass) {
    if (const uint8_t held = read_held_input(pass); held != 0) {
        pc::idle();
        return held;
    }
    return get_key();
}

} // namespace

pc::Linear spell_message_text(int spell) {
    const uint32_t slots = kSpellCount + 2;
    // The mark is written last, so finding it shows that the names before it were laid out.
    // Address 0, an address outside the memory or a lost mark makes a new block.
    if (g_spell_texts == 0 || !pc::is_inside(g_spell_texts, slots * kTextBytes) ||
        std::strcmp(text_slot(slots - 1), kTextMark) != 0) {
        g_spell_texts = pc::reserve_program_data(slots * kTextBytes);
        for (int s = 0; s < kSpellCount; ++s)
            std::strncpy(text_slot(uint32_t(s)), g_spell_names[s], kTextBytes - 1);
        std::strcpy(text_slot(kSpellCount), "Expired");
        std::strcpy(text_slot(slots - 1), kTextMark);
    }
    // A number outside the table, such as -1, gets the text "Expired".
    const uint32_t slot = spell >= 0 && spell < kSpellCount ? uint32_t(spell) : kSpellCount;
    return g_spell_texts + slot * kTextBytes;
}

void build_spell_list() {
    // Single spells come first, in number order, and run_spell_slots counts on this when it sets
    // the selection. The array needs room for three end marks after the last entry; a selection
    // that lands on one of them yields no spell. The selection itself is not adjusted here.
    int32_t count = 0;
    for (int s = 0; s < 15; ++s)
        if (g_learnt_spells[s] != 0) g_spell_list[count++] = uint8_t(s);
    for (int n = 16; n < 16 + kCombispellSlots; ++n)
        if (g_combispells[n - 16] != kNoSpell) g_spell_list[count++] = uint8_t(n);
    g_spell_list_count = count;
    for (int i = 0; i < 3; ++i) g_spell_list[count + i] = 0xFF;
}

uint32_t get_selected_spell() {
    const int32_t selection = g_spell_list_selection;
    if (selection < 0 || selection >= int32_t(sizeof g_spell_list)) return kNoSpell;
    return entry_value(g_spell_list[selection]);
}

int32_t get_spell_value(uint32_t spell_value) {
    int32_t sum = 0;
    // A combispell's value is the plain sum, signs included: Fireball with Flyvant gives 10 - 30 =
    // -20.
    for (int i = 0; i < 4 && spell_byte(spell_value, i) < 15; ++i)
        sum += g_spell_values[spell_byte(spell_value, i)];
    return sum;
}

void step_spell_list(int direction) {
    const int32_t count = g_spell_list_count;
    if (count <= 0 || count > int32_t(sizeof g_spell_list)) return;
    int32_t selection = (g_spell_list_selection + direction) % count;
    if (selection < 0) selection += count;
    g_spell_list_selection = selection;
    draw_spell_list();
    g_hud_dirty = uint32_t(-1);
}

void save_list_strips() {
    if (!panel_ready()) return;
    for (int s = 0; s < 2; ++s)
        for (int32_t r = 0; r < kStripRows; ++r)
            std::memcpy(g_list_strips[s][r], panel_at(kStripPlaces[s].x, kStripPlaces[s].y + r),
                        kStripWidth);
}

void draw_energy_readout() {
    // The cap changes g_energy itself, even with no panel to draw on, and keeps the number within
    // four digits. A negative energy is shown as 0 but not changed.
    if (g_energy >= 10000) g_energy = 9999;
    if (!panel_ready()) return;
    clear_field(436, 448, 53, 20);
    const uint32_t shown = uint32_t(g_energy < 0 ? 0 : g_energy);
    if (g_font_large != 0) {
        g_font = g_font_large;
        g_text_colour = kValueColour;
        g_text_background = 0;
        int32_t x = 436;
        if (shown < 1000) x += 9;
        if (shown < 100) x += 6;
        if (shown < 10) x += 6;
        with_panel_pitch([&] { draw_number(shown, panel_at(x, 448)); });
    }
    g_hud_dirty = uint32_t(-1);
}

void draw_hand0_spell() {
    draw_hand_spell(0);
}
void draw_hand1_spell() {
    draw_hand_spell(1);
}
void draw_hand0_spell_name() {
    draw_hand_name(0);
}
void draw_hand1_spell_name() {
    draw_hand_name(1);
}

namespace {

void draw_selected_spell_line() {
    if (!panel_ready()) return;
    clear_field(kSelectedLine.x, kSelectedLine.y, 148, 12);
    const uint32_t value = get_selected_spell();
    uint8_t* at = draw_spell_name(value, panel_at(kSelectedLine.x, kSelectedLine.y));
    if (g_font_medium == 0) return;
    g_font = g_font_medium;
    g_text_colour = kNameColour;
    g_text_background = 0;
    const int32_t sum = get_spell_value(value);
    with_panel_pitch([&] {
        at = draw_string_unwrapped(": ", at);
        // The number is drawn without its sign, so the colour alone marks a negative sum: Runetrap
        // shows 100 in kNegativeColour. With no spell selected the name is missing and the sum is
        // 0.
        if (sum < 0) g_text_colour = kNegativeColour;
        draw_number(uint32_t(std::abs(sum)), at);
    });
    g_hud_dirty = uint32_t(-1);
}

} // namespace

void draw_spell_list() {
    if (!panel_ready()) return;
    draw_neighbour(+1, {340, 416});
    draw_neighbour(-1, {252, 416});
    draw_neighbour(+2, {372, 420});
    draw_neighbour(-2, {228, 420});
    clear_field(kSelectedArea.x, kSelectedArea.y, 48, 48);
    draw_spell_icon(get_selected_spell(), kSelectedArea.x, kSelectedArea.y, false);
    draw_selected_spell_line();
    put_back_strips();
    g_hud_dirty = uint32_t(-1);
}

void draw_status_readouts() {
    draw_hand0_spell();
    draw_hand1_spell();
    refresh_health_counter();
    draw_energy_readout();
    draw_spell_list();
    draw_spell_timers();
}

void run_spell_slots() {
    if (!panel_ready()) return;
    // The mode kept here goes to restore_display_mode at the end, and the view width is put back
    // there too, so the ways out of the loop have to be a break and not a return.
    const int32_t display_mode = enter_full_view_mode();
    mark_view_moved();
    transform_deck_to_view();
    find_visible_segments();
    sort_visible_segments();
    render_deck_view();
    const int32_t width = g_view_layout.width;
    g_view_layout.width = kPitch;

    draw_spell_slots();
    darken_view();
    flush_input();
    g_hud_dirty = uint32_t(-1);
    present_frame();
    wait_joystick_release();

    if (g_slot_selection < 0 || g_slot_selection > 9) g_slot_selection = 0;
    draw_slot_frame(g_slot_selection, false);
    move_slot_selection(0);
    show_slot_spell();

    for (uint32_t pass = 1;; ++pass) {
        g_hud_dirty = uint32_t(-1);
        present_frame();
        uint8_t key = 0;
        while ((key = read_slot_input(pass)) == 0) pc::idle();
        const uint8_t spell = g_slot_spells[g_slot_selection];
        if (key == 0x1A || key == 0x1B) {
            draw_slot_frame(g_slot_selection, false);
            move_slot_selection(key == 0x1A ? -1 : +1);
            show_slot_spell();
        } else if (key == 0x1D || key == 0x38) {
            const int hand = key == 0x1D ? 0 : 1;
            g_hand_spells[hand] = single_spell(spell);
            // Only the name is redrawn: it lies at row 461, below the slots, while the hand's icon
            // and number fields are covered by them until the panel is put back.
            draw_hand_name(hand);
        } else if (key == 0x1C) {
            if (g_learnt_spells[spell] == 0) continue;
            int32_t place = 0;
            // The place in the list is the count of learnt spells with a lower number: with 0, 4
            // and 7 learnt, choosing 7 gives 2. A spell not learnt is passed over and the screen
            // stays open.
            for (uint8_t s = 0; s < spell; ++s) place += g_learnt_spells[s] != 0;
            g_spell_list_selection = place;
            break;
        } else {
            // Any other code, kLeave among them, closes the screen without touching the list
            // selection.
            break;
        }
    }

    // Unpacking the console picture wipes the slots and the readouts together, so the fields and
    // key indicators are drawn again after it, still at the panel's pitch.
    const HeapHandle panel = *pack_slot(kPlayConsoleSlot);
    if (panel != 0)
        unpack_picture(heap_pointer(panel), heap_entry(panel)->size & kHeapSizeMask, back_buffer(),
                       kBackBufferBytes);
    g_hud_dirty = uint32_t(-1);
    flush_input();
    wait_joystick_release();
    draw_status_readouts();
    draw_key_indicators();
    g_view_layout.width = width;
    restore_display_mode(display_mode);
}

void reset_spells() {
    for (uint32_t& c : g_combispells) c = kNoSpell;
    g_slot_selection = 5;
    // The strips stay blank until save_list_strips runs again; a list drawn before that gets
    // colour 0 at its outer edges.
    std::memset(g_list_strips, 0, sizeof g_list_strips);
}

/*
 * Runs the screen where pods are moved between the cargo hold and the ship's device places, thrown
 * away, or turned into energy. run_cargo_screen waits for clicks, and cargo_screen_click turns
 * each into a button number that picks a slot, a place, an action or an option. Picking something
 * sets the selection and the three actions on offer; a later click on an action works on that
 * selection. The pods, the installed devices and the energy are globals, so a change takes effect
 * at once and the screen is redrawn from them.
 */
#include "game/space/cargo/cargo_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/pc/machine.h"
#include "game/platform/draw.h"
#include "game/platform/iff.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/galaxy_map/galaxy_map.h"

uint8_t g_auto_install = 1;
uint8_t g_skip_confirm = 0;
// An index into g_cargo_buttons: 0 to 11 for a cargo slot, 15 to 32 for a device place, -1 for
// nothing chosen.
int32_t g_cargo_selection = -1;
// The device number of the pod picked up, not the slot it lies in; -1 when none is held.
int32_t g_held_cargo_item = -1;
int32_t g_cargo_actions[3] = {kCargoHidden, kCargoHidden, kCargoHidden};

// The order is the numbering used for clicks: 0 to 11 are the cargo slots in rows of four, 12 to
// 14 the actions, 15 to 32 the places of devices 0 to 17, 33 and 34 the options and 35 the repair
// button.
const ButtonRect g_cargo_buttons[kCargoButtonCount] = {
    {360, 425, 12, 107},  {424, 489, 12, 107},  {492, 557, 12, 107},  {560, 625, 12, 107},
    {360, 425, 108, 203}, {424, 489, 108, 203}, {492, 557, 108, 203}, {560, 625, 108, 203},
    {360, 425, 204, 299}, {424, 489, 204, 299}, {492, 557, 204, 299}, {560, 625, 204, 299},
    {366, 442, 431, 451}, {450, 534, 431, 451}, {542, 618, 431, 451}, {16, 51, 259, 284},
    {308, 343, 331, 356}, {16, 51, 223, 248},   {16, 51, 331, 356},   {308, 343, 295, 320},
    {308, 343, 259, 284}, {308, 343, 223, 248}, {16, 51, 295, 320},   {128, 163, 327, 352},
    {200, 235, 327, 352}, {164, 199, 327, 352}, {144, 179, 119, 144}, {180, 215, 119, 144},
    {164, 199, 391, 416}, {164, 199, 239, 264}, {164, 199, 299, 324}, {164, 199, 211, 236},
    {164, 199, 271, 296}, {365, 490, 454, 465}, {493, 618, 454, 465}, {135, 223, 434, 467},
};
// Entry 0 refuses and entry 1 confirms.
const ButtonRect g_cargo_confirm_buttons[2] = {{382, 439, 373, 405}, {531, 597, 373, 405}};

const char* const g_device_descriptions[18] = {
    "Makes you undetectable to enemy ships.",
    "Protects your electronic systems and reduces Shield damage.",
    "Causes the shut-down of Cloakers of lower or equal level.",
    "Provides a short-duration boost of speed.",
    "Burns off Shield energy to damage nearby ships and Missiles.",
    "Re-directs incoming enemy Missiles back to the launcher.",
    "Detonates enemy Magna Pulses and Missiles.",
    "Impersonates other ships and reduces enemy Scanner information.",
    "Temporarily disables enemy electronic warfare systems.",
    "Reduces the working effectiveness of enemy ships systems.",
    "Protects your ship from damage.  A ship with zero Shields is disabled.",
    "Allows you to interrogate and determine the status of enemy systems.",
    "Defends your systems from enemy Hacker.",
    "Provides ship power for shields, speed, weapons and electronic systems.",
    "A medium range, medium damage combat option.",
    "A high range, high damage combat option vulnerable to Exploder system.",
    "An extreme range, high damage weapon open to Divertors and Exploders.",
    "A high range, medium damage combat option.",
};

namespace {

constexpr uint8_t kKeyEsc = 0x01, kKeySpace = 0x39, kKeyF2 = 0x3C;
constexpr int32_t kFrameTicks = 3;
constexpr int kFirstAction = 12, kFirstPlace = 15, kAutoInstallButton = 33, kSkipConfirmButton = 34,
              kRepairButton = 35;
constexpr uint8_t kNameInk = 0xBA, kHeldInk = 0x5C, kPlaceInk = 0x8B, kSelectedPlaceInk = 0x3B;
constexpr int32_t kPlaceWidth = 36, kPlaceHeight = 26;
constexpr uint32_t kOptionOn = 18, kOptionOff = 19, kActionImage = 20, kDetailsPanel = 25,
                   kConfirmBox = 26;
constexpr uint32_t kSymbolIcon = 20, kLevelMarkIcon = 148;
constexpr uint32_t kRepairStep = 25, kRepairMost = 900;

uint32_t at(int32_t x, int32_t y) {
    return uint32_t(y * 640 + x);
}
uint8_t* screen_at(int32_t x, int32_t y) {
    return back_buffer() + at(x, y);
}

// Shields, Scanner, Computer, Reactor, Lasers and Disruptors. empty_place leaves a level 1 device
// in these places, while the others, Magna Pulse and Missiles among them, can stand empty.
bool fixed_device(int32_t d) {
    return (d >= 10 && d <= 14) || d == 17;
}
bool is_cargo_slot(int32_t selection) {
    return selection >= 0 && selection < kCargoSlotCount;
}
bool is_place(int32_t selection) {
    return selection >= kFirstPlace && selection < kFirstPlace + kDeviceCount;
}
int32_t level_of(const DeviceSlot& slot) {
    return slot.level_damage_hacked & kLevelBits;
}

void present() {
    present_screen();
    input_block().flip_request = 0xFFFF;
}

void use_font(pc::Linear font, uint8_t ink, uint8_t paper) {
    g_font = font;
    g_text_colour = ink;
    g_text_background = paper;
}

void draw_centred(const char* text, int32_t x, int32_t width, int32_t y) {
    const int32_t w = measure_text(text).width;
    draw_text(text, screen_at(x + (width - w) / 2, y));
}

void draw_pod(int32_t image, uint32_t offset) {
    draw_image_transparent(uint32_t(image), g_podules_bank(), offset);
}

// The name of the pod in cargo slot c, in the given ink.
void draw_cargo_name(int32_t c, uint8_t ink) {
    if (!is_cargo_slot(c) || g_cargo_items[c] < 0 || g_cargo_items[c] >= kDeviceCount) return;
    use_font(g_font_small, ink, 0);
    // Slots are 66 wide and 96 high, four to a row: slot 5 is column 1 of row 1, so its name is
    // centred from x 426 at y 194.
    draw_centred(g_device_names[g_cargo_items[c]], 360 + 66 * (c % 4), 66, 98 + 96 * (c / 4));
}

void draw_place_frame(int32_t d, uint8_t colour) {
    const ButtonRect& r = g_cargo_buttons[kFirstPlace + d];
    g_line_colour = colour;
    draw_rectangle(r.x0, r.y0, kPlaceWidth - 1, kPlaceHeight - 1);
    draw_vertical_line(r.x0 + 27, r.y0, kPlaceHeight - 1);
}

// A selection that is a device place loses its highlight; a held pod its coloured name.
void release_previous() {
    // Works on the old selection, so it has to run before g_cargo_selection is changed.
    if (g_held_cargo_item >= 0 && is_cargo_slot(g_cargo_selection))
        draw_cargo_name(g_cargo_selection, kNameInk);
    g_held_cargo_item = -1;
    if (is_place(g_cargo_selection)) draw_place_frame(g_cargo_selection - kFirstPlace, kPlaceInk);
}

void set_actions(int32_t a, int32_t b, int32_t c) {
    g_cargo_actions[0] = a;
    g_cargo_actions[1] = b;
    g_cargo_actions[2] = c;
}
void hide_actions() {
    set_actions(kCargoHidden, kCargoHidden, kCargoHidden);
}

int32_t lowest_free_cargo_slot() {
    for (int32_t c = 0; c < kCargoSlotCount; ++c)
        if (g_cargo_items[c] == -1) return c;
    return -1;
}

// A fixed device goes back to a level-1 one; any other leaves its place empty.
void empty_place(int32_t d) {
    g_deck_devices[d] = fixed_device(d) ? DeviceSlot{1, 0, 100, 0} : DeviceSlot{};
}

// A click on the held pod's own slot puts it down, one on a filled slot picks that pod up, and one
// on an empty slot moves the held pod there. With nothing held, an empty slot is merely selected.
// After putting a pod down the slot stays selected, so the next click picks it up again.
void select_cargo_slot(int32_t c) {
    const int32_t s = g_cargo_selection;
    if (c == s && g_held_cargo_item >= 0) {
        hide_actions();
        draw_cargo_screen(true);
    } else if (g_cargo_items[c] != -1) {
        release_previous();
        const int32_t d = g_cargo_items[c];
        g_held_cargo_item = d;
        const int32_t installed = g_deck_devices[d].level_damage_hacked;
        // Install is offered only where nothing of worth is overwritten: an empty place, or a
        // fixed device whose byte is at most a plain level 1. Otherwise the pod can only be
        // swapped.
        const bool room = fixed_device(d) ? installed < 2 : level_of(g_deck_devices[d]) == 0;
        set_actions(kCargoDiscard, room ? kCargoInstall : kCargoSwap, kCargoConsume);
        g_cargo_selection = c;
        draw_cargo_name(c, kHeldInk);
        show_pod_details(c, true);
    } else if (g_held_cargo_item >= 0 && is_cargo_slot(s)) {
        g_cargo_items[c] = g_cargo_items[s];
        g_cargo_slots[c] = g_cargo_slots[s];
        g_cargo_items[s] = -1;
        g_cargo_slots[s] = DeviceSlot{};
        const int32_t held = g_cargo_items[c];
        // Drawn without presenting, so the move, the coloured name and the details appear together
        // when show_pod_details presents. The actions stay as they were, since the pod is the same
        // one.
        draw_cargo_screen(false);
        g_held_cargo_item = held;
        g_cargo_selection = c;
        draw_cargo_name(c, kHeldInk);
        show_pod_details(c, true);
    }
    g_cargo_selection = c;
}

void select_place(int32_t d) {
    const int32_t place = kFirstPlace + d;
    if (g_cargo_selection == place) {
        hide_actions();
        g_cargo_selection = -1;
        draw_cargo_screen(true);
        return;
    }
    release_previous();
    if (g_deck_devices[d].level_damage_hacked == 0) {
        // Nothing is chosen now: no action may act on what was chosen before.
        hide_actions();
        g_cargo_selection = -1;
        draw_cargo_actions();
        present();
        return;
    }
    draw_place_frame(d, kSelectedPlaceInk);
    // A fixed device with a plain level 1 is the least its place can hold, so it offers no
    // actions. Anything above that can be taken out.
    const bool removable = !fixed_device(d) || g_deck_devices[d].level_damage_hacked > 1;
    if (removable)
        set_actions(kCargoDiscard, lowest_free_cargo_slot() >= 0 ? kCargoToCargo : kCargoHidden,
                    kCargoConsume);
    else
        hide_actions();
    g_cargo_selection = place;
    show_pod_details(d, false);
}

// Points into the global tables, so the caller must read what it needs before emptying the slot.
// Gives null, with the device number untouched, when nothing usable is selected.
DeviceSlot* selected_slot(int32_t* device) {
    if (is_cargo_slot(g_cargo_selection) && g_cargo_items[g_cargo_selection] >= 0) {
        *device = g_cargo_items[g_cargo_selection];
        return &g_cargo_slots[g_cargo_selection];
    }
    if (is_place(g_cargo_selection)) {
        *device = g_cargo_selection - kFirstPlace;
        return &g_deck_devices[*device];
    }
    return nullptr;
}

// The box asks; true when the player confirms. Only a click on one of its two buttons ends it.
bool confirm(const char* verb, const DeviceSlot& slot, int32_t device) {
    if (g_skip_confirm) return true;
    draw_image_transparent(kConfirmBox, g_podules_bank(), at(376, 344));
    std::snprintf(g_text_buffer, sizeof g_text_buffer, "%s Level %d %s", verb,
                  int(slot.level_damage_hacked), g_device_names[device]);
    use_font(g_font_medium, 0x28, 0);
    draw_centred(g_text_buffer, 382, 216, 356);
    draw_cargo_readouts();
    present();
    for (;;) {
        ClickPoint click;
        if (!get_click(&click)) {
            if (pc::quit_requested()) exit_game();
            pc::idle();
            continue;
        }
        // The second argument is the last index to test, not a count.
        const int32_t hit = find_hit_rectangle(g_cargo_confirm_buttons, 1, click.x, click.y);
        if (hit == 1) return true;
        if (hit == 0) {
            const int32_t s = g_cargo_selection;
            // Drawing the details of the selection again covers the box.
            show_pod_details(is_cargo_slot(s) ? s : s - kFirstPlace, is_cargo_slot(s));
            return false;
        }
    }
}

void discard_or_consume(bool consume) {
    // At full energy a pod would be used up for nothing.
    if (consume && g_energy == kCargoEnergyMost) return;
    int32_t d = 0;
    DeviceSlot* slot = selected_slot(&d);
    if (slot == nullptr || !confirm(consume ? "Consume" : "Discard", *slot, d)) return;
    hide_actions();
    int32_t level;
    if (is_cargo_slot(g_cargo_selection)) {
        level = level_of(*slot);
        g_cargo_items[g_cargo_selection] = -1;
    } else {
        // The level is read first, because empty_place overwrites the very slot this pointer
        // names: a fixed device would then count as level 1.
        level = level_of(*slot);
        empty_place(d);
    }
    g_cargo_selection = -1;
    draw_cargo_screen(false);
    if (consume) {
        // A level 4 pod gives 175 energy, or 220 when the low seven bits of the difficulty are 0.
        // What would pass the most is lost.
        const int32_t gain = (g_difficulty & 0x7F) == 0 ? level * 30 + 100 : level * 25 + 75;
        g_energy = std::min(g_energy + gain, kCargoEnergyMost);
        draw_cargo_readouts();
    }
    present();
    // Needed here because a redraw that does not present leaves the held pod set.
    g_held_cargo_item = -1;
}

void install_held_pod() {
    const int32_t c = g_cargo_selection;
    if (!is_cargo_slot(c) || g_cargo_items[c] < 0) return;
    hide_actions();
    // Overwrites what was in the place without saving it. This relies on select_cargo_slot
    // offering Install only for an empty place or a plain fixed device.
    g_deck_devices[g_cargo_items[c]] = g_cargo_slots[c];
    g_cargo_items[c] = -1;
    g_cargo_slots[c] = DeviceSlot{};
    g_cargo_selection = -1;
    draw_cargo_screen(true);
}

void take_into_cargo() {
    const int32_t c = lowest_free_cargo_slot();
    if (!is_place(g_cargo_selection) || c < 0) return;
    const int32_t d = g_cargo_selection - kFirstPlace;
    hide_actions();
    g_cargo_items[c] = d;
    // The whole slot is copied, so charge and wear travel with the device. It has to happen before
    // empty_place resets the original.
    g_cargo_slots[c] = g_deck_devices[d];
    empty_place(d);
    g_cargo_selection = -1;
    draw_cargo_screen(true);
}

void swap_with_installed() {
    const int32_t c = g_cargo_selection;
    if (!is_cargo_slot(c) || g_cargo_items[c] < 0) return;
    const int32_t d = g_cargo_items[c];
    // Both devices have the same number, so g_cargo_items needs no change and only their states
    // trade places. The slot stays selected and the actions stay valid: a second swap undoes the
    // first.
    std::swap(g_cargo_slots[c], g_deck_devices[d]);
    draw_cargo_screen(false);
    g_held_cargo_item = d;
    draw_cargo_name(c, kHeldInk);
    show_pod_details(c, true);
}

void act(int32_t action) {
    switch (action) {
    case kCargoDiscard:
    case kCargoConsume:
        discard_or_consume(action == kCargoConsume);
        break;
    case kCargoInstall:
        install_held_pod();
        break;
    case kCargoToCargo:
        take_into_cargo();
        break;
    case kCargoSwap:
        swap_with_installed();
        break;
    default:
        break;
    }
}

void draw_option(int button) {
    const bool on = button == kAutoInstallButton ? g_auto_install != 0 : g_skip_confirm != 0;
    draw_image_opaque(on ? kOptionOn : kOptionOff, g_podules_bank(),
                      button == kAutoInstallButton ? at(452, 456) : at(584, 456));
}

// The shields never pass the ship's maximum, nor 900.
void repair_shields() {
    ShipRecord* ship = player_ship();
    if (ship == nullptr) return;
    // One energy buys one shield point, at most 25 a click. With 890 shields and a maximum of 950
    // the limit is 900, so 10 are bought, or 6 if only 6 energy is left. Energy below 0 counts as
    // none.
    const uint32_t most = std::min(kRepairMost, ship->max_shields);
    if (ship->shields >= most) return;
    uint32_t amount = std::min(kRepairStep, most - ship->shields);
    amount = std::min(amount, uint32_t(std::max(g_energy, 0)));
    g_energy -= int32_t(amount);
    ship->shields += amount;
    draw_cargo_readouts();
    present();
}

} // namespace

void draw_cargo_actions() {
    for (int i = 0; i < 3; ++i) {
        const ButtonRect& r = g_cargo_buttons[kFirstAction + i];
        // A hidden action leaves its well empty.
        if (g_cargo_actions[i] == kCargoHidden)
            clear_area(at(r.x0 - 2, r.y0), r.x1 - r.x0 + 1, r.y1 - r.y0 + 1);
        else
            draw_image_opaque(kActionImage + uint32_t(g_cargo_actions[i]), g_podules_bank(),
                              at(r.x0 - 2, r.y0));
    }
}

void draw_cargo_readouts() {
    clear_area(at(81, 449), 36, 10);
    clear_area(at(297, 449), 32, 10);
    use_font(g_font_medium, 0x2A, 0xF0);
    draw_number(uint32_t(std::max(g_energy, 0)), screen_at(81, 449));
    const ShipRecord* ship = player_ship();
    // draw_number returns where its digits end, which is where the percent sign goes.
    draw_text("%", draw_number(ship != nullptr ? ship->shields : 0, screen_at(297, 449)));
}

// Rebuilds the whole picture from the background, so highlights, details and boxes drawn earlier
// vanish. The selection itself is left to the caller, which sets it before or after.
void draw_cargo_screen(bool present_it) {
    unpack_screen_picture(kPodScreenSlot);
    draw_option(kAutoInstallButton);
    draw_option(kSkipConfirmButton);
    g_text_window = {0, 0, 0, 639, 0, 479};
    g_clip_window = {0, 0, 639, 479};
    for (int32_t c = 0; c < kCargoSlotCount; ++c) {
        const int32_t d = g_cargo_items[c];
        if (d < 0 || d >= kDeviceCount) continue;
        draw_pod(d, at(369 + 66 * (c % 4), 18 + 96 * (c / 4)));
        draw_cargo_name(c, kNameInk);
    }
    for (int32_t d = 0; d < kDeviceCount; ++d) {
        const uint8_t byte0 = g_deck_devices[d].level_damage_hacked;
        if (byte0 == 0) continue;
        const ButtonRect& r = g_cargo_buttons[kFirstPlace + d];
        clear_area(at(r.x0, r.y0), kPlaceWidth, kPlaceHeight);
        g_line_colour = kPlaceInk;
        draw_rectangle(r.x0, r.y0, kPlaceWidth - 1, kPlaceHeight - 1);
        plot_pixel(r.x0 + 27, r.y0 + 1);
        draw_icon_transparent(kSymbolIcon + uint32_t(d), at(r.x0 + 2, r.y0 + 1));
        draw_icon_transparent(kLevelMarkIcon + (byte0 & kLevelBits), at(r.x0 + 26, r.y0 + 2));
    }
    draw_cargo_actions();
    draw_cargo_readouts();
    // Presenting here also puts down a held pod. Callers that pass false go on drawing, present
    // later and look after g_held_cargo_item themselves.
    if (present_it) {
        present();
        g_held_cargo_item = -1;
    }
}

// The index is a cargo slot when from_cargo is set and a device number otherwise. An empty cargo
// slot holds -1 and draws nothing.
void show_pod_details(int32_t index, bool from_cargo) {
    const int32_t d = from_cargo ? g_cargo_items[index] : index;
    if (d < 0 || d >= kDeviceCount) return;
    const DeviceSlot& slot = from_cargo ? g_cargo_slots[index] : g_deck_devices[index];
    g_text_window = {360, 312, 360, 623, 312, 452};
    draw_image_opaque(kDetailsPanel, g_podules_bank(), at(364, 312));
    use_font(g_font_large, 0x59, 0);
    uint8_t* p = draw_text(from_cargo ? "Cargo " : "Ship ", screen_at(408, 316));
    g_text_colour = 0x5A;
    p = draw_text_continue("- ", p);
    g_text_colour = 0x5C;
    draw_text_continue(g_device_names[d], p);
    draw_icon_transparent(kSymbolIcon + uint32_t(d), at(372, 316));
    draw_pod(d, at(372, 350));
    g_text_window = {432, 344, 432, 611, 352, 448};
    use_font(g_font_medium, 0xBB, 0);
    draw_text_at_cursor(g_device_descriptions[d]);
    const char* labels[3] = {"Level", "Damage", "Charge"};
    const int32_t rows[3] = {387, 400, 413};
    // A fixed device at a plain level 1 shows N/A in place of its wear.
    const bool no_wear = fixed_device(d) && slot.level_damage_hacked == 1;
    const int values[3] = {slot.level_damage_hacked, slot.wear, slot.charge};
    // The description was confined to its own window; the full screen is set again so that later
    // text is not.
    g_text_window = {0, 0, 0, 639, 0, 479};
    for (int i = 0; i < 3; ++i) {
        g_text_colour = 0x5A;
        draw_text(labels[i], screen_at(432, rows[i]));
        draw_text(":", screen_at(484, rows[i]));
        char value[16];
        if (i == 1 && no_wear)
            std::snprintf(value, sizeof value, "  N/A");
        else
            std::snprintf(value, sizeof value, "%5d", values[i]);
        g_text_colour = 0x8D;
        // Right-aligned, so the three values end at x 520.
        draw_text(value, screen_at(520 - measure_text(value).width, rows[i]));
    }
    draw_cargo_actions();
    present();
}

void cargo_screen_click(uint16_t x, uint16_t y) {
    const int32_t hit = find_hit_rectangle(g_cargo_buttons, kCargoButtonCount - 1, x, y);
    if (hit < 0) return;
    if (hit < kCargoSlotCount) {
        select_cargo_slot(hit);
    } else if (hit < kFirstPlace) {
        // What an action button does depends on the selection: the button only gives the position
        // in g_cargo_actions, and act ignores a hidden one.
        act(g_cargo_actions[hit - kFirstAction]);
    } else if (hit < kFirstPlace + kDeviceCount) {
        select_place(hit - kFirstPlace);
    } else if (hit == kAutoInstallButton || hit == kSkipConfirmButton) {
        uint8_t& option = hit == kAutoInstallButton ? g_auto_install : g_skip_confirm;
        option = option ? 0 : 1;
        draw_option(hit);
        present();
    } else if (hit == kRepairButton) {
        repair_shields();
    }
}

// Returns on Space or Esc. Each pass waits for a frame and handles at most one click, though a
// click that opens the confirm box stays inside confirm until it is answered.
void run_cargo_screen() {
    InputTimerBlock& b = input_block();
    unpack_screen_picture(kPodScreenSlot);
    draw_cargo_readouts();
    b.busy = 0xFF;
    draw_pointer();
    b.busy = 0;
    hide_actions();
    draw_cargo_screen(true);
    // Forgets a key pressed before the screen was up, which could otherwise close it at once.
    b.last_key = 0;
    g_cargo_selection = -1;
    for (;;) {
        if (b.last_key == kKeySpace || b.last_key == kKeyEsc) return;
        if (!wait_frame(kFrameTicks)) exit_game();
        advance_frame_counter();
        if (b.last_key == kKeyF2) {
            save_screenshot();
            // Cleared so that one press saves one picture, not one on each frame.
            b.last_key = 0;
        }
        ClickPoint click;
        if (get_click(&click)) cargo_screen_click(click.x, click.y);
    }
}

// Restores the starting values of the options and the selection; pods and installed devices are
// not touched.
void reset_cargo_screen() {
    g_auto_install = 1;
    g_skip_confirm = 0;
    g_cargo_selection = -1;
    g_held_cargo_item = -1;
    hide_actions();
}

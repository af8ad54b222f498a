/*
 * Draws one ship of the player's system as his scan shows it and lets him step through the others,
 * working as a loop that ends by entering another screen. The selection is g_target_index, a
 * position in the ship list that starts at the player's ship (0); set_up_ew_screen turns it into
 * g_ew_target, which the drawing and the panels read. A new selection goes through
 * select_ew_target, which draws the whole screen again. Within a frame, scan_ew_target must come
 * before draw_ew_device_icons, which reads the visibilities it leaves, and the damage marks go on
 * after the icons.
 */
#include "game/space/warfare/electronic_warfare.h"

#include <algorithm>
#include <cstring>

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
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/combat/space_combat.h"
#include "game/space/flight/device_widgets.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_view.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "game/space/space_screens.h"
#include "game/space/warfare/hack_jam_panels.h"

uint8_t g_ew_mode = kEwFromCombat;
int8_t g_scan_visibility[18] = {};
// The variant opened last, kept so that show_ew_target does not pick the same one twice running.
int32_t g_ew_clip_variant = 0;

// FL 0, FT 1, FM 2, FD 3, LM 4, TM 5, MM 6, DM 7, FLY 14, JUMP 15.
const uint8_t g_target_clip_actions[16][4] = {
    {14, 0, 4, 7},    {14, 0, 1, 6},  {14, 0, 1, 4},  {14, 0, 1, 14}, {14, 3, 5, 6}, {14, 2, 3, 4},
    {14, 2, 3, 7},    {14, 2, 3, 14}, {14, 15, 2, 1}, {14, 2, 1, 3},  {14, 2, 1, 3}, {14, 2, 1, 0},
    {14, 14, 14, 14}, {14, 15, 6, 7}, {14, 15, 6, 7}, {14, 15, 6, 7}};

// Left, right, top and bottom of each button, in the order of kEwHandlers. The tenth, 200 to 439
// by 24 to 159, is the picture area.
const ButtonRect g_ew_buttons[kEwButtonCount] = {
    {208, 259, 340, 359}, {381, 431, 340, 359}, {560, 615, 400, 459}, {204, 432, 244, 336},
    {100, 304, 404, 456}, {336, 540, 404, 456}, {32, 180, 36, 355},   {460, 603, 68, 195},
    {460, 603, 228, 355}, {200, 439, 24, 159},  {24, 79, 400, 459}};

namespace {

// Keyboard scan codes, not characters.
constexpr uint8_t kKeyEsc = 0x01, kKeyF2 = 0x3C, kKeyLeft = 0x4B, kKeyRight = 0x4D;
constexpr int32_t kFrameTicks = 3;
constexpr int kImposter = 7, kScanner = 11, kCloaker = 0, kMagnaPulse = 15, kMissiles = 16;
// kIconRunning and kIconSymbol are bases to which the device number is added; kIconMark is the
// first of eight animation steps.
constexpr uint32_t kIconWear = 0x28, kIconCharge = 0x29, kIconFrame = 0x54, kIconMark = 0x55,
                   kIconHacked = 18, kIconJammed = 19, kIconRunning = 10, kIconSymbol = 20;
constexpr int32_t kViewCentreX = 320, kViewCentreY = 289, kViewScale = 110;
constexpr ClipWindow kViewClip = {204, 228, 436, 363};
constexpr int32_t kPictureWidth = 240, kPictureHeight = 135;

// Offset of a pixel in the 640-pixel-wide screen, one byte per pixel.
uint32_t at(int32_t x, int32_t y) {
    return uint32_t(y * 640 + x);
}
uint8_t* text_at(int32_t x, int32_t y) {
    return back_buffer() + at(x, y);
}

// Looked up again at each call, so callers test for null instead of keeping the pointer.
ShipRecord* target() {
    return ship_at(g_ew_target);
}
bool is_own(const ShipRecord* ship) {
    return ship == player_ship();
}
// A countdown other than 0 means that the device is running; the same test serves for the
// Imposter.
bool cloaked(const ShipRecord* ship) {
    return ship->devices[kCloaker].countdown != 0;
}

// The record `position` steps along the player's list, or none when it ends first.
ShipRecord* record_at(int32_t position) {
    // Position 0 is the player's own ship, and a position of kShipPoolSize or more gives none, the
    // same bound that for_each_in_list keeps.
    ShipRecord* ship = player_ship();
    for (int32_t i = 0; i < position && ship != nullptr; ++i) ship = ship_by_index(ship->next);
    return position < kShipPoolSize ? ship : nullptr;
}

// Visits the ships in list order until `visit` returns false. The positions it hands over are
// those record_at and g_target_index use, and the pool size ends the walk even if the links ran in
// a circle.
template <typename Visit> void for_each_in_list(Visit visit) {
    ShipRecord* ship = player_ship();
    for (int32_t position = 0; ship != nullptr && position < kShipPoolSize; ++position) {
        if (!visit(ship, position)) return;
        ship = ship_by_index(ship->next);
    }
}

// Map coordinates carry 8 fraction bits, and y is divided by three times as much as x to flatten
// the map. For 71680 on both axes, x gives 71680 * 110 / 280 >> 8 = 110, so 430 on the screen, and
// y gives 36, so 325. The product is taken in 64 bits so that it cannot overflow.
void ship_dot(const ShipRecord* ship, int32_t* x, int32_t* y) {
    *x = int32_t(((int64_t(ship->map_x) * kViewScale) / 280) >> 8) + kViewCentreX;
    *y = int32_t(((int64_t(ship->map_y) * kViewScale) / 840) >> 8) + kViewCentreY;
}

// Holds the loop to one pass per kFrameTicks of the countdown, which runs down outside this
// function. A request to quit is answered here, because the screen's loop has no other exit test.
void wait_for_ew_frame() {
    InputTimerBlock& b = input_block();
    while (b.countdown != 0) {
        if (pc::quit_requested()) exit_game();
        // The results are dropped on purpose: the calls move both generators on, so later draws
        // depend on how long the wait lasted.
        get_random_byte();
        game_rand();
        pc::idle();
    }
    b.countdown = kFrameTicks;
}

// Draws the small map by lending the shared view variables to draw_system_view. The star cursor is
// put on the current system for the call and restored after it; the clip window goes back to the
// full screen at the end.
void draw_system_map() {
    g_clip_window = kViewClip;
    g_view_centre_x = kViewCentreX;
    g_view_centre_y = kViewCentreY;
    g_view_scale = kViewScale;
    const int32_t cursor = g_star_cursor;
    g_star_cursor = g_current_system;
    draw_system_view();
    g_star_cursor = cursor;
    const ShipRecord* shown = target();
    for_each_in_list([&](const ShipRecord* ship, int32_t) {
        // Types from 14 up get no dot. A running Cloaker hides other ships, but the player still
        // sees his own.
        if (ship->type >= 14 || (!is_own(ship) && cloaked(ship))) return true;
        int32_t x, y;
        ship_dot(ship, &x, &y);
        g_line_colour = is_own(ship) ? 0x5F : 0x3F;
        for (int32_t dy = 0; dy < 2; ++dy)
            for (int32_t dx = 0; dx < 2; ++dx) plot_pixel(x + dx, y + dy);
        if (ship == shown) {
            g_line_colour = 0xFC;
            // The ring is drawn around the view centre, so the centre moves to the dot and back.
            // The dots themselves use the constants and are not disturbed.
            g_view_centre_x = x;
            g_view_centre_y = y;
            draw_orbit_ellipse(12);
            g_view_centre_x = kViewCentreX;
            g_view_centre_y = kViewCentreY;
        }
        return true;
    });
    g_clip_window = {0, 0, 639, 479};
}

// The bank's pictures are made for the teleport screen's frames, smaller than the picture
// area: centred in it, where the clips are centred too.
uint32_t ship_picture_place(int32_t type) {
    // Without the bank, or without an entry for the type, the place is the top left corner of the
    // picture area. Otherwise the picture is centred: 200 by 100 pixels gives dx 20 and dy (136 -
    // 100) / 2 = 18, so (220, 42). A picture larger than the area starts at its edge.
    const HeapHandle bank = *pack_slot(kAllShipsSlot);
    BifEntry entry;
    if (bank == 0 || !bif_image(heap_pointer(bank), heap_entry(bank)->size & kHeapSizeMask,
                                uint32_t(type), &entry))
        return at(200, 24);
    const int32_t dx = std::max(0, kPictureWidth - int32_t(entry.width)) / 2;
    const int32_t dy = std::max(0, kPictureHeight + 1 - int32_t(entry.height)) / 2;
    return at(200 + dx, 24 + dy);
}

void medium_ink(uint8_t ink) {
    g_font = g_font_medium;
    g_text_colour = ink;
    g_text_background = 0;
}

// The second line of a device's scan text, by how much the scan shows.
void draw_scan_detail(int d, const DeviceSlot& slot, int8_t visibility, int32_t x, int32_t y) {
    // Visibility 0 gives just "Present". Devices below 10 show the level at 1 and 2, add the
    // charge at 3 and the wear from 4 on; the others show the level and, from 4 on, perhaps the
    // wear. Devices that are not installed (-1) do not get here, as scan_ew_target skips them.
    const uint32_t level = slot.level_damage_hacked & kLevelBits;
    if (visibility == 0) {
        draw_text("Present", text_at(x, y));
        return;
    }
    if (d >= 10) {
        uint8_t* end = draw_text(set_level_text(level), text_at(x, y));
        const bool wear = visibility >= 4 && (d == kMagnaPulse || d == kMissiles || level > 1);
        if (wear) {
            // The end of the text is a pointer into the screen, so its remainder by 640 is the
            // column; the readout starts 14 pixels further right.
            const int32_t wx = int32_t((end - back_buffer()) % 640) + 14;
            draw_ew_readout(kIconWear, wx, y, 11, slot.wear);
        }
        return;
    }
    if (visibility <= 2) {
        draw_text(set_level_text(level), text_at(x, y));
    } else if (visibility == 3) {
        draw_text(set_level_text(level), text_at(x, y));
        draw_ew_readout(kIconCharge, x + 71, y, 10, slot.charge);
    } else {
        // The long level text would run into the wear readout at x + 31, so the level is written
        // short here, level 11 as "Lv.B".
        char lv[8] = "Lv.0";
        lv[3] = "0123456789ABCDEF"[level];
        draw_text(lv, text_at(x, y));
        draw_ew_readout(kIconWear, x + 31, y, 10, slot.wear);
        draw_ew_readout(kIconCharge, x + 71, y, 10, slot.charge);
    }
}

// Moves along the list, wrapping at both ends, past cloaked ships and types from 14 up. Position
// 0, the own ship, is accepted at once and also ends a search that finds nothing. With four ships
// n is 3: a step forward from 3 gives 4, which wraps to 0, and a step back from 0 gives 3.
void step_ew_target(int32_t direction) {
    const int32_t n = count_system_ships() - 1;
    int32_t position = g_target_index;
    for (int32_t tries = 0; n > 0 && tries <= n + 1; ++tries) {
        position += direction;
        if (position < 0) position = n;
        if (position > n) position = 0;
        if (position == 0) break;
        const ShipRecord* ship = record_at(position);
        if (ship == nullptr) {
            position = 0;
            break;
        }
        if (ship->type < 14 && !cloaked(ship)) {
            select_ew_target(position);
            return;
        }
    }
    select_ew_target(0);
}

void select_own_ship(int32_t, int32_t) {
    select_ew_target(0);
}

void click_hack_panel(int32_t x, int32_t y) {
    hack_panel_click(x, y);
}
void click_jam_panel(int32_t x, int32_t y) {
    jam_panel_click(x, y);
}
// The top bit of y is not part of the coordinate and is masked off. Rows are 32 pixels high from
// 36 down, so y = 100 gives (100 - 36) >> 5 = device 2.
void choose_left_device(int32_t, int32_t y) {
    choose_ew_system(((y & 0x7FFF) - 36) >> 5);
}
// The upper right column starts at y 68 with device 10; its rectangle ends at 195, so the last row
// is device 13.
void choose_system_device(int32_t, int32_t y) {
    choose_ew_system((((y & 0x7FFF) - 68) >> 5) + 10);
}
// The lower right column starts at y 228 with device 14 and ends with device 17. choose_ew_system
// refuses a number outside the device range.
void choose_weapon_device(int32_t, int32_t y) {
    choose_ew_system((((y & 0x7FFF) - 228) >> 5) + 14);
}

using EwHandler = void (*)(int32_t x, int32_t y);
// Indexed by the rectangle that was hit, so the order must stay that of g_ew_buttons.
const EwHandler kEwHandlers[kEwButtonCount] = {
    previous_ew_target,   next_ew_target,   select_own_ship,    ew_system_view_click,
    click_hack_panel,     click_jam_panel,  choose_left_device, choose_system_device,
    choose_weapon_device, play_target_clip, leave_ew_screen};

// The mode is stored before the screen is entered, since the set-up and the way out both depend on
// it.
[[noreturn]] void open_ew(uint8_t mode) {
    g_ew_mode = mode;
    enter_space_screen(SpaceScreen::ElectronicWarfare);
}

} // namespace

void draw_ew_readout(uint32_t icon, int32_t x, int32_t y, int32_t colon, uint32_t value) {
    draw_icon_transparent(icon, at(x, y));
    // The drawing calls return the place after what they drew, which lets the value and the
    // percent sign follow numbers of any width.
    uint8_t* p = draw_text(":", text_at(x + colon, y));
    draw_text("%", draw_number(value, p + 3));
}

// The rows must agree with the choose functions for the three columns, whose areas begin 4 pixels
// higher. Device 12 is at y 72 + 64 = 136, and a click there gives (136 - 68) >> 5 = 2, so 12
// again.
void ew_device_place(int d, int32_t* x, int32_t* y) {
    if (d < 10) {
        *x = 36;
        *y = 40 + 32 * d;
    } else if (d < 14) {
        *x = 460;
        *y = 72 + 32 * (d - 10);
    } else {
        *x = 460;
        *y = 232 + 32 * (d - 14);
    }
}

void open_ew_from_combat() {
    open_ew(kEwFromCombat);
}

void open_ew_from_flight() {
    open_ew(kEwFromFlight);
}

// The clip is stopped before the next screen is entered, because control does not come back here.
// The coordinates are unused; they make the function fit the handler table.
void leave_ew_screen(int32_t, int32_t) {
    g_clip_on_show = -1;
    stop_clip_channel(kEwClipChannel);
    enter_space_screen(g_ew_mode == kEwFromFlight ? SpaceScreen::SystemFlight
                                                  : SpaceScreen::Combat);
}

// Counts every listed ship, the player's own and those that cannot be selected included, so the
// last position is one less than the result.
int32_t count_system_ships() {
    int32_t count = 0;
    for_each_in_list([&](const ShipRecord*, int32_t) {
        ++count;
        return true;
    });
    return count;
}

void set_up_ew_screen() {
    play_music(4);
    unpack_screen_picture(kScanScreenSlot);
    // A position past the end of the list, or one that holds a type from 14 up, falls back to the
    // player's own ship. If there is no such ship either, g_ew_target becomes 0 and the drawing
    // code treats the target as absent.
    ShipRecord* shown = record_at(g_target_index);
    if (shown == nullptr || shown->type >= 14) {
        g_target_index = 0;
        shown = player_ship();
    }
    g_ew_target = shown != nullptr ? ship_address(shown) : 0;
    // Showing another ship here is enough to make its type a known disguise, unless it has the
    // player's type or is of class 3. The real type is recorded, not the one its Imposter shows.
    if (shown != nullptr && shown->type != kShipTypePlayer && ship_class(shown) != 3)
        g_game_state.known_disguises[shown->type & 15] = 1;
    uint8_t* screen = back_buffer();
    for (int32_t row = 0; row < 60; ++row) {
        // The background holds a spare 56 by 60 piece at (212, 236), inside the map area. From
        // flight it is copied to the place of the last button; in both modes it is then blanked,
        // which must happen before the map is drawn there.
        uint8_t* spare = screen + at(212, 236 + row);
        if (g_ew_mode == kEwFromFlight) std::memcpy(screen + at(24, 400 + row), spare, 56);
        std::memset(spare, 0, 56);
    }
    draw_system_map();
    draw_system_name(230);
    draw_hack_panel();
    draw_jam_panel();
    show_ew_target();
}

// Starts with the ship that g_player_target names, or with the own ship when that address is not
// in the list. The loop has no end of its own: it is left when a handler enters another screen.
void return_to_electronic_warfare() {
    g_clip_on_show = -1;
    stop_clip_channel(kEwClipChannel);
    g_target_index = 0;
    for_each_in_list([](const ShipRecord* ship, int32_t position) {
        if (ship_address(ship) != g_player_target) return true;
        g_target_index = position;
        return false;
    });
    g_game_mode = kGameModeWarfare;
    set_up_ew_screen();
    flush_input();
    for (;;) {
        wait_for_ew_frame();
        run_ew_frame();
    }
}

// One frame: the panels' state moves on first, then the device columns are drawn, then the clip,
// then input is taken. Input comes last, so its effects on the scan appear in the next frame.
void run_ew_frame() {
    update_music();
    if (g_ew_panel_states[kHackPanel] == kPanelRunning) run_hack_race();
    update_ew_delays();
    scan_ew_target();
    draw_ew_device_icons();
    animate_ew_damage_marks();
    const int32_t shown_before = g_clip_on_show;
    // The size is read before advance_clip, because it is needed after the clip has ended to judge
    // how much of the screen it covered.
    const uint32_t width = g_clip_frame_width, height = g_clip_frame_height;
    if (advance_clip() == 0 && shown_before >= 0) {
        // A clip that covered more than the picture area leaves the whole screen to redraw.
        if (int32_t(width) > kPictureWidth || int32_t(height) > kPictureHeight)
            set_up_ew_screen();
        else
            show_ew_target();
    }
    // An idle panel is drawn afresh each frame, except while a delay runs: a lost hack is already
    // idle, and drawing it would wipe its result icon at once.
    if (g_ew_panel_states[kHackPanel] == kPanelIdle && g_hack_result_delay == 0) draw_hack_panel();
    if (g_ew_panel_states[kJamPanel] == kPanelIdle && g_jam_delay == 0) draw_jam_panel();
    present_screen();
    input_block().flip_request = 0xFFFF;
    switch (get_key()) {
    case kKeyEsc:
        // This call does not return, so the case does not run on into the next one.
        leave_ew_screen(0, 0);
    case kKeyLeft:
        previous_ew_target(0, 0);
        break;
    case kKeyRight:
        next_ew_target(0, 0);
        break;
    case kKeyF2:
        save_screenshot();
        break;
    default:
        break;
    }
    ClickPoint click;
    // Having no click is the usual case and ends the frame.
    if (!get_click(&click)) return;
    const int32_t hit = find_hit_rectangle(g_ew_buttons, kEwButtonCount - 1, click.x, click.y);
    if (hit >= 0) kEwHandlers[hit](click.x, click.y);
}

// Selecting the ship already shown does nothing, so its clip plays on. Any other choice stops the
// clips and repaints from the background.
void select_ew_target(int32_t position) {
    if (position == g_target_index) return;
    g_target_index = position;
    stop_all_clips();
    set_up_ew_screen();
}

void next_ew_target(int32_t, int32_t) {
    step_ew_target(+1);
}

void previous_ew_target(int32_t, int32_t) {
    step_ew_target(-1);
}

// A click within 3 pixels of a dot on both axes selects it. The own ship heads the list and so
// wins a shared place. The ship already shown is passed over, which lets a second click on
// overlapping dots reach the other one; cloaked ships do not react.
void ew_system_view_click(int32_t x, int32_t y) {
    const int32_t row = y & 0x7FFF;
    int32_t chosen = -1;
    for_each_in_list([&](const ShipRecord* ship, int32_t position) {
        if (ship->type >= 14) return true;
        int32_t sx, sy;
        ship_dot(ship, &sx, &sy);
        if (std::abs(sx - x) > 3 || std::abs(sy - row) > 3) return true;
        if (is_own(ship)) {
            chosen = 0;
            return false;
        }
        if (cloaked(ship) || position == g_target_index) return true;
        chosen = position;
        return false;
    });
    if (chosen >= 0) select_ew_target(chosen);
}

// A click while a clip plays is ignored. start_clip can leave g_clip_on_show negative, and then no
// place is worked out; otherwise the place is set after the start, from the clip's frame size.
void play_target_clip(int32_t, int32_t) {
    if (g_clip_on_show >= 0) return;
    g_clip_on_show = kEwClipChannel;
    start_clip();
    if (g_clip_on_show < 0) return;
    g_clip_frame_offset = target_clip_offset(g_clip_frame_width, g_clip_frame_height);
}

// A clip of 240 by 135 gives x = 320 - 120 = 200 and y = 91 - 67 = 24, exactly the picture area,
// and gets kClipNoBorder. One of 320 by 200 gives x = 160, and y is held at 13 instead of -9.
uint32_t target_clip_offset(uint32_t width, uint32_t height) {
    const int32_t x = std::max<int32_t>(1, 320 - int32_t(width / 2));
    const int32_t y = std::max<int32_t>(13, 91 - int32_t(height / 2));
    return at(x, y) | (x == 200 && y == 24 ? kClipNoBorder : 0);
}

// Draws the name and picture of the type the ship appears to be, and opens its clip ready for
// play_target_clip. While the Imposter runs, that is the disguise; a ship of the player's type is
// shown as it is.
void show_ew_target() {
    clear_area(at(204, 182), 232, 22);
    const ShipRecord* shown = target();
    int32_t type = shown != nullptr ? shown->type & 15 : kShipTypePlayer;
    if (shown != nullptr && type != kShipTypePlayer && shown->devices[kImposter].countdown != 0)
        type = shown->disguise_type & 15;
    g_ew_shown_type = type;
    g_font = g_font_large;
    g_text_colour = 0x28;
    g_text_background = 0;
    const int32_t w = measure_text(g_ship_type_names[type]).width;
    draw_text(g_ship_type_names[type], text_at(std::max(0, (640 - w) / 2), 182));
    // The picture area holds no frame of a clip before the picture.
    clear_area(at(200, 24), kPictureWidth, kPictureHeight + 1);
    draw_image_opaque(uint32_t(type), *pack_slot(kAllShipsSlot), ship_picture_place(type));
    g_clip_on_show = -1;
    stop_clip_channel(kEwClipChannel);
    // One of four variants at random. A repeat of the last one moves to the next: 2 after 2
    // becomes 3, and 3 after 3 becomes 0.
    int32_t v = game_rand() & 3;
    if (v == g_ew_clip_variant) v = (v + 1) & 3;
    g_ew_clip_variant = v;
    open_clip(kEwClipChannel, clip_code(uint32_t(type), g_target_clip_actions[type][v]));
}

// Visibility is scan power less disguise less the device's own level. A Scanner of level 5 has
// power 15 >> 1 = 7; an Imposter of level 6 with damage 1 takes off 6 >> 1 = 3; a device of level
// 3 is then seen at 1. The own ship has power 100, so it shows full detail.
void scan_ew_target() {
    const ShipRecord* shown = target();
    const ShipRecord* me = player_ship();
    if (shown == nullptr || me == nullptr) return;
    int32_t power = 100, disguise = 0;
    if (!is_own(shown)) {
        power = uint8_t((me->devices[kScanner].level_damage_hacked & kLevelBits) * 3) >> 1;
        const DeviceSlot& imposter = shown->devices[kImposter];
        if (imposter.countdown != 0) {
            const uint8_t level = imposter.level_damage_hacked & kLevelBits;
            const uint8_t damage = (imposter.level_damage_hacked & kDamageBits) >> 4;
            disguise = uint8_t(level - damage + 1) >> 1;
        }
    }
    medium_ink(0x28);
    g_text_window = {0, 0, 0, 639, 0, 479};
    for (int d = kDeviceCount - 1; d >= 0; --d) {
        const DeviceSlot& slot = shown->devices[d];
        const int32_t level = slot.level_damage_hacked & kLevelBits;
        if (level == 0) {
            // Level 0 means not installed. The mark keeps draw_ew_device_icons away from the
            // place, where the background stays as it was.
            g_scan_visibility[d] = -1;
            continue;
        }
        const int8_t seen = int8_t(power - disguise - level);
        // A device too strong for the scan is held at 0, so it still shows as present and is not
        // taken for missing.
        g_scan_visibility[d] = seen >= 0 ? seen : 0;
        int32_t x, y;
        ew_device_place(d, &x, &y);
        x += 32;
        clear_area(at(x, y), 116, 24);
        medium_ink(0x28);
        draw_text(g_device_names[d], text_at(x, y));
        // The shield strength is shown whatever the visibility. It lies inside the area just
        // cleared, so it has to be drawn after that.
        if (d == kDeviceShields) {
            g_text_colour = 0x5B;
            draw_text("%", draw_number(shown->shields, text_at(550, 72)));
            g_text_colour = 0x28;
        }
        draw_scan_detail(d, slot, g_scan_visibility[d], x, y + 14);
    }
}

// The first matching state decides the icon: hacked, then damaged while stopped, then running. A
// damaged device that still runs therefore gets the running icon.
void draw_ew_device_icons() {
    const ShipRecord* shown = target();
    if (shown == nullptr) return;
    for (int d = 0; d < kDeviceCount; ++d) {
        if (g_scan_visibility[d] < 0) continue;
        const DeviceSlot& slot = shown->devices[d];
        int32_t x, y;
        ew_device_place(d, &x, &y);
        uint32_t icon;
        if (slot.level_damage_hacked & kHackedBit)
            icon = kIconHacked;
        else if ((slot.level_damage_hacked & kDamageBits) && slot.countdown == 0)
            icon = kIconJammed;
        else if (slot.countdown != 0)
            icon = kIconRunning + uint32_t(d);
        else {
            // The symbol icon is opaque and is drawn without the frame, so it replaces last
            // frame's marks itself.
            draw_icon_opaque(kIconSymbol + uint32_t(d), at(x, y));
            continue;
        }
        // The frame clears the place of the marks drawn over it last frame.
        draw_icon_opaque(kIconFrame, at(x, y));
        draw_icon_opaque(icon, at(x + 4, y + 4));
    }
}

// The marks are transparent and are laid over freshly drawn icons. The step is (2 * d + frame) &
// 7: device 3 in frame 5 gives 11 & 7 = 3. Neighbouring devices are two steps apart, so they do
// not flicker together.
void animate_ew_damage_marks() {
    ++g_combat_frame;
    const ShipRecord* shown = target();
    if (shown == nullptr) return;
    for (int d = 0; d < kDeviceCount; ++d) {
        if (!(shown->devices[d].level_damage_hacked & (kDamageBits | kHackedBit))) continue;
        int32_t x, y;
        ew_device_place(d, &x, &y);
        draw_icon_transparent(kIconMark + uint32_t((2 * d + g_combat_frame) & 7), at(x, y));
    }
}

// Puts the screen's own values and those of the race and delays back to their starting state; the
// selection is left alone.
void reset_electronic_warfare() {
    g_ew_mode = kEwFromCombat;
    std::memset(g_scan_visibility, 0, sizeof g_scan_visibility);
    g_ew_shown_type = 0;
    g_ew_clip_variant = 0;
    reset_hack_jam_panels();
}

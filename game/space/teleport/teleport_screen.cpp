/*
 * Lets the player pick a teleport target with keys, stick or mouse and leaves the choice in
 * g_boarding_target. choose_teleport_target runs the sequence: targets are set up once, the screen
 * is redrawn after each selection, and leave_teleport_screen settles the result. Entries count the
 * listed ships in chain order, and a planetary base takes the entry after the last ship. Ships
 * left out stay in the chain and carry a mark in their type field. The status text doubles as
 * state, since its pointer decides on leaving whether the target holds.
 */
#include "game/space/teleport/teleport_screen.h"

#include <algorithm>
#include <limits>

#include "game/deck/player/player_control.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/platform/draw.h"
#include "game/platform/iff.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/joystick_service.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/combat/combat_movement.h"
#include "game/space/flight/device_widgets.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_view.h"
#include "game/space/galaxy_map/galaxy_map.h"

// The most ships that are listed. The screen has five frames, so a base lowers this to 4 to keep
// one for itself.
int32_t g_teleport_limit = 5;
// Compared by address, so it must point at one of the kStatus constants; an equal text stored
// elsewhere would not match.
const char* g_teleport_status = nullptr;

// Pixel x and y of each device symbol, indexed by device, for the left panel. The player's own
// panel adds kOwnPanel to x.
const int16_t g_device_icon_places[18][2] = {
    {44, 336},  {96, 336},  {148, 336}, {200, 336}, {252, 336}, {44, 368},
    {96, 368},  {148, 368}, {200, 368}, {252, 368}, {56, 304},  {116, 304},
    {180, 304}, {236, 304}, {52, 400},  {112, 400}, {176, 400}, {232, 400}};

const char* const kStatusOutOfRange = "Status : Out of Range";
const char* const kStatusShieldsActive = "Status : Shields Active";
const char* const kStatusShieldsDisabled = "Status : Shields Disabled";
const char* const kStatusJammed = "Teleport Jammed by Enemy Ships";
const char* const kStatusReadyToTeleport = "Status : Ready to Teleport";

namespace {

// Shares the type field with the ship type, so code that wants the type masks it with 15.
constexpr int32_t kDroppedMark = 0x80;
constexpr int32_t kOwnPanel = 312;
constexpr int32_t kFrameTicks = 3;
constexpr uint8_t kKeyEsc = 0x01, kKeyEnter = 0x1C, kKeySpace = 0x39, kKeyF2 = 0x3C,
                  kKeyLeft = 0x4B, kKeyRight = 0x4D;
constexpr uint32_t kLevelMarkIcon = 148, kSymbolIcon = 20;
constexpr uint32_t kMostShipDistance = 90;
// This is 64 squared, which spares a square root. A distance of exactly 64 pixels is still in
// range.
constexpr int64_t kMostBaseDistanceSquared = 4096;

uint32_t at(int32_t x, int32_t y) {
    return uint32_t(y * 640 + x);
}

// The ships after the player's in the current system, in chain order.
template <typename Visit> void for_each_chain_ship(Visit visit) {
    const ShipRecord* player = player_ship();
    if (player == nullptr) return;
    ShipRecord* ship = ship_by_index(player->next);
    // The step limit ends the walk even if the links form a ring. The next ship is fetched before
    // the visit, so the visitor may change the current record.
    for (int steps = 0; ship != nullptr && steps < kShipPoolSize; ++steps) {
        ShipRecord* next = ship_by_index(ship->next);
        visit(ship);
        ship = next;
    }
}

bool dropped(const ShipRecord* ship) {
    return (ship->type & kDroppedMark) != 0;
}

// The entry-th ship that is still listed, or none.
ShipRecord* listed_ship(int32_t entry) {
    ShipRecord* found = nullptr;
    int32_t k = 0;
    for_each_chain_ship([&](ShipRecord* ship) {
        // The counter moves on only for ships that are not dropped. If the second of three ships
        // is dropped, entry 1 is the third ship.
        if (found == nullptr && !dropped(ship) && k++ == entry) found = ship;
    });
    return found;
}

bool has_base() {
    return g_base_planet >= 0;
}

int32_t current_base_number() {
    if (g_current_system < 0 || g_current_system >= kMaxStarSystems) return -1;
    const uint16_t base = g_star_systems[g_current_system].base_number;
    return base == 0xFFFF ? -1 : int32_t(base);
}

// Squares absolute differences as unsigned numbers and holds the sum at the maximum if it would
// overflow; a wrapped sum would make a very distant ship look near.
uint64_t squared_map_distance(const ShipRecord* a, const ShipRecord* b) {
    const int64_t dx = int64_t(a->map_x) - b->map_x, dy = int64_t(a->map_y) - b->map_y;
    const uint64_t x2 = uint64_t(dx < 0 ? -dx : dx) * uint64_t(dx < 0 ? -dx : dx);
    const uint64_t y2 = uint64_t(dy < 0 ? -dy : dy) * uint64_t(dy < 0 ? -dy : dy);
    return x2 > std::numeric_limits<uint64_t>::max() - y2 ? std::numeric_limits<uint64_t>::max()
                                                          : x2 + y2;
}

void present() {
    present_screen();
    input_block().flip_request = 0xFFFF;
}

void draw_centred_title(const char* text, int32_t offset) {
    const int32_t w = measure_text(text).width;
    draw_text(text, back_buffer() + at(28 + offset + (272 - w) / 2, 105));
}

// Besides drawing, this records the text in g_teleport_status, so the last panel drawn decides
// what leave_teleport_screen sees.
void draw_status(const char* text, uint8_t colour, int32_t offset) {
    clear_area(at(36 + offset, 432), 256, 18);
    g_font = g_font_medium;
    g_text_colour = colour;
    const int32_t w = measure_text(text).width;
    draw_text(text, back_buffer() + at(36 + offset + (256 - w) / 2, 437));
    g_teleport_status = text;
}

// The base is in range when the player's ship lies near its planet on the flight view; other
// ships in the system jam the beam.
void draw_base_status(int32_t offset) {
    const ShipRecord* player = player_ship();
    // Stays at the maximum without a player's ship or a valid planet, which then reads as out of
    // range.
    int64_t d2 = std::numeric_limits<int64_t>::max();
    if (player != nullptr && g_base_planet >= 0 && g_base_planet < 8) {
        // Converts map units to flight view pixels around the centre (320, 172), with y flattened
        // to a third. A ship at map (25600, 76800) lands at (420, 272).
        const int64_t px = (player->map_x >> 8) + 320, py = ((player->map_y / 3) >> 8) + 172;
        const int64_t dx = px - g_planet_positions[g_base_planet][0],
                      dy = py - g_planet_positions[g_base_planet][1];
        d2 = dx * dx + dy * dy;
    }
    if (d2 > kMostBaseDistanceSquared)
        draw_status(kStatusOutOfRange, 0xDA, offset);
    else if (player != nullptr && player->next >= 0)
        draw_status(kStatusJammed, 0x3A, offset);
    else
        draw_status(kStatusReadyToTeleport, 0x29, offset);
}

// Range is tested before shields, so the disabled text, the one that lets a ship stay chosen,
// needs both a near ship and shields at zero.
void draw_ship_status(const ShipRecord* ship, int32_t offset) {
    if (map_distance_to_player(ship) > kMostShipDistance)
        draw_status(kStatusOutOfRange, 0xDA, offset);
    else if (ship->shields != 0)
        draw_status(kStatusShieldsActive, 0x3A, offset);
    else
        draw_status(kStatusShieldsDisabled, 0x29, offset);
}

// Returns true only when an entry was selected and the screen needs redrawing. The leave flag is
// set here but never cleared.
bool teleport_key(uint8_t key, bool* leave) {
    switch (key) {
    case kKeyEsc:
    case kKeySpace:
    case kKeyEnter:
        *leave = true;
        return false;
    case kKeyF2:
        save_screenshot();
        return false;
    case kKeyLeft:
        return select_teleport_entry(g_teleport_selection - 1);
    case kKeyRight:
        return select_teleport_entry(g_teleport_selection + 1);
    default:
        return false;
    }
}

// A stick in use: its button leaves, its x axis steps like the cursor keys.
bool teleport_stick(bool* leave) {
    if (g_joystick_off != 0) return false;
    // A cleared bit means a pressed button, so starting from all ones reads as no button.
    uint8_t switches = 0xFF;
    bios_joystick_switches(&switches);
    if (!(switches & 0x40)) {
        *leave = true;
        return false;
    }
    int32_t x, y;
    if (!bios_joystick_axes(&x, &y) || x >= 128) return false;
    // The stick must move at least 15 from its centre to count. With a centre of 60, it steps left
    // at 45 or less and right at 75 or more.
    if (x <= g_joystick_centre[0] - 15) return select_teleport_entry(g_teleport_selection - 1);
    if (x >= g_joystick_centre[0] + 15) return select_teleport_entry(g_teleport_selection + 1);
    return false;
}

} // namespace

void set_up_teleport_targets() {
    g_teleport_limit = 5;
    g_base_planet = current_base_number();
    if (has_base()) {
        // The system view follows g_star_cursor, so the cursor is lent to the current system for
        // the call and then restored.
        const int32_t cursor = g_star_cursor;
        g_star_cursor = g_current_system;
        draw_flight_system_view();
        g_star_cursor = cursor;
        g_teleport_limit = 4;
    }
    int32_t count = 0;
    for_each_chain_ship([&](ShipRecord* ship) {
        // Old marks are removed before counting, so an earlier selection cannot hide a ship now.
        ship->type &= ~kDroppedMark;
        ++count;
    });
    g_teleport_ship_count = count;
    const ShipRecord* player = player_ship();
    // Marks the farthest remaining ship until the rest fit: six ships and a base lose two. On
    // equal distances the later ship in the chain goes. The player pointer cannot be null in here,
    // because without a player the walk counts no ships.
    while (g_teleport_ship_count > g_teleport_limit) {
        ShipRecord* farthest = nullptr;
        uint64_t most = 0;
        for_each_chain_ship([&](ShipRecord* ship) {
            if (dropped(ship)) return;
            const uint64_t d = squared_map_distance(ship, player);
            if (farthest == nullptr || d >= most) {
                farthest = ship;
                most = d;
            }
        });
        if (farthest == nullptr) break;
        farthest->type |= kDroppedMark;
        --g_teleport_ship_count;
    }
}

// With three ships, entries 0 to 2 are valid, and 3 only if there is a base. A rejected entry
// leaves the selection as it was.
bool select_teleport_entry(int32_t entry) {
    // Negative entries are no entries; the base follows the last ship.
    if (entry < 0 || entry > g_teleport_ship_count ||
        (entry == g_teleport_ship_count && !has_base()))
        return false;
    g_teleport_selection = entry;
    return true;
}

// A null ship stands for the planetary base. For a ship, devices at level 0 are left out, and the
// others keep their fixed places.
void draw_teleport_panel(int32_t offset, ShipRecord* ship) {
    g_font = g_font_large;
    g_text_background = 0;
    if (ship == nullptr) {
        draw_image_transparent(uint32_t(g_base_planet_image), *pack_slot(kPlanetsSlot),
                               at(44 + offset, 144));
        g_text_colour = 0x2B;
        draw_centred_title("Planetary Base", offset);
        draw_base_status(offset);
        return;
    }
    const uint32_t type = uint32_t(ship->type & 15);
    draw_image_transparent(type, *pack_slot(kAllShipsSlot), at(44 + offset, 144));
    g_text_colour = offset == 0 ? 0x8B : 0x28;
    draw_centred_title(g_ship_type_names[type], offset);
    for (int d = 0; d < kDeviceCount; ++d) {
        const uint32_t level = ship->devices[d].level_damage_hacked & kLevelBits;
        if (level == 0) continue;
        const int32_t x = g_device_icon_places[d][0] + offset, y = g_device_icon_places[d][1];
        draw_icon_transparent(kSymbolIcon + uint32_t(d), at(x, y));
        draw_icon_transparent(kLevelMarkIcon + level, at(x + 24, y + 1));
    }
    draw_ship_status(ship, offset);
}

void draw_teleport_screen() {
    unpack_screen_picture(kTeleportScreenSlot);
    g_text_window = {0, 0, 0, 639, 0, 479};
    ShipRecord* target = nullptr;
    bool base_target = false;
    // A selection outside the ships goes to the base if there is one, else to the last ship. With
    // neither it becomes -1, and the player's own ship is used as the target below.
    if (g_teleport_selection < 0 || g_teleport_selection >= g_teleport_ship_count) {
        if (has_base()) {
            base_target = true;
            g_boarding_target = 0;
            g_teleport_selection = g_teleport_ship_count;
        } else {
            g_teleport_selection = g_teleport_ship_count - 1;
        }
    }
    if (!base_target) {
        target = g_teleport_selection >= 0 ? listed_ship(g_teleport_selection) : nullptr;
        if (target == nullptr) target = player_ship();
        g_boarding_target = target != nullptr ? ship_address(target) : 0;
    }
    int32_t k = 0;
    for_each_chain_ship([&](ShipRecord* ship) {
        // Counts only the pictures placed, so dropped ships leave no gap. They start at x = 16,
        // 138, 260 and so on, the same 122 pixel pitch that the click handling divides by.
        if (dropped(ship) || k >= 5) return;
        draw_image_transparent(uint32_t(ship->type & 15), *pack_slot(kAllShipsSlot),
                               at(16 + 122 * k++, 12));
    });
    if (has_base() && k < 5)
        draw_image_transparent(uint32_t(g_base_planet_image & 15), *pack_slot(kPlanetsHalfSlot),
                               at(16 + 122 * k, 12));
    g_clip_window = {0, 0, 639, 439};
    for (int32_t i = 0; i < 5; ++i) {
        g_line_colour = i == g_teleport_selection ? 0x3C : 0x26;
        draw_rectangle(15 + 122 * i, 11, 121, 69);
    }
    // The own panel must come first. Both panels write g_teleport_status, and the target's status
    // has to be the one that remains.
    draw_teleport_panel(kOwnPanel, player_ship());
    draw_teleport_panel(0, target);
}

// Disabled shields keep the ship address stored while drawing. A ready base stores its number
// negated, so base 3 becomes 0xFFFFFFFD; any other status clears the target. The drop marks come
// off too, so the type fields hold no trace of this screen.
void leave_teleport_screen() {
    present();
    ShipRecord* player = player_ship();
    if (player != nullptr) player->type &= ~kDroppedMark;
    for_each_chain_ship([](ShipRecord* ship) { ship->type &= ~kDroppedMark; });
    if (g_teleport_status == kStatusShieldsDisabled) return;
    if (g_teleport_status == kStatusReadyToTeleport)
        g_boarding_target = uint32_t(-current_base_number());
    else
        g_boarding_target = 0;
}

void choose_teleport_target() {
    // A button still held down on entry would otherwise count as the press that leaves.
    wait_joystick_release();
    set_up_teleport_targets();
    draw_teleport_screen();
    present();
    bool leave = false;
    while (!leave) {
        if (!wait_frame(kFrameTicks)) exit_game();
        bool changed = teleport_stick(&leave);
        // The key is read even if the stick has already changed the entry, and the order of the
        // operands keeps that earlier change from being lost.
        if (!leave) changed = teleport_key(get_key(), &leave) || changed;
        ClickPoint click;
        if (!leave && get_click(&click)) {
            // The top bit is masked off before the row test. A click at x = 300 in the picture row
            // selects (300 - 16) / 122 = 2.
            const uint16_t y = click.y & 0x7FFF;
            // Left of the first frame the entry wraps to a huge one: none.
            if (y >= 12 && y <= 79)
                changed = select_teleport_entry(int32_t(uint32_t(click.x - 16) / 122)) || changed;
        }
        if (changed) {
            draw_teleport_screen();
            present();
        }
    }
    leave_teleport_screen();
}

void reset_teleport_screen() {
    g_teleport_limit = 5;
    g_teleport_status = nullptr;
}

/*
 * Draws a top view of the deck and lets the player pan, zoom or recentre it until a leaving key or
 * button ends the loop. run_automap waits for the frame, redraws everything through draw_automap,
 * presents it and then takes a click or the input of read_automap_input. Those change only the
 * shared centre and scale, which the screen_ and edge_ functions use to turn deck places into
 * pixels. The bounds found by compute_map_bounds limit how far the view can move. The drawing
 * steps share the line colour and the clip window, so each sets what it needs before it draws.
 */
#include "game/deck/automap/automap.h"

#include <algorithm>
#include <cstdlib>

#include "game/deck/actors/pods.h"
#include "game/deck/player/player_control.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_map.h"
#include "game/pc/machine.h"
#include "game/pc/memory.h"
#include "game/platform/draw.h"
#include "game/platform/heap.h"
#include "game/platform/iff.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/joystick_service.h"
#include "game/platform/maths.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/sprite_files.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"

AutomapBounds g_automap_bounds = {};
int32_t g_automap_scale = kAutomapMinScale;
int32_t g_automap_centre_x = 0;
int32_t g_automap_centre_y = 0;
const AutomapColours g_automap_colours[4] = {
    {0x42, 0x4E}, {0x22, 0x28}, {0x62, 0x6C}, {0x32, 0x37}};
// Indexed by the ship type's low four bits; gives the picture's entry in the archive.
const uint8_t g_automap_backgrounds[16] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
// The middle column of each pod icon drawn last, where the lines to its rooms start; 0 for a pod
// that was not shown.
int32_t g_pod_icon_columns[18] = {};

namespace {

constexpr int32_t kCentreColumn = 320, kCentreRow = 200;
constexpr int32_t kMapLeft = 32, kMapRight = 607, kMapBottom = 479;
constexpr int32_t kPodRow = 455, kPodSpacing = 24;
constexpr int32_t kPanStep = 40, kZoomStep = 80;
constexpr int32_t kArrowLength = 16;
constexpr int32_t kStickDeadZone = 15;
constexpr int32_t kDeviceSlots = 18;
constexpr int32_t kShipTypeBase = 14;
constexpr uint16_t kPodRoomFirst = 16, kPodRoomLast = 87;
constexpr int32_t kDeadState = 4;
constexpr uint8_t kLineColourPods = 0x13, kLineColourWalls = 255, kPlayerColour = 63;
constexpr uint8_t kRecordColour = 47, kDeadRecordColour = 220;
constexpr uint8_t kKeyEsc = 0x01, kKeyMinus = 0x0C, kKeyEquals = 0x0D, kKeySpace = 0x39,
                  kKeyF2 = 0x3C, kKeyF5 = 0x3F, kKeyPadMinus = 0x4A, kKeyPadPlus = 0x4E;

// The scale is a divisor, so a larger one shows more of the deck. It must not be zero.
int32_t screen_x(int32_t x) {
    return kCentreColumn + (x - g_automap_centre_x) * kAutomapZoomNumerator / g_automap_scale;
}
// Deck y grows upwards while rows grow downwards, hence the centre minus y.
int32_t screen_y(int32_t y) {
    return kCentreRow + (g_automap_centre_y - y) * kAutomapZoomNumerator / g_automap_scale;
}
// Edge ends: the offset from the centre is taken in 16 bits.
int32_t edge_x(int32_t x) {
    return kCentreColumn +
           int32_t(int16_t(x - g_automap_centre_x)) * kAutomapZoomNumerator / g_automap_scale;
}
int32_t edge_y(int32_t y) {
    return kCentreRow +
           int32_t(int16_t(g_automap_centre_y - y)) * kAutomapZoomNumerator / g_automap_scale;
}

// Groups of four ship types, 0 to 3: type 13 is in group 3.
uint8_t race_group() {
    return uint8_t((g_deck_ship_type & 15) / 4);
}

bool deck_loaded() {
    return g_deck_map_header.segment_table != 0 && g_deck_map_header.point_array != 0;
}

// The background picture of the ship type, from the automap's archive.
void draw_automap_background() {
    const HeapHandle archive = *pack_slot(kMapSidesSlot);
    if (archive == 0 || g_back_buffer == 0) return;
    const uint8_t* data = heap_pointer(archive);
    // The heap entry's size field is masked because its other bits are not part of the size.
    const uint32_t size = heap_entry(archive)->size & kHeapSizeMask;
    const uint32_t entry = g_automap_backgrounds[g_deck_ship_type & 15];
    if (entry >= sprite_archive_count(data, size)) return;
    // The archive begins with a table of 32-bit offsets, one per entry, counted from its start.
    // Both the entry number and the offset are checked against the archive before unpacking, and a
    // bad one leaves the back buffer as it was.
    const uint32_t offset = pc::read_u32(pc::linear_of(data) + 4 * entry);
    if (offset >= size) return;
    unpack_picture(data + offset, size - offset, back_buffer(), kBackBufferBytes);
}

// The level of a device slot, when its pod is shown (fixed devices at level 1 are not).
bool pod_shown(int32_t slot) {
    const int32_t level = g_deck_devices[slot].level_damage_hacked & 15;
    if (level == 0) return false;
    const bool fixed = (slot >= 10 && slot <= 14) || slot == 17;
    return !(fixed && level == 1);
}

// The mean of the first points of the sector's sides; false when it lists none.
bool sector_centre(int32_t index, int32_t* x, int32_t* y) {
    const pc::Linear sector = map_sector_address(index);
    // The list lies at an offset from the sector's own address and holds 16-bit side numbers. A
    // negative or too large number ends it, and the loop limit ends a list that lacks such a mark.
    pc::Linear list = sector + map_sector(index)->side_list_offset;
    int64_t sum_x = 0, sum_y = 0;
    int32_t count = 0;
    for (uint32_t k = 0; k < g_deck_map_header.side_count; ++k, list += 2) {
        const int16_t side = int16_t(read_map_u16(list));
        if (side < 0 || uint32_t(side) >= g_deck_map_header.side_count) break;
        // The top bit is not part of the point number.
        const uint32_t point = map_side(uint32_t(side))->first_point & 0x7FFF;
        if (point >= g_deck_map_header.point_count) continue;
        sum_x += map_point(point)->x;
        sum_y += map_point(point)->y;
        ++count;
    }
    if (count == 0) return false;
    *x = int32_t(sum_x / count);
    *y = int32_t(sum_y / count);
    return true;
}

void draw_pods() {
    if (g_deck_ship_type == kShipTypeBase || g_deck_ship_type == kShipTypeBlackShip) return;
    bool shown[kDeviceSlots] = {};
    int32_t n = 0;
    // The shown pods are counted first so that the row of icons can be centred. Three pods start
    // at column 284, and their middles are 296, 320 and 344.
    for (int32_t s = 0; s < kDeviceSlots; ++s) n += (shown[s] = pod_shown(s)) ? 1 : 0;
    int32_t column = (640 - kPodSpacing * n) / 2;
    for (int32_t s = 0; s < kDeviceSlots; ++s) {
        g_pod_icon_columns[s] = 0;
        if (!shown[s]) continue;
        draw_icon_opaque(uint32_t(20 + s), uint32_t(kPodRow * 640 + column));
        g_pod_icon_columns[s] = column + kPodSpacing / 2;
        column += kPodSpacing;
    }
    g_line_colour = kLineColourPods;
    // Keeps the lines from running over the icons, whose top row this is; draw_walls lowers the
    // limit again.
    g_clip_window.bottom = kPodRow;
    for (uint32_t i = 0; i < g_deck_map_header.sector_count; ++i) {
        const uint16_t t = map_sector(int32_t(i))->room_type;
        // Only the second room type of each group of four gets a line, such as 17 or 21, so one
        // pod room is not pointed at several times for its other parts.
        if (t < kPodRoomFirst || t > kPodRoomLast || ((t - kPodRoomFirst) & 3) != 1) continue;
        const int32_t slot = g_pod_rooms[(t - kPodRoomFirst) / 4];
        if (!shown[slot]) continue;
        int32_t x, y;
        if (!sector_centre(int32_t(i), &x, &y)) continue;
        draw_line(g_pod_icon_columns[slot], kPodRow, screen_x(x), screen_y(y));
    }
}

// The defaulted comparison covers every field, so two profiles are equal only when all heights
// match. The slab heights stay zero for a sector without a second level.
struct HeightProfile {
    bool two_level;
    int16_t slab_ceiling, slab_floor;
    int16_t ceiling, floor;
    bool operator==(const HeightProfile&) const = default;
};

// The first two-level sector's heights and those of the sector its links end at.
HeightProfile height_profile(int32_t sector) {
    HeightProfile p{};
    const MapSector* s = map_sector(sector);
    // A ceiling value above the floor value marks a two-level sector, and its link leads on to the
    // next one. The slab keeps the heights of the first such sector, while ceiling and floor come
    // from the sector where the walk stops. The step limit ends a chain that loops back on itself.
    for (uint32_t steps = 0; s->ceiling > s->floor && steps < g_deck_map_header.sector_count;
         ++steps) {
        if (!p.two_level) {
            p.two_level = true;
            p.slab_ceiling = s->ceiling;
            p.slab_floor = s->floor;
        }
        // With a link outside the table the walk stops here, and this sector's own heights serve
        // as the end.
        if (s->linked_sector >= g_deck_map_header.sector_count) break;
        s = map_sector(s->linked_sector);
    }
    p.ceiling = s->ceiling;
    p.floor = s->floor;
    return p;
}

// An edge without a neighbour is drawn as an outer wall. A shared edge is drawn only where the
// height profiles of the two sectors differ, so level floor split into several segments shows no
// inner lines.
void draw_walls() {
    g_clip_window.bottom = kMapBottom;
    g_line_colour = kLineColourWalls;
    const int32_t count = int32_t(g_deck_map_header.segment_count);
    for (int32_t i = 0; i < count; ++i) {
        const MapSegment* segment = map_segment(i);
        const int n = segment_corner_count(segment);
        for (int e = 0; e < n; ++e) {
            const int32_t neighbour = segment_edge(segment, e)->neighbour;
            if (neighbour >= 0) {
                // A shared edge belongs to both segments and is handled from the lower number
                // only: the one between 5 and 9 is drawn at 5 and skipped at 9.
                if (neighbour <= i || neighbour >= count) continue;
                if (height_profile(segment_sector(segment)) ==
                    height_profile(segment_sector(map_segment(neighbour))))
                    continue;
            }
            const MapPoint* a = map_point(segment_corner(segment, e));
            const MapPoint* b = map_point(segment_corner(segment, e + 1));
            draw_line(edge_x(a->x), edge_y(a->y), edge_x(b->x), edge_y(b->y));
        }
    }
}

// Gives the deck point 16 units from the player at this angle. A full turn is 0x4000, so the mask
// wraps sums of angles; sine and cosine carry 30 fraction bits, which the shift removes. At angle
// 0 the point is (x, y + 16).
void point_ahead(int32_t angle, int32_t* x, int32_t* y) {
    g_trig_angle = angle & 0x3FFF;
    compute_sin_cos();
    *x = g_player_x + int32_t((int64_t(g_trig_sin) * kArrowLength) >> 30);
    *y = g_player_y + int32_t((int64_t(g_trig_cos) * kArrowLength) >> 30);
}

void draw_player() {
    g_line_colour = kPlayerColour;
    const int32_t px = screen_x(g_player_x), py = screen_y(g_player_y);
    int32_t tx, ty, ax, ay, bx, by;
    point_ahead(g_player_angle, &tx, &ty);
    // 0x1555 is a third of a turn, so the three points form a triangle around the player with one
    // corner at the view direction. The line runs from the player through the two-thirds corner,
    // the tip and the one-third corner, and back.
    point_ahead(g_player_angle + 2 * 0x1555, &ax, &ay);
    point_ahead(g_player_angle + 0x1555, &bx, &by);
    const int32_t sx[4] = {screen_x(ax), screen_x(tx), screen_x(bx), px};
    const int32_t sy[4] = {screen_y(ay), screen_y(ty), screen_y(by), py};
    int32_t x = px, y = py;
    for (int k = 0; k < 4; ++k) {
        draw_line(x, y, sx[k], sy[k]);
        x = sx[k], y = sy[k];
    }
    // The arrow shrinks as the scale grows, being measured in deck units; these five pixels keep
    // their size and still mark the place.
    plot_pixel(px, py);
    for (int dy : {-1, 1})
        for (int dx : {-1, 1}) plot_pixel(px + dx, py + dy);
}

// Records other than empty ones become a cross of five pixels, unlike the player's diagonal one,
// with a separate colour for state 4.
void draw_records() {
    for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i) {
        const MonsterRecord* r = monster_record(i);
        if (r->x == kEmptyRecord) continue;
        g_line_colour = r->state == kDeadState ? kDeadRecordColour : kRecordColour;
        const int32_t x = screen_x(r->x), y = screen_y(r->y);
        plot_pixel(x, y);
        plot_pixel(x - 1, y);
        plot_pixel(x + 1, y);
        plot_pixel(x, y - 1);
        plot_pixel(x, y + 1);
    }
}

void draw_title() {
    if (g_font_large == 0) return;
    g_font = g_font_large;
    g_text_colour = g_automap_colours[race_group()].title;
    g_text_background = 0;
    const char* name = g_ship_type_names[g_deck_ship_type & 15];
    const int32_t width = measure_text(name).width;
    // Row 5, centred: a width of 200 starts at column 220, and a name wider than the screen at
    // column 0.
    draw_text(name, back_buffer() + 5 * 640 + std::max(0, (640 - width) / 2));
}

bool joystick_axes(int32_t* x, int32_t* y) {
    return bios_joystick_axes(x, y);
}

// Bit 0 is button 1; false when the service has no stick.
bool joystick_buttons_pressed(uint8_t* buttons) {
    uint8_t switches = 0;
    bool ok = bios_joystick_switches(&switches);
    *buttons = uint8_t(~switches >> 4) & 0x0F; // active low
    return ok;
}

// The direction bits of the stick: it drags the map, opposite to the keys.
uint16_t joystick_direction_bits() {
    int32_t x, y;
    if (!joystick_axes(&x, &y)) return 0;
    // A reading of 128 or more is no position, so the last good one for that axis is used and
    // kept.
    if (x >= 128) x = g_joystick_last[0];
    if (y >= 128) y = g_joystick_last[1];
    g_joystick_last[0] = x;
    g_joystick_last[1] = y;
    uint16_t bits = 0;
    // A stick less than 15 from its centre gives no direction. Pushing it to a lower y gives the
    // back bit, and to a higher x the left bit, which makes the reversed drag.
    if (std::abs(y - g_joystick_centre[1]) >= kStickDeadZone)
        bits |= y < g_joystick_centre[1] ? kKeyBitBack : kKeyBitForward;
    if (std::abs(x - g_joystick_centre[0]) >= kStickDeadZone)
        bits |= x >= g_joystick_centre[0] ? kKeyBitLeft : kKeyBitRight;
    return bits;
}

// The step is 40 deck units at any scale, so it covers fewer pixels when zoomed out. Opposite bits
// cancel out.
void pan(uint16_t bits) {
    if (bits & kKeyBitForward) g_automap_centre_y += kPanStep;
    if (bits & kKeyBitBack) g_automap_centre_y -= kPanStep;
    if (bits & kKeyBitRight) g_automap_centre_x += kPanStep;
    if (bits & kKeyBitLeft) g_automap_centre_x -= kPanStep;
}

// Zooming in lowers the scale. Both ends are clamped, which also keeps the divisor of the mappings
// in range.
void zoom(uint8_t key) {
    if (key == kKeyEquals || key == kKeyPadPlus)
        g_automap_scale = std::max(g_automap_scale - kZoomStep, kAutomapMinScale);
    else if (key == kKeyMinus || key == kKeyPadMinus)
        g_automap_scale = std::min(g_automap_scale + kZoomStep, kAutomapMaxScale);
}

// Pans (and zooms) unless that would push the deck out of view; then the old view stays.
int32_t change_view(uint8_t key, uint16_t bits) {
    const int32_t x = g_automap_centre_x, y = g_automap_centre_y, scale = g_automap_scale;
    zoom(key);
    pan(bits);
    const AutomapBounds& b = g_automap_bounds;
    // Some of the deck has to stay in view: its left side left of column 600, its right side at
    // column 40 or beyond, its top above row 480 and its bottom not above row 0. y_max is tested
    // against the lower limit because the highest y is the top on the screen.
    if (screen_x(b.x_min) >= 600 || screen_y(b.y_max) >= 480 || screen_x(b.x_max) < 40 ||
        screen_y(b.y_min) < 0) {
        g_automap_centre_x = x;
        g_automap_centre_y = y;
        g_automap_scale = scale;
    }
    // The result is 1 even when the old view was put back: the input was used. read_automap_input
    // passes it on, with 0 for nothing to do and -1 for leaving.
    return 1;
}

bool leave_key(uint8_t key) {
    return key == kKeyEsc || key == kKeySpace || key == kKeyF5;
}

// Returns when the countdown has run out and the flip asked for by the last pass is done. A
// request to quit is tested here because the loop might otherwise keep waiting.
void wait_for_frame() {
    InputTimerBlock& b = input_block();
    while (b.countdown != 0 || b.flip_request != 0) {
        if (pc::quit_requested()) exit_game();
        pc::idle();
    }
}

} // namespace

void compute_map_bounds() {
    AutomapBounds b = {0, 0, 0, 0};
    bool first = true;
    // Points 0 to 3 are left out of the bounds. The first point after them seeds all four limits,
    // so a deck that lies wholly to one side of the origin does not get 0 as a limit; with no such
    // point they all stay 0.
    for (uint32_t i = 4; i < g_deck_map_header.point_count; ++i) {
        const MapPoint* p = map_point(i);
        if (first) {
            b = {p->x, p->x, p->y, p->y};
            first = false;
        }
        b.x_min = std::min<int32_t>(b.x_min, p->x);
        b.x_max = std::max<int32_t>(b.x_max, p->x);
        b.y_min = std::min<int32_t>(b.y_min, p->y);
        b.y_max = std::max<int32_t>(b.y_max, p->y);
    }
    g_automap_bounds = b;
    // A deck of one point would give a scale of 0, and every mapping divides by it.
    g_automap_scale = std::max(2 * std::max(b.x_max - b.x_min, b.y_max - b.y_min), 1);
}

// The joystick is asked first, and the keyboard is read when the stick is off, does not answer or
// is at rest.
int32_t read_automap_input() {
    InputTimerBlock& b = input_block();
    uint8_t buttons = 0;
    if (g_joystick_off == 0 && joystick_buttons_pressed(&buttons)) {
        // Either of buttons 3 and 4 leaves the map; buttons 1 and 2 act as the zoom keys below.
        if (buttons & 0x0C) return -1;
        const uint16_t bits = joystick_direction_bits();
        const uint8_t key = (buttons & 1) ? kKeyEquals : (buttons & 2) ? kKeyMinus : 0;
        if (key != 0 || bits != 0) return change_view(key, bits);
    }
    const uint16_t bits = b.control_bits;
    const uint8_t key = b.last_key;
    // With no direction held the key is cleared, so one press acts once. While a direction is held
    // the key is left in place and a leaving key does nothing.
    if (bits == 0) {
        if (key == 0) return 0;
        b.last_key = 0;
        if (leave_key(key)) return -1;
    } else if (leave_key(key)) {
        return 0;
    }
    return change_view(key, bits);
}

void draw_automap() {
    const uint8_t background = g_automap_colours[race_group()].background;
    uint8_t* screen = back_buffer();
    // Only columns 32 to 607 are cleared, so the side parts of the background picture, drawn once
    // by run_automap, survive each redraw.
    for (int32_t row = 0; row <= kMapBottom; ++row)
        std::fill(screen + row * 640 + kMapLeft, screen + row * 640 + kMapRight + 1, background);
    if (!deck_loaded()) return;
    draw_pods();
    draw_walls();
    draw_player();
    draw_records();
    draw_title();
}

void run_automap() {
    wait_joystick_release();
    draw_automap_background();
    flush_input();
    // The map opens centred on the player, at the scale left from before.
    g_automap_centre_x = g_player_x;
    g_automap_centre_y = g_player_y;
    g_text_window.text_left = g_clip_window.left = kMapLeft;
    g_text_window.text_right = g_clip_window.right = kMapRight;
    g_text_window.text_top = g_clip_window.top = 0;
    g_text_window.text_bottom = g_clip_window.bottom = kMapBottom;
    InputTimerBlock& b = input_block();
    for (;;) {
        wait_for_frame();
        advance_frame_counter();
        draw_automap();
        present_screen();
        // Set after presenting; wait_for_frame holds the next pass until it is zero again.
        b.flip_request = 0xFFFF;
        ClickPoint click;
        // Turns the pixel back into a deck place and centres on it: at scale 2000 a click on
        // column 420 is 200 units right of the centre. A click inside the deck's bounds redraws at
        // once; one outside is dropped and the keys are read as usual.
        if (get_click(&click)) {
            const int32_t x =
                g_automap_centre_x + (int32_t(click.x) - kCentreColumn) * g_automap_scale / 1000;
            const int32_t y = g_automap_centre_y -
                              (int32_t(click.y & 0x7FFF) - kCentreRow) * g_automap_scale / 1000;
            const AutomapBounds& m = g_automap_bounds;
            if (x >= m.x_min && x <= m.x_max && y >= m.y_min && y <= m.y_max) {
                g_automap_centre_x = x;
                g_automap_centre_y = y;
                continue;
            }
        }
        if (read_automap_input() < 0) break;
        if (get_key() == kKeyF2) save_screenshot();
    }
    g_last_view[3] = -1;
    wait_joystick_release();
    flush_input();
}

void reset_automap() {
    g_automap_bounds = {};
    // Not zero, because the mappings divide by the scale even before any bounds are computed.
    g_automap_scale = kAutomapMinScale;
    g_automap_centre_x = g_automap_centre_y = 0;
    std::fill(std::begin(g_pod_icon_columns), std::end(g_pod_icon_columns), 0);
}

/*
 * Runs an interactive editor that changes the star table in place. The main loop takes a click,
 * looks it up in the rectangle table of the current mode, calls the handler with the same index,
 * then redraws and presents the whole editor. Handlers share the selected system in g_star_cursor,
 * where -1 means none, and the crosshair in g_map_point, which is also where a new system is
 * placed. Edits reach the disk only through save_galaxy, which first checks the table.
 */
#include "game/space/galaxy_map/galaxy_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/pc/machine.h"
#include "game/platform/draw.h"
#include "game/platform/heap.h"
#include "game/platform/iff.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/campaign_check.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "game/space/galaxy_map/line_editor.h"

uint32_t g_palette_class = 0;
int32_t g_editor_link_mode = 0;
int32_t g_editor_links_hidden = 0;

namespace {

constexpr uint8_t kKeyEsc = 0x01, kKeyF2 = 0x3C;
// The editor adds systems while fewer than this many exist: the 255th is never made.
constexpr int32_t kEditorMaxSystems = 254;
// A ships field in list form is one 32-bit word: the count in its low three bits and one type in
// each of the seven groups of four bits above bit 3.
constexpr int32_t kListEntries = 7;
constexpr int32_t kBaseEntry = 15;
constexpr int32_t kLastBaseNumber = 48;
constexpr uint16_t kNoBase = 0xFFFF;
constexpr uint8_t kFieldColour = 20;
// The top bit of a click's y tells a right click from a left one, so handlers that measure y mask
// it with 0x7FFF first.
constexpr uint16_t kRightMark = 0x8000;

constexpr MapClip kTopView = {1, 1, 318, 318};
constexpr MapClip kSideView = {321, 81, 638, 238};

using EditorHandler = void (*)(int32_t x, int32_t y);

constexpr int kMainButtonCount = 15;
// Rectangles are left, right, top, bottom, and entry n belongs to handler n of the table below;
// inserting or moving one means doing the same in the other.
const ButtonRect kMainButtons[kMainButtonCount] = {
    {1, 318, 1, 318},     {321, 638, 81, 238},  {320, 639, 0, 23},    {324, 375, 28, 43},
    {384, 435, 28, 43},   {446, 495, 28, 43},   {252, 315, 384, 447}, {0, 200, 334, 445},
    {320, 490, 50, 76},   {572, 639, 24, 43},   {321, 519, 274, 357}, {572, 639, 416, 459},
    {196, 320, 454, 479}, {322, 392, 395, 458}, {424, 527, 380, 395},
};
const EditorHandler kMainHandlers[kMainButtonCount] = {
    top_view_click,        side_view_click,     pick_class,     add_system,
    delete_system,         enter_link_mode,     add_ship_entry, remove_ship_entry,
    edit_system_name,      toggle_editor_links, remove_link_at, save_galaxy,
    find_system_in_editor, set_owner,           set_strength,
};
constexpr int kLinkButtonCount = 5;
const ButtonRect kLinkButtons[kLinkButtonCount] = {
    {1, 318, 1, 318},     {321, 638, 81, 238},  {446, 495, 28, 43},
    {321, 519, 274, 335}, {572, 639, 416, 459},
};
const EditorHandler kLinkHandlers[kLinkButtonCount] = {
    link_in_top_view, link_in_side_view, enter_main_mode, remove_link_at, save_galaxy,
};

// The two 16 x 16 icons of the picture: the owner marker (also "lines shown") and "lines
// hidden".
uint8_t g_editor_icons[2][kMapIconSize * kMapIconSize] = {};
// Why the last save did not happen, shown until the next one.
std::string g_save_message;

// Gives null for no selection and for an index beyond the current count, so handlers test the
// result before use. The pointer leads into the table, so it must be fetched again after the
// cursor or the table changes.
StarSystem* selected() {
    if (g_star_cursor < 0 || uint32_t(g_star_cursor) >= star_count_in_table()) return nullptr;
    return &g_star_systems[g_star_cursor];
}

// Both views put x across the screen, with z upward in the top view and y upward in the side view.
// A star at (10, 20, 30) appears at (170, 130) in the top view and (490, 140) in the side view.
int32_t view_x(int32_t x) {
    return x + 160;
}
int32_t top_y(int32_t z) {
    return 160 - z;
}
int32_t side_x(int32_t x) {
    return x + 480;
}
int32_t side_y(int32_t y) {
    return 160 - y;
}

void set_clip(const MapClip& c) {
    g_clip_window = {c.left, c.top, c.right, c.bottom};
}

// Writes straight into the 640-wide buffer without regard to the clip window, so the rectangle
// must lie on the screen.
void fill(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
    uint8_t* screen = back_buffer();
    for (int32_t row = y; row < y + height; ++row)
        std::memset(screen + row * 640 + x, colour, size_t(width));
}

void put_icon(const uint8_t* icon, int32_t x, int32_t y) {
    for (int32_t row = 0; row < kMapIconSize; ++row)
        std::memcpy(back_buffer() + (y + row) * 640 + x, icon + row * kMapIconSize, kMapIconSize);
}

void cut_icon(uint8_t* icon, int32_t x, int32_t y) {
    for (int32_t row = 0; row < kMapIconSize; ++row)
        std::memcpy(icon + row * kMapIconSize, back_buffer() + (y + row) * 640 + x, kMapIconSize);
}

// Entries of a list-form ships field, the generated form and -2 having none.
int32_t entry_count(uint32_t ships) {
    return is_generated_form(ships) ? 0 : int32_t(ships & 7);
}
int32_t entry_type(uint32_t ships, int32_t k) {
    // Entries count from 1, because group 0 holds the count. Types {2, 15} pack to 2 | 2 << 4 | 15
    // << 8 = 0xF22, and entry 2 reads back as 15.
    return int32_t((ships >> (4 * k)) & 15);
}
uint32_t with_entries(const int32_t* types, int32_t n) {
    uint32_t ships = uint32_t(n);
    for (int32_t k = 1; k <= n; ++k) ships |= uint32_t(types[k - 1]) << (4 * k);
    return ships;
}

// The caller must ensure that fewer than seven entries exist, or types[n] lies outside the array.
// It must also refuse a generated field, which counts as empty here and would be overwritten.
void append_entry(StarSystem& s, int32_t type) {
    int32_t types[kListEntries];
    const int32_t n = entry_count(s.ships);
    for (int32_t k = 1; k <= n; ++k) types[k - 1] = entry_type(s.ships, k);
    types[n] = type;
    s.ships = with_entries(types, n + 1);
}

// The first system within two units of (a, b) in the view's two coordinates, or -1.
int32_t star_near(int32_t a, int32_t b, bool top_view) {
    // The lowest index wins, not the nearest star, when several lie in the five by five square.
    // The differences are taken in 64 bits so that extreme coordinates cannot overflow.
    const uint32_t count = star_count_in_table();
    for (uint32_t i = 0; i < count; ++i) {
        const StarSystem& s = g_star_systems[i];
        const int32_t second = top_view ? s.z : s.y;
        if (std::abs(int64_t(s.x) - a) <= 2 && std::abs(int64_t(second) - b) <= 2)
            return int32_t(i);
    }
    return -1;
}

void point_at(const StarSystem& s) {
    g_map_point[0] = s.x;
    g_map_point[1] = s.y;
    g_map_point[2] = s.z;
}

void select_near(int32_t a, int32_t b, bool top_view) {
    // A miss clears the selection but leaves the crosshair alone, which is how an empty spot is
    // chosen for add_system.
    g_star_cursor = star_near(a, b, top_view);
    if (const StarSystem* s = selected()) point_at(*s);
}

// A view clicked while the button is held: it runs again each redraw until released, so a
// right drag moves the selected system.
void view_click(int32_t y, bool top_view) {
    // The live pointer is used instead of the click's position, since a repeated call must follow
    // the mouse; from the click only the right-button mark is kept.
    const InputTimerBlock& b = input_block();
    const int32_t px = b.pointer_x, py = b.pointer_y;
    const bool inside = top_view ? (px > 0 && px < 319 && py > 1 && py < 319)
                                 : (px > 320 && px < 639 && py > 80 && py < 239);
    if (b.mouse_buttons == 0 || !inside) return;
    // Queues the next call before doing any work. Once the button is up or the pointer leaves the
    // view, the return above stops the chain.
    inject_click(uint16_t(px), uint16_t(py | (y & kRightMark)));
    const int32_t a = top_view ? px - 160 : px - 480;
    const int32_t c = 160 - py;
    int32_t& second = top_view ? g_map_point[2] : g_map_point[1];
    StarSystem* s = selected();
    if ((y & kRightMark) && s != nullptr) {
        // A right drag that comes near a different star selects that one and moves nothing in this
        // pass. Near its own star, or in empty space, the selected star goes to the pointer.
        const int32_t found = star_near(a, c, top_view);
        if (found >= 0 && found != g_star_cursor) {
            g_star_cursor = found;
            point_at(g_star_systems[found]);
            return;
        }
        g_map_point[0] = a;
        second = c;
        s->x = a;
        (top_view ? s->z : s->y) = c;
        return;
    }
    // The crosshair goes to the pointer first, then jumps to a star's exact position if
    // select_near finds one.
    g_map_point[0] = a;
    second = c;
    select_near(a, c, top_view);
}

// Links the selected system to the clicked one. A click on the selected system itself, or a
// selected system with no free slot, ends link mode. An existing link or a full partner changes
// nothing and leaves the mode on, so another star can be tried.
void link_to_star_at(int32_t x, int32_t y, bool top_view) {
    const int32_t linking = g_star_cursor;
    const int32_t row = y & 0x7FFF;
    const int32_t a = top_view ? x - 160 : x - 480;
    const int32_t found = star_near(a, 160 - row, top_view);
    if (found >= 0) point_at(g_star_systems[found]);
    g_star_cursor = linking;
    StarSystem* s = selected();
    if (found < 0 || s == nullptr) return;
    if (found == linking) return enter_main_mode(0, 0);
    StarSystem& other = g_star_systems[found];
    if (std::find(std::begin(s->links), std::end(s->links), uint8_t(found)) != std::end(s->links))
        return;
    if (std::find(std::begin(s->links), std::end(s->links), kNoLink) == std::end(s->links))
        return enter_main_mode(0, 0);
    if (std::find(std::begin(other.links), std::end(other.links), kNoLink) == std::end(other.links))
        return;
    // Both free slots were checked above, so the link is entered on both sides or on neither. The
    // course search depends on this symmetry.
    add_hyper_link(linking, found);
    add_hyper_link(found, linking);
}

// A byte division: the shade of the star's height in its class ramp.
uint8_t star_shade(int32_t value, int32_t step) {
    // The value is cut to its low byte before the division, so the shade repeats every 256 units.
    return uint8_t(uint8_t(value) / step);
}

void draw_frame_and_fields() {
    uint8_t* screen = back_buffer();
    for (int32_t y = 1; y <= 318; ++y) {
        std::memset(screen + y * 640 + 1, 0, 318);
        screen[y * 640] = screen[y * 640 + 319] = 58;
    }
    for (int32_t y = 81; y <= 238; ++y) {
        std::memset(screen + y * 640 + 321, 0, 318);
        screen[y * 640 + 320] = screen[y * 640 + 639] = 59;
    }
    fill(0, 336, 160, 112, kFieldColour);
    fill(328, 56, 256, 22, kFieldColour);
    fill(330, 274, 192, 88, kFieldColour);
    fill(244, 322, 24, 12, kFieldColour);
}

void draw_links_of(int32_t i) {
    const StarSystem& a = g_star_systems[i];
    for (uint8_t link : a.links) {
        if (link == kNoLink || link >= star_count_in_table()) continue;
        const StarSystem& b = g_star_systems[link];
        // The clip window is global, so it is set before each line to keep the top view's line out
        // of the side view and the reverse.
        set_clip(kTopView);
        draw_line(view_x(a.x), top_y(a.z), view_x(b.x), top_y(b.z));
        set_clip(kSideView);
        draw_line(side_x(a.x), side_y(a.y), side_x(b.x), side_y(b.y));
    }
}

void draw_link_lines() {
    const uint32_t count = star_count_in_table();
    // Link mode shows the lines even when they are switched off, since they are what is being
    // edited.
    if (count <= 1 || (g_editor_link_mode == 0 && g_editor_links_hidden != 0)) return;
    g_line_colour = 82;
    for (uint32_t i = 0; i < count; ++i) draw_links_of(int32_t(i));
    // The selected system's links are drawn again last, so that their colour lies over the common
    // one.
    g_line_colour = 84;
    if (selected() != nullptr) draw_links_of(g_star_cursor);
}

void draw_crosshair() {
    if (g_editor_link_mode != 0) return;
    g_line_colour = 245;
    set_clip(kTopView);
    draw_vertical_line(view_x(g_map_point[0]), 1, 317);
    draw_horizontal_line(1, top_y(g_map_point[2]), 317);
    set_clip(kSideView);
    draw_horizontal_line(321, side_y(g_map_point[1]), 317);
    draw_vertical_line(side_x(g_map_point[0]), 81, 157);
}

void draw_star_pixels() {
    const uint32_t count = star_count_in_table();
    for (uint32_t i = 0; i < count; ++i) {
        const StarSystem& s = g_star_systems[i];
        set_clip(kTopView);
        // In the top view the shade stands for the missing coordinate y: at y = 30, 110 / 20 gives
        // 5, so the colour is the class plus 13. The side view does the same with z: at z = 40,
        // 120 / 40 gives 3, hence the class plus 11.
        g_line_colour = uint8_t(s.star_class + 8 + star_shade(s.y + 80, 20));
        plot_pixel(view_x(s.x), top_y(s.z));
        set_clip(kSideView);
        g_line_colour = uint8_t(s.star_class + 8 + star_shade(160 - s.z, 40));
        plot_pixel(side_x(s.x), side_y(s.y));
    }
}

uint8_t* at(int32_t x, int32_t y) {
    return back_buffer() + y * 640 + x;
}

void draw_ship_list() {
    const StarSystem* s = selected();
    if (s == nullptr || g_font_medium == 0) return;
    g_font = g_font_medium;
    g_text_background = 0;
    const int32_t n = entry_count(s->ships);
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t type = entry_type(s->ships, k);
        // Rows are 16 pixels high and follow the packed order; remove_ship_entry relies on this to
        // find the entry under a click.
        const int32_t y = 336 + 16 * (k - 1);
        g_text_colour = 219;
        // The base marker is no ship: it reads as the planetary base it stands for.
        draw_text(g_ship_type_names[type == kBaseEntry ? 14 : type], at(0, y));
        if (type != kBaseEntry) continue;
        uint8_t* p = draw_text("(", at(120, y));
        g_text_colour = 61;
        p = draw_hex8(s->base_number & 0xFF, p);
        g_text_colour = 219;
        draw_text_continue(")", p);
    }
}

void draw_name_field() {
    const StarSystem* s = selected();
    if (s == nullptr || g_font_large == 0) return;
    g_font = g_font_large;
    g_text_colour = 44;
    g_text_background = kFieldColour;
    get_system_name(*s);
    // The extra 16 bytes leave room for the index and its brackets after the longest name the text
    // buffer can hold.
    char line[sizeof g_text_buffer + 16];
    std::snprintf(line, sizeof line, "%s (%d)", g_text_buffer, g_star_cursor);
    draw_text(line, at(328, 56));
}

void draw_links_list() {
    const StarSystem* s = selected();
    if (s == nullptr || g_font_large == 0) return;
    g_font = g_font_large;
    g_text_colour = 44;
    g_text_background = kFieldColour;
    int32_t row = 0;
    // Slots run from 3 down to 0 and empty ones take no row. remove_link_at walks the same way, so
    // the two must change together. Each name is drawn at once because the next one reuses
    // g_text_buffer.
    for (int slot = 3; slot >= 0; --slot) {
        const StarSystem* other = star_system(s->links[slot]);
        if (s->links[slot] == kNoLink || other == nullptr) continue;
        get_system_name(*other);
        draw_text(g_text_buffer, at(330, 274 + 22 * row++));
    }
}

void draw_count_owner_strength() {
    if (g_font_medium != 0) {
        g_font = g_font_medium;
        g_text_colour = 43;
        g_text_background = kFieldColour;
        draw_number(uint32_t(g_star_count), at(244, 322));
    }
    // These two fields are not among those draw_frame_and_fields clears, so the old owner marker
    // and strength digit are wiped here, even when nothing is selected.
    fill(390, 392, 16, 64, kFieldColour);
    fill(509, 384, 20, 12, kFieldColour);
    const StarSystem* s = selected();
    if (s == nullptr) return;
    if (g_font_medium != 0) {
        g_text_colour = 61;
        g_text_background = 0;
        draw_hex_digit(s->strength & 15, at(509, 384));
    }
    // Owner n has its marker 16 * n pixels below the first: owner 2 is at y = 424.
    put_icon(g_editor_icons[0], 390, 392 + 16 * (s->owner & 3));
}

void draw_save_message() {
    fill(424, 402, 142, 48, 0);
    if (g_save_message.empty() || g_font_medium == 0) return;
    g_font = g_font_medium;
    g_text_colour = 63;
    g_text_background = 0;
    g_text_window = {427, 404, 427, 563, 404, 446};
    draw_text_at_cursor(g_save_message.c_str());
    // The text window is shared, so it goes back to the full screen after the message has wrapped
    // inside its small box.
    g_text_window = {0, 0, 0, 639, 0, 479};
}

void present_and_flip() {
    present_screen();
    input_block().flip_request = 0xFFFF;
}

// Base numbers name the decks of the planetary bases: a pick above the last one is none, and
// so is 0, the player's own ship, anywhere but in the start system.
int32_t pick_base_number() {
    // The result is negative for no base, and the caller tests for any negative value.
    const int32_t v = pick_number();
    if (v == 0 && g_star_cursor != start_system(star_count_in_table())) return -1;
    return v <= kLastBaseNumber ? v : -1;
}

} // namespace

void draw_galaxy_editor() {
    if (g_back_buffer == 0) return;
    // Each layer covers the one before: cleared views, links, crosshair, then stars, so a star
    // stays visible on its own crosshair. The star pass leaves the side view's clip set, which is
    // why the full screen is restored before the text fields.
    draw_frame_and_fields();
    draw_link_lines();
    draw_crosshair();
    draw_star_pixels();
    set_clip({0, 0, 639, 479});
    draw_ship_list();
    draw_name_field();
    draw_links_list();
    draw_count_owner_strength();
    draw_save_message();
}

void run_galaxy_editor() {
    g_text_window = {0, 0, 0, 639, 0, 479};
    g_clip_window = {0, 0, 639, 479};
    std::memset(g_map_point, 0, sizeof g_map_point);
    g_star_cursor = -1;
    g_save_message.clear();
    // The icons are cut from the freshly unpacked picture, before anything is drawn over it. If it
    // cannot be unpacked, they keep their earlier contents.
    if (unpack_screen_picture(kGaledSlot)) {
        cut_icon(g_editor_icons[0], 608, 464);
        cut_icon(g_editor_icons[1], 624, 464);
    }
    restore_star_table();
    enter_main_mode(0, 0);
    draw_galaxy_editor();
    present_and_flip();
    for (;;) {
        if (pc::quit_requested()) exit_game();
        const uint8_t key = get_key();
        if (key == kKeyEsc) break;
        if (key == kKeyF2) save_screenshot();
        ClickPoint click;
        if (!get_click(&click)) {
            pc::idle();
            continue;
        }
        // The mode is read anew for every click, because the previous handler may have switched
        // it.
        const bool link_mode = g_editor_link_mode != 0;
        const ButtonRect* table = link_mode ? kLinkButtons : kMainButtons;
        const int32_t last = (link_mode ? kLinkButtonCount : kMainButtonCount) - 1;
        const int32_t hit = find_hit_rectangle(table, last, click.x, click.y);
        if (hit < 0) continue;
        (link_mode ? kLinkHandlers : kMainHandlers)[hit](click.x, click.y);
        draw_galaxy_editor();
        present_and_flip();
    }
    // Leaving by Esc starts a new campaign. Input still waiting, such as a click queued by
    // view_click, is dropped so that it does not reach the next screen.
    start_new_campaign();
    flush_input();
}

void enter_main_mode(int32_t, int32_t) {
    g_editor_link_mode = 0;
    if (const StarSystem* s = selected()) point_at(*s);
}

void enter_link_mode(int32_t, int32_t) {
    // Link mode needs a system to link from; any nonzero value stands for the mode.
    if (selected() != nullptr) g_editor_link_mode = -1;
}

void top_view_click(int32_t, int32_t y) {
    view_click(y, true);
}
void side_view_click(int32_t, int32_t y) {
    view_click(y, false);
}
void find_star_in_top_view(int32_t x, int32_t z) {
    select_near(x, z, true);
}
void find_star_in_side_view(int32_t x, int32_t y) {
    select_near(x, y, false);
}
void link_in_top_view(int32_t x, int32_t y) {
    link_to_star_at(x, y, true);
}
void link_in_side_view(int32_t x, int32_t y) {
    link_to_star_at(x, y, false);
}

void pick_class(int32_t x, int32_t y) {
    // Sixteen swatches, 20 pixels wide, give the classes in steps of 16: x = 365 is swatch 2,
    // class 32. A left click chooses the class for systems added later, and a right click also
    // gives it to the selected one.
    g_palette_class = uint32_t(((x - 320) / 20) * 16) & 0xF0;
    if (StarSystem* s = selected(); s != nullptr && (y & kRightMark))
        s->star_class = uint8_t(g_palette_class);
}

void add_system(int32_t, int32_t) {
    // Works only with nothing selected, so a second click on the button does not stack another
    // system on the one just made.
    if (selected() != nullptr || g_star_count >= kEditorMaxSystems || g_star_count < 0) return;
    // The count grows before the fields are filled, and the cursor moves to the new index, so the
    // new system is selected at once.
    const int32_t index = g_star_count++;
    g_star_cursor = index;
    StarSystem& s = g_star_systems[index];
    s.x = g_map_point[0];
    s.y = g_map_point[1];
    s.z = g_map_point[2];
    s.star_class = uint8_t(g_palette_class);
    // Seven letters and eight spaces make 15 characters; the sixteenth byte copied is the
    // terminator.
    std::memcpy(s.name, "Unknown        ", 16);
    s.ships = 0;
    std::memset(s.links, kNoLink, sizeof s.links);
    s.owner = 3;
    s.base_number = kNoBase;
    s.strength = 0;
}

void delete_system(int32_t, int32_t) {
    if (selected() == nullptr) return;
    const int32_t gone = g_star_cursor;
    g_star_cursor = -1;
    // With the count already lowered, count - gone is the number of systems behind the removed
    // one, and is zero when it was the last.
    const int32_t count = --g_star_count;
    if (count <= 0) return;
    std::memmove(&g_star_systems[gone], &g_star_systems[gone + 1],
                 size_t(count - gone) * sizeof(StarSystem));
    // Links are table indices, so they must follow the shift. After system 4 goes, a link to 4
    // becomes empty, 5 becomes 4 and 3 stays.
    for (int32_t i = 0; i < count; ++i)
        for (uint8_t& link : g_star_systems[i].links) {
            if (link == kNoLink) continue;
            if (link == gone)
                link = kNoLink;
            else if (link > gone)
                --link;
        }
}

void remove_link_at(int32_t, int32_t y) {
    StarSystem* s = selected();
    if (s == nullptr) return;
    // List rows are 22 pixels high: y = 300 gives 26 / 22 = 1, the second name shown.
    const int32_t row = ((y & 0x7FFF) - 274) / 22;
    int32_t seen = 0;
    for (int slot = 3; slot >= 0; --slot) {
        if (s->links[slot] == kNoLink) continue;
        if (seen++ != row) continue;
        const int32_t other = s->links[slot];
        s->links[slot] = kNoLink;
        // The partner's slot is cleared too, or it would keep a one-way link back.
        remove_hyper_link(other, g_star_cursor);
        return;
    }
}

void add_ship_entry(int32_t x, int32_t y) {
    StarSystem* s = selected();
    if (s == nullptr || entry_count(s->ships) >= kListEntries || is_generated_form(s->ships))
        return;
    // The types form a grid of four by four cells, 16 pixels each. A click at (290, 401) is column
    // 2 of row 1, so type 6.
    const int32_t column = (x - 252) / 16, row = ((y & 0x7FFF) - 384) / 16;
    const int32_t type = row * 4 + column;
    // Only the types a system's list can create: the Black Ship's deck types have no loadout.
    if (type < 0 || type > kBaseEntry || type == 13 || type == 14) return;
    if (type != kBaseEntry) return append_entry(*s, type);
    // The number is picked before anything is changed, so giving up leaves the system as it was.
    const int32_t base = pick_base_number();
    if (base < 0) return;
    // A system that already has a base gets the new number without a second marker in its list.
    const bool had_base = s->base_number != kNoBase;
    s->base_number = uint16_t(base);
    if (!had_base) append_entry(*s, kBaseEntry);
}

void remove_ship_entry(int32_t, int32_t y) {
    StarSystem* s = selected();
    if (s == nullptr) return;
    const int32_t n = entry_count(s->ships);
    const int32_t row = ((y & 0x7FFF) - 334) / 16;
    if (n == 0 || row < 0 || row >= n) return;
    int32_t types[kListEntries];
    int32_t kept = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t type = entry_type(s->ships, k);
        if (k - 1 == row) {
            // The base marker and the base number belong together, so removing the entry also
            // clears the number. The entries below then move up one place.
            if (type == kBaseEntry) s->base_number = kNoBase;
            continue;
        }
        types[kept++] = type;
    }
    s->ships = with_entries(types, kept);
}

void edit_system_name(int32_t, int32_t) {
    StarSystem* s = selected();
    if (s == nullptr || g_font_large == 0) return;
    std::memcpy(g_edit_buffer, s->name, kEditBufferBytes);
    // Terminators inside the name become spaces so that the whole line can be edited; the buffer's
    // last byte is left as it is.
    std::replace(g_edit_buffer, g_edit_buffer + kEditBufferBytes - 1, '\0', ' ');
    g_font = g_font_large;
    g_edit_callback = nullptr;
    // The name is edited in a separate buffer, so a cancelled edit leaves the stored one
    // unchanged.
    if (!edit_text_line(at(328, 56), 15)) return;
    std::memcpy(s->name, g_edit_buffer, 15);
    s->name[15] = 0;
}

void set_owner(int32_t, int32_t y) {
    StarSystem* s = selected();
    if (s == nullptr) return;
    const int32_t owner = ((y & 0x7FFF) - 395) / 16;
    if (owner >= 0 && owner <= 3) s->owner = uint8_t(owner);
}

void set_strength(int32_t, int32_t) {
    // The mask keeps the strength to one hex digit, 0 to 15, which is what the panel shows; a pick
    // of 18 would become 2.
    if (StarSystem* s = selected()) s->strength = uint8_t(pick_number() & 15);
}

void toggle_editor_links(int32_t, int32_t) {
    g_editor_links_hidden ^= 1;
    // The icon is put directly into the buffer here because draw_galaxy_editor does not draw it,
    // and it stays there through later redraws.
    put_icon(g_editor_icons[g_editor_links_hidden ? 1 : 0], 616, 28);
}

void save_galaxy(int32_t, int32_t) {
    // Clearing first makes the message speak of this attempt alone; a successful save leaves it
    // empty. An empty table is passed over without a message.
    g_save_message.clear();
    const uint32_t count = star_count_in_table();
    if (count == 0) return;
    // What the start-up would refuse to load is not written.
    const std::string fault = check_galaxy_table(count, g_star_systems, false);
    if (!fault.empty()) {
        g_save_message = "Not saved: " + fault + ".";
        return;
    }
    if (!write_stars_file(count * kStarRecordBytes))
        g_save_message = "The galaxy could not be written.";
}

// Runs from the line editor while a name is being typed, so that the selection, the crosshair and
// the panels follow the match.
void redraw_editor_after_key() {
    match_star_name();
    if (const StarSystem* s = selected()) point_at(*s);
    draw_galaxy_editor();
}

void find_system_in_editor(int32_t, int32_t) {
    if (g_font_large == 0) return;
    std::memset(g_edit_buffer, ' ', kEditBufferBytes);
    // The search moves the real selection as it goes, so the old one is kept and put back if the
    // edit is abandoned. The crosshair is then set again, since the callback may have moved it.
    const int32_t remembered = g_star_cursor;
    g_font = g_font_large;
    g_edit_callback = redraw_editor_after_key;
    if (!edit_text_line(at(234, 455), 15)) g_star_cursor = remembered;
    // The callback is removed after use, so that later line edits do not start a name search.
    g_edit_callback = nullptr;
    if (const StarSystem* s = selected()) point_at(*s);
    fill(234, 455, 192, 22, kFieldColour);
    flush_input();
}

// Returns the editor's own state to its start values; the selection and the crosshair are set by
// run_galaxy_editor on entry.
void reset_galaxy_editor() {
    g_palette_class = 0;
    g_editor_link_mode = 0;
    g_editor_links_hidden = 0;
    std::memset(g_editor_icons, 0, sizeof g_editor_icons);
    g_save_message.clear();
}

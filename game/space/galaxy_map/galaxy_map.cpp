/*
 * Runs the galaxy map from its set-up to Esc. run_galaxy_map unpacks the screen picture, draws the
 * panels on it and enters galaxy_map_loop, where a pass moves the fleet, rebuilds the map area
 * from the clip and the projected stars, and presents it. The pass then serves one click, through
 * two tables that share their button numbers, or else the held direction keys. The picture has to
 * come first, because the icons are cut from it and the panels are drawn over it.
 */
#include "game/space/galaxy_map/galaxy_map.h"

#include <algorithm>
#include <cstring>

#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/startup.h"
#include "game/pc/machine.h"
#include "game/platform/clips.h"
#include "game/platform/draw.h"
#include "game/platform/heap.h"
#include "game/platform/iff.h"
#include "game/platform/images.h"
#include "game/platform/input_block.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/sound.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/galaxy_map/course.h"
#include "game/space/galaxy_map/galaxy_editor.h"
#include "game/space/galaxy_map/line_editor.h"
#include "game/space/space_screens.h"

uint8_t g_link_display = 0xFF;
int32_t g_map_point[3] = {};
uint8_t g_map_icons[kMapIconCount][kMapIconSize * kMapIconSize] = {};

namespace {

constexpr int32_t kGameModeGalaxyMap = 1;
constexpr uint8_t kKeyEsc = 0x01, kKeyF2 = 0x3C;
constexpr int32_t kFrameTicks = 2;
constexpr int32_t kSunClipChannel = 0;
// The sun clip that waits on channel 0 of the map; the fleet shows it when it destroys a system.
constexpr uint32_t kSunClipCode = clip_code(kClipScenePlayer, kClipActionSun);
constexpr uint32_t kClipWidth = 320, kClipHeight = 200;
constexpr uint32_t kClipOffset = 60 * 640 + 48;

constexpr int32_t kAngleStep = 48, kHeldAngleStep = 32;
constexpr int32_t kHeightStep = 3, kHeightLimit = 100;
constexpr int32_t kDistanceStep = 10, kDistanceNear = -100, kDistanceFar = 600;

void leave_for_flight(int32_t, int32_t) {
    enter_space_screen(SpaceScreen::SystemFlight);
}

// A step of the view that would pass its limit is taken back.
void step_within(int32_t* value, int32_t step, int32_t low, int32_t high) {
    *value += step;
    // The step is refused, not cut to the limit: a height of 99 raised by 3 would be 102, so it
    // stays at 99.
    if (*value < low || *value > high) *value -= step;
}

// Buttons 7..14 tilt, turn, raise and move the view, again every frame they are held.
void step_view(int button) {
    switch (button) {
    case 7:
        g_map_pitch -= kAngleStep;
        break;
    case 8:
        g_map_pitch += kAngleStep;
        break;
    case 9:
        g_map_yaw += kAngleStep;
        break;
    case 10:
        g_map_yaw -= kAngleStep;
        break;
    case 11:
        step_within(&g_map_height, kHeightStep, -kHeightLimit, kHeightLimit);
        break;
    case 12:
        step_within(&g_map_height, -kHeightStep, -kHeightLimit, kHeightLimit);
        break;
    case 13:
        step_within(&g_map_distance, -kDistanceStep, kDistanceNear, kDistanceFar);
        break;
    default:
        step_within(&g_map_distance, kDistanceStep, kDistanceNear, kDistanceFar);
        break;
    }
}

using MapHandler = void (*)(int32_t x, int32_t y);

constexpr int kMapButtonCount = 16;
// An entry is left, right, top, bottom in pixels. Its position is the button number that
// kMapHandlers and step_view go by, so the three must change together.
const ButtonRect kMapButtons[kMapButtonCount] = {
    {16, 399, 28, 343},   {420, 619, 288, 400}, {416, 639, 442, 465}, {152, 207, 364, 421},
    {24, 79, 364, 421},   {88, 143, 364, 421},  {216, 271, 364, 421}, {320, 347, 364, 395},
    {320, 347, 424, 456}, {292, 319, 396, 423}, {348, 376, 396, 423}, {357, 386, 361, 389},
    {357, 386, 430, 458}, {281, 310, 361, 389}, {281, 310, 430, 458}, {24, 268, 432, 464},
};

// A handler is given only the click position, so the button number is a template argument; it
// picks both the rectangle to repeat and the step to take.
template <int button> void held_view_button(int32_t, int32_t) {
    repeat_held_click(kMapButtons[button]);
    step_view(button);
}

const MapHandler kMapHandlers[kMapButtonCount] = {
    select_star_at,       select_link_in_diagram, hyperspace_jump,      find_star_by_name,
    toggle_link_display,  leave_for_flight,       plot_course_click,    held_view_button<7>,
    held_view_button<8>,  held_view_button<9>,    held_view_button<10>, held_view_button<11>,
    held_view_button<12>, held_view_button<13>,   held_view_button<14>, goal_line_click,
};

// The held direction keys: Down/X and Up/W tilt, Left/A and Right/D turn, End/Z and PgDn/C
// move the view away and nearer.
void apply_held_keys(uint16_t bits) {
    if (bits & kKeyBitBack) g_map_pitch += kHeldAngleStep;
    if (bits & kKeyBitForward) g_map_pitch -= kHeldAngleStep;
    if (bits & kKeyBitLeft) g_map_yaw -= kHeldAngleStep;
    if (bits & kKeyBitRight) g_map_yaw += kHeldAngleStep;
    if (bits & kKeyBitStrafeLeft)
        step_within(&g_map_distance, kDistanceStep, kDistanceNear, kDistanceFar);
    if (bits & kKeyBitStrafeRight)
        step_within(&g_map_distance, -kDistanceStep, kDistanceNear, kDistanceFar);
}

void wait_for_frame() {
    if (!wait_frame(kFrameTicks)) exit_game();
}

// The clip on show, over the cleared map; when the fleet's destruction clip has ended the
// fleet goes on and the sun clip waits on its channel again.
void serve_clips() {
    // Read before advance_clip, which may end the clip; the two values together show that it ended
    // in this pass.
    const int32_t shown_before = g_clip_on_show;
    advance_clip();
    // A frame needs a block of at least 320 x 200 = 64000 bytes; with a missing or smaller one
    // nothing is copied and the cleared map stays.
    if (g_clip_on_show >= 0 && g_clip_frame_buffer != 0 &&
        (heap_entry(g_clip_frame_buffer)->size & kHeapSizeMask) >= kClipWidth * kClipHeight) {
        const uint8_t* frame = heap_pointer(g_clip_frame_buffer);
        for (uint32_t row = 0; row < kClipHeight; ++row)
            std::memcpy(back_buffer() + kClipOffset + row * 640, frame + row * kClipWidth,
                        kClipWidth);
    }
    // A destruction clip the disc does not have ends before it is shown: the fleet goes on
    // all the same.
    const bool ended =
        g_clip_on_show < 0 && (shown_before >= 0 || g_fleet_countdown == kFleetParked);
    // The first test catches the pass in which a clip goes off show. The second serves a clip that
    // was not shown, and the new countdown then replaces the parked value.
    if (ended) {
        g_dark_beings_system = -1;
        draw_goal_status();
        g_fleet_countdown = 5;
        request_clip(kSunClipChannel, kSunClipCode, 0);
    }
}

} // namespace

void cut_icon_strip() {
    const uint8_t* screen = back_buffer();
    for (int k = 0; k < kMapIconCount; ++k) {
        // Icons 0..23 lie in a row at y 48, the other 17 in a row at y 64: icon 40 is read from x
        // 16 + 16 * 16 = 272.
        const int32_t x = 16 + kMapIconSize * (k < 24 ? k : k - 24), y = k < 24 ? 48 : 64;
        for (int row = 0; row < kMapIconSize; ++row)
            std::memcpy(&g_map_icons[k][row * kMapIconSize], screen + (y + row) * 640 + x,
                        kMapIconSize);
    }
}

// The clip is tested for every pixel, so x and y may lie off the screen, but the clip itself must
// lie inside the back buffer: it is the only bound on the writes. `size` must not exceed 16, or a
// row would run on into the next one of the icon.
void draw_map_icon(int icon, int32_t x, int32_t y, int32_t size, const MapClip& clip) {
    if (icon < 0 || icon >= kMapIconCount) return;
    uint8_t* screen = back_buffer();
    for (int32_t row = 0; row < size; ++row) {
        const int32_t sy = y + row;
        if (sy < clip.top || sy > clip.bottom) continue;
        for (int32_t col = 0; col < size; ++col) {
            const int32_t sx = x + col;
            const uint8_t c = g_map_icons[icon][row * kMapIconSize + col];
            if (c != 0 && sx >= clip.left && sx <= clip.right) screen[sy * 640 + sx] = c;
        }
    }
}

bool unpack_screen_picture(int slot) {
    const HeapHandle picture = *pack_slot(slot);
    if (picture == 0 || g_back_buffer == 0) return false;
    unpack_picture(heap_pointer(picture), heap_entry(picture)->size & kHeapSizeMask, back_buffer(),
                   kBackBufferBytes);
    return true;
}

// g_font must be set before the call, and the shared g_text_buffer used before the next call
// overwrites it.
int32_t get_system_name(const StarSystem& system) {
    std::memcpy(g_text_buffer, system.name, sizeof system.name);
    // The last byte of the field gives way to the terminator; trimming starts just before it, and
    // a name of blanks alone ends up empty.
    g_text_buffer[sizeof system.name - 1] = 0;
    for (int i = int(sizeof system.name) - 2; i >= 0 && g_text_buffer[i] == ' '; --i)
        g_text_buffer[i] = 0;
    return measure_text(g_text_buffer).width;
}

void set_up_galaxy_map() {
    while (star_count_in_table() == 0) run_galaxy_editor();
    g_game_mode = kGameModeGalaxyMap;
    g_text_window = {0, 0, 0, 639, 0, 479};
    if (unpack_screen_picture(kGnavSlot)) cut_icon_strip();
}

void run_galaxy_map() {
    play_music(2);
    set_up_galaxy_map();
    draw_system_description();
    draw_link_diagram();
    draw_goal_status();
    draw_fleet_status();
    stop_all_clips();
    open_clip(kSunClipChannel, kSunClipCode);
    // The picture has just been unpacked with its button colours unshifted. The count has to start
    // at 0 with it, since update_jump_glow shifts those colours once for each unit.
    g_jump_glow = 0;
    flush_input();
    galaxy_map_loop();
}

void galaxy_map_loop() {
    InputTimerBlock& b = input_block();
    for (;;) {
        wait_for_frame();
        update_music();
        // The fleet moves before project_stars, which also turns its position, so that the frame
        // shows where it is now.
        fleet_step();
        clear_map_area();
        serve_clips();
        project_stars();
        draw_map_view();
        update_jump_glow();
        present_screen();
        b.flip_request = 0xFFFF;

        const uint8_t key = get_key();
        if (key == kKeyEsc) return;
        if (key == kKeyF2) save_screenshot();
        ClickPoint click;
        if (get_click(&click)) {
            const int32_t hit =
                find_hit_rectangle(kMapButtons, kMapButtonCount - 1, click.x, click.y);
            if (hit >= 0) {
                kMapHandlers[hit](click.x, click.y);
                // The handler may have changed the selection or the link, and the loop redraws
                // these two panels nowhere else.
                draw_system_description();
                draw_link_diagram();
            }
        } else if (b.last_key == kKeyEsc) {
            return;
        } else {
            apply_held_keys(b.control_bits);
        }
    }
}

void select_star_at(int32_t x, int32_t y) {
    // Cleared first, so a click that meets no star deselects.
    g_star_cursor = -1;
    const int32_t row = y & 0x7FFF;
    const uint32_t count = star_count_in_table();
    for (uint32_t i = 0; i < count; ++i) {
        const ProjectedStar& p = g_projected_stars[i];
        if (p.screen_x == kBehindViewer) continue;
        // A star answers within 3 pixels each way, a 7 x 7 square; the first in table order wins,
        // not the nearest. The 64-bit difference cannot overflow for stars projected far off the
        // screen.
        if (std::abs(int64_t(p.screen_x) - x) <= 3 && std::abs(int64_t(p.screen_y) - row) <= 3) {
            g_star_cursor = int32_t(i);
            return;
        }
    }
}

void toggle_link_display(int32_t, int32_t) {
    // 0xFF becomes 0 and back again; 1, the course display, becomes 0xFE, whose bit 7 shows every
    // link.
    g_link_display = uint8_t(~g_link_display);
}

void reset_galaxy_map() {
    g_link_display = 0xFF;
    std::memset(g_map_point, 0, sizeof g_map_point);
    std::memset(g_projected_stars, 0, sizeof g_projected_stars);
    std::memset(g_map_icons, 0, sizeof g_map_icons);
    g_selected_link = 0;
    g_link_count = 0;
    g_jump_glow = 0;
    reset_galaxy_editor();
    reset_line_editor();
}

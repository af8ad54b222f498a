/*
 * Moves ships between the map and combat space and draws several cockpit instruments. Setting up a
 * fight marks every listed record as outside space, then places those near the player at a range
 * that grows with their map distance. The map movement skips records that have a place in space,
 * so a ship is moved by one system at a time. The drawing routines write to a back buffer 640
 * bytes wide, and most pass positions as a single offset, y * 640 + x.
 */
#include "game/space/combat/combat_pending.h"

#include <algorithm>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/platform/draw.h"
#include "game/platform/images.h"
#include "game/platform/maths.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/campaign/space_pending.h"
#include "game/space/combat/cockpit.h"
#include "game/space/combat/combat_movement.h"
#include "game/space/combat/space_combat.h"
#include "game/space/space_screens.h"

// Stand-ins until their owners land; see the header.
#define PENDING __attribute__((weak))

namespace {

// One byte per pixel and no clipping, so the point must lie on the screen.
uint8_t* screen_at(int32_t x, int32_t y) {
    return back_buffer() + y * 640 + x;
}

int32_t step_length(const ShipRecord* ship) {
    int32_t level = 0;
    int32_t step = ship->speed;
    if (ship->devices[3].countdown != 0) {
        level = get_effective_level(ship->devices[3].level_damage_hacked);
        // Shares its turbo rule with combat_step but leaves out the division by four, so a map
        // step is the whole raised speed.
        step += 2 * ((level * step) >> 1);
    }
    return step;
}

// Friendly while the player hides behind a disguise of its race.
bool friendly_to_player(const ShipRecord* ship, const ShipRecord* player) {
    // Masking with 0x0C groups types in fours: a disguise of type 5 makes types 4 to 7 friendly.
    // Types from 12 up are never friendly, and nobody is once the player is unmasked.
    return g_player_unmasked == 0 && ship->type < 12 &&
           (ship->type & 0x0C) == (player->disguise_type & 0x0C);
}

} // namespace

PENDING void start_space_combat() {
    play_music(1);
    ShipRecord* player = player_ship();
    // This call must not return, since the code after the loop writes through player.
    if (player == nullptr) enter_space_screen(SpaceScreen::Combat);
    for (ShipRecord* ship = player; ship != nullptr; ship = ship_by_index(ship->next)) {
        // Clears any earlier place first, so ships beyond the range below stay out of the fight.
        ship->space_x = kNotInSpace;
        const int64_t dx = (ship->map_x >> 8) - (player->map_x >> 8);
        const int64_t dy = (ship->map_y >> 8) - (player->map_y >> 8);
        const uint64_t squared = uint64_t(dx * dx + dy * dy);
        // 4096 is 64 squared, so ships within 64 units of 256 map steps join. The player is at
        // distance zero and is therefore placed too.
        if (squared < 4096) place_ship_in_space(ship, compute_square_root32(uint32_t(squared)));
    }
    // Replaces the random height that the placing just gave the player.
    player->space_y = -8000;
    enter_space_screen(SpaceScreen::Combat);
}

PENDING void place_ship_in_space(ShipRecord* ship, uint32_t map_distance) {
    if (ship_class(ship) == 3) {
        ship->space_x = ship->space_y = ship->space_z = 0;
    } else {
        // The range runs from 1000 to 33256: a map distance of 10 gives 512 * 10 + 1000 = 6120,
        // and 63 or more gives the largest.
        const int64_t r = 512 * std::min<int64_t>(map_distance, 63) + 1000;
        // A random bearing over the full turn of 0x4000; the map bearing is not kept.
        g_trig_angle = game_rand() & 0x3FFF;
        compute_sin_cos();
        ship->space_x = int32_t((r * g_trig_sin) >> 30);
        ship->space_z = int32_t((r * g_trig_cos) >> 30);
        ship->space_y = (game_rand() >> 1) - 8192;
    }
    // Picks a target again when there is none or when the player is its own target.
    if (g_player_target == 0 || g_player_target == g_player_ship) restart_target_cycle();
}

PENDING void join_combat_if_fighting(ShipRecord* ship, uint32_t map_distance) {
    if (g_game_mode == 3) place_ship_in_space(ship, map_distance);
}

// The plain chase of the map: hostile ships head for the player's ship.
PENDING void move_system_ships() {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    const bool cloaked = player->devices[0].countdown != 0;
    int steps = 0;
    for (ShipRecord* ship = player; ship != nullptr && steps < kShipPoolSize;
         ship = ship_by_index(ship->next), ++steps) {
        // Skips records already in combat space, and types from 14 up.
        if (ship->space_x != kNotInSpace || ship->type >= 14) continue;
        // While the player is cloaked, hostile ships keep the destination they had, so they go on
        // to where they last headed.
        if (ship != player && !cloaked && !friendly_to_player(ship, player)) {
            ship->dest_x = player->map_x;
            ship->dest_y = player->map_y;
        }
        const int64_t dx = int64_t(ship->dest_x) - ship->map_x;
        const int64_t dy = int64_t(ship->dest_y) - ship->map_y;
        const int64_t dist = compute_square_root64(uint64_t(dx * dx + dy * dy));
        const int64_t step = step_length(ship);
        // A ship within one step stays where it is. This also covers a distance of zero, before
        // the divisions below.
        if (dist <= step) continue;
        // With dx 3000, dy 4000 and a step of 50, dist is 5000 and the ship moves by 30 and 40.
        ship->map_x += int32_t(dx * step / dist);
        ship->map_y += int32_t(dy * step / dist);
    }
}

// Aims straight at where the target is now.
PENDING void compute_intercept_3d(ShipRecord* shot, const ShipRecord* target) {
    shot->aim_x = target->space_x;
    shot->aim_y = target->space_y;
    shot->aim_z = target->space_z;
}

PENDING void draw_shields_readout() {
    ShipRecord* player = player_ship();
    if (player == nullptr || (g_game_mode != 2 && g_game_mode != 3)) return;
    const int32_t x = g_game_mode == 2 ? 144 : 564, y = g_game_mode == 2 ? 362 : 27;
    clear_screen_area(uint32_t(y * 640 + x), 48, 19);
    g_font = g_font_large;
    g_text_colour = 0x5D;
    g_text_background = 0;
    // Drawing has a side effect here: once the shields are gone the player's throttle is cut as
    // well.
    if (player->shields == 0) player->throttle = 0;
    // Shifts shorter numbers right to keep them centred: nothing for three digits, 6 pixels for
    // two and 13 for one.
    const int32_t shift = (player->shields < 100 ? 6 : 0) + (player->shields < 10 ? 7 : 0);
    draw_text("%", draw_number(player->shields, screen_at(x + shift, y)));
}

PENDING void draw_weapon_charge() {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    // A charge with its top bit set is shown as empty.
    const uint32_t c = player->weapon_charge & 0x80 ? 0 : player->weapon_charge;
    if (c != 0) {
        // The bars grow toward each other, the left from x 479 and the right back from x 608, up
        // to 39 pixels each. A charge of 10 colours 479 to 488 and 598 to 607.
        const int32_t w = int32_t(std::min<uint32_t>(c, 39));
        recolour_rectangle(198 * 640 + 479, w, 9, 0x40, 0xD0);
        recolour_rectangle(uint32_t(198 * 640 + 608 - w), w, 9, 0x40, 0xD0);
    } else {
        recolour_rectangle(198 * 640 + 479, 39, 9, 0xD0, 0x40);
        recolour_rectangle(198 * 640 + 569, 39, 9, 0xD0, 0x40);
    }
    // Icon 46 is a step between 45 and 47: once the charge passes the shot cost, 47 becomes 46 on
    // one call and 45 on the next, and the way back is the same in reverse. A charge of 42 goes to
    // 45 at once.
    uint8_t icon;
    if (c == 42)
        icon = 45;
    else if (c > g_shot_cost)
        icon = g_fire_icon == 47 ? 46 : 45;
    else
        icon = g_fire_icon == 45 ? 46 : 47;
    if (icon == g_fire_icon) return;
    g_fire_icon = icon;
    draw_icon_opaque(icon, 192 * 640 + 518);
}

PENDING void update_weapon_charge_display() {
    if (g_game_mode == 3) draw_weapon_charge();
}

PENDING void draw_device_widget(const DeviceSlot& slot, int32_t x, int32_t y, int device) {
    const uint32_t offset = uint32_t(y * 640 + x);
    // The x and y offsets of the eight ring segments, clockwise from the top.
    static const int8_t segments[8][2] = {{17, 1},  {28, 6}, {33, 17}, {28, 28},
                                          {17, 33}, {6, 28}, {1, 17},  {6, 6}};
    auto segment_at = [&](int s) {
        return offset + uint32_t(segments[s][1] * 640 + segments[s][0]);
    };
    // Damage or a hack takes precedence over a running countdown.
    if (slot.level_damage_hacked & (kDamageBits | kHackedBit)) {
        draw_icon_opaque(0x42, offset);
        // The phase advances with the frame, which turns the ring; adding the device number puts
        // neighbouring rings out of step.
        const int phase = (device + g_combat_frame) & 7;
        for (int s = 7; s >= 0; --s)
            draw_icon_opaque(uint32_t(0x45 + 2 * ((s + phase) & 7)), segment_at(s));
        draw_icon_transparent(slot.level_damage_hacked & kHackedBit ? 0x1C : 0x1D,
                              offset + 8 * 640 + 8);
    } else if (slot.countdown == 0) {
        draw_icon_transparent(uint32_t(device), offset);
    } else {
        if (slot.countdown >= 72) {
            draw_icon_transparent(0x43, offset);
        } else {
            draw_icon_transparent(0x42, offset);
            for (int s = 7; s >= 0; --s) {
                // Each segment starts 8 counts after the one before and gains less with every
                // further 8 counts: 8, then 4, 2 and 1. At countdown 20, segment 0 reaches 8 + 4 +
                // 1 = 13, segment 1 reaches 8 + 2 = 10, segment 2 has 4 and the rest are skipped.
                int32_t b = int32_t(slot.countdown) - 8 * s;
                if (b < 0) continue;
                int32_t v = 0, w = 8, k = 0;
                while (b >= 8) {
                    v += w;
                    ++k;
                    w /= 2;
                    b -= 8;
                }
                v = std::min(15, v + (b >> k));
                draw_icon_transparent(uint32_t(0x44 + (15 - v)), segment_at(s));
            }
        }
        draw_icon_transparent(uint32_t(device + 20), offset + 8 * 640 + 8);
    }
    // Marks an idle device that is not fully charged; a damaged one can get this mark on top of
    // its ring.
    if (!(slot.level_damage_hacked & kHackedBit) && slot.countdown == 0 && slot.charge != 100)
        draw_icon_transparent(0x2C, offset);
}

PENDING void draw_turbo_level_boxes(int32_t x, int32_t y) {
    const uint32_t offset = uint32_t(y * 640 + x);
    const ShipRecord* player = player_ship();
    if (player == nullptr) return;
    const int32_t level = player->devices[3].level_damage_hacked & kLevelBits;
    if (level == 0) return;
    // Level 1 marks the first box and level 3 the one 32 pixels further right; levels above 5
    // share the fifth.
    recolour_rectangle(offset + uint32_t(16 * std::min(level - 1, 4)), 13, 14, 0x20, 0x50);
}

PENDING void draw_disguise_choice(int32_t px, int32_t py) {
    const uint32_t offset = uint32_t(py * 640 + px);
    const ShipRecord* player = player_ship();
    if (player == nullptr) return;
    const uint32_t type = uint32_t(player->disguise_type) & 15;
    draw_icon_transparent(0x30 + type, offset);
    g_font = g_font_small;
    g_text_colour = 0xDB;
    g_text_background = 0;
    const int32_t x = int32_t(offset % 640) - 19, y = int32_t(offset / 640) + 33;
    const int32_t width = measure_text(g_ship_type_names[type]).width;
    // Centres the name in 86 pixels: a width of 50 starts 18 pixels in, and a wider name starts at
    // the left edge.
    draw_text(g_ship_type_names[type], screen_at(x + std::max(0, (86 - width) / 2), y));
}

PENDING void draw_circle(int32_t radius) {
    int32_t previous_x = 0, previous_y = 0;
    // Walks a quarter turn in eight chords and mirrors each into the four quadrants, 32 lines in
    // all.
    for (int32_t angle = 0x1000; angle >= 0; angle -= 0x200) {
        g_trig_angle = angle;
        compute_sin_cos();
        const int32_t x = int32_t((int64_t(radius) * g_trig_sin) >> 30);
        const int32_t y = int32_t((int64_t(radius) * g_trig_cos) >> 30);
        // The first angle only supplies the starting point for the first chord.
        if (angle != 0x1000)
            for (int q = 0; q < 4; ++q) {
                const int32_t sx = q & 1 ? -1 : 1, sy = q & 2 ? -1 : 1;
                draw_line(g_view_centre_x + sx * previous_x, g_view_centre_y + sy * previous_y,
                          g_view_centre_x + sx * x, g_view_centre_y + sy * y);
            }
        previous_x = x;
        previous_y = y;
    }
}

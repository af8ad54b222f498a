/*
 * Moves the ships of a star system over a flat map held in 8.8 fixed point, steers the hostile
 * ones after the player, lets them fire and draws them. The passes for moving, firing, drawing and
 * entering combat walk one linked list that starts at the player's ship. move_system_ships takes a
 * step and then asks choose_pursuit_goal for a fresh goal; while the player is cloaked, hostile
 * ships keep their old goal and then wander between planets. Combat has coordinates of its own,
 * filled by place_ship_in_space; kNotInSpace in space_x marks a ship without them, and a ship that
 * has them stands still on the map.
 */
#include "game/space/flight/system_ships.h"

#include <algorithm>
#include <cstdlib>

#include "game/deck/actors/intruders.h"
#include "game/deck/shell/cut_scenes.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/run_game.h"
#include "game/platform/clips.h"
#include "game/platform/draw.h"
#include "game/platform/images.h"
#include "game/platform/maths.h"
#include "game/platform/packs.h"
#include "game/platform/sound.h"
#include "game/space/campaign/ships.h"
#include "game/space/combat/combat_movement.h"
#include "game/space/combat/ship_ai.h"
#include "game/space/combat/space_combat.h"
#include "game/space/combat/weapons.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_view.h"
#include "game/space/galaxy_map/course.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "game/space/space_screens.h"

// The target's step length from the last intercept worked out. intercept_goal stores it whole and
// compute_intercept_3d stores it shifted right by 4, so its unit depends on which ran last.
int32_t g_pursuit_speed = 0;

namespace {

__extension__ typedef __int128 Wide;

constexpr int32_t kFixedLead = 30;            // pixels a pursuer leads by when nothing better
// 280 map pixels in 8.8 (280 * 256 = 71680); the bound below is 290 pixels.
constexpr int32_t kLeadBound = 0x11800;       // a lead point this far from the sun is chased
constexpr int32_t kProjectionBound = 0x12200; // the same for a projection point
constexpr uint32_t kFiringRange = 40;         // map pixels
constexpr uint8_t kFullWeaponCharge = 42;
constexpr uint32_t kCombatReach = 64; // map pixels: the ring around the player's ship
constexpr uint8_t kPlayerRingColour = 0x25, kShipRingColour = 0x56, kBeamColour = 0x2A;
constexpr uint32_t kShipMarkerIcon = 0x84;
constexpr uint8_t kCloakedTint = 0xF0;

// Visits the player's ship first and then the ships linked after it. The successor is read before
// the visit, so the visitor may change the links of its own ship, and the step limit ends the walk
// even if the links form a loop.
template <typename Visit> void for_each_in_list(Visit visit) {
    ShipRecord* ship = player_ship();
    for (int steps = 0; ship != nullptr && steps < kShipPoolSize; ++steps) {
        ShipRecord* next = ship_by_index(ship->next);
        visit(ship);
        ship = next;
    }
}

bool device_running(const ShipRecord* ship, int device) {
    return ship->devices[device].countdown != 0;
}

int32_t screen_x(int32_t map_x) {
    return (map_x >> 8) + 320;
}
// The map is seen at a slant, so its vertical axis is squeezed to a third; code that turns a
// screen point back into a map point multiplies by 3.
int32_t screen_y(int32_t map_y) {
    return ((map_y / 3) >> 8) + 172;
}

// Nearest-integer square root of a wide value, rounded as the 64-bit one is.
uint64_t wide_square_root(Wide n) {
    if (n <= 0) return 0;
    if (n <= Wide(UINT64_MAX)) return compute_square_root64(uint64_t(n));
    uint64_t f = uint64_t(1) << 32;
    // Newton's iteration can swing between two neighbouring values without settling, hence the
    // limit on rounds. The two loops after it bring f to the exact floor of the root, and a
    // remainder of f or more then rounds up.
    for (int i = 0; i < 80; ++i) {
        const uint64_t next = uint64_t((Wide(f) + n / f) / 2);
        if (next == f) break;
        f = next;
    }
    while (Wide(f) * f > n) --f;
    while (Wide(f + 1) * (f + 1) <= n) ++f;
    return n - Wide(f) * f >= Wide(f) ? f + 1 : f;
}

int32_t to_s32(Wide v) {
    return int32_t(std::clamp<Wide>(v, INT32_MIN, INT32_MAX));
}

void chase(ShipRecord* e, const ShipRecord* p) {
    e->dest_x = p->map_x;
    e->dest_y = p->map_y;
}

// The pursuer aims `lead` pixels ahead along the player's course.
void lead_rule(ShipRecord* e, const ShipRecord* p, int64_t vx, int64_t vy, uint64_t vv,
               uint64_t lead) {
    // vx and vy are 8.8 while vv is in whole pixels squared, so vx * lead / d is again 8.8. With
    // the goal 100 pixels to the right, vx = 25600, d = 100 and a lead of 30 give 7680, which is
    // 30 pixels. Under 5 pixels of course left, the direction is too coarse to use and the pursuer
    // heads for the player himself.
    const uint64_t d = compute_square_root64(vv);
    if (d < 5) return chase(e, p);
    const Wide ax = p->map_x + Wide(vx) * Wide(lead) / Wide(d);
    const Wide ay = p->map_y + Wide(vy) * Wide(lead) / Wide(d);
    if (ax >= kLeadBound || ax <= -kLeadBound || ay >= kLeadBound || ay <= -kLeadBound)
        return chase(e, p);
    e->dest_x = int32_t(ax);
    e->dest_y = int32_t(ay);
}

// Sends the pursuer to the foot of the perpendicular from its position onto the player's course.
// With the pursuer 60 pixels ahead and 40 aside, and a course of 100 pixels, dot = 6000 and vv =
// 10000, so the foot lies 60 pixels ahead of the player.
void projection_goal(ShipRecord* e, const ShipRecord* p, int64_t vx, int64_t vy) {
    const int64_t px = vx >> 8, py = vy >> 8;
    const int64_t dot =
        int64_t((e->map_x - p->map_x) >> 8) * px + int64_t((e->map_y - p->map_y) >> 8) * py;
    const uint64_t vv = uint64_t(px * px + py * py);
    // A negative product means the pursuer is behind the player, where the foot would lie behind
    // him too. Zero means it is exactly abeam, and the foot would be the player's own position.
    if (dot < 0) return chase(e, p);
    if (dot == 0) return lead_rule(e, p, vx, vy, vv, kFixedLead);
    if (vv < 20) return chase(e, p);
    const int64_t low = int32_t(uint32_t(dot));
    const int64_t ax = p->map_x + ((px * low / int64_t(vv)) << 8);
    const int64_t ay = p->map_y + ((py * low / int64_t(vv)) << 8);
    if (std::llabs(ax) >= kProjectionBound || std::llabs(ay) >= kProjectionBound)
        return chase(e, p);
    const int64_t dx = (e->map_x >> 8) - (ax >> 8), dy = (e->map_y >> 8) - (ay >> 8);
    // The foot is worth heading for only while it is more than 30 pixels away; nearer than that
    // the pursuer turns on the player.
    if (dx * dx + dy * dy > 900) {
        e->dest_x = int32_t(ax);
        e->dest_y = int32_t(ay);
        return;
    }
    chase(e, p);
}

// Solves the triangle of player, pursuer and meeting point for the distance the player covers
// before they meet, and hands it to lead_rule. The cross product gives the sine part and t the
// cosine part, both scaled by b, the product of the two lengths. Wherever the triangle has no
// usable solution the fixed lead serves instead.
void intercept_goal(ShipRecord* e, const ShipRecord* p, int64_t vx, int64_t vy) {
    const int64_t rx = int64_t(e->map_x) - p->map_x, ry = int64_t(e->map_y) - p->map_y;
    const int64_t cross = ((rx * vy) >> 16) - ((ry * vx) >> 16);
    const int64_t s = ship_step_length(p);
    g_pursuit_speed = int32_t(s);
    const Wide a2 = Wide(cross * s) * Wide(cross * s);
    const uint64_t r2 = uint64_t((rx >> 8) * (rx >> 8) + (ry >> 8) * (ry >> 8));
    const uint64_t vv = uint64_t((vx >> 8) * (vx >> 8) + (vy >> 8) * (vy >> 8));
    if (r2 < 900 || vv < 50) return lead_rule(e, p, vx, vy, vv, kFixedLead);
    const uint64_t b = compute_square_root64(vv * r2);
    const Wide c2 =
        Wide(b * uint64_t(std::max(e->speed, 0))) * Wide(b * uint64_t(std::max(e->speed, 0)));
    const Wide d2 = c2 - a2;
    // Negative when the pursuer is too slow to reach the player's line in time from any direction
    // it could take.
    if (d2 < 0) return lead_rule(e, p, vx, vy, vv, kFixedLead);
    const int64_t root = int64_t(wide_square_root(d2));
    if (root <= 20) return lead_rule(e, p, vx, vy, vv, kFixedLead);
    const int64_t t = (((rx * vx) >> 16) + ((ry * vy) >> 16)) * s;
    // The lead is divided by k, so the smaller root gives the farther meeting point and is tried
    // first; a negative one lies in the past and the other root is taken.
    int64_t k = t - root;
    if (k < 0) k = t + root;
    if (k <= 0) return lead_rule(e, p, vx, vy, vv, kFixedLead);
    k = int64_t(uint64_t(k) >> 8);
    if (k <= 10) return lead_rule(e, p, vx, vy, vv, kFixedLead);
    // Steps until the meeting, cut to a whole number, times the player's step, brought from 8.8 to
    // pixels. Head-on at 100 pixels with a 100-pixel course, player step 256 and pursuer speed
    // 512: b = 10000, k = 30000, 33 steps, lead 33.
    const uint64_t lead = (b * compute_square_root64(r2) / uint64_t(k) * uint64_t(s)) >> 8;
    lead_rule(e, p, vx, vy, vv, lead);
}

// draw_orbit_ellipse draws around the shared view centre, so that is borrowed and put back; the
// line colour stays at the ring's.
void draw_ring(int32_t x, int32_t y, int32_t radius, uint8_t colour) {
    const int32_t cx = g_view_centre_x, cy = g_view_centre_y;
    g_view_centre_x = x;
    g_view_centre_y = y;
    g_line_colour = colour;
    draw_orbit_ellipse(radius);
    g_view_centre_x = cx;
    g_view_centre_y = cy;
}

// The firing ship's damage: 8 for each level of its reactor and weapons on average, plus 8.
int32_t flight_fire_damage(const ShipRecord* ship) {
    int32_t sum = 0, count = 0;
    for (int d = kDeviceReactor; d < kDeviceCount; ++d) {
        // Devices at level 0 or below stay out of the average, which is cut to a whole number:
        // levels 3 and 4 average 3 and give 32. With no working device the result is 0, which
        // fire_at_player takes as no shot.
        const int32_t level = get_effective_level(ship->devices[d].level_damage_hacked);
        if (level <= 0) continue;
        sum += level;
        ++count;
    }
    return count == 0 ? 0 : 8 * (1 + sum / count);
}

void fire_at_player(ShipRecord* ship, ShipRecord* player) {
    // Comes before the charge test, so a hostile ship in range ends time compression even when it
    // cannot fire yet.
    if (g_time_compression != 1) set_time_compression(1);
    if (ship->weapon_charge < kFullWeaponCharge) return;
    ship->weapon_charge = 0;
    if (ship->type == kShipTypeBlackShip || player->shields == 0) {
        if (!find_stealable_item()) play_space_death_sequence();
        spawn_boarders(ship);
        return;
    }
    int32_t damage = flight_fire_damage(ship);
    if (damage == 0) return;
    DeviceSlot& cloaker = ship->devices[kDeviceCloaker];
    if (cloaker.countdown != 0) {
        const int32_t left = int32_t(cloaker.countdown) - damage;
        // Firing wears down the attacker's cloak by the damage dealt, but stops at 1: a countdown
        // of 0 would mean the device is off.
        cloaker.countdown = uint8_t(left <= 0 ? 1 : left);
    }
    bool absorbed = false;
    const int32_t demat = get_effective_level(player->devices[kDeviceDemat].level_damage_hacked);
    if (device_running(player, kDeviceDemat) && demat > 0) {
        // Each level takes off about an eighth of the damage: 32 at level 3 loses 4 * 3 and leaves
        // 20. A shot met this way still drains the shields but harms no devices and draws no beam.
        damage = std::max(0, damage - ((damage + 4) >> 3) * demat);
        absorbed = true;
    }
    const int64_t left = int64_t(player->shields) - damage;
    if (left > 0) {
        player->shields = uint32_t(left);
    } else {
        // The count is at most -10, however small the excess: shields 30 against damage 32 give
        // -10, shields 20 give -12. Clearing the saved throttle keeps the old setting from coming
        // back later.
        g_shields_down_count = int32_t(std::min<int64_t>(left, -10));
        player->shields = 0;
        player->speed = 0;
        g_saved_throttle = 0;
    }
    if (absorbed) return;
    damage_devices(player, damage);
    g_line_colour = kBeamColour;
    draw_line(screen_x(ship->map_x), screen_y(ship->map_y), screen_x(player->map_x),
              screen_y(player->map_y));
}

} // namespace

int32_t ship_step_length(const ShipRecord* ship) {
    const int32_t speed = ship->speed;
    if (!device_running(ship, kDeviceTurbo)) return speed;
    const int32_t e = get_effective_level(ship->devices[kDeviceTurbo].level_damage_hacked);
    // Each Turbo level adds about the full speed once more, the bonus being kept even: speed 101
    // at level 1 gives 201.
    return speed + 2 * ((e * speed) >> 1);
}

bool is_player_cloaked() {
    const ShipRecord* player = player_ship();
    return player != nullptr && device_running(player, kDeviceCloaker);
}

bool is_friendly(const ShipRecord* ship) {
    const ShipRecord* player = player_ship();
    // Types below 12 fall into groups of four, told apart by the bits 0x0C; types 4 to 7, for
    // instance, are one group.
    return player != nullptr && g_player_unmasked == 0 && ship->type < 12 &&
           (ship->type & 0x0C) == (player->disguise_type & 0x0C);
}

void move_system_ships() {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    const bool cloaked = is_player_cloaked();
    for_each_in_list([&](ShipRecord* ship) {
        if (ship->space_x != kNotInSpace) return;
        const int64_t step = ship_step_length(ship);
        const int64_t dx = int64_t(ship->dest_x) - ship->map_x,
                      dy = int64_t(ship->dest_y) - ship->map_y;
        const int64_t dist = compute_square_root64(uint64_t(dx * dx + dy * dy));
        if (dist <= step) {
            if (ship == player) {
                // At his goal the player coasts down, losing 8 of throttle a call until it reaches
                // 0.
                player->throttle = uint8_t(std::max(0, player->throttle - 8));
                return;
            }
            if (is_friendly(ship) || cloaked) {
                // Scales a random byte to a planet index below the count: byte 200 with 8 planets
                // gives 6. Planet positions are screen points, so they are turned back into map
                // units as a click is.
                const int32_t i = (int32_t(get_random_byte()) * g_planet_count) >> 8;
                if (i >= 0 && i <= kMaxPlanets) {
                    ship->dest_x = (g_planet_positions[i][0] - 320) << 8;
                    ship->dest_y = (g_planet_positions[i][1] - 172) * 3 << 8;
                }
                return;
            }
        } else {
            ship->map_y += int32_t(dy * step / dist);
            ship->map_x += int32_t(dx * step / dist);
        }
        if (ship != player && !cloaked && !is_friendly(ship)) choose_pursuit_goal(ship);
    });
}

void choose_pursuit_goal(ShipRecord* ship) {
    const ShipRecord* player = player_ship();
    if (player == nullptr) return;
    // Not a velocity but the way from the player to his destination; the pursuit rules need its
    // direction and length, and take the speed from ship_step_length.
    const int64_t vx = int64_t(player->dest_x) - player->map_x,
                  vy = int64_t(player->dest_y) - player->map_y;
    const uint64_t vv = uint64_t((vx >> 8) * (vx >> 8) + (vy >> 8) * (vy >> 8));
    switch (ship->behaviour) {
    case 0:
        return chase(ship, player);
    case 1:
        return lead_rule(ship, player, vx, vy, vv, kFixedLead);
    case 2:
        return projection_goal(ship, player, vx, vy);
    default:
        return intercept_goal(ship, player, vx, vy);
    }
}

// The triangle of intercept_goal in three dimensions, for combat space, with lengths reduced by 16
// to keep the products small. The result is an aim point ahead of the target on the line to its
// own aim point.
void compute_intercept_3d(ShipRecord* shot, const ShipRecord* target) {
    const int64_t s = int64_t(ship_step_length(target)) >> 4;
    g_pursuit_speed = int32_t(s);
    const int64_t rx = int64_t(shot->space_x) - target->space_x,
                  ry = int64_t(shot->space_y) - target->space_y,
                  rz = int64_t(shot->space_z) - target->space_z;
    const int64_t vx = int64_t(target->aim_x) - target->space_x,
                  vy = int64_t(target->aim_y) - target->space_y,
                  vz = int64_t(target->aim_z) - target->space_z;
    const uint64_t vv =
        uint64_t((vx >> 4) * (vx >> 4) + (vy >> 4) * (vy >> 4) + (vz >> 4) * (vz >> 4));
    // The lead if the block below returns early: about one step of the target.
    uint64_t lead = uint64_t(s) << 4;
    [&] {
        if (distance_between_ships(shot, target) >= 65536) return;
        const int64_t cx = (ry * vz - rz * vy) >> 8, cy = (rz * vx - rx * vz) >> 8,
                      cz = (rx * vy - ry * vx) >> 8;
        const uint64_t x = compute_square_root64(uint64_t(cx * cx + cy * cy + cz * cz));
        const Wide a2 = Wide(x) * s * Wide(x) * s;
        const uint64_t r2 =
            uint64_t((rx >> 4) * (rx >> 4) + (ry >> 4) * (ry >> 4) + (rz >> 4) * (rz >> 4));
        if (r2 < 256 || vv < 50) return;
        const uint64_t b = compute_square_root64(vv * r2);
        const Wide bs = Wide(b) * (std::max(shot->speed, 0) >> 4);
        const Wide d2 = bs * bs - a2;
        if (d2 < 0) return;
        const int64_t root = int64_t(wide_square_root(d2));
        if (root <= 20) return;
        const int64_t t = (((rx * vx) >> 8) + ((ry * vy) >> 8) + ((rz * vz) >> 8)) * s;
        int64_t k = t - root;
        if (k < 0) k = t + root;
        if (k <= 10) return;
        lead = (b * compute_square_root64(r2) / uint64_t(k) * uint64_t(s)) << 4;
    }();
    // Back in full units, so d is a multiple of 16 and the test below holds only for 0, when the
    // target has no direction and is aimed at directly.
    const uint64_t d = uint64_t(compute_square_root64(vv)) << 4;
    if (d < 5) {
        shot->aim_x = target->space_x;
        shot->aim_y = target->space_y;
        shot->aim_z = target->space_z;
        return;
    }
    shot->aim_x = to_s32(target->space_x + Wide(vx) * lead / Wide(d));
    shot->aim_y = to_s32(target->space_y + Wide(vy) * lead / Wide(d));
    shot->aim_z = to_s32(target->space_z + Wide(vz) * lead / Wide(d));
}

void run_enemy_fire_in_flight() {
    ShipRecord* player = player_ship();
    if (player == nullptr || is_player_cloaked()) return;
    for_each_in_list([&](ShipRecord* ship) {
        if (ship == player || ship->shields == 0 || is_friendly(ship)) return;
        if (map_distance_to_player(ship) > kFiringRange) return;
        fire_at_player(ship, player);
    });
}

void draw_system_ships() {
    const ShipRecord* player = player_ship();
    if (player == nullptr) return;
    const HeapHandle icons = *pack_slot(kIconBankSlot);
    for_each_in_list([&](ShipRecord* ship) {
        if (ship->map_x == kNotInSpace) return;
        const bool is_player = ship == player;
        if (!is_player && device_running(ship, kDeviceCloaker)) return;
        const int32_t sx = screen_x(ship->map_x), sy = screen_y(ship->map_y);
        const int32_t shown =
            device_running(ship, kDeviceImposter) ? ship->disguise_type : ship->type;
        const uint32_t image = kShipMarkerIcon + uint32_t(shown);
        // The marker's top left corner, 12 left of and 6 above the ship's point, as an offset into
        // rows of 640 pixels.
        const uint32_t offset = uint32_t((sy - 6) * 640 + (sx - 12));
        if (is_player && device_running(ship, kDeviceCloaker))
            draw_image_tinted(image, icons, offset, kCloakedTint);
        else
            draw_image_transparent(image, icons, offset);
        // The rings show the distances the rules use: ships inside the player's join a combat, and
        // the others' mark their firing range.
        if (is_player)
            draw_ring(sx, sy, int32_t(kCombatReach), kPlayerRingColour);
        else
            draw_ring(sx, sy, int32_t(kFiringRange), kShipRingColour);
    });
    draw_sprite16(kDestinationIcon, screen_x(player->dest_x), screen_y(player->dest_y));
}

void system_view_click(int32_t x, int32_t y) {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    player->dest_x = (x - 320) << 8;
    player->dest_y = (y - 172) * 3 << 8;
    // Without shields the destination is still set, but the ship is not set going. A saved
    // throttle of 0 would leave it standing, so 0x80 takes its place.
    if (player->shields > 0) {
        if (g_saved_throttle == 0) g_saved_throttle = 0x80;
        player->throttle = g_saved_throttle;
        compute_ship_speed(player);
    }
    g_selected_link = -1;
    if (int32_t(g_chosen_time_compression) != g_time_compression)
        set_time_compression(int32_t(g_chosen_time_compression));
    // The quadrants are numbered as the markers are, one marker in each, so a single distance test
    // is enough. A click at (560, 80) is in quadrant 0, off by 8 and 14; 64 + 196 = 260 is under
    // 676, so link 0 is chosen.
    const int q = y < 172 ? (x >= 320 ? 0 : 1) : (x < 320 ? 2 : 3);
    const int32_t dx = x - kJumpPointMarkers[q][0], dy = y - kJumpPointMarkers[q][1];
    if (dx * dx + dy * dy < 676) g_selected_link = q;
}

void combat_button(int32_t, int32_t) {
    start_space_combat();
}

void galaxy_map_button(int32_t, int32_t) {
    enter_space_screen(SpaceScreen::GalaxyMap);
}

void start_space_combat() {
    play_music(1);
    const ShipRecord* player = player_ship();
    for_each_in_list([&](ShipRecord* ship) {
        // Clears any position left from before, so that only ships inside the ring take part. The
        // player is at distance 0 from himself and is placed too.
        ship->space_x = kNotInSpace;
        const int32_t dx = (ship->map_x >> 8) - (player->map_x >> 8),
                      dy = (ship->map_y >> 8) - (player->map_y >> 8);
        const uint32_t d2 = uint32_t(dx * dx + dy * dy);
        if (d2 < kCombatReach * kCombatReach) place_ship_in_space(ship, compute_square_root32(d2));
    });
    // Must follow the loop, which gives the player a random height like the rest.
    if (ShipRecord* p = player_ship()) p->space_y = -8000;
    enter_space_screen(SpaceScreen::Combat);
}

void join_combat_if_fighting(ShipRecord* ship, uint32_t map_distance) {
    if (g_game_mode == 3) place_ship_in_space(ship, map_distance);
}

void place_ship_in_space(ShipRecord* ship, uint32_t map_distance) {
    if (ship_class(ship) == 3) {
        ship->space_x = ship->space_y = ship->space_z = 0;
    } else {
        // Ships nearer on the map start nearer the origin of combat space: distance 20 gives
        // 11240, and the cap at 63 holds the radius to 33256. The sine and cosine are scaled by
        // 2^30, hence the shift.
        const int64_t r = 512 * int64_t(std::min<uint32_t>(map_distance, 63)) + 1000;
        g_trig_angle = game_rand() & 0x3FFF;
        compute_sin_cos();
        ship->space_x = int32_t((r * g_trig_sin) >> 30);
        ship->space_z = int32_t((r * g_trig_cos) >> 30);
        ship->space_y = (game_rand() >> 1) - 8192;
    }
    // With no target, or the player's own ship as target, the choice is made anew now that another
    // ship is present.
    if (g_player_target == 0 || g_player_target == g_player_ship) restart_target_cycle();
}

void clamp_map_positions() {
    for (ShipRecord& ship : g_ship_pool)
        for (int32_t* v : {&ship.map_x, &ship.map_y, &ship.dest_x, &ship.dest_y})
            if (*v != kNotInSpace) *v = std::clamp(*v, -kMapRange, kMapRange);
}

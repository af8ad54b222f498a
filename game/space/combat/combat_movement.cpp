/*
 * Advances combat space by one frame. The player's destination is chosen first, then each record
 * on the player's list gets its upkeep, takes one step, and may have an impact resolved on
 * arrival. Evasive jitter comes after the player's aim, sliders and throttle are saved, so those
 * are put back at the end while the jittered position stays. The player's own step leaves a
 * throttle nudge, which is applied last so that the restore does not undo it. Distances are worked
 * out in 64 bits and saturate at the largest 32-bit value.
 */
#include "game/space/combat/combat_movement.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/platform/maths.h"
#include "game/space/campaign/ships.h"
#include "game/space/combat/cockpit.h"
#include "game/space/combat/space_combat.h"
#include "game/space/combat/weapons.h"

int32_t g_nav_mode = 0;
// A mode runs only while its switch is above zero and its lamp equals kLampLit; writing -1 to the
// switch turns it off.
int32_t g_hold_switch = -1, g_hold_lamp = 0, g_hold_distance = 0;
int32_t g_evasive_switch = -1, g_evasive_lamp = 0;
// Set to -2 or 8 by the player's step and used up by apply_throttle_nudge; zero means there is
// nothing to apply.
int8_t g_throttle_nudge = 0;

namespace {

constexpr int32_t kLampLit = 6;
constexpr int32_t kPursuitOffset = 100;
// Both limits apply to the hold point itself, measured from the origin: 10000 up or down, and a
// radius of 32768, whose square is 2^30.
constexpr int64_t kHoldHeightLimit = 10000;
constexpr int64_t kHoldRadiusSquaredLimit = int64_t(1) << 30;

// A sum of three squares of 33-bit differences; false when it passes 64 bits.
bool sum_of_squares(int64_t dx, int64_t dy, int64_t dz, uint64_t* sum) {
    auto square = [](int64_t v) {
        const uint64_t m = uint64_t(v < 0 ? -v : v);
        return m * m; // below 2^64 for a difference of two 32-bit values
    };
    // Two squares can already pass 64 bits, so both additions are checked. After a false result
    // *sum holds a wrapped value and must not be read.
    return !__builtin_add_overflow(square(dx), square(dy), sum) &&
           !__builtin_add_overflow(*sum, square(dz), sum);
}

// The nearest-integer root of a sum of three squares, at most the largest 32-bit value.
uint32_t root_of_squares(int64_t dx, int64_t dy, int64_t dz) {
    constexpr uint64_t kLargestSquare = uint64_t(UINT32_MAX) * UINT32_MAX;
    uint64_t sum;
    if (!sum_of_squares(dx, dy, dz, &sum) || sum > kLargestSquare) return UINT32_MAX;
    return compute_square_root64(sum);
}

bool lamp_lit(int32_t on_switch, int32_t lamp) {
    return on_switch > 0 && lamp == kLampLit;
}

// Picks the records that fly along their heading; the others go straight at their aim. The test
// relies on ship types being numbered up to kShipTypePlayer.
bool is_ship_or_missile(const ShipRecord* s) {
    return s->type <= kShipTypePlayer || s->type == kTypeMissile;
}

// The player's destination for this frame from the navigation mode.
void choose_player_goal(ShipRecord* player) {
    ShipRecord* target = player_target_ship();
    // With no target or no shields the lit modes are switched off, and the aim already in the
    // record stands.
    if (target == nullptr || player->shields == 0) {
        if (g_evasive_lamp == kLampLit) g_evasive_switch = -1;
        if (lamp_lit(g_hold_switch, g_hold_lamp)) g_hold_switch = -1;
        return;
    }
    if (lamp_lit(g_hold_switch, g_hold_lamp)) {
        if (target->speed == 0) {
            g_hold_switch = -1;
            return;
        }
        // On the same point the ship holds as though it were one unit away.
        const int64_t d = std::max<int64_t>(distance_to_player(target), 1);
        // The goal lies on the line from the target to the player, g_hold_distance from the
        // target. With the target at x 1000, the player at 1400, d 400 and a hold distance of 100,
        // x is 1000 + 400 * 100 / 400 = 1100. Multiplying before dividing keeps the fraction.
        const int64_t x =
            target->space_x + (int64_t(player->space_x) - target->space_x) * g_hold_distance / d;
        const int64_t y =
            target->space_y + (int64_t(player->space_y) - target->space_y) * g_hold_distance / d;
        const int64_t z =
            target->space_z + (int64_t(player->space_z) - target->space_z) * g_hold_distance / d;
        player->aim_x = int32_t(x);
        player->aim_y = int32_t(y);
        player->aim_z = int32_t(z);
        // The aim is already stored, so this frame still heads for the point; only later frames
        // lose the hold.
        if (std::abs(y) >= kHoldHeightLimit || x * x + y * y + z * z >= kHoldRadiusSquaredLimit)
            g_hold_switch = -1;
        return;
    }
    // Other modes keep the aim they find. The offset on all three axes puts the goal about 173
    // units from the target.
    if (g_nav_mode == 0) {
        player->aim_x = target->space_x + kPursuitOffset;
        player->aim_y = target->space_y + kPursuitOffset;
        player->aim_z = target->space_z + kPursuitOffset;
    }
}

void jitter_evasively(ShipRecord* player) {
    int32_t* position[3] = {&player->space_x, &player->space_y, &player->space_z};
    int32_t* aim[3] = {&player->aim_x, &player->aim_y, &player->aim_z};
    for (int axis = 0; axis < 3; ++axis) {
        const int32_t r = int32_t(get_random_byte()) - 128;
        *position[axis] += r;
        *aim[axis] += 8 * r;
    }
    // Gives -16 to 15, which raises the throttle by 4 to 19 or lowers it by 5 to 20, kept within 1
    // to 255.
    const int32_t r = int32_t(get_random_byte() & 31) - 16;
    if (r >= 0)
        player->throttle = uint8_t(std::min(player->throttle + r + 4, 255));
    else
        player->throttle = uint8_t(std::max(player->throttle - (-r + 4), 1));
    draw_power_panel();
}

void apply_throttle_nudge(ShipRecord* player) {
    if (g_throttle_nudge == 0) return;
    // Worked out in 32 bits, since the sum can leave the byte's range. A throttle of 96 with a
    // nudge of 8 gives 104, and a saved throttle of 100 then caps it at 100.
    int32_t t = std::clamp(player->throttle + g_throttle_nudge, 0, 255);
    t = std::min<int32_t>(t, g_saved_throttle);
    g_throttle_nudge = 0;
    if (t == player->throttle) return;
    player->throttle = uint8_t(t);
    compute_ship_speed(player);
    draw_power_panel();
}

// The records of the player's list now, by index: the walk survives records that leave it.
std::vector<int32_t> list_snapshot() {
    std::vector<int32_t> indices;
    // The step count ends the walk even if the links form a loop.
    int steps = 0;
    for (ShipRecord* s = player_ship(); s != nullptr && steps < kShipPoolSize;
         s = ship_by_index(s->next), ++steps)
        indices.push_back(ship_index(s));
    return indices;
}

} // namespace

uint32_t distance_to_destination(const ShipRecord* s) {
    return root_of_squares(int64_t(s->aim_x) - s->space_x, int64_t(s->aim_y) - s->space_y,
                           int64_t(s->aim_z) - s->space_z);
}

uint32_t distance_between_ships(const ShipRecord* a, const ShipRecord* b) {
    return root_of_squares(int64_t(a->space_x) - b->space_x, int64_t(a->space_y) - b->space_y,
                           int64_t(a->space_z) - b->space_z);
}

// Zero means either the same point or no player, so callers that care must tell the two apart.
uint32_t distance_to_player(const ShipRecord* ship) {
    const ShipRecord* player = player_ship();
    return player == nullptr ? 0 : distance_between_ships(player, ship);
}

uint32_t map_distance_to_player(const ShipRecord* ship) {
    const ShipRecord* player = player_ship();
    if (player == nullptr) return 0;
    // The low 8 bits are dropped, so the result is in units of 256 map steps: positions 2560 and
    // 1024 are 10 - 4 = 6 apart.
    const int64_t dx = (ship->map_x >> 8) - (player->map_x >> 8);
    const int64_t dy = (ship->map_y >> 8) - (player->map_y >> 8);
    return compute_square_root64(uint64_t(dx * dx + dy * dy));
}

bool squared_distance32(const ShipRecord* a, const ShipRecord* b, uint32_t* squared) {
    const int64_t dx = int64_t(a->space_x) - b->space_x, dy = int64_t(a->space_y) - b->space_y,
                  dz = int64_t(a->space_z) - b->space_z;
    uint64_t sum;
    // The largest whole distance that fits is 65535. On false the caller's *squared is left
    // untouched.
    if (!sum_of_squares(dx, dy, dz, &sum) || sum > UINT32_MAX) return false;
    *squared = uint32_t(sum);
    return true;
}

int32_t combat_step(const ShipRecord* ship) {
    int32_t k = ship->speed;
    if (ship->devices[3].countdown != 0) {
        const int32_t level = get_effective_level(ship->devices[3].level_damage_hacked);
        // Speed 40 at level 2 becomes 40 + 2 * (80 / 2) = 120, a step of 30. An odd product loses
        // one: speed 5 at level 3 adds 14, not 15.
        k = k + 2 * ((k * level) / 2);
    }
    return k / 4;
}

StepResult step_toward_destination(ShipRecord* s, int32_t step) {
    const int64_t dist = distance_to_destination(s);
    int64_t k = std::max(step, 0);
    // Decided before the early return, so a player already at the destination also gets a nudge.
    // It slows within 200 units or 64 steps, otherwise it speeds up.
    if (ship_address(s) == g_player_ship)
        g_throttle_nudge = int8_t(dist < 200 || dist < 64 * k ? -2 : 8);
    // Also keeps the divisions by dist below from dividing by zero.
    if (dist == 0) return StepResult::NoMove;
    // Ships and missiles move flat along their heading while only their height goes straight
    // toward the aim, so they must turn to get there. Closer than one step they take the other
    // branch and land on the aim exactly.
    if (dist >= k && is_ship_or_missile(s)) {
        // 64 headings make a full turn of 0x4000, so heading 16 is 4096, a quarter turn, and
        // points along x. The sine and cosine carry 30 fraction bits, hence the shifts.
        g_trig_angle = int32_t(s->heading & 63) * 256;
        compute_sin_cos();
        s->space_x = int32_t(s->space_x + ((k * g_trig_sin) >> 30));
        s->space_z = int32_t(s->space_z + ((k * g_trig_cos) >> 30));
        s->space_y = int32_t(s->space_y + (int64_t(s->aim_y) - s->space_y) * k / dist);
    } else {
        // Capping the step at the distance prevents overshoot.
        k = std::min(k, dist);
        s->space_x = int32_t(s->space_x + (int64_t(s->aim_x) - s->space_x) * k / dist);
        s->space_y = int32_t(s->space_y + (int64_t(s->aim_y) - s->space_y) * k / dist);
        s->space_z = int32_t(s->space_z + (int64_t(s->aim_z) - s->space_z) * k / dist);
    }
    // Judged from the distance before the move.
    return dist - k <= 0 ? StepResult::Arrived : StepResult::Moving;
}

void steer_heading(ShipRecord* s) {
    const bool turbo = s->devices[3].countdown != 0;
    if (turbo && s->type != kTypeMissile) {
        // Under turbo a turn happens only on frames where the masked bits are zero: every 2nd, 4th
        // or 8th frame for masks 1, 3 and 7. Class 3 does not turn at all here, unless it is the
        // player or the black ship.
        uint8_t mask;
        if (ship_address(s) == g_player_ship)
            mask = 1;
        else if (s->type == kShipTypeBlackShip)
            mask = 7;
        else if (ship_class(s) == 3)
            return;
        else
            mask = ship_class(s) == 0 ? 1 : ship_class(s) == 1 ? 3 : 7;
        if ((g_combat_frame & mask) != 0) return;
    }
    const int64_t dx = int64_t(s->aim_x) - s->space_x, dz = int64_t(s->aim_z) - s->space_z;
    // The angle needs only the direction: halve both until they fit 32 bits.
    int64_t ax = dx, az = dz;
    while (ax > INT32_MAX || ax < INT32_MIN || az > INT32_MAX || az < INT32_MIN) {
        ax /= 2;
        az /= 2;
    }
    // Scales the angle to a heading of 0 to 63, and the mask wraps it: 0x3FF0 + 0x20 becomes 0x10,
    // heading 0.
    const int32_t wanted =
        int32_t(((compute_vector_angle(int32_t(ax), int32_t(az)) + 0x20) & 0x3FFF) / 256);
    const int32_t heading = s->heading & 63;
    if (heading == wanted) return;
    const int32_t delta = heading - wanted;
    // Takes the shorter way round. From heading 2 to 60, delta is -58, so the ship turns down
    // through 0 instead of up through 58 steps.
    int32_t turn = (delta > 0 && delta <= 32) || delta < -32 ? -1 : 1;
    if (turbo) turn *= 4;
    s->heading = uint8_t((heading + turn) & 63);
}

void move_ships_and_resolve_hits() {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    choose_player_goal(player);
    // Saved after the goal is chosen and before the jitter, so the restore keeps the former and
    // drops the latter.
    const int32_t saved_aim[3] = {player->aim_x, player->aim_y, player->aim_z};
    const uint8_t saved_sliders[4] = {player->weapons_slider, player->shields_slider,
                                      player->devices_slider, player->throttle};
    const bool evasive = lamp_lit(g_evasive_switch, g_evasive_lamp);
    if (evasive) jitter_evasively(player);
    for (int32_t index : list_snapshot()) {
        // Looked up afresh for each index, because an earlier record's upkeep or impact may have
        // removed this one since the snapshot.
        ShipRecord* r = live_ship(ship_address(ship_by_index(index)));
        if (r == nullptr || !in_combat_space(r)) continue;
        if (!upkeep_before_move(r)) continue;
        ++r->age;
        const StepResult result = step_toward_destination(r, combat_step(r));
        // Ships that reach their aim just stay there; only types above kShipTypePlayer strike
        // something.
        if (result == StepResult::Arrived && r->type > kShipTypePlayer) resolve_impact(r);
    }
    player->aim_x = saved_aim[0];
    player->aim_y = saved_aim[1];
    player->aim_z = saved_aim[2];
    player->weapons_slider = saved_sliders[0];
    player->shields_slider = saved_sliders[1];
    player->devices_slider = saved_sliders[2];
    player->throttle = saved_sliders[3];
    // The throttle has just gone back to its saved value, so the speed is worked out again.
    if (evasive) compute_ship_speed(player);
    apply_throttle_nudge(player);
}

void reset_combat_movement() {
    g_nav_mode = 0;
    g_hold_switch = -1;
    g_hold_lamp = 0;
    g_hold_distance = 0;
    g_evasive_switch = -1;
    g_evasive_lamp = 0;
    g_throttle_nudge = 0;
}

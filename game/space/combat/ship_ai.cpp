/*
 * Runs the enemy side of combat and the effects of devices that are already on. run_enemy_ai walks
 * the ships after the player's: those outside the fight may join it, missiles re-aim, and fighting
 * ships pick a target, then a destination, then a device or a hack. apply_passive_devices walks
 * the whole list, the player included, and the combat loop calls it first. Both work on ShipRecord
 * in place, where a device slot with a countdown other than zero is running. g_player_unmasked,
 * settled at the start of run_enemy_ai, steers the movement, flare and hacking choices.
 */
#include "game/space/combat/ship_ai.h"

#include <algorithm>
#include <cstdlib>

#include "game/deck/shell/game_state.h"
#include "game/platform/maths.h"
#include "game/platform/sound.h"
#include "game/space/campaign/ships.h"
#include "game/space/campaign/space_texts.h"
#include "game/space/combat/combat_movement.h"
#include "game/space/combat/device_panel.h"
#include "game/space/combat/space_combat.h"
#include "game/space/combat/weapons.h"
#include "game/space/flight/device_widgets.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_ships.h"
#include "game/space/flight/system_view.h"

namespace {

// Slots of ShipRecord::devices. space_combat.cpp uses some of them as plain numbers, 0 for a
// running cloak and 7 for a disguise, so both have to change together.
constexpr int kCloaker = 0, kDemat = 1, kDeCloaker = 2, kTurbo = 3, kShieldFlare = 4, kDivertor = 5,
              kExploder = 6, kImposter = 7, kHacker = 8, kJammer = 9, kComputer = 12;
constexpr uint8_t kSoundExploded = 7;

constexpr int32_t kStandoff[4][4] = {{5000, 5000, 5000, 20000},
                                     {30000, 20000, 5000, 25000},
                                     {41000, 41000, 5000, 41000},
                                     {11000, 5000, 15000, 5000}};

constexpr uint8_t kHackSuccess[8][8] = {
    {94, 10, 8, 6, 5, 5, 5, 5},       {99, 94, 19, 15, 12, 12, 11, 9},
    {99, 99, 95, 27, 20, 18, 15, 15}, {99, 99, 99, 94, 35, 26, 22, 20},
    {99, 99, 99, 98, 95, 40, 32, 27}, {99, 99, 99, 99, 98, 95, 45, 36},
    {99, 99, 99, 99, 99, 98, 95, 48}, {99, 99, 99, 99, 99, 98, 97, 96}};

// Levels taken off a jammed device, rows by jammer level and columns by the device's level. Jammer
// 3 takes 2 from a level 3 device but 1 from a level 6 one. Column 0 is all zeros, so a level 1
// device cannot be reduced.
constexpr uint8_t kJamReduction[8][8] = {{0, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 1},
                                         {0, 1, 2, 1, 1, 1, 1, 1}, {0, 1, 2, 2, 2, 1, 1, 1},
                                         {0, 1, 2, 3, 3, 2, 2, 1}, {0, 1, 2, 3, 4, 3, 2, 2},
                                         {0, 1, 2, 3, 4, 4, 3, 3}, {0, 1, 2, 3, 4, 4, 4, 4}};

// A device level as a row or column of the tables: 1..8.
int32_t table_index(int32_t level) {
    return std::clamp(level, 1, 8) - 1;
}

int32_t effective(const ShipRecord* ship, int device) {
    return get_effective_level(ship->devices[device].level_damage_hacked);
}

bool running(const ShipRecord* ship, int device) {
    return ship->devices[device].countdown != 0;
}

bool ready(const ShipRecord* ship, int device, int32_t* level) {
    return is_device_ready(ship, device, level);
}

bool installed_and_clean(const ShipRecord* ship, int device) {
    const uint8_t b = ship->devices[device].level_damage_hacked;
    return (b & kLevelBits) != 0 && (b & (kDamageBits | kHackedBit)) == 0;
}

bool clean(const ShipRecord* ship, int device) {
    return (ship->devices[device].level_damage_hacked & (kDamageBits | kHackedBit)) == 0;
}

// The nearest live shot of `types` aimed at `ship` whose squared distance fits 32 bits.
template <typename Accept>
ShipRecord* nearest_shot_at(const ShipRecord* ship, Accept accept, uint32_t* distance) {
    const uint32_t address = ship_address(ship);
    ShipRecord* nearest = nullptr;
    uint32_t best = 0;
    // The step count bounds the walk to the pool size, so a list linked into a loop cannot hang
    // the frame. The other list walks here do the same.
    int steps = 0;
    for (ShipRecord* r = player_ship(); r != nullptr && steps < kShipPoolSize;
         r = ship_by_index(r->next), ++steps) {
        uint32_t squared;
        if (r->target != address || !accept(r) || !squared_distance32(r, ship, &squared)) continue;
        if (nearest == nullptr || squared < best) {
            nearest = r;
            best = squared;
        }
    }
    *distance = compute_square_root32(best);
    // With no match the distance is 0, which would pass for a shot at point-blank range, so
    // callers must test the pointer first.
    return nearest;
}

// The record stays in the list with zero shields, so a walk in progress can go on through it. A
// Magna shot is turned into a missile as well.
void make_dead_missile(ShipRecord* shot) {
    shot->type = kTypeMissile;
    shot->shields = 0;
    shot->speed = 0;
    shot->age = 0;
}

void divert_missiles(ShipRecord* ship) {
    const int32_t level = effective(ship, kDivertor);
    // Two rolls must pass. At level 4 this one lets through bytes 0 to 32, 33 chances in 256; the
    // second, below, gives a reach of byte times 64, at most 16320.
    if (get_random_byte() > 8 * level) return;
    uint32_t d;
    ShipRecord* missile = nearest_shot_at(
        ship, [](const ShipRecord* r) { return r->type == kTypeMissile; }, &d);
    if (missile == nullptr) return;
    if (d < uint32_t(get_random_byte()) * 16 * uint32_t(level))
        std::swap(missile->target, missile->source);
}

void explode_shots(ShipRecord* ship) {
    const int32_t level = effective(ship, kExploder);
    uint32_t d;
    ShipRecord* shot = nearest_shot_at(
        ship,
        [](const ShipRecord* r) {
            return (r->type == kTypeMagnaShot || r->type == kTypeMissile) && r->shields > 0;
        },
        &d);
    if (shot == nullptr) return;
    int32_t chance = 8 * level;
    if (shot->type == kTypeMagnaShot) chance *= 2;
    if (get_random_byte() > std::max(chance, 64)) return;
    if (d >= uint32_t(get_random_byte()) * 16 * uint32_t(level)) return;
    make_dead_missile(shot);
    play_sound_effect(kSoundExploded);
}

void de_cloak(ShipRecord* ship) {
    const int32_t level = effective(ship, kDeCloaker);
    bool uncloaked = false;
    int steps = 0;
    for (ShipRecord* other = player_ship(); other != nullptr && steps < kShipPoolSize;
         other = ship_by_index(other->next), ++steps) {
        if (other == ship || !running(other, kCloaker) || effective(other, kCloaker) > level)
            continue;
        other->devices[kCloaker].countdown = 0;
        uncloaked = true;
        if (ship_address(other) == g_player_ship)
            post_space_message("Enemy using De-Cloaker", nullptr, 60);
    }
    // The player's own address in g_player_target means no target. The search restarts only when
    // the player has none or is aiming at the ship that used the device; another lock is left
    // alone.
    if (uncloaked && (g_player_target == 0 || g_player_target == g_player_ship ||
                      g_player_target == ship_address(ship)))
        restart_target_cycle();
}

void burn_shield_flare(ShipRecord* ship) {
    // flare_energy is in 256ths of a shield point and is spent in 72 parts, as many as the
    // countdown set when the flare starts. The remainder is carried in flare_fraction. An energy
    // of 1843200 gives q = 25600, so 100 points a call and 7200 over the whole flare.
    const uint32_t q = ship->flare_energy / 72 + (ship->flare_fraction & 0xFF);
    ship->flare_fraction = q & 0xFF;
    // A ship whose shields are down is not brought back by its own flare.
    if (ship->shields > 0)
        ship->shields = uint32_t(std::max<int64_t>(int64_t(ship->shields) - q / 256, 1));
    // Other ships lose the burnt amount times level over 6. With q = 25600, level 3 costs each of
    // them 50 points and level 6 the full 100.
    const int64_t loss =
        int64_t((q / 256) * 256 + (q & 0xFF)) * effective(ship, kShieldFlare) / 6 / 256;
    int steps = 0;
    for (ShipRecord* other = player_ship(); other != nullptr && steps < kShipPoolSize;
         other = ship_by_index(other->next), ++steps) {
        if (other == ship || !in_combat_space(other) || other->shields == 0) continue;
        if (other->type > kShipTypePlayer && other->type != kTypeMissile) continue;
        if (running(other, kDemat)) continue;
        // The signed 64-bit result can go below zero instead of wrapping. A missile that runs out
        // is destroyed, but a ship is held at 1 point, so a flare cannot finish it.
        const int64_t left = int64_t(other->shields) - loss;
        if (other->type == kTypeMissile && left <= 0)
            make_dead_missile(other);
        else
            other->shields = uint32_t(std::max<int64_t>(left, 1));
    }
}

void set_destination(ShipRecord* ship, int64_t x, int64_t y, int64_t z) {
    ship->aim_x = int32_t(x);
    ship->aim_y = int32_t(y);
    ship->aim_z = int32_t(z);
}

void choose_movement_goal(ShipRecord* ship, const ShipRecord* player) {
    const bool attacking_player = ship->target == g_player_ship;
    // The player is lost when cloaked, or while a disguise still holds against ships of its group:
    // types 4 to 7 share their upper bits, so a type 5 enemy ignores a player disguised as type 6.
    const bool wander =
        is_cloaked(player) || (attacking_player && g_player_unmasked == 0 && ship->type <= 11 &&
                               (ship->type & 0x0C) == (player->disguise_type & 0x0C));
    if (wander) {
        if (distance_to_destination(ship) < 1000) {
            // One draw a statement: the order of a call's arguments is the compiler's.
            const int32_t x = game_rand() - 16384;
            const int32_t z = game_rand() - 16384;
            const int32_t y = game_rand() / 2 - 8192;
            set_destination(ship, x, y, z);
        }
        return;
    }
    const ShipRecord* target = live_ship(ship->target);
    if (target == nullptr) return;
    const int64_t d = distance_between_ships(ship, target);
    // Heading for the centre parts ships that are almost touching and keeps d away from zero for
    // the divisions below.
    if (d < 200) {
        set_destination(ship, 0, 0, 0);
        return;
    }
    const int32_t target_weapon = target->type == kTypeMissile ? 0 : weapon_of(target);
    const int64_t s = is_cloaked(ship) ? 5000 : standoff_distance(weapon_of(ship), target_weapon);
    // The goal lies on the line from the target through this ship, s away from the target. A ship
    // 20000 off along x with s = 5000 heads for the point 5000 from the target, and one nearer
    // than s backs off.
    const int64_t x = target->space_x + (int64_t(ship->space_x) - target->space_x) * s / d;
    const int64_t y = target->space_y + (int64_t(ship->space_y) - target->space_y) * s / d;
    const int64_t z = target->space_z + (int64_t(ship->space_z) - target->space_z) * s / d;
    if (std::abs(x) >= 32768 || std::abs(y) >= 8192 || std::abs(z) >= 32768)
        set_destination(ship, 0, 0, 0);
    else
        set_destination(ship, x, y, z);
}

// Demat, Divertor, Exploder or Shield Flare; true when one was started.
bool start_defensive_device(ShipRecord* ship) {
    int32_t level;
    if (ready(ship, kDemat, &level)) {
        activate_device(ship, kDemat, level);
        return true;
    }
    if (ready(ship, kDivertor, &level) && find_missile_aimed_at(ship) != nullptr) {
        activate_device(ship, kDivertor, level);
        return true;
    }
    if (ready(ship, kExploder, &level) && sum_incoming_threat(ship) != 0) {
        activate_device(ship, kExploder, level);
        return true;
    }
    const ShipRecord* target = live_ship(ship->target);
    if (target == nullptr || is_cloaked(target) || g_player_unmasked == 0 ||
        !ready(ship, kShieldFlare, &level))
        return false;
    const uint32_t threat = sum_incoming_threat(ship);
    const bool flare = (threat != 0 && ship->shields < threat) ||
                       (!running(target, kDemat) && get_random_byte() >= 240);
    if (!flare) return false;
    DeviceSlot& slot = ship->devices[kShieldFlare];
    slot.charge = 0;
    uint32_t r = get_random_byte() & 3;
    if (ship_class(ship) == 3) r /= 2;
    // Quarters of the shields in 256ths of a point: 400 shields and r = 1 give 2 times 100 times
    // 256 = 51200, or 200 points over the flare.
    ship->flare_energy = (r + 1) * (ship->shields / 4) * 256;
    ship->flare_fraction = 0;
    slot.countdown = 72;
    return true;
}

int choose_device_to_hack(const ShipRecord* hacker, const ShipRecord* victim) {
    const int32_t weapon = weapon_of(hacker);
    if (installed_and_clean(victim, kDemat)) return kDemat;
    if (installed_and_clean(victim, kShieldFlare) && running(victim, kShieldFlare))
        return kShieldFlare;
    if (weapon == 2 && installed_and_clean(victim, kDivertor)) return kDivertor;
    if ((weapon == 2 || weapon == 1) && installed_and_clean(victim, kExploder)) return kExploder;
    // In combat a ship with no preferred device to hack tries a random one on only 11 bytes in
    // 256; a ship outside it goes on to the draw each time.
    if (in_combat_space(hacker) && get_random_byte() < 245) return -1;
    const int r = get_random_byte() & 15;
    return r <= 9 && clean(victim, r) ? r : -1;
}

// True when the hack succeeded, which ends the ship's turn.
bool try_hack(ShipRecord* ship, ShipRecord* player) {
    int32_t hacker_level;
    if (!ready(ship, kHacker, &hacker_level)) return false;
    const int device = choose_device_to_hack(ship, player);
    if (device < 0 || effective(player, device) == 0) return false;
    ship->hack_victim = 0;
    ship->devices[kHacker].countdown = 40;
    // Difficulty is the mean of the device's and the computer's levels, rounded up: 3 and 6 give
    // 5.
    const int32_t column = (effective(player, device) + effective(player, kComputer) + 1) / 2;
    const int32_t roll = int32_t(get_random_byte()) * 100 / 256 + 1;
    if (hack_success_percent(hacker_level, column) < roll) {
        ship->devices[kHacker].charge = 0;
        return false;
    }
    activate_device(ship, kHacker, hacker_level);
    DeviceSlot& slot = player->devices[device];
    slot.level_damage_hacked |= kHackedBit;
    slot.countdown = 0;
    ship->hack_victim = g_player_ship;
    ship->hacked_device = uint8_t(device);
    post_space_message(g_device_names[device], "has been Hacked", 100);
    if (g_device_panel_state != 0 && g_panel_device == device) {
        g_device_panel_state = 2;
        draw_device_panel();
    }
    return true;
}

void try_jam(ShipRecord* ship, ShipRecord* player) {
    int32_t jammer_level;
    if (!ready(ship, kJammer, &jammer_level)) return;
    const uint8_t r = get_random_byte();
    // Bytes from 224 up map straight onto slots 0 to 31, so each slot has one chance in 256 and
    // numbers past the last device are dropped.
    if (r < 224) return;
    const int device = r - 224;
    if (device >= kDeviceCount || !clean(player, device)) return;
    DeviceSlot& slot = player->devices[device];
    const int32_t level = slot.level_damage_hacked & kLevelBits;
    if (level < 2) return;
    ship->jam_victim = g_player_ship;
    ship->jammed_device = uint8_t(device);
    slot.level_damage_hacked = uint8_t((slot.level_damage_hacked & ~kDamageBits) |
                                       ((jam_reduction(jammer_level, level) << 4) & kDamageBits));
    activate_device(ship, kJammer, jammer_level);
    // Maximum shields have to be worked out again once the shield device's damage bits have
    // changed.
    if (device == kDeviceShields) compute_max_shields(player);
}

void hack_and_jam(ShipRecord* ship, ShipRecord* player) {
    if (is_cloaked(player) || g_player_unmasked == 0) return;
    if (try_hack(ship, player)) return;
    try_jam(ship, player);
}

} // namespace

uint8_t hack_success_percent(int32_t hacker_level, int32_t difficulty_column) {
    return kHackSuccess[table_index(hacker_level)][table_index(difficulty_column)];
}

uint8_t jam_reduction(int32_t jammer_level, int32_t device_level) {
    return kJamReduction[table_index(jammer_level)][table_index(device_level)];
}

int32_t standoff_distance(int32_t own_weapon, int32_t target_weapon) {
    return kStandoff[std::clamp(own_weapon, 0, 3)][std::clamp(target_weapon, 0, 3)];
}

void apply_passive_devices() {
    int steps = 0;
    for (ShipRecord* ship = player_ship(); ship != nullptr && steps < kShipPoolSize;
         ship = ship_by_index(ship->next), ++steps) {
        // Divertor runs before Exploder, so a missile just turned away is no longer aimed at this
        // ship when the Exploder looks for its victim.
        if (running(ship, kDivertor)) divert_missiles(ship);
        if (running(ship, kExploder)) explode_shots(ship);
        if (running(ship, kDeCloaker)) de_cloak(ship);
        if (running(ship, kShieldFlare)) burn_shield_flare(ship);
    }
}

void run_enemy_ai() {
    move_system_ships();
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    // While Imposter runs, this line leaves the flag alone, so a disguise already seen through
    // does not recover by itself. Cloaking is tested second because it overrides an exposed state.
    if (!running(player, kImposter)) g_player_unmasked = 0xFF;
    if (is_cloaked(player)) g_player_unmasked = 0;
    int steps = 0;
    for (ShipRecord* ship = ship_by_index(player->next); ship != nullptr && steps < kShipPoolSize;
         ship = ship_by_index(ship->next), ++steps) {
        if (ship->shields == 0) continue;
        if (!in_combat_space(ship)) {
            const uint32_t d = map_distance_to_player(ship);
            if (d < 64) join_combat_if_fighting(ship, d);
            use_enemy_stealth_devices(ship);
            hack_and_jam(ship, player);
            continue;
        }
        if (ship->type == kTypeMissile) {
            const ShipRecord* target = live_ship(ship->target);
            // The aim point is refreshed on one age in 16; between those, or while the target is
            // cloaked or gone, the missile keeps its last point.
            if ((ship->age & 15) == 0 && target != nullptr && !is_cloaked(target)) {
                ship->aim_x = target->space_x;
                ship->aim_y = target->space_y;
                ship->aim_z = target->space_z;
            }
            continue;
        }
        if (ship->type > kShipTypePlayer) continue;
        // A missile becomes the target only when neither Exploder nor Divertor is already running
        // against it. The target has to be settled before the movement goal, which is measured
        // from it.
        const ShipRecord* missile = find_missile_aimed_at(ship);
        if (missile != nullptr && !running(ship, kExploder) && !running(ship, kDivertor))
            ship->target = ship_address(missile);
        else
            ship->target = g_player_ship;
        choose_movement_goal(ship, player);
        use_enemy_stealth_devices(ship);
        if (start_defensive_device(ship)) continue;
        hack_and_jam(ship, player);
    }
}

void use_enemy_stealth_devices(ShipRecord* ship) {
    int32_t level;
    if (ready(ship, kImposter, &level)) {
        ship->devices[kImposter].charge = 0;
        ship->devices[kImposter].countdown = 255;
        // Draws of 12 to 15 all end as 6: 15 is halved to 7, and the low bits 3 then step it down.
        // A draw equal to the ship's own type has its low two bits flipped, 5 to 6, so the
        // disguise differs but stays in the same group of four.
        int32_t r = get_random_byte() & 15;
        if (r >= 12) r /= 2;
        if ((r & 3) == 3) r -= 1;
        if (r == ship->type) r ^= 3;
        ship->disguise_type = r;
    }
    if (ready(ship, kCloaker, &level) && get_random_byte() >= 235) {
        // A running De-Cloaker of the same level or higher would strip the cloak again by the test
        // in de_cloak, so the charge is kept for later.
        bool blocked = false;
        int steps = 0;
        for (ShipRecord* other = player_ship(); other != nullptr && steps < kShipPoolSize;
             other = ship_by_index(other->next), ++steps)
            if (other != ship && running(other, kDeCloaker) &&
                effective(other, kDeCloaker) >= level)
                blocked = true;
        if (!blocked) {
            activate_device(ship, kCloaker, level);
            post_space_message("Enemy Vessel Cloaked", nullptr, 100);
            if (g_player_target == ship_address(ship)) cycle_target();
        }
    }
    if (ready(ship, kTurbo, &level) && get_random_byte() >= 240) {
        ship->devices[kTurbo].countdown = 72;
        ship->devices[kTurbo].charge = 0;
    }
    const ShipRecord* player = player_ship();
    if (player != nullptr && is_cloaked(player) && ready(ship, kDeCloaker, &level) &&
        get_random_byte() >= 200)
        activate_device(ship, kDeCloaker, level);
}

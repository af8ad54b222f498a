/*
 * Turns a trigger pull or an enemy's decision into a shot, and the shot's arrival into damage,
 * worn-out devices or a lost ship. A shot is itself a ship record at the end of the player's list,
 * carrying its source, its target and its weapon's level. Upkeep retires a shot that has grown too
 * old; otherwise resolve_impact measures how close it came, applies the damage and takes it off
 * the list. Clips are queued at launch under the shot's address, and the impact shows a hit or
 * near miss only if that address owns it.
 */
#include "game/space/combat/weapons.h"

#include <algorithm>
#include <cstring>

#include "game/deck/actors/intruders.h"
#include "game/deck/shell/cut_scenes.h"
#include "game/deck/shell/game_state.h"
#include "game/platform/clips.h"
#include "game/platform/maths.h"
#include "game/platform/sound.h"
#include "game/space/campaign/ships.h"
#include "game/space/campaign/space_texts.h"
#include "game/space/cargo/cargo_screen.h"
#include "game/space/combat/cockpit.h"
#include "game/space/combat/combat_movement.h"
#include "game/space/combat/device_panel.h"
#include "game/space/combat/space_combat.h"
#include "game/space/flight/device_widgets.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_ships.h"
#include "game/space/flight/system_view.h"

// A row's index is the weapon number: weapon w sits in device 14 + w, and
// weapon_number_of_projectile leads back to it from a shot's type.
const WeaponSpec g_weapon_table[4] = {{kTypeLaserBeam, 2000, 29500, 5},
                                      {kTypeMagnaShot, 1000, 40000, 20},
                                      {kTypeMissile, 375, 65000, 38},
                                      {kTypeDisruptorBolt, 2000, 40000, 10}};

uint8_t g_fire_selector = 0;
// The device at which the next hit starts, shared by the ships, so that damage doesn't keep
// falling on the same device first.
uint8_t g_damage_rotor = 0;
uint8_t g_device_flash[18] = {};

namespace {

constexpr int kFirstWeaponDevice = 14;
constexpr int kDeviceHacker = 8, kDeviceJammer = 9;
constexpr uint32_t kActionDown = 16; // the clip of a ship whose shields are down
constexpr uint8_t kWeaponPreference[4][4] = {
    {3, 2, 1, 0}, {2, 0, 3, 1}, {1, 3, 2, 0}, {2, 1, 3, 0}};
constexpr int32_t kSoundHit = 6, kSoundHitDown = 7, kSoundDestroyed = 8, kSoundLost = 9,
                  kSoundInstalled = 10;

uint32_t clip_code(int32_t scene, uint32_t action) {
    return uint32_t(scene & 0xFF) | action << 8;
}

bool is_player(const ShipRecord* ship) {
    return ship_address(ship) == g_player_ship;
}

bool installed(const ShipRecord* ship, int device) {
    return (ship->devices[device].level_damage_hacked & kLevelBits) != 0;
}

bool weapon_installed(const ShipRecord* ship, int32_t weapon) {
    return installed(ship, kFirstWeaponDevice + weapon);
}

// Shields, Scanner, Computer, Reactor, Lasers and Disruptors: they fall back to level 1.
bool is_basic_device(int device) {
    return (device >= 10 && device <= 14) || device == 17;
}

int32_t weapon_number_of_projectile(int32_t type) {
    switch (type) {
    case kTypeMagnaShot:
        return 1;
    case kTypeMissile:
        return 2;
    case kTypeDisruptorBolt:
        return 3;
    default:
        return 0;
    }
}

// A reference held in a record: none for 0 or a negative value, else a live record.
ShipRecord* referenced(uint32_t address) {
    if (int32_t(address) <= 0) return nullptr;
    return live_ship(address);
}

// The hit or near-miss channel goes on show when its clip is this shot's and it outranks the
// clip on show.
void show_channel_if_owned(int32_t channel, uint32_t owner) {
    if (g_clip_owners[channel][0] != owner) return;
    // A lower channel number outranks a higher one, so a near miss on channel 2 gives way to a hit
    // on channel 1.
    if (g_clip_on_show != -1 && channel >= g_clip_on_show) return;
    if (g_clip_on_show != -1) end_clip(g_clip_on_show);
    g_clip_on_show = channel;
    start_clip();
}

void drop_channel_clips(int32_t channel, uint32_t owner) {
    for (int slot = 0; slot < 2; ++slot)
        if (g_clip_owners[channel][slot] == owner) {
            g_clip_requests[channel][slot] = 0;
            g_clip_owners[channel][slot] = 0;
        }
}

void random_aim(ShipRecord* shot) {
    shot->aim_x = game_rand() - 16384;
    shot->aim_y = game_rand() / 2 - 8192;
    shot->aim_z = game_rand() - 16384;
}

// The outcome isn't known at launch, so a hit clip (action 8 + w) and a near-miss clip (4 + w) are
// both requested, and resolve_impact picks one by channel: 1 and 2 for the player as target, 3 and
// 4 for others. The player's hit clip is requested only about half the time. A target already
// without shields gets a single clip under its own address.
void request_launch_clips(const ShipRecord* shot, const ShipRecord* target) {
    if (target == nullptr) return;
    const uint32_t w = uint32_t(weapon_number_of_projectile(shot->type));
    const int32_t scene = shown_type(target);
    const uint32_t shot_address = ship_address(shot);
    if (is_player(target)) {
        if (get_random_byte() & 1) request_clip(1, clip_code(scene, 8 + w), shot_address);
        request_clip(2, clip_code(scene, 4 + w), shot_address);
    } else if (target->shields == 0) {
        request_clip(0, clip_code(scene, kActionDown), ship_address(target));
    } else {
        request_clip(3, clip_code(scene, 8 + w), shot_address);
        request_clip(4, clip_code(scene, 4 + w), shot_address);
    }
}

// The last record of the player's list.
ShipRecord* last_of_list() {
    ShipRecord* last = player_ship();
    for (int steps = 0; last != nullptr && last->next >= 0 && steps < kShipPoolSize; ++steps) {
        ShipRecord* next = ship_by_index(last->next);
        if (next == nullptr) break;
        last = next;
    }
    return last;
}

int32_t own_missiles_in_flight(const ShipRecord* ship) {
    const uint32_t address = ship_address(ship);
    int32_t count = 0, steps = 0;
    for (ShipRecord* r = player_ship(); r != nullptr && steps < kShipPoolSize;
         r = ship_by_index(r->next), ++steps)
        if (r->type == kTypeMissile && r->source == address) ++count;
    return count;
}

// A shot takes twice its cost off a running cloak but doesn't end it: from 30, a laser's 5 leaves
// 20, while a missile's 38 leaves 1 and not 0, which would mean the cloaker is off.
void drain_cloaker(ShipRecord* ship, int32_t cost) {
    DeviceSlot& cloaker = ship->devices[0];
    if (cloaker.countdown == 0) return;
    const int32_t left = int32_t(cloaker.countdown) - 2 * cost;
    cloaker.countdown = uint8_t(left <= 0 ? 1 : left);
}

// An enemy's weapon against the player's Exploder or Divertor: another weapon, or none.
bool replace_countered_weapon(ShipRecord* ship, uint32_t distance) {
    const ShipRecord* player = player_ship();
    const bool exploder = player->devices[6].countdown != 0;
    const bool divertor = player->devices[5].countdown != 0;
    const int32_t w = weapon_of(ship);
    // True lets the shot go ahead, with the weapon kept or replaced; false means hold fire. The
    // Exploder counters weapons 1 and 2, the Divertor weapon 2 alone.
    if (!((w == 1 && exploder) || (w == 2 && (exploder || divertor)))) return true;
    int32_t replacement = -1;
    if (weapon_installed(ship, 3) && distance < 40000)
        replacement = 3;
    else if (weapon_installed(ship, 0) && distance < 29500)
        replacement = 0;
    else if (w == 1 && weapon_installed(ship, 2))
        replacement = 2;
    else if (w == 2 && weapon_installed(ship, 1))
        replacement = 1;
    if (replacement < 0) return false;
    ship->weapon = replacement;
    return true;
}

// Hacker and Jammer of a destroyed device let go of what they hold.
void release_held_devices(ShipRecord* ship, int device) {
    uint32_t& victim = device == kDeviceHacker ? ship->hack_victim : ship->jam_victim;
    const uint8_t held = device == kDeviceHacker ? ship->hacked_device : ship->jammed_device;
    if (ShipRecord* v = live_ship(victim); v != nullptr && held < kDeviceCount) {
        v->devices[held].level_damage_hacked &=
            uint8_t(device == kDeviceHacker ? ~kHackedBit : ~kDamageBits);
        if (held == kDeviceShields) compute_max_shields(v);
    }
    victim = 0;
    if (is_player(ship)) {
        g_ew_panel_states[device - kDeviceHacker] = 0;
        g_ew_victims[device - kDeviceHacker] = 0;
    }
}

// A spare of the same device in cargo takes the destroyed one's place.
bool auto_install(ShipRecord* ship, int device) {
    if (g_auto_install == 0) return false;
    DeviceSlot* cargo = reinterpret_cast<DeviceSlot*>(g_game_state.cargo_slots);
    for (int slot = 11; slot >= 0; --slot) {
        if (g_cargo_items[slot] != device) continue;
        // The spare brings its own level, wear and charge; clearing both the item and its slot
        // keeps one device from existing twice.
        ship->devices[device] = cargo[slot];
        g_cargo_items[slot] = -1;
        cargo[slot] = DeviceSlot{};
        post_space_message(g_device_names[device], "Auto-Installed", 100);
        play_sound_effect(kSoundInstalled);
        if (device >= kFirstWeaponDevice) update_weapon_selection(device);
        return true;
    }
    return false;
}

void destroy_device(ShipRecord* ship, int device) {
    // This comes before any spare is fitted, so that the new device starts without the old one's
    // victim.
    if (device == kDeviceHacker || device == kDeviceJammer) release_held_devices(ship, device);
    const bool player = is_player(ship);
    if (player) {
        post_space_message(g_device_names[device], "Destroyed", 100);
        if (auto_install(ship, device)) return;
        play_sound_effect(kSoundLost);
        if (g_panel_device == device && g_device_panel_state != 0) {
            g_panel_device = kPanelNone;
            reset_device_panel();
        }
    }
    DeviceSlot& slot = ship->devices[device];
    // A basic device keeps its charge and loses its wear; another becomes an empty slot of level
    // 0, which counts as not installed.
    if (is_basic_device(device))
        slot = DeviceSlot{1, 0, slot.charge, 0};
    else
        slot = DeviceSlot{};
    if (device == kDeviceShields) compute_max_shields(ship);
    if (player && device >= kFirstWeaponDevice) update_weapon_selection(device);
}

// flare_energy holds the weapon level stored at launch. Beams weaken as their colour fades: a
// level 5 laser does (15 + 5) / 2 = 10 when fresh and (10 + 5) / 2 = 7 at age 20. A level 3
// missile does 100 at any age.
int32_t impact_damage(const ShipRecord* p) {
    const int32_t level = int32_t(p->flare_energy & 0xFF);
    const int32_t b = beam_colour(p) & 15;
    switch (p->type) {
    case kTypeMagnaShot:
        return 5 * level + 20;
    case kTypeMissile:
        return 20 * level + 40;
    case kTypeLaserBeam:
        return (2 * b / 2 + level) / 2;
    case kTypeDisruptorBolt:
        return (4 * b / 2 + level) / 2;
    default:
        return 0;
    }
}

void ship_destroyed(ShipRecord* target, const ShipRecord* shot) {
    if (is_player(target)) play_space_death_sequence();
    play_sound_effect(kSoundDestroyed);
    if (g_clip_on_show != -1) end_clip(g_clip_on_show);
    g_clip_on_show = 0;
    start_clip();
    const bool by_player = shot->source == g_player_ship;
    remove_ship_from_system(target);
    if (by_player && !target_incoming_missile()) cycle_target();
}

void shields_down(ShipRecord* target, int64_t left, const ShipRecord* shot) {
    target->shields = 0;
    target->speed = 0;
    if (is_player(target)) {
        // The player's count starts at -10 or lower: an overshoot of 3 gives -10, one of 40 gives
        // -40.
        g_shields_down_count = int32_t(std::min<int64_t>(left, -10));
        g_saved_throttle = 0;
    }
    const uint32_t address = ship_address(target);
    release_ship_references(address);
    bool any = false;
    int steps = 0;
    // Other shots still heading for this ship lose their queued hit clips, and one shields-down
    // clip under the ship's own address replaces them. With no such shots, neither clip nor sound
    // follows.
    for (ShipRecord* q = player_ship(); q != nullptr && steps < kShipPoolSize;
         q = ship_by_index(q->next), ++steps) {
        if (q == shot || q->type < kTypeMagnaShot || q->target != address) continue;
        drop_channel_clips(3, ship_address(q));
        any = true;
    }
    if (!any) return;
    request_clip(0, clip_code(shown_type(target), kActionDown), address);
    play_sound_effect(kSoundHitDown);
}

// Damage D on the target t of shot p; true when t was destroyed.
bool apply_damage(ShipRecord* t, int32_t damage, const ShipRecord* p) {
    // A missile's devices are left out of it: its shields alone decide, and at 0 it is destroyed.
    if (t->type == kTypeMissile) {
        const int64_t left = int64_t(t->shields) - damage;
        t->shields = uint32_t(std::max<int64_t>(left, 0));
        if (left > 0) return false;
        ship_destroyed(t, p);
        return true;
    }
    if (t->shields == 0) damage *= 8;
    // While this device runs, the ship's other devices are spared and each level takes off about
    // an eighth: damage 20 at level 3 loses ((20 + 4) / 8) * 3 = 9, leaving 11. Level 8 has its
    // own case because rounding would let 1 of a damage of 9 through.
    if (t->devices[kDeviceDemat].countdown != 0) {
        const int32_t level = get_effective_level(t->devices[kDeviceDemat].level_damage_hacked);
        damage = level == 8 ? 0 : std::max(0, damage - ((damage + 4) / 8) * level);
    } else if (damage_devices(t, damage)) {
        ship_destroyed(t, p);
        return true;
    }
    if (damage == 0) return false;
    const int64_t left = int64_t(t->shields) - damage;
    if (left > 0)
        t->shields = uint32_t(left);
    else
        shields_down(t, left, p);
    return false;
}

} // namespace

// A number outside 0 to 3 counts as weapon 0, so the result can index the weapon table directly.
int32_t weapon_of(const ShipRecord* ship) {
    return ship->weapon >= 0 && ship->weapon < 4 ? ship->weapon : 0;
}

// The low four bits double as the beam's strength, and at 0 the beam is over. A laser goes from
// 0xDF at age 0 to 0xD0 at age 60, one step every 4; a disruptor bolt holds 0x2F up to age 20 and
// reaches 0x20 at 81.
uint8_t beam_colour(const ShipRecord* beam) {
    const int32_t age = beam->age;
    if (beam->type == kTypeDisruptorBolt)
        return uint8_t(age < 21 ? 0x2F : 0x2F - std::min((age - 21) / 4, 15));
    return uint8_t(0xDF - std::min(age / 4, 15));
}

void fire_player_weapon() {
    g_auto_fire = g_fire_selector;
    if (g_fire_icon != 45) return;
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    if (g_clip_on_show == -1) {
        g_player_unmasked = 0xFF;
        // Channel 5 ranks below the hit and near-miss channels 1 to 4, so their clips can cut in
        // on it.
        g_clip_on_show = 5;
        start_clip();
    }
    player->weapon_charge = uint8_t(player->weapon_charge - g_shot_cost);
    draw_weapon_charge();
    drain_cloaker(player, g_shot_cost);
    launch_projectile(player, g_player_target);
    request_weapon_clip();
    play_sound_effect(2 + weapon_of(player));
}

void select_auto_fire() {
    g_fire_selector = 1;
}

void select_single_fire() {
    g_fire_selector = 0;
}

void launch_projectile(ShipRecord* s, uint32_t target) {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    // An enemy sends boarders instead of a shot when it is The Black Ship or the player has no
    // shields, provided there is something to steal. Otherwise The Black Ship plays the death
    // sequence, while another ship goes on to fire with its charge at 0.
    if (s != player && (s->type == kShipTypeBlackShip || player->shields == 0)) {
        s->weapon_charge = 0;
        if (find_stealable_item()) {
            spawn_boarders(s);
            return;
        }
        if (s->type == kShipTypeBlackShip) play_space_death_sequence();
    }
    ShipRecord* last = last_of_list();
    ShipRecord* p = allocate_ship_record();
    if (p == nullptr || last == nullptr) return;
    last->next = ship_index(p);
    const int32_t w = weapon_of(s);
    const WeaponSpec& spec = g_weapon_table[w];
    p->space_x = s->space_x;
    p->space_y = s->space_y;
    p->space_z = s->space_z;
    p->age = 0;
    const int32_t level =
        get_effective_level(s->devices[kFirstWeaponDevice + w].level_damage_hacked);
    // The level is fixed at launch, so later damage to the launcher doesn't weaken a shot in
    // flight. The shields of 8 * level + 20, 44 at level 3, are what it takes to shoot a missile
    // down.
    p->flare_energy = uint32_t(level);
    p->shields = uint32_t(8 * level + 20);
    p->speed = spec.speed;
    p->type = spec.projectile_type;
    p->source = ship_address(s);
    p->target = target;
    // A pooled record keeps what its last ship held: no device of it may run on in a shot.
    std::memset(p->devices, 0, sizeof p->devices);
    p->hack_victim = p->jam_victim = 0;
    // A missile starts toward the target's present position, other shots toward a computed
    // intercept. Without a target, or with the launcher as its own target, the shot goes off at
    // random and requests no clips.
    ShipRecord* t = referenced(target);
    if (t == nullptr || t == s)
        random_aim(p);
    else if (p->type == kTypeMissile) {
        p->aim_x = t->space_x;
        p->aim_y = t->space_y;
        p->aim_z = t->space_z;
    } else {
        compute_intercept_3d(p, t);
    }
    request_launch_clips(p, t == s ? nullptr : t);
}

void run_enemy_fire() {
    ShipRecord* player = player_ship();
    if (player == nullptr || is_cloaked(player)) return;
    int steps = 0;
    // Launches append to the list being walked, so the walk can reach shots fired in this same
    // pass; the type test below is there to pass over them.
    for (ShipRecord* ship = ship_by_index(player->next); ship != nullptr && steps < kShipPoolSize;
         ship = ship_by_index(ship->next), ++steps) {
        if (ship->type > kShipTypeBlackShip || !in_combat_space(ship) || ship->shields == 0)
            continue;
        ShipRecord* target = referenced(ship->target);
        if (target == nullptr) continue;
        const uint32_t d = distance_between_ships(ship, target);
        bool choose = true;
        if (ship->type != kShipTypeBlackShip) {
            // A ship acts on about half its turns, a cloaked one on about 3 in 256.
            if (get_random_byte() < (is_cloaked(ship) ? 253 : 128)) continue;
            const WeaponSpec& spec = g_weapon_table[weapon_of(ship)];
            // In range a ship slows by 10 and, if short of charge, keeps its weapon and waits.
            // Otherwise it chooses again and gains 50: throttle 100 becomes 90 when waiting, 140
            // when charged and in range, 150 when out of range.
            if (d <= spec.range) {
                ship->throttle = uint8_t(std::max(ship->throttle - 10, 32));
                if (ship->weapon_charge < spec.shot_cost) choose = false;
            }
        }
        if (choose) {
            choose_weapon_by_range(ship, d);
            ship->throttle = uint8_t(std::min(ship->throttle + 50, 200));
        }
        if (ship_class(ship) == 3) ship->throttle = 0;
        compute_ship_speed(ship);
        if (ship->weapon_charge < g_weapon_table[weapon_of(ship)].shot_cost) continue;
        if (!replace_countered_weapon(ship, d)) continue;
        const WeaponSpec& spec = g_weapon_table[weapon_of(ship)];
        // A replacement may cost more than the charge holds: no shot then.
        if (d > spec.range || ship->weapon_charge < spec.shot_cost) continue;
        ship->weapon_charge = uint8_t(ship->weapon_charge - spec.shot_cost);
        drain_cloaker(ship, spec.shot_cost);
        launch_projectile(ship, ship->target);
    }
}

// The first installed weapon in the band's row wins. At 20000 the row starts with the missile,
// then the laser; with two missiles already flying the ship takes the next installed weapon, or
// stays with missiles if there is none after it. With nothing installed the old choice stands.
void choose_weapon_by_range(ShipRecord* ship, uint32_t distance) {
    const int band = distance <= 12000 ? 0 : distance <= 25000 ? 1 : distance <= 40000 ? 2 : 3;
    const uint8_t* row = kWeaponPreference[band];
    for (int i = 0; i < 4; ++i) {
        if (!weapon_installed(ship, row[i])) continue;
        if (row[i] == 2 && own_missiles_in_flight(ship) >= 2)
            for (int j = i + 1; j < 4; ++j)
                if (weapon_installed(ship, row[j])) {
                    ship->weapon = row[j];
                    return;
                }
        ship->weapon = row[i];
        return;
    }
}

// Spreads damage over the devices in turn. Each one that can still be hurt takes 1 to min(damage,
// 63) wear, which comes off the damage until none is left: 20 may put 8 on one device and 12 on
// the next. Wear reaching 100 destroys the device. True means the ship is lost: a whole round
// found nothing to hurt and it has no shields.
bool damage_devices(ShipRecord* ship, int32_t damage) {
    if (damage <= 0) return false;
    const int start = g_damage_rotor % kDeviceCount;
    int device = start;
    bool damaged = false;
    for (;;) {
        DeviceSlot& slot = ship->devices[device];
        const int level = slot.level_damage_hacked & kLevelBits;
        // These exclusions let the search end: once just level 1 basic devices and empty slots
        // remain, a round goes by without damage.
        const bool skip =
            device == kDeviceDemat || level == 0 || (level == 1 && is_basic_device(device));
        if (!skip) {
            damaged = true;
            const int32_t w = 1 + (int32_t(get_random_byte()) * std::min(damage, 63)) / 256;
            if (slot.wear + w < 100) {
                slot.wear = uint8_t(slot.wear + w);
                // A running flash isn't restarted. Since w is at most 63, 2 * w fits the byte.
                if (is_player(ship) && g_device_flash[device] == 0)
                    g_device_flash[device] = uint8_t(std::max(2 * w, 8));
            } else {
                destroy_device(ship, device);
            }
            damage -= w;
            if (damage <= 0) {
                g_damage_rotor = uint8_t((device + 1) % kDeviceCount);
                return false;
            }
        }
        device = (device + 1) % kDeviceCount;
        if (device == start) {
            if (!damaged) return ship->shields == 0;
            damaged = false;
        }
    }
}

void update_weapon_selection(int device) {
    ShipRecord* player = player_ship();
    if (player == nullptr || device < kFirstWeaponDevice || device >= kDeviceCount) return;
    const int32_t weapon = device - kFirstWeaponDevice;
    // Lasers and disruptors fall back to level 1 when destroyed, so only weapons 1 and 2 can
    // vanish from under the player. The highest effective level takes over, a tie going to the
    // higher number: lasers and disruptors both at 2 select the disruptors.
    if ((weapon == 1 || weapon == 2) && !installed(player, device) && weapon_of(player) == weapon) {
        int32_t best = 0, best_level = 0;
        for (int32_t w = 0; w < 4; ++w) {
            const int32_t level =
                get_effective_level(player->devices[kFirstWeaponDevice + w].level_damage_hacked);
            if (level > 0 && level >= best_level) {
                best = w;
                best_level = level;
            }
        }
        player->weapon = best;
        draw_weapon_panel();
        return;
    }
    if (weapon_of(player) == weapon) draw_weapon_panel();
}

bool upkeep_before_move(ShipRecord* r) {
    // While it has shields, The Black Ship gets them back to 999 on each call, whatever it lost,
    // and gains 5 charge a call until it holds 42 or more.
    if (r->type == kShipTypeBlackShip && r->shields != 0) {
        r->shields = 999;
        if (r->weapon_charge < 42) r->weapon_charge = uint8_t(r->weapon_charge + 5);
    }
    bool expired = false;
    switch (r->type) {
    case kTypeMagnaShot:
        expired = r->age >= 160;
        break;
    case kTypeMissile:
        // A missile without shields stays listed only to age 20, during which draw_ship shows its
        // explosion.
        expired = r->age >= (r->shields == 0 ? 20 : 800);
        break;
    case kTypeLaserBeam:
    case kTypeDisruptorBolt:
        expired = (beam_colour(r) & 15) == 0;
        break;
    default:
        break;
    }
    if (expired) remove_ship_from_system(r);
    // False means r has been taken off the list, so the caller must not go on to move it.
    return !expired;
}

void resolve_impact(ShipRecord* p) {
    ShipRecord* t = referenced(p->target);
    if (p->type == kTypeMissile) {
        if (t == nullptr) {
            remove_ship_from_system(p);
            return;
        }
        // A missile 1000 or more from its target hasn't arrived and flies on; its age is rounded
        // up to a multiple of 16, so 33 becomes 48 and 48 stays.
        if (distance_between_ships(p, t) >= 1000) {
            p->age = uint16_t((p->age + 15) & ~15);
            return;
        }
    }
    const bool beam = p->type == kTypeLaserBeam || p->type == kTypeDisruptorBolt;
    const int32_t base = impact_damage(p);
    if ((beam && (beam_colour(p) & 15) == 0) || base == 0 || t == nullptr) {
        remove_ship_from_system(p);
        return;
    }
    const bool at_player = is_player(t);
    const uint32_t d = distance_between_ships(p, t);
    int32_t damage = 0;
    // Under 768 is a hit, and 768 to 1999 a near miss with a clip but no damage, except that a
    // missile as target is hit anywhere under 2000. The player takes a quarter less and others a
    // quarter more: a base of 35 becomes 27 or 43.
    if (d < 2000) {
        if (t->type == kTypeMissile || d < 768) {
            damage = at_player ? base - base / 4 : base + base / 4;
            play_sound_effect(t->shields == 0 ? kSoundHitDown : kSoundHit);
            // A shields-down clip already queued under the target's address goes before the shot's
            // own hit clip.
            if (!(t->shields == 0 && g_clip_owners[0][0] == ship_address(t)))
                show_channel_if_owned(at_player ? 1 : 3, ship_address(p));
        } else {
            show_channel_if_owned(at_player ? 2 : 4, ship_address(p));
        }
    }
    if (p->source == ship_address(t)) damage = 0;
    // Nothing changes for a miss, a diverted missile at its launcher or The Black Ship.
    if (damage > 0 && t->type != kShipTypeBlackShip) apply_damage(t, damage, p);
    // The shot is removed last, because apply_damage still reads its record.
    remove_ship_from_system(p);
}

void reset_weapons() {
    g_fire_selector = 0;
    g_damage_rotor = 0;
    std::memset(g_device_flash, 0, sizeof g_device_flash);
}

/*
 * Keeps ships in a fixed pool of records and works on the list that starts at the player's record,
 * each record naming the next by pool index. distribute_ship_energy drives the running state: it
 * shares reactor energy among weapons, shields and devices, then counts the device timers down.
 * Targets and the holds of a Hacker or Jammer name records by address. Routines that remove, swap
 * or reset ships therefore repair such references too, since a freed record's index and address
 * can be handed out again.
 */
#include "game/space/campaign/ships.h"

#include <algorithm>
#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/world/monster_cache.h"
#include "game/platform/clips.h"
#include "game/platform/maths.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/space_texts.h"
#include "game/space/combat/device_panel.h"
#include "game/space/combat/space_combat.h"
#include "game/space/flight/device_widgets.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_ships.h"
#include "game/space/flight/system_view.h"

const char* const g_device_names[kDeviceCount] = {
    "Cloaker",  "Demat",    "De-Cloaker", "Turbo",       "Shield Flare", "Divertor",
    "Exploder", "Imposter", "Hacker",     "Jammer",      "Shields",      "Scanner",
    "Computer", "Reactor",  "Lasers",     "Magna Pulse", "Missiles",     "Disruptors"};

const char* const g_ship_type_names[16] = {
    "Imperial Scout",  "Imperial Enforcer",    "Imperial Cruiser", "Imperial Starbase",
    "Varg Stalker",    "Varg Destroyer",       "Varg Annihilator", "Varg Battletower",
    "Pirate Marauder", "Pirate Frigate",       "Pirate Galleon",   "Pirate Hideout",
    "The Black Ship",  "Vidudazera Prototype", "Planetary Base",   "Missile"};

// Wraps from 255 to 0 without upsetting the rhythm, since 256 is a multiple of the 4, 8 and 16
// tick periods taken from its low bits.
uint8_t g_energy_tick = 0;
int32_t g_device_panel_state = 0;
int32_t g_panel_device = 0;

namespace {

constexpr uint32_t kWeaponChargeFull = 42;
// Set when the player's device on show expires and taken back after the walk over the ships, so
// the panel is drawn at most once a call.
bool g_panel_redraw = false;

// The record after `ship` in its list, or none; a list never holds more than the pool.
ShipRecord* next_of(const ShipRecord* ship) {
    return ship_by_index(ship->next);
}

// The next record is read before the visit, so the visitor may unlink and free the record it is
// given. It must not free the one after it, which is already chosen. The step limit ends the walk
// even if the links form a loop.
template <typename Visit> void for_each_in_player_list(Visit visit) {
    ShipRecord* ship = player_ship();
    for (int steps = 0; ship != nullptr && steps < kShipPoolSize; ++steps) {
        ShipRecord* next = next_of(ship);
        visit(ship);
        ship = next;
    }
}

// Works from the effective level, so a hacked reactor still yields the base 50. Level 4 gives 4 *
// 20 + 50 = 130, or 210 where a class 3 ship doubles its level.
uint32_t reactor_output(const ShipRecord* ship, bool station_doubles) {
    uint32_t r = uint32_t(get_effective_level(ship->devices[kDeviceReactor].level_damage_hacked));
    if (station_doubles && ship_class(ship) == 3) r *= 2;
    return r * 20 + 50;
}

bool devices_all_charged(const ShipRecord* ship) {
    for (int d = 0; d < kChargedDevices; ++d) {
        // Goes by the installed level, not the effective one: a damaged or hacked device still has
        // to reach 100, while level 0 counts as nothing to charge.
        const DeviceSlot& s = ship->devices[d];
        if ((s.level_damage_hacked & kLevelBits) != 0 && s.charge < 100) return false;
    }
    return true;
}

// Splits `amount` between two shares in proportion, halves when both are 0.
void hand_on(uint32_t amount, uint32_t* a, uint32_t* b) {
    if (*a + *b == 0) {
        *a = amount / 2;
        *b = amount / 2;
        return;
    }
    // The rounding loss goes to b, so the whole amount is handed on: 100 shared between 1 and 2
    // gives 33 to a and 67 to b.
    uint32_t to_a = amount * *a / (*a + *b);
    *a += to_a;
    *b += amount - to_a;
}

// Deals out units in turn, one point of charge at a time, where a point costs as many units as the
// device's level. The cursor is kept in the record, so the next call goes on where this one
// stopped instead of favouring device 0.
void charge_devices(ShipRecord* ship, uint32_t units, bool is_player) {
    uint32_t cursor = ship->charge_cursor < kChargedDevices ? ship->charge_cursor : 0;
    int idle = 0;
    while (units > 0 && idle < kChargedDevices) {
        DeviceSlot& s = ship->devices[cursor];
        uint32_t level = s.level_damage_hacked & kLevelBits;
        if (level > 0 && s.charge < 100) {
            // Too few units for a point go back as energy, 20 a unit. With 2 units left at a level
            // 3 device, 40 is saved and the cursor stays on that device.
            if (units < level) {
                ship->devices_remainder += units * 20;
                break;
            }
            units -= level;
            ++s.charge;
            idle = 0;
            if (s.charge == 100 && is_player)
                post_space_message(g_device_names[cursor], "Recharged", 60);
        } else {
            ++idle;
        }
        cursor = (cursor + 1) % kChargedDevices;
    }
    ship->charge_cursor = uint8_t(cursor);
}

// Spends one round of reactor energy on a ship. Shares of full consumers are handed on first, then
// the output is split by the sliders. A weapon point costs 50 energy, a shield point 300 and a
// device unit 20; what is left below one point waits in the remainders.
void share_energy(ShipRecord* ship, ShipRecord* player) {
    const bool is_player = ship == player;
    if (ship->shields == 0) {
        if (!is_player) return;
        // A disabled player ship puts its whole output into coming back. Each 300 energy raises
        // the count by one, and the shields return once it is above 0. At 130 a round, three
        // rounds make 390: one count, with 90 carried over.
        ship->shields_remainder += reactor_output(ship, false);
        g_shields_down_count += int32_t(ship->shields_remainder / 300);
        ship->shields_remainder %= 300;
        if (g_shields_down_count > 0) {
            ship->shields = 25;
            g_saved_throttle = 0x80;
            post_space_message("Shields Re-activated", nullptr, 60);
        }
        return;
    }
    if (ship->throttle == 255) return;
    uint32_t w = ship->weapons_slider, s = ship->shields_slider, d = ship->devices_slider;
    if (w == 0 && s == 0 && d == 0) w = s = d = 255;
    bool weapons_full = false, devices_full = false;
    if (ship->weapon_charge >= kWeaponChargeFull) {
        ship->weapons_remainder = 0;
        hand_on(w, &s, &d);
        w = 0;
        weapons_full = true;
    }
    if (devices_all_charged(ship)) {
        ship->devices_remainder = 0;
        // hand_on would give weapons half when both shares are 0, so weapons that are already full
        // have to be left out here.
        if (weapons_full)
            s += d;
        else
            hand_on(d, &w, &s);
        d = 0;
        devices_full = true;
    }
    if (ship->shields >= ship->max_shields) {
        ship->shields_remainder = 0;
        if (s != 0) {
            if (weapons_full && devices_full) return;
            if (weapons_full)
                d += s;
            else if (devices_full)
                w += s;
            else
                hand_on(s, &w, &d);
        }
        s = 0;
    }
    const uint32_t total = w + s + d;
    // Guards the divisions below, for instance when small shares have been rounded away while
    // being handed on.
    if (total == 0) return;
    const uint32_t output = reactor_output(ship, true);
    w = w * output / total;
    s = s * output / total;
    d = d * output / total;
    // With the low seven bits of the difficulty at 0 the player gains and the others lose: a
    // weapon share of 43 becomes 65 for the player and 21 for another ship.
    if ((g_difficulty & 0x7F) == 0) {
        if (is_player) {
            w += (w + 1) / 2;
            s *= 2;
            d *= 2;
        } else {
            w /= 2;
        }
    }
    if (w > 0) {
        uint32_t energy = w + ship->weapons_remainder;
        uint32_t charge = ship->weapon_charge + energy / 50;
        ship->weapon_charge = uint8_t(charge > kWeaponChargeFull ? kWeaponChargeFull : charge);
        ship->weapons_remainder = energy % 50;
        if (is_player) update_weapon_charge_display();
    }
    // While the ship's Shield Flare is running its shields do not recharge, and their share is
    // neither passed on nor saved.
    if (s > 0 && ship->devices[4].countdown == 0) {
        uint32_t energy = s + ship->shields_remainder;
        uint32_t shields = ship->shields + energy / 300;
        if (shields >= ship->max_shields) {
            ship->shields = ship->max_shields;
            ship->shields_remainder = 0;
        } else {
            ship->shields = shields;
            ship->shields_remainder = energy % 300;
        }
    }
    if (d > 0) {
        uint32_t energy = d + ship->devices_remainder;
        // Stored before the call, since charge_devices adds the energy of unspent units to it.
        ship->devices_remainder = energy % 20;
        charge_devices(ship, energy / 20, is_player);
    }
}

// A Hacker's or Jammer's hold on another record's device ends.
void recompute_shields_and_speed(ShipRecord* ship) {
    // Both formulas read device levels that cleared bits may have changed. A ship without shields
    // keeps the speed it has.
    compute_max_shields(ship);
    if (ship->shields > 0) compute_ship_speed(ship);
}

} // namespace

void free_held_device(uint32_t victim_address, uint8_t device, uint8_t bits) {
    ShipRecord* victim = ship_at(victim_address);
    if (victim == nullptr || device >= kDeviceCount) return;
    victim->devices[device].level_damage_hacked &= uint8_t(~bits);
    if (device == kDeviceShields) compute_max_shields(victim);
}

// Accepts only the address where a record begins, so a value pointing into the middle of one
// yields none. Whether the record is in use is not tested.
ShipRecord* ship_at(uint32_t address) {
    uint32_t pool = pc::linear_of(g_ship_pool);
    if (address < pool || address >= pool + kShipPoolSize * sizeof(ShipRecord) ||
        (address - pool) % sizeof(ShipRecord) != 0)
        return nullptr;
    return &g_ship_pool[(address - pool) / sizeof(ShipRecord)];
}

ShipRecord* ship_by_index(int32_t index) {
    if (index < 0 || index >= kShipPoolSize) return nullptr;
    return &g_ship_pool[index];
}

uint32_t ship_address(const ShipRecord* ship) {
    return ship ? pc::linear_of(ship) : 0;
}

int32_t ship_index(const ShipRecord* ship) {
    return int32_t(ship - g_ship_pool);
}

ShipRecord* player_ship() {
    return ship_at(g_player_ship);
}

// Reuses the last freed record first and raises the high-water mark only when the free list is
// empty. The caller has to link the new record into a list.
ShipRecord* allocate_ship_record() {
    int32_t index = g_ship_free_head;
    if (index >= 0 && index < kShipPoolSize) {
        // A free record holds the index of the next free one in map_x, which has to be read before
        // the record is zeroed.
        g_ship_free_head = g_ship_pool[index].map_x;
    } else {
        if (g_ship_high_water < 0 || g_ship_high_water >= kShipPoolSize) return nullptr;
        index = g_ship_high_water++;
    }
    ShipRecord& ship = g_ship_pool[index];
    // A record used before keeps nothing of its last ship.
    ship = ShipRecord{};
    ship.own_index = index;
    ship.next = -1;
    return &ship;
}

// The caller unlinks the record first. Its map_x becomes the free-list link, so its position is
// lost, and freeing it twice would close the free list into a loop.
void free_ship_record(ShipRecord* ship) {
    ship->map_x = g_ship_free_head;
    g_ship_free_head = ship_index(ship);
}

void exchange_ship_records(int32_t a, int32_t b) {
    if (a == b || ship_by_index(a) == nullptr || ship_by_index(b) == nullptr) return;
    // Free records chain the free list through their first word; which they are is known
    // only by walking it, before anything moves.
    bool free[kShipPoolSize] = {};
    for (int32_t i = g_ship_free_head, steps = 0;
         i >= 0 && i < kShipPoolSize && !free[i] && steps < kShipPoolSize; ++steps) {
        free[i] = true;
        i = g_ship_pool[i].map_x;
    }
    std::swap(g_ship_pool[a], g_ship_pool[b]);
    std::swap(free[a], free[b]);
    g_ship_pool[a].own_index = a;
    g_ship_pool[b].own_index = b;
    // Works both ways in one pass. If record 3 had 7 as its next, it now lies at 7 and still says
    // 7; this turns the link into 3, where its follower has gone.
    auto index = [a, b](int32_t& value) {
        if (value == a)
            value = b;
        else if (value == b)
            value = a;
    };
    const uint32_t address_a = ship_address(&g_ship_pool[a]);
    const uint32_t address_b = ship_address(&g_ship_pool[b]);
    auto address = [address_a, address_b](uint32_t& value) {
        if (value == address_a)
            value = address_b;
        else if (value == address_b)
            value = address_a;
    };
    index(g_ship_free_head);
    const int32_t top = std::clamp(g_ship_high_water, 0, kShipPoolSize);
    for (int32_t i = 0; i < top; ++i) {
        ShipRecord& r = g_ship_pool[i];
        // In a free record only map_x is a link. In a record in use it is not one, and must stay
        // as it is even if it equals a or b.
        if (free[i]) {
            index(r.map_x);
            continue;
        }
        index(r.next);
        for (uint32_t* reference : {&r.target, &r.source, &r.hack_victim, &r.jam_victim})
            address(*reference);
    }
    for (uint32_t s = 0; s < star_count_in_table(); ++s) {
        uint32_t& ships = g_star_systems[s].ships;
        int32_t first =
            ships != kShipsRavaged && is_generated_form(ships) ? generated_first_index(ships) : -1;
        if (first < 0) continue;
        index(first);
        // The form has 8 bits for the first ship: 5 is written as 0x05FF, while 255 and above
        // cannot be expressed and are not written.
        if (first < kUnnamedHead) ships = generated_ships(first);
    }
    for (uint32_t* reference : {&g_player_ship, &g_player_target, &g_game_state.ew_target,
                                &g_ew_victims[0], &g_ew_victims[1], &g_boarding_target})
        address(*reference);
    for (int slot = kFirstShipSlot; slot < kCacheSlotCount; ++slot) index(g_monsdata_owners[slot]);
}

// The level a device works at is the installed level less its damage, so level 5 with damage 2
// works at 3. A hacked device works at 0, which makes is_device_ready refuse it.
int32_t get_effective_level(uint8_t slot_byte0) {
    if (slot_byte0 & kHackedBit) return 0;
    return ((slot_byte0 & kLevelBits) - ((slot_byte0 & kDamageBits) >> 4)) & 15;
}

// Level 4 gives 250 and level 8 gives 450 plus its extra 50; class 3 adds 400, so 900 at level 8.
// Shields already above a lowered maximum are not cut.
uint32_t compute_max_shields(ShipRecord* ship) {
    uint32_t value = 999;
    if (ship->type != kShipTypeBlackShip) {
        uint32_t e =
            uint32_t(get_effective_level(ship->devices[kDeviceShields].level_damage_hacked));
        value = e * 50 + 50;
        if (e == 8) value += 50;
        if (ship_class(ship) == 3) value += 400;
    }
    ship->max_shields = value;
    return value;
}

void compute_ship_speed(ShipRecord* ship) {
    if (ship->type == kShipTypeBlackShip) {
        ship->speed = 675;
        return;
    }
    // At throttle 128 speed equals the reactor output: 130 at reactor level 4, or 260 for the
    // player. A throttle of 64 halves both.
    uint32_t speed = uint32_t(ship->throttle) * reactor_output(ship, false) / 128;
    if (ship_address(ship) == g_player_ship) speed *= 2;
    ship->speed = int32_t(speed);
}

// The level is stored even when the answer is no, so a caller can tell a missing or hacked device
// from one still charging.
bool is_device_ready(const ShipRecord* ship, int device, int32_t* effective_level) {
    const DeviceSlot& s = ship->devices[device];
    int32_t level = get_effective_level(s.level_damage_hacked);
    if (effective_level) *effective_level = level;
    return level >= 1 && s.countdown == 0 && s.charge == 100;
}

// Does not test readiness; is_device_ready does. The part of the countdown above 71 falls once in
// 8 ticks, so each level adds 16 * 8 = 128 ticks: level 1 starts at 87 and lasts about 128 + 71 =
// 199. The byte has room for levels up to 11.
void activate_device(ShipRecord* ship, int device, int32_t effective_level) {
    ship->devices[device].countdown = uint8_t(71 + 16 * effective_level);
    ship->devices[device].charge = 0;
}

ShipRecord* find_missile_aimed_at(const ShipRecord* ship) {
    const uint32_t address = ship_address(ship);
    ShipRecord* found = nullptr;
    for_each_in_player_list([&](ShipRecord* r) {
        if (found == nullptr && r != player_ship() && r->type == 15 && r->target == address)
            found = r;
    });
    return found;
}

// At flare_energy 3 a type 14 record adds 50 and a type 15 one adds 100.
uint32_t sum_incoming_threat(const ShipRecord* ship) {
    const uint32_t address = ship_address(ship);
    uint32_t threat = 0;
    for_each_in_player_list([&](ShipRecord* r) {
        if (r->target != address) return;
        if (r->type == 14) threat += 10 * r->flare_energy + 20;
        if (r->type == 15) threat += 20 * r->flare_energy + 40;
    });
    return threat;
}

// One call is one tick. Timers are looked at on each tick, energy is shared on every fourth, and
// fleet_step runs on every sixteenth outside game mode 3, even when there is no player record.
void distribute_ship_energy() {
    ++g_energy_tick;
    if ((g_energy_tick & 15) == 0 && g_game_mode != 3) fleet_step();
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    if ((g_energy_tick & 3) == 0)
        for_each_in_player_list([&](ShipRecord* r) { share_energy(r, player); });
    for_each_in_player_list([](ShipRecord* r) { expire_device_timers(r); });
    if (g_device_panel_state != 0 && g_panel_device >= 0 && g_panel_device < kDeviceCount &&
        (g_panel_redraw || (player->devices[g_panel_device].level_damage_hacked & kHackedBit))) {
        g_panel_redraw = false;
        draw_device_panel();
    }
}

// Runs the countdowns that activate_device starts. A countdown already at 0 is skipped, so code
// that sets one to 0 directly has to end the hold itself, as release_ship_references does.
void expire_device_timers(ShipRecord* ship) {
    const bool is_player = ship_address(ship) == g_player_ship;
    for (int d = kChargedDevices - 1; d >= 0; --d) {
        DeviceSlot& s = ship->devices[d];
        if (s.countdown == 0) continue;
        if (s.countdown >= 72) {
            if ((g_energy_tick & 7) == 0) --s.countdown;
        } else {
            --s.countdown;
        }
        if (s.countdown != 0) continue;
        if (is_player) {
            post_space_message(g_device_names[d], "Expired", 100);
            if (d == g_panel_device && g_device_panel_state != 0) {
                g_panel_redraw = true;
                if (s.charge == 100) g_device_panel_state = 1;
            }
        }
        // Another ship's Cloaker has run out while the player has no target but itself, so the
        // target cycle starts afresh.
        if (d == 0 && !is_player && (g_player_target == 0 || g_player_target == g_player_ship))
            restart_target_cycle();
        if (d == 8 || d == 9) {
            const int e = d - 8;
            if (is_player) {
                g_ew_panel_states[e] = 0;
                g_ew_victims[e] = 0;
            }
            uint32_t& victim = d == 8 ? ship->hack_victim : ship->jam_victim;
            uint32_t held = victim;
            victim = 0;
            if (held != 0)
                free_held_device(held, d == 8 ? ship->hacked_device : ship->jammed_device,
                                 d == 8 ? kHackedBit : kDamageBits);
        }
    }
}

void leave_space() {
    stop_all_clips();
    g_auto_fire = 0;
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    ShipRecord* previous = nullptr;
    for_each_in_player_list([&](ShipRecord* r) {
        // Types 14 and 15 do not outlast the flight. previous stays put after a removal, so two in
        // a row are both unlinked from the same record. It is still null at the head of the list,
        // which keeps the player from being freed.
        if (previous != nullptr && r->type >= 14) {
            previous->next = r->next;
            free_ship_record(r);
            return;
        }
        r->space_x = kNotInSpace;
        if (r->shields > 0 && ship_class(r) != 3) {
            r->throttle = 0x80;
            compute_ship_speed(r);
        }
        previous = r;
    });
    // The walk may have set the player to 0x80 like the rest; the saved throttle takes its place.
    if (player->shields > 0) {
        if (g_saved_throttle == 0) g_saved_throttle = 0x80;
        player->throttle = g_saved_throttle;
        compute_ship_speed(player);
    }
    if (player->next != -1) g_time_compression = 1;
}

// Takes a ship out of the player's list and frees its record. Targets aimed at it are turned to
// the player first, since allocate_ship_record may give the same address to a new ship.
ShipRecord* remove_ship_from_system(ShipRecord* ship) {
    ShipRecord* player = player_ship();
    if (ship == nullptr || ship == player || player == nullptr) return nullptr;
    const uint32_t address = ship_address(ship);
    cancel_ship_clips(address);
    for_each_in_player_list([&](ShipRecord* r) {
        if (r->target != address) return;
        r->target = g_player_ship;
        if (r->type == 14 || r->type == 15) {
            r->type = 15;
            r->shields = 0;
            r->speed = 0;
            r->age = 0;
        }
    });
    if (ship->hack_victim != 0)
        free_held_device(ship->hack_victim, ship->hacked_device, kHackedBit);
    if (ship->jam_victim != 0) free_held_device(ship->jam_victim, ship->jammed_device, kDamageBits);
    // The links run one way, so the record before it has to be searched for. A ship outside the
    // list is not freed.
    ShipRecord* previous = nullptr;
    for_each_in_player_list([&](ShipRecord* r) {
        if (previous == nullptr && next_of(r) == ship) previous = r;
    });
    if (previous == nullptr) return nullptr;
    previous->next = ship->next;
    if (g_player_target == address) restart_target_cycle();
    free_ship_record(ship);
    return previous;
}

// Ends holds in both directions: those other ships have on this one and those it has on others.
// The ship's own devices lose their damage and hacked bits and stop running, but keep their level
// and charge.
void release_ship_references(uint32_t address) {
    ShipRecord* ship = ship_at(address);
    if (ship == nullptr) return;
    for (int e = 0; e < 2; ++e)
        if (g_ew_victims[e] == address) {
            g_ew_victims[e] = 0;
            g_ew_panel_states[e] = 0;
        }
    for_each_in_player_list([&](ShipRecord* r) {
        if (r->hack_victim == address) {
            r->hack_victim = 0;
            r->devices[8].countdown = 0;
        }
        if (r->jam_victim == address) {
            r->jam_victim = 0;
            r->devices[9].countdown = 0;
        }
    });
    for (DeviceSlot& s : ship->devices) {
        s.countdown = 0;
        s.level_damage_hacked &= kLevelBits;
    }
    uint32_t hacked = ship->hack_victim, jammed = ship->jam_victim;
    ship->hack_victim = ship->jam_victim = 0;
    if (hacked != 0) free_held_device(hacked, ship->hacked_device, kHackedBit);
    if (jammed != 0) free_held_device(jammed, ship->jammed_device, kDamageBits);
    if (ShipRecord* player = player_ship()) recompute_shields_and_speed(player);
    recompute_shields_and_speed(ship);
}

// Holds need no freeing one by one here, because the damage and hacked bits of each ship in the
// list are cleared anyway.
void reset_device_states() {
    for (int e = 0; e < 2; ++e) {
        g_ew_victims[e] = 0;
        g_ew_panel_states[e] = 0;
    }
    for_each_in_player_list([](ShipRecord* r) {
        r->devices[8].countdown = 0;
        r->devices[9].countdown = 0;
        r->hack_victim = r->jam_victim = 0;
        for (int d = 0; d < kDeviceCount; ++d) {
            DeviceSlot& s = r->devices[d];
            s.level_damage_hacked &= kLevelBits;
            s.charge = 100;
            // The Imposter goes on running through this reset; prepare_ships_for_jump is what ends
            // it.
            if (d != 7) s.countdown = 0;
        }
    });
    for (DeviceSlot& s : g_deck_devices) {
        s.level_damage_hacked &= kLevelBits;
        s.charge = 100;
        s.countdown = 0;
    }
    g_player_unmasked = 0;
    if (ShipRecord* player = player_ship()) recompute_shields_and_speed(player);
}

void prepare_ships_for_jump() {
    ShipRecord* player = player_ship();
    for_each_in_player_list([&](ShipRecord* r) {
        if (r != player && r->type != kShipTypeBlackShip) {
            // A ship at 480 of 500 ends at 500, and a disabled one comes back with 25 and a new
            // random byte.
            if (r->shields == 0) r->random_byte = get_random_byte();
            r->shields = r->shields + 25 > r->max_shields ? r->max_shields : r->shields + 25;
        }
        release_ship_references(ship_address(r));
        // Has to follow the release, which may compute a new speed from the throttle.
        if (ship_class(r) == 3) {
            r->speed = 0;
            r->throttle = 0;
        }
    });
    for (int slot = 18; slot < 25; ++slot) g_monsdata_owners[slot] = -1;
    if (player != nullptr) {
        // Only the level survives. Charge and countdown are 0, so the Imposter must charge in full
        // before it is ready again.
        DeviceSlot& imposter = player->devices[7];
        imposter = DeviceSlot{uint8_t(imposter.level_damage_hacked & kLevelBits), 0, 0, 0};
    }
}

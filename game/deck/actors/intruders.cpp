/*
 * Runs boarding raids on the player's ship: intruders appear at spawn points, and each point names
 * a target, either a device or the cargo. A spawn starts the target's timer in g_theft_timers;
 * update_intruders counts the timers down, and when one runs out the target is robbed and its
 * carrier beams out. The spawn point's in-use bit, the record's spawn number and g_intruder_count
 * together tell who is aboard, so they must change together. Once nothing is left to steal,
 * everyone leaves at once.
 */
#include "game/deck/actors/intruders.h"

#include <algorithm>
#include <cstring>

#include "game/deck/actors/monster_kinds.h"
#include "game/deck/actors/monsters.h"
#include "game/deck/actors/pods.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/deck_tables.h"
#include "game/platform/maths.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/space/campaign/ships.h"
#include "game/space/campaign/space_texts.h"
#include "game/space/combat/device_panel.h"
#include "game/space/combat/weapons.h"

const int32_t g_intruder_kinds[4] = {13, 4, 19, 0};

namespace {

constexpr int kDeviceHacker = 8;
constexpr int kDeviceJammer = 9;
constexpr int kFirstWeapon = 14;
constexpr int32_t kBeamOutKind = 0xCC;
constexpr int32_t kOffTheMap = 0x3FFF; // a place in no segment: relinking unlinks the record
constexpr uint8_t kFirstTimer = 255;
constexpr uint8_t kNextCargoTimer = 128;
// The record came from spawn_projectile with a shot's speed; intruders walk at this pace.
constexpr int32_t kIntruderSpeed = 40;

// The player's basic equipment: at level 1 it cannot be taken, and stealing it leaves level 1.
bool is_basic_device(int device) {
    return device >= 10 ? device <= 14 || device == 17 : false;
}

// The low five bits name the target; kSpawnInUse shares the same field and has to be masked off.
uint32_t spawn_target(const IntruderSpawn* s) {
    return s->target & 0x1F;
}

// Caps the map's own count at the table size, so loops over records stay inside the table.
int32_t record_count() {
    return int32_t(std::min<uint32_t>(g_deck_map_header.monster_count, kMaxMonsterRecords));
}

bool is_present(const MonsterRecord* r) {
    return r->x != kEmptyRecord;
}

// A living intruder from a spawn point in use, or -1 for any other record.
int intruder_spawn_of(const MonsterRecord* r) {
    if (!is_present(r) || r->kind >= kItemKindFirst || r->hit_points <= 0) return -1;
    const int s = r->spawn & 0x7F;
    if (s >= kIntruderSpawnCount || !(intruder_spawn(s)->target & kSpawnInUse)) return -1;
    return s;
}

// relink_monster works on the record g_monster_index names, so the index is switched for the call
// and put back. Relinking must come before the record is marked empty, or its segment would still
// link to it.
void remove_from_map(MonsterRecord* r, int32_t index) {
    const int32_t self = g_monster_index;
    g_monster_index = index;
    r->x = kOffTheMap;
    relink_monster(r);
    r->x = kEmptyRecord;
    g_monster_index = self;
}

// In game mode 0 thefts are taken from the deck's device table, otherwise from the player's ship
// record; null when there is no such ship.
DeviceSlot* theft_devices() {
    if (g_game_mode == 0) return g_deck_devices;
    ShipRecord* player = player_ship();
    return player != nullptr ? player->devices : nullptr;
}

// The player's Hacker or Jammer is gone: its panel goes idle and its victim is let go.
void release_ew_victim(int device) {
    const int e = device - kDeviceHacker;
    g_ew_panel_states[e] = 0;
    g_ew_victims[e] = 0;
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    // A reference, so clearing it at the end clears the player's own field. The Hacker's victim
    // loses the hacked bit, the Jammer's its damage bits.
    uint32_t& victim = device == kDeviceHacker ? player->hack_victim : player->jam_victim;
    const uint8_t held = device == kDeviceHacker ? player->hacked_device : player->jammed_device;
    if (ShipRecord* ship = ship_at(victim); ship != nullptr && held < kDeviceCount)
        ship->devices[held].level_damage_hacked &=
            device == kDeviceHacker ? uint8_t(~kHackedBit) : uint8_t(~kDamageBits);
    victim = 0;
}

// False when the cargo is empty: then nothing more happens in this call.
bool steal_cargo() {
    int filled = 0;
    for (int32_t item : g_cargo_items) filled += item != -1;
    if (filled == 0) return false;
    // Scales a random byte to 0..filled-1: with 3 items, a byte of 200 gives 600 >> 8 = 2, the
    // third filled slot counting down from slot 11. Empty slots do not use up the pick, because
    // the left side of the || already skips them.
    int pick = (get_random_byte() * filled) >> 8;
    for (int slot = 11; slot >= 0; --slot) {
        if (g_cargo_items[slot] == -1 || pick-- != 0) continue;
        const int32_t item = g_cargo_items[slot];
        g_cargo_items[slot] = -1;
        post_space_message(item >= 0 && item < kDeviceCount ? g_device_names[item] : "",
                           "stolen from cargo", 100);
        break;
    }
    return true;
}

// Takes one device and then brings everything that depends on it up to date. A device at level 0,
// or a basic one at level 1, is left alone, yet update_intruders still beams its carrier out.
void steal_device(int device) {
    if (device == kDeviceHacker || device == kDeviceJammer) release_ew_victim(device);
    DeviceSlot* devices = theft_devices();
    if (devices == nullptr) return;
    DeviceSlot& slot = devices[device];
    const uint8_t level = slot.level_damage_hacked & 15;
    if (level == 0) return;
    if (is_basic_device(device)) {
        if (level == 1) return;
        // Writes the whole byte, so damage and hacked bits go along with the extra levels.
        slot.level_damage_hacked = 1;
    } else {
        std::memset(&slot, 0, sizeof slot);
        if (device == g_panel_device) reset_device_panel();
    }
    if (device >= kFirstWeapon) update_weapon_selection(device);
    post_space_message(g_device_names[device], "stolen by boarders", 100);
    if (ShipRecord* player = player_ship(); player != nullptr) {
        // Shields may now exceed what the remaining devices allow, so they are cut to the new
        // maximum.
        if (player->shields != 0) {
            const uint32_t max = compute_max_shields(player);
            if (player->shields > max) player->shields = max;
        }
        compute_ship_speed(player);
    }
    if (g_game_mode == 0) update_pedestals();
}

// The intruder that carried target t off beams out with it.
void beam_out_carrier(uint32_t t) {
    for (int32_t i = 0; i < record_count(); ++i) {
        MonsterRecord* r = monster_record(uint32_t(i));
        const int s = intruder_spawn_of(r);
        if (s < 0 || spawn_target(intruder_spawn(s)) != t) continue;
        intruder_spawn(s)->target &= ~kSpawnInUse;
        r->spawn = kFreedSpawn;
        if (g_game_mode == 0) {
            play_sound_effect(5);
            r->kind = kBeamOutKind;
            take_kind(r, monster_kind(kBeamOutKind));
            r->state = 0;
            r->frame = 0;
            r->height -= 40;
        } else {
            remove_from_map(r, i);
        }
        count_lost_intruder(false);
        break;
    }
    // Several intruders may be after the cargo, unlike a device. If another one is still alive,
    // the timer restarts at the shorter 128 for the next item.
    if (t != kTargetCargo) return;
    for (int32_t i = 0; i < record_count(); ++i) {
        const int s = intruder_spawn_of(monster_record(uint32_t(i)));
        if (s >= 0 && spawn_target(intruder_spawn(s)) == kTargetCargo) {
            g_theft_timers[kTargetCargo] = kNextCargoTimer;
            break;
        }
    }
}

// Removes every living record below kItemKindFirst, whether or not it has a spawn point. Timers
// and in-use bits are cleared too, so no theft stays pending.
void beam_out_everyone() {
    std::memset(g_theft_timers, 0, sizeof g_theft_timers);
    for (int i = 0; i < kIntruderSpawnCount; ++i) intruder_spawn(i)->target &= ~kSpawnInUse;
    for (int32_t i = 0; i < record_count(); ++i) {
        MonsterRecord* r = monster_record(uint32_t(i));
        if (is_present(r) && r->kind < kItemKindFirst && r->hit_points > 0) remove_from_map(r, i);
    }
    g_intruder_count = 0;
    post_space_message("All Intruders Beamed Out", nullptr, 150);
}

} // namespace

// Does not check the index: callers working from a record's spawn number compare it with
// kIntruderSpawnCount first.
IntruderSpawn* intruder_spawn(int i) {
    return reinterpret_cast<IntruderSpawn*>(g_intruder_spawns) + i;
}

void reset_intruder_spawns() {
    for (int i = 0; i < kIntruderSpawnCount; ++i) {
        const IntruderSpawnPoint& p = g_intruder_spawn_points[i];
        *intruder_spawn(i) = {p.x, p.y, p.direction, p.target};
    }
}

// Unlike intruder_spawn_of, this ignores hit points, so a dead intruder stays bound while its
// point is in use.
bool is_bound_intruder(const MonsterRecord* r) {
    if (g_deck_ship_type != kShipTypePlayer || !is_present(r) || r->kind >= kItemKindFirst)
        return false;
    const int s = r->spawn & 0x7F;
    return s < kIntruderSpawnCount && (intruder_spawn(s)->target & kSpawnInUse);
}

// Also accepts a record whose spawn point beam_out_carrier has already freed.
bool is_counted_intruder(const MonsterRecord* r) {
    if (is_bound_intruder(r)) return true;
    return g_deck_ship_type == kShipTypePlayer && is_present(r) && r->kind < kItemKindFirst &&
           (r->spawn & 0x7F) == kFreedSpawn;
}

// The count has a special end value: killing the last intruder turns 1 into 0x80 rather than 0,
// while a last one that beams out leaves 0. Further losses are ignored in both states.
void count_lost_intruder(bool killed) {
    if (g_intruder_count == 0 || (g_intruder_count & 0x80)) return;
    --g_intruder_count;
    if (killed && g_intruder_count == 0) g_intruder_count = 0x80;
}

// Follows the rule of steal_device: a basic device counts only above level 1, another one from
// level 1.
bool find_stealable_item() {
    for (int32_t item : g_cargo_items)
        if (item != -1) return true;
    const ShipRecord* player = player_ship();
    if (player == nullptr) return false;
    for (int d = 0; d < kDeviceCount; ++d) {
        const int level = player->devices[d].level_damage_hacked & 15;
        if (level > 1 || (level == 1 && !is_basic_device(d))) return true;
    }
    return false;
}

// Makes 1 to 7 attempts: type & 3 = 2 and a random 1 give 4. Fewer may arrive, since
// spawn_intruder gives up without a retry when its point or target is taken.
void spawn_boarders(const ShipRecord* attacker) {
    const int crew = attacker->type == kShipTypeBlackShip ? 3 : attacker->type & 3;
    const int n = crew + (get_random_byte() & 3) + 1;
    for (int i = 0; i < n; ++i) spawn_intruder(attacker);
}

void spawn_intruder(const ShipRecord* attacker) {
    const int point = get_random_byte() & 31;
    IntruderSpawn* s = intruder_spawn(point);
    if (s->target & kSpawnInUse) return;
    const uint32_t target = spawn_target(s);
    // A device has one thief at a time, so a running timer bars a second; cargo is exempt.
    if (target < kTargetCargo && g_theft_timers[target] != 0) return;
    const int32_t self = g_monster_index;
    spawn_projectile(0, 0, 0, 0, 0, 0);
    const int32_t index = g_spawned_record;
    g_monster_index = self;
    if (index < 0) return;
    MonsterRecord* r = monster_record(uint32_t(index));
    r->x = s->x;
    r->y = s->y;
    r->heading = int32_t(uint32_t(s->direction) << 11);
    g_monster_index = index;
    // Relinking finds the segment for the new position, and a negative one means the point lies
    // outside the map. The in-use bit, timer and count are set only after this test, so a failed
    // spawn leaves no trace in them.
    relink_monster(r);
    g_monster_index = self;
    if (r->segment < 0) {
        r->x = kEmptyRecord;
        return;
    }
    s->target |= kSpawnInUse;
    // A cargo timer already running is not reset by a later arrival.
    if (target < sizeof g_theft_timers && (target != kTargetCargo || g_theft_timers[target] == 0))
        g_theft_timers[target] = kFirstTimer;
    r->spawn = uint8_t(point);
    ++g_intruder_count;
    r->height = map_sector(segment_sector(map_segment(r->segment)))->floor;
    // Bits 2 and 3 of the ship type choose the kind: type 6 gives index 1, kind 4.
    r->kind = g_intruder_kinds[(attacker->type >> 2) & 3];
    r->state = kStateStand;
    r->frame = 0;
    r->wait = 0;
    r->speed = kIntruderSpeed;
    take_kind(r, monster_kind(r->kind));
    r->hit_points = g_monster_hit_points[r->kind];
}

// One call performs at most one theft. Timers are counted down from the cargo to device 0, and the
// first to reach zero ends the call, so those below it lose no tick that time. With empty cargo
// the carrier stays aboard.
void update_intruders() {
    if (g_intruder_count == 0) return;
    for (int t = int(kTargetCargo); t >= 0; --t) {
        if (g_theft_timers[t] == 0 || --g_theft_timers[t] != 0) continue;
        if (t == int(kTargetCargo)) {
            if (!steal_cargo()) return;
        } else {
            steal_device(t);
        }
        beam_out_carrier(uint32_t(t));
        if (!find_stealable_item()) beam_out_everyone();
        return;
    }
}

// Plays the remaining countdowns out at once. It ends because each call lowers at least one
// running timer, and the cargo timer restarts only after an intruder has been taken off.
void finish_pending_thefts() {
    auto pending = [] {
        for (uint32_t t = 0; t <= kTargetCargo; ++t)
            if (g_theft_timers[t] != 0) return true;
        return false;
    };
    while (g_intruder_count != 0 && pending()) update_intruders();
}

/*
 * Starts a campaign and fills the current star system with ships. start_new_campaign empties the
 * ship pool, then builds the player's ship, the first system's ships and the fleet. A system's
 * ships form a list linked through `next` behind the player's record; they come from a fixed list
 * of types, a random encounter or an earlier visit. store_player_list packs the head of that list
 * into the system, so the same ships can be found again. g_upgrade_budget carries points from ship
 * creation into the raising passes.
 */
#include "game/space/campaign/campaign.h"

#include <algorithm>
#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/platform/clips.h"
#include "game/platform/maths.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_view.h"
#include "game/space/galaxy_map/course.h"

// Points left for optional devices and raised levels. Spending is allowed at 0 or more and may end
// below it: a budget of 2 still buys a level 5 device and drops to -3.
int32_t g_upgrade_budget = 0;

// Per type 0..13 and device 0..17: 0 absent, 1 optional (bought), 2 present, 3 at level 8.
const uint8_t g_ship_loadouts[14][18] = {
    {0, 0, 0, 2, 0, 0, 1, 0, 1, 1, 2, 2, 2, 2, 2, 0, 0, 0},
    {0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 2, 2, 2, 2, 2, 1, 0, 0},
    {0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 2, 2, 2, 2, 2, 1, 0, 0},
    {0, 0, 0, 0, 2, 0, 2, 0, 2, 2, 3, 3, 3, 3, 3, 3, 0, 0},
    {2, 0, 0, 2, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 0, 0, 0, 2},
    {2, 0, 1, 1, 0, 1, 0, 0, 1, 1, 2, 2, 2, 2, 0, 0, 1, 2},
    {2, 0, 1, 1, 0, 1, 0, 0, 1, 1, 2, 2, 2, 2, 0, 0, 1, 2},
    {0, 0, 2, 0, 0, 2, 0, 0, 2, 2, 3, 3, 3, 3, 0, 0, 3, 3},
    {1, 0, 1, 2, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1},
    {1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1},
    {1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1},
    {0, 0, 2, 0, 2, 2, 2, 0, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 0, 0, 0, 0},
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3},
};

namespace {

constexpr int32_t kStartSystem = 94;
constexpr uint8_t kClassBaseLevels[4] = {1, 3, 5, 5};
constexpr uint8_t kDeviceCaps[18] = {8, 8, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
constexpr uint8_t kEncounterClasses[8] = {0, 0, 0, 0, 0, 1, 1, 2};
constexpr uint8_t kEncounterRaces[4] = {0, 1, 2, 2};
constexpr uint32_t kTemplateBytes = 144;

ShipRecord player_template() {
    ShipRecord t{};
    t.map_x = -58880;
    t.map_y = 81920;
    t.dest_x = 58880;
    t.dest_y = -81920;
    t.space_x = kNotInSpace;
    t.speed = 256;
    t.weapons_slider = t.shields_slider = t.devices_slider = 25;
    t.throttle = 0x80;
    t.type = kShipTypePlayer;
    t.disguise_type = 8;
    for (DeviceSlot& s : t.devices) s = DeviceSlot{0, 0, 100, 0};
    t.devices[1].level_damage_hacked = 8;
    for (int d : {10, 11, 12, 13, 14}) t.devices[d].level_damage_hacked = 2;
    return t;
}

// Rows exist for the ship types 0..13; anything else is read as the last.
int loadout_row(int32_t type) {
    if (type < 0) return 0;
    return type > 13 ? 13 : type;
}

// Entries that name no ship: the base marker, and a planetary base (which combat would take
// for a shot), found only in a table not made by the editor.
bool names_no_ship(int32_t type) {
    return type == 14 || type == 15;
}

uint8_t class_base_level(const ShipRecord* ship) {
    return kClassBaseLevels[ship_class(ship)];
}

void append_to_player_list(ShipRecord** last, ShipRecord* ship) {
    (*last)->next = ship_index(ship);
    *last = ship;
}

// One more ship of `type` at the end of the player's list; false when the pool is full.
bool create_listed_ship(ShipRecord** last, int32_t type) {
    ShipRecord* ship = allocate_ship_record();
    if (ship == nullptr) return false;
    append_to_player_list(last, ship);
    ship->type = type;
    init_ship_by_type(ship);
    return true;
}

// A raising pass over the ships after the player's; true when it found a candidate.
bool raise_devices_pass(ShipRecord* player) {
    bool found = false;
    ShipRecord* ship = ship_by_index(player->next);
    for (int steps = 0; ship != nullptr && steps < kShipPoolSize; ++steps) {
        if (g_upgrade_budget < 0) return found;
        if (ship->type != kShipTypeBlackShip) {
            // Raised levels stay below the class base level + 3: class 0 at most 3.
            const int limit = class_base_level(ship) + 2;
            bool ended = false;
            for (int i = 0; i < kDeviceCount && !ended; ++i) {
                // Devices are visited from 17 down to 0, so when the budget runs short, the
                // weapons at 14 to 17 have had the first chance.
                const int device = i < 8 ? 17 - i : 9 - (i - 8);
                uint8_t& byte0 = ship->devices[device].level_damage_hacked;
                const int level = byte0 & 15;
                if (level != 0 && level != 8 && level < limit) {
                    // A failed roll still counts as found, which makes the caller run another
                    // pass; passes end when the levels reach their limit or the budget falls below
                    // zero.
                    found = true;
                    const uint8_t chance = device >= 10 ? 64 : 128;
                    if (get_system_random_byte() < chance) {
                        byte0 = uint8_t((byte0 & 0xF0) | (level + 1));
                        --g_upgrade_budget;
                    }
                }
                ended = g_upgrade_budget < 0;
            }
            // Levels may have changed in this pass, so shields and speed are worked out again even
            // when the budget has just run out.
            ship->shields = compute_max_shields(ship);
            compute_ship_speed(ship);
            if (ended) return found;
        }
        ship = ship_by_index(ship->next);
    }
    return found;
}

void roll_random_encounter(const StarSystem& system, ShipRecord** last) {
    if (system.strength == 0) return;
    // Values of 192 and up, a quarter of the rolls, bring no ships. The low two bits then set the
    // count: strength 6 and r = 71 give min(3, 1) + 1 = 2 ships and a budget of 52.
    const uint8_t r = get_random_byte();
    if (r >= 192) return;
    g_upgrade_budget = 8 * system.strength + 4;
    int count = std::min(r & 3, system.strength / 4) + 1;
    for (int i = 0; i < count; ++i) {
        int cls = kEncounterClasses[get_random_byte() & 7];
        // Owner 3 mixes the races, with race 2 twice as likely as 0 or 1. The ship type is race *
        // 4 + class, so race 2 and class 1 make type 9.
        int race = system.owner == 3 ? kEncounterRaces[get_random_byte() & 3] : system.owner & 3;
        if (race > 2) race = 2;
        if (!create_listed_ship(last, race * 4 + cls)) return;
    }
}

// The list after the player's ship is headed by a record the 8-bit field cannot name: a
// ship of the list with a low index goes to its front; else the head changes places with a
// low record that heads no list (free, or a later ship of another system's list); with
// none left the list's ships are let go and the system is populated again next time.
void give_list_a_nameable_head(ShipRecord* player, const StarSystem* system) {
    ShipRecord* before = player;
    ShipRecord* ship = ship_by_index(player->next);
    for (int steps = 0; ship != nullptr && steps < kShipPoolSize; ++steps) {
        if (ship_index(ship) < kUnnamedHead) {
            // The ship is unlinked before it is put in front: A, 12, B becomes 12, A, B, and no
            // ship is lost.
            before->next = ship->next;
            ship->next = player->next;
            player->next = ship_index(ship);
            return;
        }
        before = ship;
        ship = ship_by_index(ship->next);
    }
    // Marks the records that must stay where they are: the player's own, and the heads other
    // systems have stored by index, which would otherwise name a different ship.
    bool heads[kUnnamedHead] = {};
    if (ship_index(player) < kUnnamedHead) heads[ship_index(player)] = true;
    for (uint32_t s = 0; s < star_count_in_table(); ++s) {
        const uint32_t ships = g_star_systems[s].ships;
        if (&g_star_systems[s] == system || ships == kShipsRavaged || !is_generated_form(ships))
            continue;
        if (const int32_t first = generated_first_index(ships); first >= 0) heads[first] = true;
    }
    const int32_t top = std::min(g_ship_high_water, kUnnamedHead);
    for (int32_t i = 0; i < top; ++i)
        if (!heads[i]) {
            exchange_ship_records(player->next, i);
            return;
        }
    cut_player_list();
}

} // namespace

int32_t start_system(uint32_t star_count) {
    return star_count > uint32_t(kStartSystem) ? kStartSystem : 0;
}

void start_new_campaign() {
    const uint32_t count = star_count_in_table();
    if (count == 0) return;
    // The copy is taken before populating writes a ship list into a system, so it keeps the table
    // as it was.
    std::memcpy(g_star_backup, g_star_systems, count * kStarRecordBytes);
    g_current_system = g_star_cursor = start_system(count);
    g_selected_link = 0;
    // The pool is emptied before the player's ship is allocated; ship records from an earlier
    // campaign are void from here on.
    g_ship_high_water = 0;
    g_ship_free_head = -1;
    close_stasis_links();
    create_player_ship_and_fleet();
}

void create_player_ship_and_fleet() {
    ShipRecord* player = allocate_ship_record();
    // Set before the system is populated, since new ships take this address as their target.
    g_player_ship = ship_address(player);
    const ShipRecord t = player_template();
    std::memcpy(player, &t, kTemplateBytes);
    player->shields = compute_max_shields(player);
    compute_ship_speed(player);
    populate_current_system();
    // A small galaxy lacks some targets: they count as reached.
    for (int i = 0; i <= kFleetTargetCount; ++i) {
        const int32_t target = g_initial_fleet_targets[i];
        g_fleet_targets[i] = target == kFleetEndMark || star_system(target) ? target : -1;
    }
    const StarSystem* start = star_system(g_fleet_start_system);
    if (start == nullptr) start = &g_star_systems[0]; // the fleet sets out from the first system
    g_fleet_x = start->x + 2;
    g_fleet_y = start->y + 2;
    g_fleet_z = start->z + 2;
    g_fleet_countdown = 0;
    g_dark_beings_system = -1;
    g_black_ship_disabled = 0;
}

void populate_current_system() {
    g_ew_panel_states[0] = g_ew_panel_states[1] = 0;
    // The view comes before the ships because placing them reads the planet count and positions.
    draw_flight_system_view();
    ShipRecord* player = player_ship();
    StarSystem* system = star_system(g_current_system);
    if (player == nullptr || system == nullptr) return;
    player->next = -1;
    ShipRecord* last = player;
    const uint32_t ships = system->ships;
    bool raise = false;
    if (is_generated_form(ships)) {
        // A ravaged system returns before the list is stored, so its mark survives.
        if (ships == kShipsRavaged) return;
        int32_t first = generated_first_index(ships);
        // Ships from an earlier visit just get new places; `raise` stays false, so their devices
        // do not improve with repeated visits.
        if (first >= 0) {
            player->next = first;
            ShipRecord* ship = ship_by_index(first);
            for (int steps = 0; ship != nullptr && steps < kShipPoolSize; ++steps) {
                place_ship_near_planet(ship);
                ship = ship_by_index(ship->next);
            }
        } else {
            roll_random_encounter(*system, &last);
            raise = true;
        }
    } else if ((ships & 7) != 0) {
        // The low three bits count the ships and each following group of four bits holds a type:
        // 0x952 means two ships, types 5 and 9.
        g_upgrade_budget = 16 * system->strength + 4;
        for (uint32_t k = 1; k <= (ships & 7); ++k) {
            int32_t type = int32_t((ships >> (4 * k)) & 15);
            if (names_no_ship(type)) continue;
            if (!create_listed_ship(&last, type)) break;
        }
        raise = true;
    } else {
        roll_random_encounter(*system, &last);
        raise = true;
    }
    // Passes repeat until the budget is below zero or nothing can be raised; with no ships the
    // first pass ends it.
    if (raise)
        while (g_upgrade_budget >= 0 && raise_devices_pass(player)) {
        }
    store_player_list(system);
}

void store_player_list(StarSystem* system) {
    ShipRecord* player = player_ship();
    if (player == nullptr || system == nullptr) return;
    if (player->next >= kUnnamedHead) give_list_a_nameable_head(player, system);
    system->ships = generated_ships(player->next);
}

// `type` must be set before the call. The record becomes the end of its list, so a call for a ship
// in mid-list would cut off the rest.
void init_ship_by_type(ShipRecord* ship) {
    const int row = loadout_row(ship->type);
    ship->next = -1;
    ship->random_byte = get_system_random_byte();
    ship->behaviour = ship->random_byte & 3;
    ship->hack_victim = ship->jam_victim = 0;
    ship->target = g_player_ship;
    ship->space_x = kNotInSpace;
    const uint8_t base = class_base_level(ship);
    for (int d = kDeviceCount - 1; d >= 0; --d) {
        DeviceSlot& s = ship->devices[d];
        s.level_damage_hacked = 0;
        const uint8_t code = g_ship_loadouts[row][d];
        const uint8_t level = std::min(base, kDeviceCaps[d]);
        uint8_t given = 0;
        if (code == 3) {
            given = 8;
        } else if (code == 2) {
            given = level;
        } else if (code == 1) {
            // The roll comes before the budget test, so an optional device uses up a random byte
            // even when no points are left. 106 of 256 values pass, about 41 percent, and the
            // device then costs its level.
            if (get_system_random_byte() >= 150 && g_upgrade_budget >= 0) {
                given = level;
                g_upgrade_budget -= level;
            }
        }
        if (given != 0) s = DeviceSlot{given, 0, 100, 0};
    }
    ship->charge_cursor = 0;
    ship->weapons_slider = ship->shields_slider = ship->devices_slider = 0x80;
    ship->throttle = ship_class(ship) == 3 ? 0 : uint8_t(64 + (get_random_byte() & 127));
    if (ship->type != kShipTypeBlackShip) {
        // The highest fitted weapon is chosen. If there is none, the highest one the loadout row
        // allows is fitted at base level without charge, or device 14 when the row has none.
        // `weapon` then holds 0 to 3 for devices 14 to 17.
        int weapon = -1;
        for (int d = 17; d >= 14 && weapon < 0; --d)
            if (ship->devices[d].level_damage_hacked & 15) weapon = d;
        if (weapon < 0) {
            weapon = 14;
            for (int d = 17; d >= 15; --d)
                if (g_ship_loadouts[row][d] != 0) {
                    weapon = d;
                    break;
                }
            ship->devices[weapon].level_damage_hacked = base;
        }
        ship->weapon = weapon - 14;
    }
    ship->shields = compute_max_shields(ship);
    compute_ship_speed(ship);
    // Placement comes last: for the black ship it clears the devices and replaces the shields
    // computed above.
    place_ship_near_planet(ship);
}

void place_ship_near_planet(ShipRecord* ship) {
    // Without a view built there is no planet to stand by: the ship waits by the sun.
    const int32_t planets = std::clamp(g_planet_count, 0, 8);
    int32_t planet_x = g_view_centre_x, planet_y = g_view_centre_y;
    const uint8_t b = get_system_random_byte();
    if (planets > 0) {
        const int32_t k = std::clamp((int32_t(b) * (planets - 1)) >> 8, 0, planets - 1);
        planet_x = g_planet_positions[k][0];
        planet_y = g_planet_positions[k][1];
    }
    // Setting bit 3 keeps the offset from being 0, so a ship never stands exactly on the planet's
    // position: -32 becomes -24, 0 becomes 8, and the range is -24 to 31.
    auto offset = [] { return ((int32_t(get_system_random_byte()) & 63) - 32) | 8; };
    const int32_t ox = offset();
    const int32_t oy = offset();
    // Map positions are 1/256 pixel from the view centre, with y stretched by 3: 48 right and 18
    // down give 12,288 and 13,824.
    ship->map_x = (planet_x + ox - g_view_centre_x) * 256;
    ship->map_y = 3 * (planet_y + oy - g_view_centre_y) * 256;
    // This also runs on later visits, so once the black ship is disabled its shields become 0
    // instead of 999.
    if (ship->type == kShipTypeBlackShip) {
        for (DeviceSlot& s : ship->devices) s = DeviceSlot{};
        ship->map_x = ship->map_y = ship->dest_x = ship->dest_y = 0;
        ship->shields = 0;
        if (g_black_ship_disabled != 1) ship->shields = ship->max_shields = 999;
    }
}

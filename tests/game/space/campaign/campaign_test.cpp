/*
 * Checks how a system's ships field turns into ship records and back. The field holds a packed
 * list (a count in the low four bits, then four bits for each type) or, after a visit, the index
 * of the first record above a low byte of 0xFF; special values mark other states. A typical test
 * makes a galaxy, adds the player's ship so that it takes record 0, sets g_current_system and
 * calls populate_current_system, which hangs the ships on the player's next chain. The record pool
 * and the random states are globals, so loops set them back by hand.
 */
#include "game/platform/maths.h"
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/fleet.h"
#include "tests/game/space/space_fixture.h"

namespace {

// Follows the next indices from the player's record, which must exist and is not listed itself.
// The chain ends at -1, for which ship_by_index has to give null.
std::vector<int32_t> list_types() {
    std::vector<int32_t> types;
    for (ShipRecord* s = ship_by_index(player_ship()->next); s; s = ship_by_index(s->next))
        types.push_back(s->type);
    return types;
}

TEST_F(SpaceTest, NewCampaignBuildsThePlayerShipAndTheFleetStart) {
    make_galaxy(96);
    // The fleet starts 2 away from system 38 on each axis: 100 + 2 = 102 and -7 + 2 = -5.
    g_star_systems[38].x = 100;
    g_star_systems[38].y = -7;
    g_star_systems[73].links[3] = 30; // a Stasis link left open by a previous game
    g_star_systems[30].links[0] = 73;
    start_new_campaign();
    EXPECT_EQ(g_current_system, 94);
    EXPECT_EQ(g_star_cursor, 94);
    ShipRecord* player = player_ship();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(ship_index(player), 0);
    EXPECT_EQ(player->type, 13);
    EXPECT_EQ(player->shields, 150u);
    EXPECT_EQ(player->speed, 180);
    EXPECT_EQ(player->devices[1].level_damage_hacked, 8);
    EXPECT_EQ(player->devices[0].charge, 100);
    EXPECT_EQ(g_fleet_x, 102);
    EXPECT_EQ(g_fleet_y, -5);
    EXPECT_EQ(g_fleet_z, 2);
    EXPECT_EQ(g_fleet_targets[0], 38);
    EXPECT_EQ(g_fleet_targets[40], -2);
    EXPECT_EQ(g_dark_beings_system, -1);
    // The link is cut at both ends in the live table, while the backup checked below still has it,
    // so the backup must be taken before the cut.
    EXPECT_EQ(g_star_systems[73].links[3], kNoLink);
    EXPECT_EQ(g_star_systems[30].links[0], kNoLink);
    EXPECT_EQ(g_star_backup[73].links[3], 30); // the backup holds the galaxy as loaded
    // The comparison covers systems 0 to 29 and stops there because system 30 has lost a link.
    EXPECT_EQ(std::memcmp(g_star_backup, g_star_systems, 30 * sizeof(StarSystem)), 0);
}

TEST_F(SpaceTest, SmallGalaxiesStartInSystemZeroAndEmptyOnesNotAtAll) {
    // No galaxy has been made yet, and without systems no player ship is created.
    start_new_campaign();
    EXPECT_EQ(g_player_ship, 0u);
    // 94 systems end at index 93, so the usual start, 94, does not exist and system 0 takes its
    // place.
    make_galaxy(94);
    start_new_campaign();
    EXPECT_EQ(g_current_system, 0);
    EXPECT_NE(player_ship(), nullptr);
}

TEST_F(SpaceTest, ListedShipsAreCreatedAndTheSystemTurnsGenerated) {
    make_galaxy(10);
    g_current_system = 3;
    // Entries: Varg Stalker, base marker, Varg Battletower.
    g_star_systems[3].ships = 3 | (4u << 4) | (15u << 8) | (7u << 12);
    g_star_systems[3].strength = 2;
    add_ship(13);
    g_system_random_state = 0x5A;
    populate_current_system();
    // The field asks for three entries, 4, 15 and 7. Entry 15 marks a base and makes no record, so
    // two ships come out, in the order of the list.
    EXPECT_EQ(list_types(), (std::vector<int32_t>{4, 7}));
    const uint32_t first = uint32_t(player_ship()->next);
    // The field now names the first record: for record 1 it would be 0x1FF.
    EXPECT_EQ(g_star_systems[3].ships, (first << 8) | 0xFF);
    ShipRecord* stalker = ship_by_index(int32_t(first));
    EXPECT_GE(stalker->devices[17].level_damage_hacked & 15, 1); // class 0 base level...
    EXPECT_LE(stalker->devices[17].level_damage_hacked & 15, 3); // ...raised at most to 3
    // Weapons are devices 14 to 17 and this field counts from 14, so 3 means device 17.
    EXPECT_EQ(stalker->weapon, 3);
    EXPECT_EQ(stalker->target, g_player_ship);
    ShipRecord* tower = ship_by_index(stalker->next);
    EXPECT_EQ(tower->devices[16].level_damage_hacked, 8);
    // Type 7 has 3 in its low two bits, the class of the stations, and it starts at rest.
    EXPECT_EQ(tower->throttle, 0);
    EXPECT_EQ(tower->shields, tower->max_shields);
}

TEST_F(SpaceTest, ARevisitFindsTheSameShipsAgain) {
    make_galaxy(10);
    g_star_systems[2].ships = 2 | (9u << 4) | (10u << 8);
    g_star_systems[2].strength = 5;
    add_ship(13);
    g_current_system = 2;
    populate_current_system();
    const std::vector<int32_t> types = list_types();
    const int32_t first = player_ship()->next;
    // A copy is needed, because the record itself may be written to during the trip.
    ShipRecord before = *ship_by_index(first);
    g_current_system = 4;
    // Arriving elsewhere takes the two ships off the player's chain; coming back hangs them on
    // again from the record that system 2's field names.
    populate_current_system();
    g_current_system = 2;
    populate_current_system();
    EXPECT_EQ(player_ship()->next, first);
    EXPECT_EQ(list_types(), types);
    EXPECT_EQ(std::memcmp(ship_by_index(first)->devices, before.devices, sizeof before.devices), 0);
    // One record for the player and two for the ships: the return takes no new ones.
    EXPECT_EQ(g_ship_high_water, 3);
}

TEST_F(SpaceTest, ListedShipsComeOutTheSameForTheSameSystemSeed) {
    auto build = [&] {
        make_galaxy(10);
        // The pool is emptied before each build so that the ships land in the same records. The
        // links between records are among the bytes compared, so other indices would make the
        // builds differ.
        g_ship_free_head = -1;
        g_ship_high_water = 0;
        g_player_ship = 0;
        g_star_systems[5].ships = 3 | (8u << 4) | (9u << 8) | (10u << 12);
        g_star_systems[5].strength = 9;
        add_ship(13);
        g_current_system = 5;
        // Both random states are set, so the rolls of the first build leave nothing behind that
        // could change the second.
        g_system_random_state = 0x33;
        g_random_state = 0x11;
        populate_current_system();
        std::vector<uint8_t> bytes;
        for (ShipRecord* s = ship_by_index(player_ship()->next); s; s = ship_by_index(s->next))
            bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(s),
                         reinterpret_cast<uint8_t*>(s) + sizeof(ShipRecord));
        return bytes;
    };
    const std::vector<uint8_t> first = build();
    EXPECT_EQ(first.size(), 3 * sizeof(ShipRecord));
    EXPECT_EQ(build(), first);
}

TEST_F(SpaceTest, RavagedAndBaseOnlySystems) {
    make_galaxy(10);
    add_ship(13);
    g_current_system = 1;
    g_star_systems[1].ships = kShipsRavaged;
    populate_current_system();
    EXPECT_EQ(player_ship()->next, -1);
    EXPECT_EQ(g_star_systems[1].ships, kShipsRavaged);
    // The single entry is a base. No ship is made, but the packed list is used up all the same and
    // the field takes the empty generated form.
    g_star_systems[1].ships = 1 | (15u << 4);
    populate_current_system();
    EXPECT_EQ(player_ship()->next, -1);
    EXPECT_EQ(g_star_systems[1].ships, kShipsEmptyGenerated);
}

TEST_F(SpaceTest, ListEntriesThatNameNoShipCreateNothing) {
    make_galaxy(10);
    add_ship(13);
    g_current_system = 3;
    const struct {
        uint32_t ships;
        std::vector<int32_t> types;
        const char* why;
    } cases[] = {
        {1 | (15u << 4), {}, "the base marker"},
        {1 | (14u << 4), {}, "a planetary base is no ship (and in combat a shot's type)"},
        {3 | (4u << 4) | (14u << 8) | (5u << 12), {4, 5}, "the ships around it are made"},
    };
    for (const auto& c : cases) {
        g_ship_free_head = -1;
        // A high water of 1 gives up every record but the player's, number 0. The player's next
        // has to be cut as well, or it would lead into records that are about to be handed out
        // again.
        g_ship_high_water = 1;
        player_ship()->next = -1;
        g_star_systems[3].ships = c.ships;
        populate_current_system();
        EXPECT_EQ(list_types(), c.types) << c.why;
    }
}

TEST_F(SpaceTest, RaisedDevicesStopTwoAboveTheClassBaseAndLevelEightStays) {
    make_galaxy(10);
    add_ship(13);
    g_current_system = 2;
    // A rich budget (16 * 15 + 4): Imperial Scout, Enforcer, Cruiser, Starbase, Varg
    // Stalker, Destroyer, Pirate Galleon.
    constexpr uint32_t kListed =
        7 | (0u << 4) | (1u << 8) | (2u << 12) | (3u << 16) | (4u << 20) | (5u << 24) | (10u << 28);
    g_star_systems[2].strength = 15;
    // The highest level seen for each class, which is type & 3.
    int highest[4] = {};
    for (int seed = 1; seed <= 8; ++seed) {
        g_ship_free_head = -1;
        g_ship_high_water = 1;
        player_ship()->next = -1;
        g_star_systems[2].ships = kListed;
        g_star_systems[2].y = seed; // the system's view seeds its rolls
        populate_current_system();
        for (ShipRecord* ship = ship_by_index(player_ship()->next); ship != nullptr;
             ship = ship_by_index(ship->next)) {
            const int cls = ship->type & 3;
            for (int d = 0; d < kDeviceCount; ++d) {
                const int level = ship->devices[d].level_damage_hacked & 15;
                // A loadout value of 3 marks a device fixed at level 8, outside the limits checked
                // below.
                if (g_ship_loadouts[ship->type][d] == 3) {
                    EXPECT_EQ(level, 8) << "type " << ship->type << " device " << d;
                    continue;
                }
                // The base levels are 1 for class 0, 3 for class 1 and 5 above that, which makes
                // the limits 3, 5 and 7.
                EXPECT_LE(level, (cls == 0   ? 1
                                  : cls == 1 ? 3
                                             : 5) +
                                     2)
                    << "type " << ship->type << " device " << d;
                highest[cls] = std::max(highest[cls], level);
            }
            EXPECT_EQ(ship->shields, ship->max_shields) << "recomputed after raising";
        }
    }
    // The budget is spent up to the limits, which are reached.
    EXPECT_EQ(highest[0], 3);
    EXPECT_EQ(highest[1], 5);
    EXPECT_EQ(highest[2], 7);
    EXPECT_EQ(highest[3], 7);
}

TEST_F(SpaceTest, AShipWithoutAWeaponIsGivenItsBestAtTheClassBaseLevel) {
    make_galaxy(10);
    add_ship(13);
    g_current_system = 2;
    g_star_systems[2].strength = 0;
    // Pirate Marauders: every weapon is optional. Strength 0 gives a budget of 4; seeds
    // with no weapon bought are given Disruptors, the highest weapon of their loadout.
    int given = 0;
    // Many seeds are needed so that some ships buy a weapon from the small budget and others have
    // to be given one.
    for (int seed = 1; seed < 128; ++seed) {
        g_ship_free_head = -1;
        g_ship_high_water = 1;
        player_ship()->next = -1;
        g_star_systems[2].ships = 1 | (8u << 4);
        g_star_systems[2].y = seed; // the system's view seeds its rolls
        populate_current_system();
        const ShipRecord* ship = ship_by_index(player_ship()->next);
        ASSERT_NE(ship, nullptr);
        int weapons = 0;
        for (int d = 14; d < 18; ++d) weapons += (ship->devices[d].level_damage_hacked & 15) != 0;
        ASSERT_GE(weapons, 1) << "seed " << seed;
        // The assertion above guarantees a level in one of devices 14 to 17, so the search down
        // from 17 stops within them. If device 15 is the highest, weapon must be 1.
        int top = 17;
        while ((ship->devices[top].level_damage_hacked & 15) == 0) --top;
        EXPECT_EQ(ship->weapon, top - 14) << "seed " << seed;
        // A given weapon has only its level set; a bought one is charged.
        given += weapons == 1 && top == 17 && ship->devices[17].charge == 0;
    }
    // Without this the test could pass although no seed had reached the case it is about.
    EXPECT_GT(given, 0);
}

TEST_F(SpaceTest, RandomEncountersFollowStrengthAndOwner) {
    make_galaxy(10);
    add_ship(13);
    g_current_system = 1; // Varg
    // At strength 0 none of the 39 seeds may bring a ship; at strength 3 below, at most one comes
    // at a time.
    g_star_systems[1].strength = 0;
    for (int seed = 1; seed < 40; ++seed) {
        g_random_state = uint8_t(seed);
        g_star_systems[1].ships = kShipsEmptyGenerated;
        populate_current_system();
        EXPECT_EQ(player_ship()->next, -1);
    }
    g_star_systems[1].strength = 3;
    int encounters = 0;
    for (int seed = 1; seed < 40; ++seed) {
        g_random_state = uint8_t(seed);
        g_star_systems[1].ships = 0; // an empty list rolls too
        populate_current_system();
        std::vector<int32_t> types = list_types();
        EXPECT_LE(types.size(), 1u);
        // A type divided by 4 gives its race. Types 4 to 7 give 1, the race that owns this system.
        for (int32_t t : types) EXPECT_EQ(t / 4, 1);
        encounters += int(types.size());
    }
    EXPECT_GT(encounters, 0);
}

// Every system's list by the tags (dest_x) of its ships; a record met twice fails the test.
std::vector<std::vector<int32_t>> lists_by_system(int count) {
    std::vector<std::vector<int32_t>> lists(static_cast<size_t>(count));
    std::vector<bool> seen(kShipPoolSize, false);
    for (int s = 0; s < count; ++s) {
        const uint32_t ships = g_star_systems[s].ships;
        // A ravaged system, or one that still has a packed list, names no record to follow.
        if (ships == kShipsRavaged || !is_generated_form(ships)) continue;
        for (int32_t i = generated_first_index(ships); i >= 0; i = ship_by_index(i)->next) {
            EXPECT_FALSE(seen[size_t(i)]) << "record " << i << " again in system " << s;
            // Leaving at the first repeat also ends a chain that loops back on itself, which would
            // otherwise run forever.
            if (seen[size_t(i)]) break;
            seen[size_t(i)] = true;
            lists[size_t(s)].push_back(ship_by_index(i)->dest_x);
        }
    }
    return lists;
}

TEST_F(SpaceTest, APoolPastTwoHundredFiftyFiveKeepsEverySystemsList) {
    make_galaxy(110);
    add_ship(13);
    // Systems 1..100 hold three ships each, records 1..300: system s the records s, 99 + 2s
    // and 100 + 2s.
    for (int i = 1; i <= 300; ++i) allocate_ship_record()->type = 1;
    // System 1 gets records 1, 101 and 102, and system 100 gets 100, 299 and 300. Each head fits
    // the field, while records from 255 up are reached through next alone.
    for (int s = 1; s <= 100; ++s) {
        const int32_t records[3] = {s, 99 + 2 * s, 100 + 2 * s};
        g_star_systems[s].ships = generated_ships(records[0]);
        for (int k = 0; k < 3; ++k) {
            ship_by_index(records[k])->dest_x = s * 10 + k;
            if (k > 0) ship_by_index(records[k - 1])->next = records[k];
        }
    }
    ASSERT_EQ(g_ship_high_water, 301);
    const std::vector<std::vector<int32_t>> before = lists_by_system(101);
    // Arriving where two ships are listed: their records are 301 and 302.
    g_current_system = 105;
    g_star_systems[105].ships = 2 | (9u << 4) | (10u << 8);
    populate_current_system();
    // The field can name records up to 254, so neither 301 nor 302 can head the new list and a
    // lower record has to. The lists are compared by tag and not by record number, since a ship
    // may change records as long as its own list still leads to it.
    const int32_t first = generated_first_index(g_star_systems[105].ships);
    ASSERT_GE(first, 0);
    EXPECT_EQ(first, player_ship()->next);
    EXPECT_EQ(list_types(), (std::vector<int32_t>{9, 10}));
    const std::vector<std::vector<int32_t>> after = lists_by_system(101);
    EXPECT_EQ(after, before) << "no other system's list changed";
    // Leaving and coming back finds both lists as they were.
    g_current_system = 7;
    populate_current_system();
    EXPECT_EQ(lists_by_system(101), before);
    g_current_system = 105;
    populate_current_system();
    EXPECT_EQ(list_types(), (std::vector<int32_t>{9, 10}));

    // A list with a low record further on puts it first.
    ShipRecord* high = allocate_ship_record();
    high->dest_x = 5000;
    ShipRecord* player = player_ship();
    const int32_t low = player->next;
    // This makes the chain player, high, low. Once stored it must run low, high, because the field
    // cannot name high.
    high->next = low;
    player->next = high->own_index;
    store_player_list(&g_star_systems[105]);
    EXPECT_EQ(generated_first_index(g_star_systems[105].ships), low);
    EXPECT_EQ(ship_by_index(low)->next, high->own_index);
    EXPECT_EQ(lists_by_system(101), before);
}

TEST_F(SpaceTest, AListWithNoRecordToHeadItIsLetGo) {
    make_galaxy(10);
    add_ship(13);
    // Every record a field can name heads a list of its own; records 255.. follow none.
    for (int i = 1; i < 300; ++i) allocate_ship_record();
    ShipRecord* player = player_ship();
    player->next = 299;
    // The count is raised so that all 255 systems take part, though ten were made. System s then
    // gets record s as its head, which leaves no low record free to head the player's list. System
    // 0 is emptied afterwards, as record 0 is the player's own.
    g_star_count = 255;
    for (int s = 0; s < 255; ++s) g_star_systems[s].ships = generated_ships(s);
    g_star_systems[0].ships = kShipsEmptyGenerated;
    // The player aims at the ship that is about to be let go. The target is an address, so it must
    // be cleared along with the record.
    g_player_target = ship_address(ship_by_index(299));
    store_player_list(&g_star_systems[0]);
    EXPECT_EQ(g_star_systems[0].ships, kShipsEmptyGenerated);
    EXPECT_EQ(player->next, -1);
    // The record is not lost: it becomes the head of the free list.
    EXPECT_EQ(g_ship_free_head, 299);
    EXPECT_EQ(g_player_target, 0u);
}

TEST_F(SpaceTest, StrongSystemsMeetUpToFourShipsAndFreeOnesOfAnyRace) {
    make_galaxy(10);
    add_ship(13);
    g_current_system = 3; // Free
    g_star_systems[3].strength = 12;
    size_t most = 0;
    bool races[3] = {};
    for (int seed = 1; seed < 200; ++seed) {
        g_ship_free_head = -1;
        g_ship_high_water = 1;
        g_random_state = uint8_t(seed);
        g_star_systems[3].ships = kShipsEmptyGenerated;
        populate_current_system();
        const std::vector<int32_t> types = list_types();
        EXPECT_LE(types.size(), 4u);
        most = std::max(most, types.size());
        for (int32_t t : types) {
            // Types 0 to 11 are three races of four: t / 4 is the race and t & 3 the class, with 3
            // for stations.
            ASSERT_LT(t, 12);
            EXPECT_LT(t & 3, 3) << "encounters bring no stations";
            races[t / 4] = true;
        }
    }
    // Some seed must have met four ships, or the upper limit checked in the loop would prove
    // little.
    EXPECT_EQ(most, 4u);
    EXPECT_TRUE(races[0] && races[1] && races[2]);
}

TEST_F(SpaceTest, ArrivingWhereTheFleetStaysMeetsTheBlackShip) {
    make_galaxy(10);
    add_ship(13);
    g_current_system = 4;
    for (uint8_t disabled : {0, 1}) {
        g_ship_free_head = -1;
        g_ship_high_water = 1;
        g_black_ship_disabled = disabled;
        // Set again in each round, because arriving replaces the fleet's mark with the record of
        // the ship it made.
        g_star_systems[4].ships = kShipsDarkBeings;
        populate_current_system();
        ASSERT_EQ(list_types(), (std::vector<int32_t>{12}));
        const ShipRecord* black = ship_by_index(player_ship()->next);
        EXPECT_EQ(black->map_x, 0);
        EXPECT_EQ(black->map_y, 0);
        EXPECT_EQ(black->shields, disabled ? 0u : 999u);
        EXPECT_EQ(g_star_systems[4].ships, generated_ships(player_ship()->next));
    }
}

TEST_F(SpaceTest, TheBlackShipStandsAtTheCentre) {
    make_galaxy(10);
    add_ship(13);
    ShipRecord* black = add_ship(12);
    // The record is initialised twice. The disabled flag is read on each call, so the same ship
    // goes from 999 shields to 0.
    init_ship_by_type(black);
    EXPECT_EQ(black->map_x, 0);
    EXPECT_EQ(black->dest_y, 0);
    EXPECT_EQ(black->shields, 999u);
    EXPECT_EQ(black->devices[10].level_damage_hacked, 0);
    g_black_ship_disabled = 1;
    init_ship_by_type(black);
    EXPECT_EQ(black->shields, 0u);
}

} // namespace

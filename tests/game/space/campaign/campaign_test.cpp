#include "game/platform/maths.h"
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/fleet.h"
#include "tests/game/space/space_fixture.h"

namespace {

std::vector<int32_t> list_types() {
    std::vector<int32_t> types;
    for (ShipRecord* s = ship_by_index(player_ship()->next); s; s = ship_by_index(s->next))
        types.push_back(s->type);
    return types;
}

TEST_F(SpaceTest, NewCampaignBuildsThePlayerShipAndTheFleetStart) {
    make_galaxy(96);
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
    EXPECT_EQ(g_star_systems[73].links[3], kNoLink);
    EXPECT_EQ(g_star_systems[30].links[0], kNoLink);
    EXPECT_EQ(g_star_backup[73].links[3], 30); // the backup holds the galaxy as loaded
    EXPECT_EQ(std::memcmp(g_star_backup, g_star_systems, 30 * sizeof(StarSystem)), 0);
}

TEST_F(SpaceTest, SmallGalaxiesStartInSystemZeroAndEmptyOnesNotAtAll) {
    start_new_campaign();
    EXPECT_EQ(g_player_ship, 0u);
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
    EXPECT_EQ(list_types(), (std::vector<int32_t>{4, 7}));
    const uint32_t first = uint32_t(player_ship()->next);
    EXPECT_EQ(g_star_systems[3].ships, (first << 8) | 0xFF);
    ShipRecord* stalker = ship_by_index(int32_t(first));
    EXPECT_GE(stalker->devices[17].level_damage_hacked & 15, 1); // class 0 base level...
    EXPECT_LE(stalker->devices[17].level_damage_hacked & 15, 3); // ...raised at most to 3
    EXPECT_EQ(stalker->weapon, 3);
    EXPECT_EQ(stalker->target, g_player_ship);
    ShipRecord* tower = ship_by_index(stalker->next);
    EXPECT_EQ(tower->devices[16].level_damage_hacked, 8);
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
    ShipRecord before = *ship_by_index(first);
    g_current_system = 4;
    populate_current_system();
    g_current_system = 2;
    populate_current_system();
    EXPECT_EQ(player_ship()->next, first);
    EXPECT_EQ(list_types(), types);
    EXPECT_EQ(std::memcmp(ship_by_index(first)->devices, before.devices, sizeof before.devices), 0);
    EXPECT_EQ(g_ship_high_water, 3);
}

TEST_F(SpaceTest, ListedShipsComeOutTheSameForTheSameSystemSeed) {
    auto build = [&] {
        make_galaxy(10);
        g_ship_free_head = -1;
        g_ship_high_water = 0;
        g_player_ship = 0;
        g_star_systems[5].ships = 3 | (8u << 4) | (9u << 8) | (10u << 12);
        g_star_systems[5].strength = 9;
        add_ship(13);
        g_current_system = 5;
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
    g_star_systems[1].ships = 1 | (15u << 4);
    populate_current_system();
    EXPECT_EQ(player_ship()->next, -1);
    EXPECT_EQ(g_star_systems[1].ships, kShipsEmptyGenerated);
}

TEST_F(SpaceTest, RandomEncountersFollowStrengthAndOwner) {
    make_galaxy(10);
    add_ship(13);
    g_current_system = 1; // Varg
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
        for (int32_t t : types) EXPECT_EQ(t / 4, 1);
        encounters += int(types.size());
    }
    EXPECT_GT(encounters, 0);
}

TEST_F(SpaceTest, TheBlackShipStandsAtTheCentre) {
    make_galaxy(10);
    add_ship(13);
    ShipRecord* black = add_ship(12);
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

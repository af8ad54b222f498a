/*
 * Checks the fixed pool of ship records and the rules that work on it: allocation, exchange,
 * shields, speed, device charging, energy sharing, threats, removal and jumps. Ships refer to each
 * other by index in lists and by address in target, hack and jam fields, so many tests check that
 * these follow or let go of a record that moves or goes. Most tests add the player first, which
 * makes it record 0 and the head of the list, then add others, set the fields that matter and call
 * one function. The energy tests also set the tick so that the next call is one that shares.
 */
#include "game/platform/text.h"
#include "tests/game/space/space_fixture.h"

namespace {

// The free list is used before the pool grows: with 0 and then 2 freed, 2 comes back first, then
// 0, and only then the unused record 3.
TEST_F(SpaceTest, PoolHandsOutFromTheTopThenReusesFreedRecordsLastFreedFirst) {
    ShipRecord* a = allocate_ship_record();
    ShipRecord* b = allocate_ship_record();
    ShipRecord* c = allocate_ship_record();
    EXPECT_EQ(ship_index(a), 0);
    EXPECT_EQ(ship_index(c), 2);
    EXPECT_EQ(g_ship_high_water, 3);
    EXPECT_EQ(b->own_index, 1);
    EXPECT_EQ(b->next, -1);
    // What a ship held does not pass to the next one in its record.
    c->weapon_charge = 42;
    c->shields_remainder = 299;
    c->dest_x = 77;
    c->aim_z = -5;
    c->flare_energy = 0x300;
    c->disguise_type = 8;
    free_ship_record(a);
    free_ship_record(c);
    EXPECT_EQ(g_ship_free_head, 2);
    EXPECT_EQ(allocate_ship_record(), c);
    // The whole record is compared byte by byte, so a reused record may differ from zero only in
    // its own index and its empty next link.
    ShipRecord zeroed{};
    zeroed.own_index = 2;
    zeroed.next = -1;
    EXPECT_EQ(std::memcmp(c, &zeroed, sizeof zeroed), 0);
    EXPECT_EQ(allocate_ship_record(), a);
    EXPECT_EQ(g_ship_free_head, -1);
    EXPECT_EQ(ship_index(allocate_ship_record()), 3);
}

TEST_F(SpaceTest, AFullPoolGivesNoRecord) {
    for (int i = 0; i < kShipPoolSize; ++i) ASSERT_NE(allocate_ship_record(), nullptr);
    EXPECT_EQ(allocate_ship_record(), nullptr);
    g_ship_free_head = 9999; // a damaged head is not followed
    EXPECT_EQ(allocate_ship_record(), nullptr);
}

TEST_F(SpaceTest, ExchangingTwoRecordsMovesEveryReferenceToThem) {
    make_galaxy(8);
    ShipRecord* player = add_ship(13); // 0
    // Marks each record with its number, so the checks can tell which contents ended up in which
    // slot.
    for (int i = 1; i <= 6; ++i) allocate_ship_record()->dest_x = 1000 + i;
    auto address = [](int32_t index) { return ship_address(ship_by_index(index)); };
    player->next = 1; // the player's list: 0, 1
    ship_by_index(3)->next = 4;
    g_star_systems[5].ships = generated_ships(3); // system 5: 3, 4
    free_ship_record(ship_by_index(6));
    free_ship_record(ship_by_index(2)); // the free list: 2, 6
    g_player_target = address(1);
    g_ew_victims[1] = address(1);
    ship_by_index(4)->hack_victim = address(1);
    ship_by_index(1)->target = address(4);
    g_monsdata_owners[20] = 1;
    // The contents change places but own_index stays with the slot. Whatever named 1 must now name
    // 4 and the reverse, including the two ships' references to each other, while system 5 still
    // starts at 3.
    exchange_ship_records(1, 4);
    EXPECT_EQ(player->next, 4);
    EXPECT_EQ(ship_by_index(4)->dest_x, 1001);
    EXPECT_EQ(ship_by_index(4)->own_index, 4);
    EXPECT_EQ(ship_by_index(3)->next, 1);
    EXPECT_EQ(ship_by_index(1)->dest_x, 1004);
    EXPECT_EQ(g_player_target, address(4));
    EXPECT_EQ(g_ew_victims[1], address(4));
    EXPECT_EQ(ship_by_index(1)->hack_victim, address(4));
    EXPECT_EQ(ship_by_index(4)->target, address(1));
    EXPECT_EQ(g_monsdata_owners[20], 4);
    EXPECT_EQ(g_star_systems[5].ships, generated_ships(3));
    // A free record changes places with a system's first ship: the free list follows it.
    exchange_ship_records(3, 2);
    // Record 3 was the system's first ship and 2 the head of the free list, so both heads change:
    // the system now runs 2, 1 and the free list 3, 6. The two allocations below confirm that
    // order.
    EXPECT_EQ(g_star_systems[5].ships, generated_ships(2));
    EXPECT_EQ(ship_by_index(2)->next, 1);
    EXPECT_EQ(g_ship_free_head, 3);
    EXPECT_EQ(ship_by_index(3)->map_x, 6);
    EXPECT_EQ(allocate_ship_record(), ship_by_index(3));
    EXPECT_EQ(allocate_ship_record(), ship_by_index(6));
}

TEST_F(SpaceTest, EffectiveLevelsAndMaximumShields) {
    // The low four bits are the level, the bits above them the damage and the top bit marks the
    // device as hacked. So 0x18 is 8 - 1 = 7, 0x88 gives 0, and 0x32 is 2 - 3 = -1, which is 15 in
    // four bits.
    EXPECT_EQ(get_effective_level(0x08), 8);
    EXPECT_EQ(get_effective_level(0x18), 7);
    EXPECT_EQ(get_effective_level(0x88), 0);
    EXPECT_EQ(get_effective_level(0x32), 15); // damage above the level wraps
    struct Case {
        int32_t type;
        uint8_t shields_byte;
        uint32_t expected;
    } cases[] = {{0, 0x08, 500},  {0, 0x18, 400},  {3, 0x08, 900},
                 {15, 0x00, 450}, {12, 0x00, 999}, {1, 0x02, 150}};
    for (const Case& c : cases) {
        ShipRecord ship{};
        ship.type = c.type;
        // One point of damage on type 0 lowers the maximum from 500 to 400, so the effective level
        // counts. Types 12 and 15 get their 999 and 450 with a shields byte of 0.
        ship.devices[10].level_damage_hacked = c.shields_byte;
        EXPECT_EQ(compute_max_shields(&ship), c.expected) << c.type;
        EXPECT_EQ(ship.max_shields, c.expected);
    }
}

TEST_F(SpaceTest, SpeedFollowsThrottleAndReactorAndDoublesForThePlayer) {
    ShipRecord* player = add_ship(13);
    ShipRecord* other = add_ship(0);
    for (ShipRecord* s : {player, other}) {
        s->throttle = 0x80;
        s->devices[13].level_damage_hacked = 2;
        compute_ship_speed(s);
    }
    // The same throttle and reactor level give the player twice the speed of the other ship.
    // Turning that ship into type 12 raises 90 to 675.
    EXPECT_EQ(player->speed, 180);
    EXPECT_EQ(other->speed, 90);
    other->type = 12;
    compute_ship_speed(other);
    EXPECT_EQ(other->speed, 675);
}

TEST_F(SpaceTest, DevicesStartOnlyWhenChargedAndRunTheirCountdown) {
    ShipRecord* player = add_ship(13);
    // One point short of the 100 a device needs to start.
    player->devices[3] = DeviceSlot{1, 0, 99, 0};
    int32_t level = -1;
    EXPECT_FALSE(is_device_ready(player, 3, &level));
    player->devices[3].charge = 100;
    EXPECT_TRUE(is_device_ready(player, 3, &level));
    EXPECT_EQ(level, 1);
    activate_device(player, 3, level);
    // The countdown is 16 steps a level plus 71, so level 1 gives 87. Level 12 would give 263,
    // which an 8-bit field keeps as 263 - 256 = 7.
    EXPECT_EQ(player->devices[3].countdown, 87);
    EXPECT_EQ(player->devices[3].charge, 0);
    EXPECT_FALSE(is_device_ready(player, 3, &level));
    ShipRecord probe{};
    activate_device(&probe, 0, 12);
    EXPECT_EQ(probe.devices[0].countdown, 7); // wraps in 8 bits
    // 16 steps every 8th frame, then 71 steps a frame.
    int frames = 0;
    // The slow steps fall on ticks and not on frames since the start, so the first may come early.
    // The total is therefore checked as a range of 191 to 199 frames.
    g_energy_tick = 1;
    while (player->devices[3].countdown != 0 && frames < 1000) {
        ++g_energy_tick;
        expire_device_timers(player);
        ++frames;
    }
    EXPECT_GE(frames, 128 + 71 - 8);
    EXPECT_LE(frames, 128 + 71);
    // The end of a device's run on the player's ship is announced.
    EXPECT_NE(g_message_line.message_text, 0u);
}

TEST_F(SpaceTest, EnergyGoesToShieldsWhenWeaponsAndDevicesAreFull) {
    ShipRecord* player = add_ship(13);
    player->devices[13].level_damage_hacked = 2; // output 90
    player->devices[10].level_damage_hacked = 2;
    compute_max_shields(player);
    player->shields = 100;
    // With the weapons at their full charge of 42 and no device to charge, the shields are the one
    // taker left and get the whole output of 90.
    player->weapon_charge = 42;
    player->throttle = 0x80;
    g_difficulty = 1;
    g_energy_tick = 3; // the next call shares energy
    distribute_ship_energy();
    EXPECT_EQ(player->shields_remainder, 90u);
    EXPECT_EQ(player->weapons_remainder, 0u);
    player->shields = player->max_shields;
    // Energy left over from earlier shares is dropped once nothing can take it. If it were kept, a
    // full ship would store up charge for later.
    player->shields_remainder = 7;
    player->devices_remainder = 5;
    g_energy_tick = 3;
    distribute_ship_energy();
    EXPECT_EQ(player->shields_remainder, 0u);
    EXPECT_EQ(player->devices_remainder, 0u);
    EXPECT_EQ(player->shields, player->max_shields);
}

// Two separate reasons for getting nothing: the player's full throttle leaves no energy to share,
// and shields at 0 shut the other ship out, so even its weapons stay uncharged.
TEST_F(SpaceTest, FullThrottleAndDownedShieldsTakeNoShare) {
    ShipRecord* player = add_ship(13);
    ShipRecord* other = add_ship(1);
    player->throttle = 255;
    player->shields = 10;
    player->max_shields = 150;
    other->shields = 0;
    other->max_shields = 150;
    other->throttle = 0x80;
    g_energy_tick = 3;
    distribute_ship_energy();
    EXPECT_EQ(player->shields_remainder + player->weapons_remainder, 0u);
    EXPECT_EQ(other->shields, 0u);
    EXPECT_EQ(other->weapon_charge, 0);
}

// The easy level turns the player's thirds of 30 into 45 for weapons and 60 each for shields and
// devices, and halves an enemy's weapons share to 15. The station's 130 divides into 43 each, and
// the odd unit is lost.
TEST_F(SpaceTest, SharesFollowTheSlidersTheStationsReactorAndTheDifficulty) {
    // Reactor 2: an output of 90 (a station's doubled level gives 130). Devices take 20 a
    // unit, one unit a charge point for a level-1 device.
    const struct {
        int32_t type;
        bool player;
        uint8_t difficulty, weapons, shields, devices;
        uint32_t w, s, d; // weapons and shields remainders, device energy (charge * 20 + rest)
        const char* why;
    } cases[] = {
        {4, false, 1, 0, 0, 0, 30, 30, 30, "no slider set: equal thirds"},
        {4, false, 1, 1, 2, 0, 30, 60, 0, "in proportion to the sliders"},
        {13, true, 0, 0, 0, 0, 45, 60, 60, "the player at the easy level"},
        {4, false, 0, 0, 0, 0, 15, 30, 30, "an enemy's weapons at the easy level"},
        {3, false, 1, 0, 0, 0, 43, 43, 43, "a station's reactor counts twice"},
    };
    for (const auto& c : cases) {
        // Empties the pool for each case, so the player is record 0 again, as g_player_ship says.
        g_ship_high_water = 0;
        g_ship_free_head = -1;
        g_player_ship = 0;
        ShipRecord* player = add_ship(13);
        ShipRecord* ship = c.player ? player : add_ship(c.type);
        if (!c.player) player->throttle = 255; // the player takes no share of his own here
        ship->throttle = 0x80;
        ship->devices[13].level_damage_hacked = 2;
        // A level-1 device at half charge has room for the whole share, so none of it spills over
        // to the others.
        ship->devices[0] = DeviceSlot{1, 0, 50, 0};
        ship->shields = 10;
        ship->max_shields = 500;
        ship->weapons_slider = c.weapons;
        ship->shields_slider = c.shields;
        ship->devices_slider = c.devices;
        g_difficulty = c.difficulty;
        g_energy_tick = 3;
        distribute_ship_energy();
        EXPECT_EQ(ship->weapons_remainder, c.w) << c.why;
        EXPECT_EQ(ship->shields_remainder, c.s) << c.why;
        // Turns charge points back into energy: a share of 30 shows as one point and 10 left over,
        // one of 43 as two points and 3.
        EXPECT_EQ((ship->devices[0].charge - 50u) * 20 + ship->devices_remainder, c.d) << c.why;
    }
}

TEST_F(SpaceTest, AFullChargeOnThePlayersShipIsAnnounced) {
    ShipRecord* player = add_ship(13);
    player->throttle = 0x80;
    player->devices[13].level_damage_hacked = 2;
    // The one missing point costs 20, and a third of the output of 90 is 30, so this single share
    // completes the charge.
    player->devices[3] = DeviceSlot{1, 0, 99, 0};
    player->shields = 10;
    player->max_shields = 500;
    g_difficulty = 1;
    g_energy_tick = 3;
    distribute_ship_energy();
    EXPECT_EQ(player->devices[3].charge, 100);
    ASSERT_NE(g_message_line.message_text, 0u);
    ASSERT_NE(g_message_line.message_text2, 0u);
    // The message line stores 32-bit addresses, which pc::host turns into pointers that can be
    // read here.
    EXPECT_STREQ(reinterpret_cast<const char*>(pc::host(g_message_line.message_text)), "Turbo");
    EXPECT_STREQ(reinterpret_cast<const char*>(pc::host(g_message_line.message_text2)),
                 "Recharged");
    EXPECT_EQ(g_message_line.message_frames, 60u);
}

TEST_F(SpaceTest, ChargingCostsTheRawLevelAndTheCursorWaitsOnADearDevice) {
    ShipRecord* player = add_ship(13);
    player->throttle = 0x80;
    player->shields = player->max_shields = 50;
    player->weapon_charge = 42;
    // A charge point here costs 8 units, or 160 energy, and the share of 50 buys only two. The
    // cursor stays on this device instead of passing to the cheap one after it, and the whole 50
    // is kept.
    player->devices[0] = DeviceSlot{8, 0, 10, 0};
    player->devices[1] = DeviceSlot{1, 0, 10, 0};
    g_difficulty = 1;
    player->devices_slider = 1; // the whole output (50) goes to the devices: 2 units
    player->weapons_slider = player->shields_slider = 0;
    g_energy_tick = 3;
    distribute_ship_energy();
    EXPECT_EQ(player->devices[0].charge, 10);
    EXPECT_EQ(player->charge_cursor, 0);
    EXPECT_EQ(player->devices_remainder, 50u);
}

TEST_F(SpaceTest, ThreatsAreTheShotsAimedAtAShipByKindAndLevel) {
    ShipRecord* player = add_ship(13);
    ShipRecord* enemy = add_ship(4);
    ShipRecord* other = add_ship(5);
    const struct {
        int32_t type;
        ShipRecord* target;
        uint32_t level;
    } shots[] = {
        {16, enemy, 3}, // a Laser beam carries no threat
        {14, enemy, 2}, // Magna Pulse: 10 * 2 + 20
        {15, other, 5}, // a Missile at the other ship
        {15, enemy, 1}, // Missile: 20 * 1 + 40
        {15, enemy, 4}, // 20 * 4 + 40
    };
    ShipRecord* records[5] = {};
    for (int i = 0; i < 5; ++i) {
        records[i] = add_ship(shots[i].type);
        records[i]->target = ship_address(shots[i].target);
        // For a shot, flare_energy carries the level of the weapon that fired it.
        records[i]->flare_energy = shots[i].level;
    }
    // The Laser adds nothing and the Missile at the other ship is left out, which leaves the Magna
    // Pulse and two Missiles.
    EXPECT_EQ(sum_incoming_threat(enemy), 40u + 60u + 120u);
    EXPECT_EQ(sum_incoming_threat(other), 140u);
    EXPECT_EQ(sum_incoming_threat(player), 0u);
    // Records 3 and 4 are both Missiles at the enemy, so the order of the list decides.
    EXPECT_EQ(find_missile_aimed_at(enemy), records[3]) << "the first Missile at it";
    EXPECT_EQ(find_missile_aimed_at(other), records[2]);
    EXPECT_EQ(find_missile_aimed_at(player), nullptr);
}

// Shots aimed at a removed ship must not keep its address. The Missile stays in the list but is
// spent, with no shields or speed, while the Laser is turned on the player.
TEST_F(SpaceTest, RemovingAShipRetargetsAndSpendsHomingShots) {
    ShipRecord* player = add_ship(13);
    ShipRecord* enemy = add_ship(4);
    ShipRecord* missile = add_ship(15);
    ShipRecord* laser = add_ship(16);
    missile->target = laser->target = ship_address(enemy);
    missile->shields = 5;
    missile->speed = 40;
    player->devices[10].level_damage_hacked = 0x80;
    enemy->hack_victim = ship_address(player);
    enemy->hacked_device = 10;
    // The removed ship held the player's Shields, so its hack has to be undone as well, or the
    // device would stay hacked with no hacker left to release it.
    EXPECT_EQ(remove_ship_from_system(enemy), player);
    EXPECT_EQ(player->next, missile->own_index);
    EXPECT_EQ(missile->type, 15);
    EXPECT_EQ(missile->shields, 0u);
    EXPECT_EQ(missile->speed, 0);
    EXPECT_EQ(laser->type, 16);
    EXPECT_EQ(laser->target, g_player_ship);
    EXPECT_EQ(player->devices[10].level_damage_hacked, 0);
    EXPECT_EQ(g_ship_free_head, 1);
    // The player's own ship cannot be removed this way.
    EXPECT_EQ(remove_ship_from_system(player), nullptr);
}

// The shots stand between and after the ships, so the list has to be joined up again around them:
// player, enemy, station. The enemy's throttle returns to 0x80, but the station's stays at 0.
TEST_F(SpaceTest, LeavingSpaceDropsEveryShotAndRestoresThrottles) {
    ShipRecord* player = add_ship(13);
    ShipRecord* enemy = add_ship(4);
    add_ship(15);
    ShipRecord* station = add_ship(7);
    add_ship(17);
    for (ShipRecord* s : {player, enemy, station}) s->shields = 10;
    station->throttle = 0;
    g_saved_throttle = 0;
    g_time_compression = 4;
    leave_space();
    EXPECT_EQ(player->next, enemy->own_index);
    EXPECT_EQ(enemy->next, station->own_index);
    EXPECT_EQ(station->next, -1);
    EXPECT_EQ(enemy->throttle, 0x80);
    EXPECT_EQ(station->throttle, 0);
    EXPECT_EQ(g_saved_throttle, 0x80);
    EXPECT_EQ(player->space_x, kNotInSpace);
    EXPECT_EQ(g_time_compression, 1);
}

TEST_F(SpaceTest, ResetsAndJumpsReleaseHeldDevices) {
    ShipRecord* player = add_ship(13);
    ShipRecord* enemy = add_ship(5);
    enemy->jam_victim = ship_address(player);
    enemy->jammed_device = 13;
    enemy->devices[9].countdown = 40;
    // Level 2 with two points of damage, which the jump clears while keeping the level.
    player->devices[13].level_damage_hacked = 0x22;
    player->devices[7] = DeviceSlot{3, 4, 50, 60};
    g_ew_victims[0] = ship_address(enemy);
    g_ew_panel_states[0] = 2;
    // A jump breaks jams from both sides: the enemy lets go of the player's reactor and its own
    // jamming countdown ends, and the player's electronic warfare slot is emptied.
    prepare_ships_for_jump();
    EXPECT_EQ(player->devices[13].level_damage_hacked, 2);
    EXPECT_EQ(enemy->jam_victim, 0u);
    EXPECT_EQ(enemy->devices[9].countdown, 0);
    EXPECT_EQ(g_ew_victims[0], 0u);
    EXPECT_EQ(player->devices[7].level_damage_hacked, 3);
    EXPECT_EQ(player->devices[7].charge, 0);
    EXPECT_EQ(g_monsdata_owners[18], -1);
    player->devices[7].countdown = 30;
    // Unlike the jump, which empties device 7, the reset fills its charge to 100.
    reset_device_states();
    EXPECT_EQ(player->devices[7].countdown, 30); // the disguise outlasts a reset
    EXPECT_EQ(player->devices[7].charge, 100);
}

} // namespace

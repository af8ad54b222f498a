/*
 * Checks what running devices do each frame and what enemy ships decide. apply_passive_devices
 * carries out the effects of devices whose countdown is running, while run_enemy_ai starts
 * devices, chooses targets and sets destinations; use_enemy_stealth_devices is also called alone
 * for a single ship. Chances come from the play generator, so steer_random is called directly
 * before the code under test, with one condition per byte in the order the bytes are drawn.
 * Another draw in between would shift them all. Repeated calls in a test build on the countdowns,
 * charges and targets the earlier ones left.
 */
#include "game/space/combat/device_panel.h"
#include "game/space/combat/ship_ai.h"
#include "tests/game/space/combat/combat_fixture.h"

namespace {

using ShipAi = CombatTest;

// Makes a condition for steer_random, with the limit itself allowed. The limit is captured by
// value, so the condition stays valid after this function returns.
auto at_most(int v) {
    return [v](uint8_t b) { return b <= v; };
}
auto at_least(int v) {
    return [v](uint8_t b) { return b >= v; };
}
// Unlike at_most, this leaves the limit itself out.
auto below(int v) {
    return [v](uint8_t b) { return b < v; };
}

// Both indexes are held to the ends of the table, so a level of 15 or a weapon of -3 still gives
// an entry instead of reading outside it.
TEST_F(ShipAi, TablesAreReadThroughOneBoundedAccessor) {
    EXPECT_EQ(hack_success_percent(1, 1), 94);
    EXPECT_EQ(hack_success_percent(4, 5), 35);
    EXPECT_EQ(hack_success_percent(8, 8), 96);
    EXPECT_EQ(hack_success_percent(15, 0), 99) << "out-of-range levels read as the nearest";
    EXPECT_EQ(jam_reduction(5, 4), 3);
    EXPECT_EQ(jam_reduction(0, 12), 1);
    EXPECT_EQ(standoff_distance(2, 1), 41000);
    EXPECT_EQ(standoff_distance(3, 2), 15000);
    EXPECT_EQ(standoff_distance(7, -3), 11000);
}

TEST_F(ShipAi, TheDivertorTurnsANearMissileOnItsLauncher) {
    ShipRecord* launcher = enemy(4, 20000, 0);
    // Charge 0 with a countdown above 0 is a running device, the state in which
    // apply_passive_devices lets it act.
    device(player_, 5, 2, 0, 100);
    ShipRecord* missile = shot(kTypeMissile, launcher, player_, 1);
    place(missile, 0, -8000, 300); // 300 from the player
    // The first byte decides whether the Divertor acts, the second times 32 is its reach: at least
    // 20 * 32 = 640, enough for a missile 300 away.
    steer_random({at_most(16), at_least(20)});
    apply_passive_devices();
    EXPECT_EQ(missile->target, ship_address(launcher));
    // The roles are exchanged completely, so the missile now counts as the player's shot.
    EXPECT_EQ(missile->source, g_player_ship);
    // Beyond the reach drawn this frame nothing happens.
    std::swap(missile->target, missile->source);
    steer_random({at_most(16), at_most(9)}); // reach at most 9 * 32 = 288
    apply_passive_devices();
    EXPECT_EQ(missile->target, g_player_ship);
}

TEST_F(ShipAi, TheExploderBlowsUpShotsAtItWithAChanceOfAtLeastAQuarter) {
    ShipRecord* launcher = enemy(4, 20000, 0);
    device(player_, 6, 1, 0, 100);
    ShipRecord* missile = shot(kTypeMissile, launcher, player_, 2);
    place(missile, 0, -8000, 100);
    missile->speed = 375;
    // The first byte is the chance: values up to 64 out of 256, about a quarter, let the Exploder
    // act even at level 1.
    steer_random({[](uint8_t b) { return b > 8 && b <= 64; }, at_least(7)});
    apply_passive_devices();
    EXPECT_EQ(missile->type, kTypeMissile);
    // The record stays on the list with no shields and no speed, and its age restarts at 0 to time
    // the explosion.
    EXPECT_EQ(missile->shields, 0u) << "a dead missile showing its explosion";
    EXPECT_EQ(missile->speed, 0);
    EXPECT_EQ(missile->age, 0);
    ShipRecord* pulse = shot(kTypeMagnaShot, launcher, player_, 1);
    place(pulse, 0, -8000, 50);
    steer_random({[](uint8_t b) { return b > 64; }});
    apply_passive_devices();
    EXPECT_EQ(pulse->type, kTypeMagnaShot) << "above the chance nothing happens";
}

TEST_F(ShipAi, TheDeCloakerUncloaksCloakersUpToItsLevel) {
    ShipRecord* hunter = enemy(5, 10000, 0);
    // Level 3 ends cloaks of level 3 and below, whoever wears them: the enemy at 3 and the player
    // at 2 lose theirs, the one at 4 keeps it.
    device(hunter, 2, 3, 0, 90);
    ShipRecord* low = enemy(4, 5000, 0);
    device(low, 0, 3, 0, 90);
    ShipRecord* high = enemy(4, 6000, 0);
    device(high, 0, 4, 0, 90);
    device(player_, 0, 2, 0, 90);
    apply_passive_devices();
    EXPECT_EQ(low->devices[0].countdown, 0);
    EXPECT_EQ(high->devices[0].countdown, 90);
    EXPECT_EQ(player_->devices[0].countdown, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pc::host(g_message_line.message_text))),
              "Enemy using De-Cloaker");
    EXPECT_EQ(g_message_line.message_frames, 60u);
    EXPECT_EQ(ship_at(g_player_target), low) << "the target search starts again";
}

TEST_F(ShipAi, AShieldFlareBurnsItsOwnersShieldsIntoTheOthers) {
    ShipRecord* flarer = enemy(5, 10000, 0);
    device(flarer, 4, 3, 0, 60);
    flarer->shields = 400;
    // The energy is spread over 72 frames in 256ths of a shield: 72 * 1024 / 72 = 1024 a frame,
    // and 1024 / 256 = 4.
    flarer->flare_energy = 72 * 1024; // q = 1024: 4 shields a frame
    flarer->flare_fraction = 0;
    ShipRecord* guarded = enemy(4, 11000, 0);
    device(guarded, 1, 1, 0, 50);
    // The missile belongs to the flare's owner and is still destroyed, so a flare does not spare
    // its own side's shots.
    ShipRecord* missile = shot(kTypeMissile, flarer, player_, 1);
    missile->shields = 1;
    player_->shields = 150;
    apply_passive_devices();
    EXPECT_EQ(flarer->shields, 396u);
    EXPECT_EQ(player_->shields, 148u) << "1024 * 3 / 6 / 256 = 2";
    EXPECT_EQ(guarded->shields, 100u) << "a running Demat shields from the flare";
    EXPECT_EQ(missile->shields, 0u);
    EXPECT_EQ(missile->speed, 0);
    // At 1 a further burn would bring the player down; the flare weakens ships but leaves the last
    // shield point.
    player_->shields = 1;
    flarer->shields = 0;
    apply_passive_devices();
    EXPECT_EQ(player_->shields, 1u) << "never below 1";
    EXPECT_EQ(flarer->shields, 0u) << "a downed owner is not brought back";
}

TEST_F(ShipAi, TheFirstDefensiveDeviceThatAppliesEndsTheTurn) {
    ShipRecord* ship = enemy(9, 12000, 0);
    device(ship, 1, 2);    // Demat ready
    device(ship, 8, 3);    // Hacker ready
    // Without something to hack, the Hacker would stay idle anyway and its countdown of 0 would
    // prove nothing.
    device(player_, 1, 2); // a clean Demat to hack
    run_enemy_ai();
    // The running time is 71 plus 16 for each level: 103 at level 2, and 87 for the level 1
    // devices below.
    EXPECT_EQ(ship->devices[1].countdown, 71 + 32);
    EXPECT_EQ(ship->devices[8].countdown, 0) << "the Demat ended the turn before hacking";
    // A missile at it starts its Divertor, incoming threat its Exploder.
    ShipRecord* other = enemy(4, 30000, 0);
    ShipRecord* missile = shot(kTypeMissile, other, ship, 1);
    missile->space_x = 20000;
    device(ship, 5, 1);
    // The Demat is running by now and cannot be started again, so the turn gets as far as the
    // Divertor.
    run_enemy_ai();
    EXPECT_EQ(ship->devices[5].countdown, 87);
    device(ship, 6, 1);
    // At half charge the Divertor is not ready, which lets the Exploder have its turn.
    ship->devices[5] = DeviceSlot{1, 0, 50, 0};
    run_enemy_ai();
    EXPECT_EQ(ship->devices[6].countdown, 87);
    EXPECT_EQ(ship->target, ship_address(missile));
    run_enemy_ai();
    EXPECT_EQ(ship->target, g_player_ship) << "its Exploder runs: the missile is not its target";
}

TEST_F(ShipAi, ShieldFlaresFireUnderThreatOrAtRandom) {
    ShipRecord* ship = enemy(3, 0, 0); // a station
    device(ship, 4, 2);
    ship->shields = 400;
    g_player_unmasked = 0xFF;
    // The first byte, 240 or more, sets off the random flare; the low two bits of the second
    // choose the power, halved for a station.
    steer_random({at_least(240), [](uint8_t b) { return (b & 3) == 3; }});
    run_enemy_ai();
    EXPECT_EQ(ship->devices[4].countdown, 72);
    EXPECT_EQ(ship->devices[4].charge, 0);
    // Power 1 spends two quarters of 400 shields: 2 * 100 * 256 = 51200.
    EXPECT_EQ(ship->flare_energy, 2u * 100 * 256) << "a station's power (3 & 3) / 2 = 1";
    device(ship, 4, 2);
    device(player_, 7, 1, 0, 200); // the player's Imposter runs and he has not fired
    g_player_unmasked = 0;
    run_enemy_ai();
    EXPECT_EQ(ship->devices[4].countdown, 0) << "while the player is unseen it does not flare";
}

TEST_F(ShipAi, ImpostersPickADisguiseOfAnotherShip) {
    // The low four bits of a byte pick the type, and unsuitable picks are replaced. A ship does
    // not pose as its own type (type 2 drawing 2 takes 1, type 8 drawing 8 takes 11), and type 3,
    // a station, becomes 2.
    const struct {
        int32_t type;
        uint8_t draw;
        int32_t disguise;
    } cases[] = {{5, 2, 2}, {5, 3, 2}, {2, 2, 1}, {4, 13, 6}, {6, 15, 5}, {0, 8, 8}, {8, 8, 11}};
    for (const auto& c : cases) {
        ShipRecord ship{};
        ship.type = c.type;
        ship.shields = 10;
        device(&ship, 7, 1);
        steer_random({[&](uint8_t b) { return (b & 15) == c.draw; }});
        use_enemy_stealth_devices(&ship);
        EXPECT_EQ(ship.disguise_type, c.disguise) << c.type << " drew " << int(c.draw);
        EXPECT_EQ(ship.devices[7].countdown, 255);
    }
}

TEST_F(ShipAi, CloakersWaitForTheirChanceAndYieldToDeCloakers) {
    ShipRecord* ship = enemy(4, 12000, 0);
    device(ship, 0, 2);
    g_player_target = ship_address(ship);
    g_target_index = 0;
    device(player_, 2, 2, 0, 90);
    // The byte passes the Cloaker's chance, so only the player's De-Cloaker can be what holds it
    // back.
    steer_random({at_least(235)});
    use_enemy_stealth_devices(ship);
    EXPECT_EQ(ship->devices[0].countdown, 0) << "the player's De-Cloaker of its level";
    player_->devices[2].countdown = 0;
    steer_random({at_least(235), below(240)});
    use_enemy_stealth_devices(ship);
    EXPECT_EQ(ship->devices[0].countdown, 71 + 32);
    // A ship that cloaks is dropped as the player's target.
    EXPECT_EQ(g_player_target, g_player_ship) << "no other target to cycle to";
    device(ship, 3, 1);
    // The Cloaker is already running, so the byte drawn now decides about the Turbo, which needs
    // 240 or more.
    steer_random({at_least(240)});
    use_enemy_stealth_devices(ship);
    EXPECT_EQ(ship->devices[3].countdown, 72) << "Turbo";
}

TEST_F(ShipAi, HackersRollAgainstTheTableAndMarkTheDevice) {
    ShipRecord* hacker = enemy(9, 12000, 0);
    device(hacker, 8, 1);
    device(player_, 1, 1); // Demat level 1, no Computer: column 1, 94%
    g_player_unmasked = 0xFF;
    // The confirm page of the very device about to be hacked is open, because a hack has to take
    // the player out of it.
    g_panel_device = 1;
    g_device_panel_state = 1;
    // b * 100 / 256 + 1 turns a byte into a roll from 1 to 100, and a roll up to the table's
    // percentage succeeds.
    steer_random({[](uint8_t b) { return b * 100 / 256 + 1 <= 94; }});
    run_enemy_ai();
    EXPECT_TRUE(player_->devices[1].level_damage_hacked & kHackedBit);
    EXPECT_EQ(hacker->hack_victim, g_player_ship);
    EXPECT_EQ(hacker->hacked_device, 1);
    EXPECT_EQ(hacker->devices[8].countdown, 87);
    EXPECT_EQ(g_device_panel_state, 2) << "the page shown turns into the information page";
    // A failed roll spends the charge and runs the Hacker's short cool-down.
    player_->devices[1].level_damage_hacked = 1;
    // Recharges the Hacker and clears its countdown; still running from the first hack, it could
    // not try again.
    device(hacker, 8, 1);
    device(player_, 12, 3); // Computer 3: column (1 + 3 + 1) / 2 = 2, 10%
    steer_random({[](uint8_t b) { return b * 100 / 256 + 1 > 10; }});
    run_enemy_ai();
    EXPECT_FALSE(player_->devices[1].level_damage_hacked & kHackedBit);
    EXPECT_EQ(hacker->devices[8].charge, 0);
    EXPECT_EQ(hacker->devices[8].countdown, 40);
}

TEST_F(ShipAi, JammersReduceADeviceByTheTableAndNoneWorksOnACloakedPlayer) {
    ShipRecord* jammer = enemy(9, 12000, 0);
    device(jammer, 9, 5);
    device(player_, 10, 4); // Shields 4
    // Fixes the maximum for the undamaged level 4 first, so the 100 checked later comes from the
    // jam.
    compute_max_shields(player_);
    g_player_unmasked = 0xFF;
    // The 224 passes the Jammer's chance and the 10 added to it picks device 10, the Shields.
    steer_random({[](uint8_t b) { return b == 224 + 10; }});
    run_enemy_ai();
    // The high half of the byte holds the reduction and the low half the level: 3 off level 4
    // leaves 1.
    EXPECT_EQ(player_->devices[10].level_damage_hacked, 0x34) << "jam table (5, 4) = 3";
    EXPECT_EQ(player_->max_shields, 100u) << "Shields at 1 give 100";
    EXPECT_EQ(jammer->jam_victim, g_player_ship);
    player_->devices[10].level_damage_hacked = 4;
    device(jammer, 9, 5);
    device(player_, 0, 1, 0, 90); // cloaked
    // These draws are not steered, so twenty turns give the Jammer many chances to act if the
    // cloak did not prevent it.
    for (int i = 0; i < 20; ++i) run_enemy_ai();
    EXPECT_EQ(player_->devices[10].level_damage_hacked, 4);
    EXPECT_EQ(jammer->devices[9].countdown, 0);
}

TEST_F(ShipAi, AttackersKeepTheirStandoffAndWanderersLeaveTheDisguisedPlayerAlone) {
    place(player_, 0, 0, 0);
    ShipRecord* ship = enemy(8, 31000, 0);
    ship->weapon = 1; // Magna Pulse against the player's Lasers: 30000
    run_enemy_ai();
    // The destination is on the line from the target through the ship at the standoff distance, so
    // from 31000 it closes in to 30000.
    EXPECT_EQ(ship->aim_x, 30000);
    EXPECT_EQ(ship->aim_z, 0);
    // A missile as the attack target counts as Lasers: 5000 for Lasers, not 20000.
    ship->weapon = 0;
    place(ship, 3000, 0, 0);
    ShipRecord* other = enemy(4, -30000, 0);
    ShipRecord* missile = shot(kTypeMissile, other, ship, 1);
    place(missile, 1000, 0, 0);
    missile->weapon = 3; // whatever the pooled record held
    run_enemy_ai();
    EXPECT_EQ(ship->target, ship_address(missile));
    // The missile at 1000 plus 5000 on the ship's side gives 6000; its stored weapon 3 is ignored.
    EXPECT_EQ(ship->aim_x, 6000);
    // The missile is at 1000, 0, so the gap is sqrt(100² + 100²), about 141.
    place(ship, 1100, 0, 100);
    run_enemy_ai();
    EXPECT_EQ(ship->aim_x, 0) << "closer than 200: the arena's centre";
    // As a laser beam the shot is no longer a missile to fight, so the ship turns to the player
    // again.
    missile->type = kTypeLaserBeam;
    // Disguised as one of its race and unseen, the player is left alone.
    player_->disguise_type = 9;
    device(player_, 7, 1, 0, 200);
    g_player_unmasked = 0;
    place(ship, 30000, 0, 0);
    // 2000 remain to this destination, against 500 in the next case, which counts as near.
    ship->aim_x = 32000;
    run_enemy_ai();
    EXPECT_EQ(ship->aim_x, 32000) << "still far from its own destination: it keeps it";
    ship->aim_x = 30500;
    run_enemy_ai();
    EXPECT_NE(ship->aim_x, 30500) << "near it: a new one at random";
    // The new point takes the run-time generator's numbers for x, z and y in this order.
    reset_game_rand();
    // Declarators in one declaration are initialised from left to right, so the three calls happen
    // in the order x, z, y. The reset afterwards makes run_enemy_ai draw the same numbers.
    const int x = game_rand(), z = game_rand(), y = game_rand();
    reset_game_rand();
    // place() puts the destination on the ship itself, so it has arrived and must choose a new
    // point.
    place(ship, 30000, 0, 0);
    run_enemy_ai();
    EXPECT_EQ(ship->aim_x, x - 16384);
    EXPECT_EQ(ship->aim_z, z - 16384);
    EXPECT_EQ(ship->aim_y, y / 2 - 8192);
}

} // namespace

/*
 * Follows a shot from launch to impact, and the damage from shields to devices to the loss of the
 * ship. Firing appends a projectile to the same linked list that holds the ships;
 * upkeep_before_move drops it when it is too old, and resolve_impact turns its distance from the
 * target into damage, which damage_devices spreads as wear. The enemy tests drive the same launch
 * through the choice of weapon by range. Much of the state is global (target, fire icon, shot
 * cost, damage rotor), so the tests set what they rely on before each call.
 */
#include "game/deck/shell/startup.h"
#include "game/space/cargo/cargo_screen.h"
#include "game/space/combat/device_panel.h"
#include "tests/game/space/combat/combat_fixture.h"

namespace {

class Weapons : public CombatTest {
  protected:
    // Walks to the record whose next index is negative, the end of the list. New shots are
    // appended there, so comparing last() before and after a call tells whether something was
    // fired.
    ShipRecord* last() {
        ShipRecord* s = player_ship();
        while (s->next >= 0) s = ship_by_index(s->next);
        return s;
    }
    // Compares addresses without reading the wanted record, so it may be asked about a shot that
    // has already been freed.
    bool listed(const ShipRecord* wanted) {
        for (ShipRecord* s = player_ship(); s != nullptr; s = ship_by_index(s->next))
            if (s == wanted) return true;
        return false;
    }
    // A shot `distance` from its target along x, as it arrives.
    ShipRecord* arriving(int32_t type, ShipRecord* from, ShipRecord* at, int32_t level,
                         int32_t distance) {
        ShipRecord* p = shot(type, from, at, level);
        place(p, at->space_x + distance, at->space_y, at->space_z);
        return p;
    }
};

TEST_F(Weapons, FiringLaunchesTheShotOfTheWeaponTable) {
    ShipRecord* target = enemy(0, 0, 20000);
    g_player_target = ship_address(target);
    const struct {
        int32_t weapon, type, speed;
        uint8_t cost;
    } cases[] = {{0, 16, 2000, 5}, {1, 14, 1000, 20}, {2, 15, 375, 38}, {3, 17, 2000, 10}};
    for (const auto& c : cases) {
        player_->weapon = c.weapon;
        // Weapon n is powered by device slot 14 + n, but the type of the shot does not follow that
        // order: weapon 0 launches type 16 and weapon 1 type 14.
        device(player_, 14 + c.weapon, 3);
        player_->weapon_charge = 42;
        g_shot_cost = c.cost;
        g_fire_icon = 45;
        // Cleared on each pass, or the 0xFF left by the previous shot would satisfy the check
        // below.
        g_player_unmasked = 0;
        fire_player_weapon();
        const ShipRecord* p = last();
        EXPECT_EQ(p->type, c.type) << c.weapon;
        EXPECT_EQ(p->speed, c.speed) << c.weapon;
        // A projectile has no flare; its record uses this field to carry the weapon's level to the
        // impact.
        EXPECT_EQ(p->flare_energy, 3u) << "the level of the weapon";
        EXPECT_EQ(p->shields, 44u) << "8 * level + 20 hit points";
        EXPECT_EQ(p->source, g_player_ship);
        EXPECT_EQ(p->target, g_player_target);
        EXPECT_EQ(p->space_y, player_->space_y);
        EXPECT_EQ(p->aim_z, 20000) << "missiles and (for now) shots aim at the target";
        EXPECT_EQ(player_->weapon_charge, 42 - c.cost);
        EXPECT_EQ(g_player_unmasked, 0xFF) << "the shot shows the player";
    }
    // Not ready: only the selector's choice is taken over.
    g_fire_selector = 1;
    g_fire_icon = 46;
    const ShipRecord* before = last();
    fire_player_weapon();
    EXPECT_EQ(last(), before);
    EXPECT_EQ(g_auto_fire, 1);
}

TEST_F(Weapons, ACloakedShooterPaysWithItsCloakAndAShotRunsNoDeviceOfAFormerShip) {
    // The freed record of a cloaked, disguised ship is the next one handed out.
    ShipRecord* ghost = allocate_ship_record();
    device(ghost, 0, 2, 0, 90);
    device(ghost, 7, 2, 0, 255);
    device(ghost, 3, 2, 0, 40);
    ghost->hack_victim = ship_address(player_);
    free_ship_record(ghost);
    device(player_, 0, 2, 0, 30);
    device(player_, 15, 1);
    player_->weapon = 1;
    player_->weapon_charge = 42;
    g_shot_cost = 20;
    g_fire_icon = 45;
    fire_player_weapon();
    EXPECT_EQ(player_->devices[0].countdown, 1) << "30 - 2 * 20 stops at 1";
    ShipRecord* p = last();
    ASSERT_EQ(p, ghost);
    for (int d = 0; d < 18; ++d) EXPECT_EQ(p->devices[d].countdown, 0) << d;
    EXPECT_EQ(p->hack_victim, 0u);
    EXPECT_EQ(shown_type(p), kTypeMagnaShot);
}

TEST_F(Weapons, WithThePlayersShieldsDownEnemiesBoardOrTheBlackShipEndsTheGame) {
    ShipRecord* raider = enemy(9, 5000, 0);
    raider->weapon_charge = 40;
    player_->shields = 0;
    device(player_, 1, 8); // a Demat to steal
    const ShipRecord* before = last();
    launch_projectile(raider, g_player_ship);
    EXPECT_EQ(last(), before) << "boarders instead of a shot";
    EXPECT_EQ(raider->weapon_charge, 0);
    player_->devices[1] = DeviceSlot{};
    // -1 marks an empty cargo place. The installed Demat and the cargo must both be gone before
    // the raider finds nothing to take.
    for (int32_t& item : g_cargo_items) item = -1;
    // The boarding has just set the raider's charge to 0 and it still fires: launch_projectile
    // does not ask for charge, so the caller has to check it first.
    launch_projectile(raider, g_player_ship);
    EXPECT_NE(last(), before) << "nothing to steal: it fires";
    // The Black Ship with nothing to steal starts the space death sequence, which leaves
    // through the game's exits (here without the clip player it needs: by exit_game).
    ShipRecord* black = enemy(12, 8000, 0);
    // With the shields up again this shows that the Black Ship's ending does not wait for them to
    // fall.
    player_->shields = 100;
    const ShipRecord* end = last();
    EXPECT_ANY_THROW(launch_projectile(black, g_player_ship));
    EXPECT_EQ(last(), end) << "no shot";
}

TEST_F(Weapons, WhatAnImpactDoesDependsOnItsDistanceAndItsTarget) {
    ShipRecord* shooter = enemy(4, 30000, 0);
    ShipRecord* other = enemy(0, -30000, 0);
    // A hit needs a distance below 768: 767 does full damage and 768 none. The base of 30 becomes
    // 30 - 30 / 4 = 23 on the player and 30 + 30 / 4 = 37 on other ships, with 30 / 4 rounded down
    // to 7.
    const struct {
        bool at_player;
        int32_t distance;
        uint32_t shields_after;
    } cases[] = {{false, 0, 100 - 37}, {false, 767, 100 - 37}, {false, 768, 100},
                 {false, 1999, 100},   {false, 2000, 100},     {true, 100, 150 - 23},
                 {true, 1500, 150}};
    for (const auto& c : cases) {
        ShipRecord* target = c.at_player ? player_ : other;
        target->shields = c.at_player ? 150 : 100;
        ShipRecord* p =
            arriving(kTypeMagnaShot, c.at_player ? shooter : player_, target, 2, c.distance);
        resolve_impact(p); // base 5 * 2 + 20 = 30: a quarter less on the player, more on others
        EXPECT_EQ(target->shields, c.shields_after) << c.at_player << " " << c.distance;
        // Hit or miss, this kind of shot is used up on arrival.
        EXPECT_FALSE(listed(p));
    }
}

TEST_F(Weapons, DivertedMissilesTheBlackShipAndTheDematTakeNoDamage) {
    ShipRecord* launcher = enemy(4, 30000, 0);
    // The launcher is source and target at once, which is how a missile sent back looks to
    // resolve_impact.
    ShipRecord* missile = arriving(kTypeMissile, launcher, launcher, 1, 100);
    resolve_impact(missile);
    EXPECT_EQ(launcher->shields, 100u) << "a missile turned back does not hurt its launcher";
    ShipRecord* black = enemy(12, 0, 5000);
    black->shields = 999;
    resolve_impact(arriving(kTypeMissile, player_, black, 8, 0));
    EXPECT_EQ(black->shields, 999u);
    // The Demat takes off (37 + 4) / 8 = 5 points per level. Level 8 would take 40 from a hit of
    // 37, so the damage stops at 0; level 2 takes 10 and leaves 27.
    const struct {
        uint8_t demat_level;
        uint32_t after;
    } demats[] = {{8, 100}, {2, 100 - 27}};
    for (const auto& d : demats) {
        launcher->shields = 100;
        device(launcher, 1, d.demat_level, 0, 50);
        // Gives the ship a device that can wear, so that a wear of 0 means something.
        device(launcher, 3, 2);
        resolve_impact(arriving(kTypeMagnaShot, player_, launcher, 2, 0));
        EXPECT_EQ(launcher->shields, d.after) << "37 less ((37 + 4) / 8) * level";
        EXPECT_EQ(launcher->devices[3].wear, 0) << "no wear through a running Demat";
    }
}

TEST_F(Weapons, AMissileFarFromItsTargetFliesOnAndOneWithoutATargetIsGone) {
    ShipRecord* target = enemy(4, 20000, 0);
    ShipRecord* missile = arriving(kTypeMissile, player_, target, 1, 1500);
    missile->age = 5;
    resolve_impact(missile);
    EXPECT_TRUE(listed(missile));
    EXPECT_EQ(missile->age, 16) << "the AI aims it again in the next frame";
    // An age already past 16 must be left alone; setting it back to 16 each time would keep a
    // missile that circles its target from ever growing old.
    missile->age = 32;
    resolve_impact(missile);
    EXPECT_EQ(missile->age, 32);
    EXPECT_EQ(target->shields, 100u);
    // A target address of 0 means that there is nothing left to aim at, and the record is freed
    // whatever its age.
    missile->target = 0;
    resolve_impact(missile);
    EXPECT_FALSE(listed(missile));
    // A beam whose brightness is gone does nothing.
    ShipRecord* beam = arriving(kTypeLaserBeam, player_, target, 8, 0);
    beam->age = 60;
    resolve_impact(beam);
    EXPECT_EQ(target->shields, 100u);
}

TEST_F(Weapons, DownedShieldsOvershootAndOnlyRealDamageResetsTheirRecovery) {
    ShipRecord* shooter = enemy(4, 20000, 0);
    player_->shields = 10;
    g_saved_throttle = 0x80;
    resolve_impact(arriving(kTypeMagnaShot, shooter, player_, 2, 0)); // 23
    EXPECT_EQ(player_->shields, 0u);
    EXPECT_EQ(player_->speed, 0);
    // The part of the hit that the shields could not absorb: 10 - 23 = -13.
    EXPECT_EQ(g_shields_down_count, -13);
    EXPECT_EQ(g_saved_throttle, 0);
    g_shields_down_count = -4; // recovering
    resolve_impact(arriving(kTypeMagnaShot, shooter, player_, 2, 3000));
    EXPECT_EQ(g_shields_down_count, -4) << "a miss changes nothing";
    // Hits on a downed ship wear its devices eight times as hard.
    device(player_, 5, 3);
    resolve_impact(arriving(kTypeLaserBeam, shooter, player_, 1, 0)); // (15 + 1) / 2 = 8, 6
    int wear = 0;
    for (const DeviceSlot& s : player_->devices) wear += s.wear;
    EXPECT_EQ(wear, 6 * 8);
    // The count is replaced, not added to: 0 - 48, where adding to the earlier -4 would give -52.
    EXPECT_EQ(g_shields_down_count, -48);
}

TEST_F(Weapons, DeviceDamageStartsAtTheRotorAndSkipsWhatCannotWear) {
    ShipRecord* ship = enemy(1, 0, 0);
    device(ship, 1, 4);  // Demat: never
    device(ship, 10, 1); // Shields at level 1: skipped
    device(ship, 14, 1); // Lasers at level 1: skipped
    device(ship, 3, 2);
    device(ship, 5, 1);
    // Slot 4 is empty, so the search goes on to 5, passes 10 and 14 and comes round to 3. The wear
    // may be split between those two in any way, but the total of 30 must be kept.
    g_damage_rotor = 4;
    EXPECT_FALSE(damage_devices(ship, 30));
    EXPECT_GT(ship->devices[5].wear, 0) << "the rotor's device takes the first wear";
    EXPECT_EQ(ship->devices[5].wear + ship->devices[3].wear, 30);
    EXPECT_EQ(ship->devices[1].wear + ship->devices[10].wear + ship->devices[14].wear, 0);
    // With nothing left to wear the ship lasts while its shields do.
    ShipRecord* bare = enemy(1, 0, 0);
    device(bare, 10, 1);
    EXPECT_FALSE(damage_devices(bare, 50));
    bare->shields = 0;
    EXPECT_TRUE(damage_devices(bare, 50));
    EXPECT_FALSE(damage_devices(bare, 0));
}

TEST_F(Weapons, DestroyedDevicesFallBackOrGoAndSparesFromCargoTakeTheirPlace) {
    device(player_, 10, 3, 77); // Shields: back to level 1, charge kept
    device(player_, 16, 2);     // Missiles: gone
    device(player_, 14, 2);
    // One point short of destruction, so a damage of 1 is enough to bring down the device at the
    // rotor.
    player_->devices[10].wear = player_->devices[16].wear = 99;
    player_->weapon = 2;
    // Sets the maximum for level 3 first, so the 100 expected below must come from a new
    // calculation after the loss.
    compute_max_shields(player_);
    g_damage_rotor = 10;
    damage_devices(player_, 1);
    EXPECT_EQ(player_->devices[10].level_damage_hacked, 1);
    EXPECT_EQ(player_->devices[10].charge, 77);
    EXPECT_EQ(player_->devices[10].wear, 0);
    EXPECT_EQ(player_->max_shields, 100u) << "the maximum follows the lost level";
    g_damage_rotor = 16;
    damage_devices(player_, 1);
    EXPECT_EQ(player_->devices[16].level_damage_hacked, 0);
    EXPECT_EQ(player_->weapon, 0) << "Missiles lost: the best weapon left";
    // A spare of the same device in cargo is installed at once.
    g_auto_install = 1;
    device(player_, 6, 2);
    player_->devices[6].wear = 99;
    DeviceSlot* cargo = reinterpret_cast<DeviceSlot*>(g_game_state.cargo_slots);
    // A cargo item number below the special ones is the device number itself, and the slot with
    // the same index holds its state: level 5, wear 10, charge 100, not running. The spare brings
    // its wear along.
    g_cargo_items[4] = 6;
    cargo[4] = DeviceSlot{5, 10, 100, 0};
    g_damage_rotor = 6;
    damage_devices(player_, 1);
    EXPECT_EQ(player_->devices[6].level_damage_hacked, 5);
    EXPECT_EQ(player_->devices[6].wear, 10);
    EXPECT_EQ(g_cargo_items[4], -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pc::host(g_message_line.message_text2))),
              "Auto-Installed");
    // Other ships get no spares.
    ShipRecord* ship = enemy(1, 0, 0);
    device(ship, 6, 2);
    ship->devices[6].wear = 99;
    // The same spare is laid out again while auto-install is still on, so the one difference from
    // the case above is whose ship it is.
    g_cargo_items[4] = 6;
    g_damage_rotor = 6;
    damage_devices(ship, 1);
    EXPECT_EQ(ship->devices[6].level_damage_hacked, 0);
    EXPECT_EQ(g_cargo_items[4], 6);
    // The switch is global and would otherwise stay on for whatever runs next.
    g_auto_install = 0;
}

TEST_F(Weapons, LostWeaponsLeaveTheBestOtherOrLasers) {
    // Slot 15 has just been lost. At equal levels weapon 3 wins over weapon 0, while a higher
    // laser level decides for weapon 0. In the last row both carry the hacked bit 0x80, and the
    // choice is weapon 0.
    const struct {
        uint8_t lasers, disruptors;
        int32_t weapon;
    } cases[] = {{2, 2, 3}, {3, 2, 0}, {0x82, 0x81, 0}};
    for (const auto& c : cases) {
        player_->devices[14].level_damage_hacked = c.lasers;
        player_->devices[17].level_damage_hacked = c.disruptors;
        player_->devices[15].level_damage_hacked = 0;
        player_->weapon = 1;
        update_weapon_selection(15);
        EXPECT_EQ(player_->weapon, c.weapon) << int(c.lasers) << " " << int(c.disruptors);
    }
}

TEST_F(Weapons, EnemiesCloseInPickAWeaponByRangeAndFireWhenCharged) {
    ShipRecord* ship = enemy(1, 10000, 0);
    device(ship, 16, 1);
    ship->weapon_charge = 42;
    ship->throttle = 100;
    steer_random({[](uint8_t b) { return b >= 128; }});
    run_enemy_fire();
    EXPECT_EQ(ship->throttle, 140) << "10 down in range, 50 up with the choice";
    EXPECT_EQ(ship->weapon, 2) << "band 1 prefers its Missiles";
    EXPECT_EQ(ship->weapon_charge, 42 - 38);
    EXPECT_EQ(last()->type, kTypeMissile);
    // Two of its own missiles in flight: the next weapon of the row.
    shot(kTypeMissile, ship, player_, 1);
    choose_weapon_by_range(ship, 10000);
    EXPECT_EQ(ship->weapon, 0);
    const struct {
        uint32_t distance;
        int32_t weapon;
    } bands[] = {{25000, 0}, {40000, 0}, {60000, 0}};
    // Without Missiles and without a Magna Pulse, the three distances below all end at Lasers.
    ship->devices[16] = DeviceSlot{};
    for (const auto& b : bands) {
        choose_weapon_by_range(ship, b.distance);
        EXPECT_EQ(ship->weapon, b.weapon) << b.distance;
    }
    device(ship, 15, 1);
    choose_weapon_by_range(ship, 40000);
    EXPECT_EQ(ship->weapon, 1) << "band 2 prefers the Magna Pulse";
    // A station holds still; nobody fires at a cloaked player.
    ShipRecord* station = enemy(3, 9000, 0);
    station->throttle = 40;
    // Two conditions now, since the station has joined the first ship as a second enemy.
    steer_random({[](uint8_t b) { return b >= 128; }, [](uint8_t b) { return b >= 128; }});
    run_enemy_fire();
    EXPECT_EQ(station->throttle, 0);
    EXPECT_EQ(station->speed, 0);
    device(player_, 0, 1, 0, 50);
    ship->weapon_charge = 42;
    const ShipRecord* before = last();
    // Whether an enemy fires depends on random bytes, so a single quiet pass would prove little.
    for (int i = 0; i < 10; ++i) run_enemy_fire();
    EXPECT_EQ(last(), before);
}

TEST_F(Weapons, ThePlayersExploderAndDivertorTurnEnemiesToOtherWeapons) {
    ShipRecord* ship = enemy(1, 26000, 0); // 27203 from the player: band 2, in laser range
    device(ship, 14, 1);
    device(ship, 15, 1);
    ship->weapon = 1;
    ship->weapon_charge = 42;
    device(player_, 6, 1, 0, 60); // Exploder
    steer_random({[](uint8_t b) { return b >= 128; }});
    run_enemy_fire();
    EXPECT_EQ(ship->weapon, 0) << "Lasers within 29500 instead of the Magna Pulse";
    EXPECT_EQ(last()->type, kTypeLaserBeam);
    // The Missiles that would stand in cost more than the charge holds: no shot.
    ship->devices[14] = DeviceSlot{};
    device(ship, 16, 1);
    ship->weapon = 1;
    // A missile costs 38, so 25 is too little, and the refused shot must not take anything from
    // the charge.
    ship->weapon_charge = 25;
    place(ship, 30000, 0, 0);
    const ShipRecord* before = last();
    steer_random({[](uint8_t b) { return b >= 128; }});
    run_enemy_fire();
    EXPECT_EQ(last(), before);
    EXPECT_EQ(ship->weapon_charge, 25);
}

TEST_F(Weapons, ShotsExpireByAgeAndBeamsByBrightness) {
    ShipRecord* target = enemy(4, 20000, 0);
    // The pairs sit on both sides of each limit. A missile with hit points lasts to age 799, but
    // one with none is exploding and goes at 20. Type 16 goes at 60, type 17 is still kept at 80
    // and goes at 81.
    const struct {
        int32_t type;
        uint32_t hit_points;
        uint16_t age;
        bool kept;
    } cases[] = {{14, 28, 159, true},  {14, 28, 160, false}, {15, 28, 799, true},
                 {15, 28, 800, false}, {15, 0, 19, true},    {15, 0, 20, false},
                 {16, 1, 59, true},    {16, 1, 60, false},   {17, 1, 80, true},
                 {17, 1, 81, false}};
    for (const auto& c : cases) {
        ShipRecord* p = shot(c.type, player_, target, 1);
        p->shields = c.hit_points;
        p->age = c.age;
        // When this returns false the record has already left the list, so the caller must not go
        // on to move it.
        EXPECT_EQ(upkeep_before_move(p), c.kept) << c.type << " at " << c.age;
        EXPECT_EQ(listed(p), c.kept);
    }
    EXPECT_EQ(beam_colour(shot(16, player_, target, 1)), 0xDF);
}

TEST_F(Weapons, KillingAShipRemovesItAndFindsTheNextTarget) {
    ShipRecord* a = enemy(0, 0, 10000);
    ShipRecord* b = enemy(1, 0, 20000);
    a->shields = 0;
    g_player_target = ship_address(a);
    g_target_index = 0;
    // The victim has no shields and no devices to take the wear, so any damage destroys it.
    ShipRecord* p = arriving(kTypeMissile, player_, a, 8, 0);
    resolve_impact(p); // a bare ship with its shields down
    EXPECT_FALSE(listed(a));
    EXPECT_FALSE(listed(p));
    EXPECT_EQ(ship_at(g_player_target), b);
    // Has to be in the list before b is destroyed, because the next target is looked for during
    // that impact. The missile outlives the ship that launched it.
    ShipRecord* incoming = shot(kTypeMissile, b, player_, 1);
    b->shields = 0;
    resolve_impact(arriving(kTypeMissile, player_, b, 8, 0));
    EXPECT_EQ(ship_at(g_player_target), incoming) << "the missile coming in is taken first";
}

} // namespace

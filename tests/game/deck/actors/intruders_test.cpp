/*
 * Checks how boarders get onto the player's deck, how their theft timers run out and what a theft
 * leaves behind. A small deck with free records is loaded, spawn points are aimed at devices or
 * cargo, spawn_intruder puts boarders on them, and update_intruders is called until a timer
 * reaches zero. The steps share global state: the spawn table, the theft timers, the intruder
 * count, the deck's device table and the ship's own. Aiming has to come after the deck is loaded
 * and before the spawning, and the ship usually needs something left to steal, or a theft ends
 * with everyone leaving.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/deck/actors/intruders.h"
#include "game/deck/actors/monster_kinds.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/world/deck_tables.h"
#include "game/platform/text.h"
#include "game/space/campaign/ships.h"
#include "tests/game/deck/tiny_deck.h"

namespace {

class Intruders : public tiny::DeckTest {
  protected:
    // Also called by tests in the middle of a loop to get a fresh deck and unused spawn points for
    // the next case. The ship starts with no devices and an empty cargo, -1 being an empty slot,
    // so a test has to add whatever is to be stolen or left over.
    void SetUp() override {
        DeckTest::SetUp();
        ship_ = reinterpret_cast<ShipRecord*>(g_game_state.ship_pool) + 3;
        g_player_ship = pc::linear_of(ship_);
        std::memset(ship_->devices, 0, sizeof ship_->devices);
        for (int32_t& item : g_cargo_items) item = -1;
        g_game_mode = 0;
        g_deck_ship_type = kShipTypePlayer;
        // Two rooms from x 0 to 400 with floors 0 and 20, and free records to spawn into.
        tiny::Deck deck;
        deck.rooms = {tiny::room(200, -256, 0), tiny::room(200, -256, 20)};
        for (int i = 0; i < 12; ++i) deck.things.push_back({kEmptyRecord, 0, 0});
        load(deck);
        // Every spawn point in room 1, aimed at nothing, unless a test aims it.
        for (int i = 0; i < kIntruderSpawnCount; ++i) aim(i, kTargetNone);
    }
    // Overwrites the whole spawn point, so the in-use bit in the target is cleared as well unless
    // the caller passes it. The default x of 300 lies in room 1, which covers 200 to 400; an x of
    // 5000 lies in no room.
    void aim(int point, uint32_t target, int32_t x = 300) {
        *intruder_spawn(point) = {x, 100, 2, target};
    }
    // Spawn points are drawn at random, so a test that needs a certain target aims every point at
    // it.
    void aim_all(uint32_t target, int32_t x = 300) {
        for (int i = 0; i < kIntruderSpawnCount; ++i) aim(i, target, x);
    }
    // Kinds from kItemKindFirst up are left out, so a carrier that has turned into the beaming-out
    // effect is no longer counted although its record is still in use.
    int present_monsters() {
        int n = 0;
        for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i) {
            const MonsterRecord* r = monster_record(i);
            n += r->x != kEmptyRecord && r->kind < kItemKindFirst;
        }
        return n;
    }
    // Goes by the position alone, whatever the kind. The pointer it returns stays on the same
    // record, so a test can take it before a theft and look at what became of the carrier
    // afterwards.
    MonsterRecord* first_present() {
        for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i)
            if (monster_record(i)->x != kEmptyRecord) return monster_record(i);
        return nullptr;
    }
    std::string message(uint32_t text) {
        return text == 0 ? "" : reinterpret_cast<const char*>(pc::host(text, 1));
    }
    // A fresh timer starts at 255 and loses one a call, so 255 calls are just enough to reach the
    // theft. The loop ends early at zero, but a theft that starts the timer again on the last call
    // leaves the new value to be seen.
    void run_out(uint32_t target) {
        for (int i = 0; i < 255 && g_theft_timers[target] != 0; ++i) update_intruders();
    }
    ShipRecord* ship_ = nullptr;
    ShipRecord attacker_{};
};

// The table is zeroed first, so the values found afterwards can only come from the reset.
TEST_F(Intruders, NewGameSpawnPointsComeFromTheOwnShipsTable) {
    // The program starts with them, before any new game: the first boarders already use them.
    std::memset(g_intruder_spawns, 0, sizeof g_intruder_spawns);
    reset_game_state();
    EXPECT_EQ(intruder_spawn(17)->x, -208);
    EXPECT_EQ(intruder_spawn(17)->target, 15u);
    reset_intruder_spawns();
    EXPECT_EQ(intruder_spawn(0)->x, -1232);
    EXPECT_EQ(intruder_spawn(0)->y, 574);
    EXPECT_EQ(intruder_spawn(0)->direction, 4);
    EXPECT_EQ(intruder_spawn(0)->target, 0u);
    EXPECT_EQ(intruder_spawn(31)->x, -760);
    EXPECT_EQ(intruder_spawn(31)->target, kTargetNone);
    EXPECT_EQ(intruder_spawn(21)->target, kTargetCargo);
}

TEST_F(Intruders, BoardingPartiesBySizeOfTheAttacker) {
    struct Case {
        int32_t type;
        int least, most;
        int32_t kind;
    };
    // Types 0 and 3 send the same kind 13 but in parties of up to 4 and up to 7, so the size and
    // the kind are checked separately.
    for (const Case c : {Case{0, 1, 4, 13}, Case{5, 2, 5, 4}, Case{kShipTypeBlackShip, 4, 7, 0},
                         Case{9, 2, 5, 19}, Case{3, 4, 7, 13}}) {
        int largest = 0;
        for (int seed = 1; seed < 60; ++seed) {
            // The points must be free again for each seed, and the seed is set after this so that
            // nothing in the set-up can replace it. All points keep kTargetNone, so no party
            // member is turned away because a device is already under attack.
            SetUp();
            g_random_state = uint8_t(seed);
            attacker_.type = c.type;
            spawn_boarders(&attacker_);
            // Points can be drawn twice, so a party may come up short, never long.
            EXPECT_LE(g_intruder_count, c.most) << c.type;
            EXPECT_EQ(present_monsters(), g_intruder_count) << c.type;
            largest = std::max<int>(largest, g_intruder_count);
            const MonsterRecord* r = first_present();
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->kind, c.kind);
            EXPECT_EQ(r->hit_points, g_monster_hit_points[c.kind]);
        }
        // Over 59 seeds at least one party has to reach full size, which shows that the upper
        // limit is really attained and not just respected.
        EXPECT_EQ(largest, c.most) << c.type;
        EXPECT_GE(largest, c.least);
    }
}

TEST_F(Intruders, AnIntruderStandsOnItsSpawnPoint) {
    aim_all(14);
    spawn_intruder(&attacker_);
    ASSERT_EQ(g_intruder_count, 1);
    const MonsterRecord* r = first_present();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, 300);
    EXPECT_EQ(r->y, 100);
    EXPECT_EQ(r->height, 20); // the floor of room 1
    // The spawn point's direction counts eighths of a turn: 2 * 0x800 is 0x1000, a quarter of the
    // full turn of 0x4000.
    EXPECT_EQ(r->heading, 2 * 0x800);
    EXPECT_EQ(r->segment, 1);
    EXPECT_EQ(r->state, kStateStand);
    EXPECT_EQ(r->speed, 40) << "a walker's pace, not the shot's whose record it took";
    // The low seven bits of the record's spawn field name the point it came from, which is how the
    // point can be found and freed when the intruder goes.
    EXPECT_LT(r->spawn & 0x7F, kIntruderSpawnCount);
    EXPECT_TRUE(intruder_spawn(r->spawn & 0x7F)->target & kSpawnInUse);
    // The timer of a device doubles as its mark of being under attack: while it is not zero, other
    // intruders aimed at the same device are refused.
    EXPECT_EQ(g_theft_timers[14], 255);
    // Every other point aims at the same device, already under attack: nobody else comes.
    for (int i = 0; i < 10; ++i) spawn_intruder(&attacker_);
    EXPECT_EQ(g_intruder_count, 1);
    EXPECT_EQ(present_monsters(), 1);
}

TEST_F(Intruders, SpawnFailures) {
    // A point in use gives nobody.
    aim_all(kTargetNone);
    for (int i = 0; i < kIntruderSpawnCount; ++i) intruder_spawn(i)->target |= kSpawnInUse;
    spawn_intruder(&attacker_);
    EXPECT_EQ(g_intruder_count, 0);
    // A point in no segment: the record taken is dropped again.
    aim_all(kTargetCargo, 5000);
    spawn_intruder(&attacker_);
    EXPECT_EQ(g_intruder_count, 0);
    EXPECT_EQ(present_monsters(), 0);
    EXPECT_EQ(g_theft_timers[kTargetCargo], 0);
    // No free record: nobody.
    aim_all(kTargetNone);
    // Forty tries for twelve free records. Some draws hit a point already taken and give nobody,
    // so the count is only bounded by 12, but it must agree with the records present.
    for (int i = 0; i < 40; ++i) spawn_intruder(&attacker_);
    EXPECT_LE(g_intruder_count, 12);
    EXPECT_EQ(present_monsters(), g_intruder_count);
}

TEST_F(Intruders, CargoIntrudersShareOneTimer) {
    // Unlike a device, the cargo hold takes several thieves at once. The loop below repeats
    // because a draw of the point already in use adds nobody.
    aim_all(kTargetCargo);
    spawn_intruder(&attacker_);
    g_theft_timers[kTargetCargo] = 40;
    while (g_intruder_count < 2) spawn_intruder(&attacker_);
    EXPECT_EQ(g_theft_timers[kTargetCargo], 40); // a running cargo timer is kept
}

TEST_F(Intruders, OneTheftACallHighestTargetFirst) {
    g_intruder_count = 0;
    g_theft_timers[5] = 1;
    g_theft_timers[3] = 1;
    update_intruders(); // nobody aboard: no timer runs
    EXPECT_EQ(g_theft_timers[5], 1);
    // Device 6 is never a target here. It keeps something on board to steal, so that the thefts of
    // 5 and 3 do not end with all intruders leaving.
    ship_->devices[3].level_damage_hacked = 2;
    ship_->devices[5].level_damage_hacked = 2;
    ship_->devices[6].level_damage_hacked = 2;
    g_deck_devices[3] = ship_->devices[3];
    g_deck_devices[5] = ship_->devices[5];
    // The count is set by hand and no record carries the thefts: the timers need only a count
    // other than zero to run.
    g_intruder_count = 2;
    g_theft_timers[kTargetNone] = 3;
    // Timers 5 and 3 both stand at 1. The scan starts at the highest target, 5 reaches zero and is
    // stolen, and the call ends there, so timer 3 is not even counted down.
    update_intruders();
    EXPECT_EQ(g_deck_devices[5].level_damage_hacked, 0);
    EXPECT_EQ(g_deck_devices[3].level_damage_hacked, 2); // its turn is the next call
    EXPECT_EQ(g_theft_timers[3], 1);
    EXPECT_EQ(g_theft_timers[kTargetNone], 3); // never counted
    update_intruders();
    EXPECT_EQ(g_deck_devices[3].level_damage_hacked, 0);
}

TEST_F(Intruders, DeviceThefts) {
    struct Case {
        int device;
        uint8_t level;
        uint8_t after;
        bool reported;
    };
    // The reactor never goes below level 1: 0x23 falls to 1 and is reported, while a reactor
    // already at 1 loses nothing and gives no message. Any other device falls to 0, and one that
    // is already at 0 gives no message either.
    for (const Case c :
         {Case{kDeviceReactor, 0x23, 1, true}, Case{kDeviceReactor, 1, 1, false},
          Case{3, 2, 0, true}, Case{3, 1, 0, true}, Case{3, 0, 0, false}, Case{15, 4, 0, true}}) {
        SetUp();
        ship_->devices[6].level_damage_hacked = 2; // something is left to steal
        ship_->devices[kDeviceShields].level_damage_hacked = 1;
        ship_->shields = 500;
        g_deck_devices[c.device].level_damage_hacked = c.level;
        g_deck_devices[c.device].wear = 7;
        // Cleared for each case, or the cases without a report would find the text of the one
        // before.
        g_message_line = {};
        aim_all(uint32_t(c.device));
        spawn_intruder(&attacker_);
        ASSERT_EQ(g_intruder_count, 1);
        MonsterRecord* carrier = first_present();
        run_out(uint32_t(c.device));
        EXPECT_EQ(g_deck_devices[c.device].level_damage_hacked, c.after) << c.device;
        if (c.after == 0 && c.level != 0) {
            EXPECT_EQ(g_deck_devices[c.device].wear, 0);
        }
        EXPECT_EQ(message(g_message_line.message_text2), c.reported ? "stolen by boarders" : "")
            << c.device << " " << int(c.level);
        if (c.reported) {
            EXPECT_EQ(message(g_message_line.message_text), g_device_names[c.device]);
            EXPECT_EQ(ship_->shields, 100u); // capped at the new maximum
        }
        // The carrier beams out in every case.
        EXPECT_EQ(carrier->kind, 0xCC) << c.device;
        // Heights grow downward, so 20 - 40 puts the effect 40 above the floor of room 1.
        EXPECT_EQ(carrier->height, 20 - 40);
        EXPECT_EQ(g_intruder_count, 0);
        EXPECT_FALSE(intruder_spawn(0)->target & kSpawnInUse);
    }
}

TEST_F(Intruders, AStolenHackerLetsItsVictimGo) {
    ShipRecord* victim = ship_ + 1;
    ship_->hack_victim = pc::linear_of(victim);
    ship_->hacked_device = 11;
    // The top bit marks the device as hacked and the rest is its level: letting go turns 0x83 into
    // 3, so the victim gets its level back unchanged.
    victim->devices[11].level_damage_hacked = 0x83;
    g_ew_panel_states[0] = 2;
    // The panel shows the same victim the ship is hacking. Both the state and the victim of that
    // panel have to be emptied along with the ship's own link.
    g_ew_victims[0] = ship_->hack_victim;
    ship_->devices[6].level_damage_hacked = 2;
    g_deck_devices[8].level_damage_hacked = 1;
    aim_all(8);
    spawn_intruder(&attacker_);
    run_out(8);
    EXPECT_EQ(victim->devices[11].level_damage_hacked, 3);
    EXPECT_EQ(ship_->hack_victim, 0u);
    EXPECT_EQ(g_ew_panel_states[0], 0);
    EXPECT_EQ(g_ew_victims[0], 0u);
    EXPECT_EQ(g_deck_devices[8].level_damage_hacked, 0);
}

TEST_F(Intruders, CargoThefts) {
    // A cargo slot holds a device number, so the message can name the stolen item from
    // g_device_names: slot 2 gives name 5, slot 9 name 16. Which slot is robbed is left to chance,
    // and the checks accept either.
    g_cargo_items[2] = 5;
    g_cargo_items[9] = 16;
    aim_all(kTargetCargo);
    while (g_intruder_count < 2) spawn_intruder(&attacker_);
    run_out(kTargetCargo);
    EXPECT_EQ(g_intruder_count, 1);
    EXPECT_EQ((g_cargo_items[2] == -1) + (g_cargo_items[9] == -1), 1);
    EXPECT_EQ(message(g_message_line.message_text2), "stolen from cargo");
    EXPECT_EQ(message(g_message_line.message_text),
              g_device_names[g_cargo_items[2] == -1 ? 5 : 16]);
    // Exactly 128 because the first timer of 255 ran out on the last of run_out's 255 calls, and
    // the restarted timer had no call left to count down.
    EXPECT_EQ(g_theft_timers[kTargetCargo], 128); // the second one's turn
    // With the cargo empty the second never steals and stays aboard.
    g_cargo_items[2] = g_cargo_items[9] = -1;
    // Without a device on board the empty cargo would count as nothing left to steal, and the
    // second thief would be beamed out instead of staying.
    ship_->devices[6].level_damage_hacked = 2;
    run_out(kTargetCargo);
    EXPECT_EQ(g_intruder_count, 1);
    EXPECT_EQ(present_monsters(), 1);
}

TEST_F(Intruders, NothingLeftToStealBeamsEveryoneOut) {
    EXPECT_FALSE(find_stealable_item());
    for (int d : {10, 11, 12, 13, 14, 17}) ship_->devices[d].level_damage_hacked = 1;
    EXPECT_FALSE(find_stealable_item()); // basic equipment at level 1 stays
    ship_->devices[3].level_damage_hacked = 1;
    EXPECT_TRUE(find_stealable_item());
    g_deck_devices[3].level_damage_hacked = 1;
    aim(0, 3);
    for (int i = 1; i < kIntruderSpawnCount; ++i) aim(i, kTargetNone);
    while (!(intruder_spawn(0)->target & kSpawnInUse)) spawn_intruder(&attacker_);
    const int aboard = g_intruder_count;
    ASSERT_GE(aboard, 1);
    // A timer of no carrier, to show that beaming everyone out stops all timers and not just the
    // one that ran out.
    g_theft_timers[7] = 50;
    // The device is gone from the ship as well once the deck's pods are stored; here the ship's
    // own table is what is checked.
    ship_->devices[3].level_damage_hacked = 0;
    run_out(3);
    EXPECT_EQ(g_intruder_count, 0);
    EXPECT_EQ(present_monsters(), 0);
    EXPECT_EQ(g_theft_timers[7], 0);
    for (int i = 0; i < kIntruderSpawnCount; ++i) {
        EXPECT_FALSE(intruder_spawn(i)->target & kSpawnInUse);
        EXPECT_EQ(intruder_spawn(i)->target, i == 0 ? 3u : kTargetNone); // targets kept
    }
    EXPECT_EQ(message(g_message_line.message_text), "All Intruders Beamed Out");
    EXPECT_EQ(g_message_line.message_text2, 0u);
    EXPECT_EQ(g_message_line.message_frames, 150u);
}

TEST_F(Intruders, InSpaceTheCarrierIsRemoved) {
    // In this mode the theft is taken from the ship's own device table instead of the deck's, and
    // the carrier's record is freed and unlinked at once, with no beaming-out effect.
    g_game_mode = 1;
    ship_->devices[3].level_damage_hacked = 2;
    ship_->devices[6].level_damage_hacked = 2;
    aim_all(3);
    spawn_intruder(&attacker_);
    run_out(3);
    EXPECT_EQ(ship_->devices[3].level_damage_hacked, 0);
    EXPECT_EQ(present_monsters(), 0);
    EXPECT_EQ(map_segment(1)->chain_head, 0);
    EXPECT_EQ(g_intruder_count, 0);
}

TEST_F(Intruders, TheftsGoOnUnderTheEliminatedBanner) {
    ship_->devices[6].level_damage_hacked = 2;
    ship_->devices[5].level_damage_hacked = 2;
    g_deck_devices[5].level_damage_hacked = 2;
    aim_all(5);
    spawn_intruder(&attacker_);
    first_present()->hit_points = 0; // killed: the monster code starts the banner
    // 0x80 is the count's value while the banner runs: nobody is left, but it is not zero, so the
    // timers go on. It must not be lowered as if it were a number of intruders.
    g_intruder_count = 0x80;
    run_out(5);
    EXPECT_EQ(g_deck_devices[5].level_damage_hacked, 0);
    EXPECT_EQ(g_intruder_count, 0x80); // no living carrier: the banner runs on
}

TEST_F(Intruders, LeavingTheShipFinishesEveryTheft) {
    g_cargo_items[0] = 4;
    ship_->devices[6].level_damage_hacked = 2;
    g_deck_devices[6].level_damage_hacked = 2;
    g_deck_devices[3].level_damage_hacked = 2;
    // Points off the deck give nobody, so the three intruders can only come from points 0, 1 and
    // 2, one for each target. Draws of other points are wasted, hence the 200 tries.
    aim_all(kTargetNone, 5000); // in no segment
    aim(0, 3);
    aim(1, 6);
    aim(2, kTargetCargo);
    for (int i = 0; i < 200 && g_intruder_count < 3; ++i) spawn_intruder(&attacker_);
    ASSERT_EQ(g_intruder_count, 3);
    // No timer has run down here: each theft under way is carried out at once, not one a call as
    // in update_intruders.
    finish_pending_thefts();
    EXPECT_EQ(g_deck_devices[3].level_damage_hacked, 0);
    EXPECT_EQ(g_deck_devices[6].level_damage_hacked, 0);
    EXPECT_EQ(g_cargo_items[0], -1);
    for (uint32_t t = 0; t <= kTargetCargo; ++t) EXPECT_EQ(g_theft_timers[t], 0) << t;
}

} // namespace

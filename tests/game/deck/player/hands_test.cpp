/*
 * Drives the player's hands against one monster in a single room and checks the energy spent, the
 * shots and strikes made and the spell timers. A test puts the monster in or out of the aim with
 * in_sight, then calls frame, which goes through the key and the hand's readiness, or cast_spell,
 * which goes straight to the effect. Results are read from shared globals: g_energy,
 * g_health_change and g_spawned_record, the index of the shot's monster record. Aiming and the
 * timers are also tested by themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "game/deck/actors/intruders.h"
#include "game/deck/actors/monster_kinds.h"
#include "game/deck/actors/monsters.h"
#include "game/deck/player/hands.h"
#include "game/deck/player/player_control.h"
#include "game/deck/player/spells.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/monster_links.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "tests/game/deck/tiny_deck.h"

namespace {

// For cast_spell, 0 and 1 are the hands, which 0x1D (Ctrl) and 0x38 (Alt) fire, and 2 is the spell
// selected in the list, which 0x1C (Enter) fires. The player stands at x 100 and monster 0 at x
// 160, so they are 60 apart.
class Hands : public tiny::DeckTest {
  protected:
    void SetUp() override {
        DeckTest::SetUp();
        g_joystick_off = 1;
        g_deck_ship_type = 0;
        // A fixed random state gives the same random choices in every run.
        g_random_state = 0x5A;
        tiny::Deck deck;
        deck.rooms = {tiny::room(400, -256, 0)};
        deck.things = {{160, 100, 0}, {300, 100, 0}};
        deck.start_x = 100;
        load(deck);
        for (uint32_t i = 0; i < 2; ++i) monster_record(i)->kind = 0;
        // kEmptyRecord in x marks a record as free; the tests give up a spent shot in the same
        // way. It has to be set before the monsters are initialised and linked below.
        monster_record(1)->x = kEmptyRecord;
        reset_monster_links();
        init_monsters();
        link_monsters_to_segments();
        g_player_angle = 0;
        g_view_layout = g_stored_layouts[0];
        g_energy = 500;
        g_health = 100;
        g_health_change = 0;
        build_spell_list();
        reset_hands();
        g_hand_positions[0] = g_hand_positions[1] = -1;
    }
    // Monster 0 drawn over the view's centre column this frame.
    void in_sight(bool seen) {
        MonsterRecord* m = monster_record(0);
        // The top bit, 0x80, says that the monster was drawn; the low seven bits number its
        // intruder spawn point, and 0x20 is what a record without one holds. Screen columns -10 to
        // 10 take in the centre, 0.
        m->spawn = seen ? 0xA0 : 0x20;
        m->screen_left = -10;
        m->screen_right = 10;
    }
    // A spell that fires sets last_key to 0, so a held key has to be stored anew for each frame.
    void frame(uint8_t key) {
        input_block().last_key = key;
        update_hands();
    }
    static std::string text(uint32_t address) {
        return address ? reinterpret_cast<const char*>(pc::host(address, 1)) : "";
    }
};

TEST_F(Hands, HeldCtrlFiresAgainOnlyPastTheReadyPointAndEnterIsNeverBlocked) {
    in_sight(false);
    frame(0x1D); // Psi-Pulse from hand 0
    EXPECT_EQ(g_energy, 499);
    EXPECT_EQ(g_hand_ready[0], 0);
    EXPECT_EQ(input_block().last_key, 0);
    // The limit of 20 ends the loop if the hand does not become ready.
    int frames = 0;
    while (g_hand_ready[0] == 0 && frames < 20) frame(0x1D), ++frames;
    EXPECT_EQ(frames, 8); // the sequence's seven frames drawn, then the end frame
    EXPECT_EQ(g_energy, 499);
    // Ctrl was held through the eight waiting frames at no cost; now that the hand is ready the
    // same key fires again for 1.
    frame(0x1D);
    EXPECT_EQ(g_energy, 498);

    // The list's entry 4 is Healing: at full health it costs nothing and does nothing.
    ASSERT_EQ(g_spell_list_selection, 4);
    frame(0x1C);
    EXPECT_EQ(g_energy, 498);
    EXPECT_EQ(g_health_change, 0);
    // Healing costs 20 and adds -25 to g_health_change, where a negative change heals. The second
    // Enter comes on the very next frame and still counts, taking the change from -25 to -50.
    g_health = 50;
    frame(0x1C);
    EXPECT_EQ(g_energy, 478);
    EXPECT_EQ(g_health_change, -25);
    frame(0x1C);
    EXPECT_EQ(g_health_change, -50);
    frame(0x10); // another key fires nothing and stays
    EXPECT_EQ(input_block().last_key, 0x10);
}

TEST_F(Hands, WithNoEnergyMindbladeStillStrikesButPsiPulseDoesNot) {
    g_energy = 0;
    frame(0x1D);
    // Psi-Pulse costs 1, so at 0 it does not start and hand 0 stays ready. The blade starts all
    // the same, which clears the ready flag of hand 1.
    EXPECT_EQ(g_hand_ready[0], 1);
    frame(0x38);
    EXPECT_EQ(g_hand_ready[1], 0);
    EXPECT_EQ(g_energy, 0);
}

TEST_F(Hands, AShotWithNothingAimedFliesLevelAndOneAimedRisesToTheTarget) {
    in_sight(false);
    frame(0x1D);
    ASSERT_GE(g_spawned_record, 0);
    MonsterRecord* shot = monster_record(uint32_t(g_spawned_record));
    EXPECT_EQ(shot->kind, kProjectileKindFirst + 4);
    EXPECT_EQ(shot->height, g_player_height + g_eye_to_feet + 10 - 54);
    EXPECT_EQ(shot->run, 0);
    EXPECT_EQ(shot->rise, 0);
    shot->x = kEmptyRecord;

    in_sight(true);
    monster_record(0)->height = g_player_height - 100;
    reset_hands();
    cast_spell(0);
    ASSERT_GE(g_spawned_record, 0);
    shot = monster_record(uint32_t(g_spawned_record));
    // The run is the distance to the target, 160 - 100 = 60, and the rise is the change of height
    // over that run, up to a point 45 above the target's own height.
    EXPECT_EQ(shot->run, 60);
    EXPECT_EQ(shot->rise, monster_record(0)->height - 45 - shot->height);
    EXPECT_EQ(monster_record(0)->spawn & 0x7F, 0x20);
}

TEST_F(Hands, AimingAtABoundIntruderFreesItsPointAndStopsItsTheft) {
    reset_intruder_spawns();
    // Beside the in-use flag, target holds the number of what is being stolen, which is also the
    // index into g_theft_timers. Points 21 and 22 share the cargo and so share one timer.
    intruder_spawn(3)->target = kSpawnInUse | 5;
    intruder_spawn(21)->target = kSpawnInUse | kTargetCargo;
    intruder_spawn(22)->target = kSpawnInUse | kTargetCargo;
    g_theft_timers[5] = g_theft_timers[kTargetCargo] = 9;
    g_deck_ship_type = kShipTypePlayer;
    in_sight(true);
    MonsterRecord* m = monster_record(0);
    for (const int point : {3, 21, 22}) {
        m->spawn = uint8_t(0x80 | point);
        ASSERT_EQ(find_aimed_monster(350), m);
        // Freeing the point puts 0x20 in place of its number and clears the drawn bit with it.
        EXPECT_EQ(m->spawn, 0x20);
        EXPECT_EQ(intruder_spawn(point)->target & kSpawnInUse, 0u);
        // Point 22 is still in use at this stage, so the shared timer has to stay at 9.
        if (point == 21) {
            EXPECT_EQ(g_theft_timers[kTargetCargo], 9);
        }
    }
    EXPECT_EQ(g_theft_timers[5], 0);
    EXPECT_EQ(g_theft_timers[kTargetCargo], 0);  // only once both cargo points were freed
    EXPECT_EQ(find_aimed_monster(350), nullptr); // no longer drawn in this frame
}

TEST_F(Hands, AimingFreesNoPointForARecordThatIsNoIntruderOfTheOwnShip) {
    // A point is freed only if the deck is the player's ship and the point is in use. Each case
    // breaks one of the two: the monster is still found as the aim, but its number 3 and the
    // timer's 9 stay.
    const struct {
        const char* what;
        int32_t deck, kind;
        bool in_use;
    } cases[] = {{"a monster of another deck", 0, 0, true},
                 {"a map monster whose number names a free point", kShipTypePlayer, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_intruder_spawns();
        intruder_spawn(3)->target = (c.in_use ? kSpawnInUse : 0) | 5;
        g_theft_timers[5] = 9;
        g_deck_ship_type = c.deck;
        in_sight(true);
        MonsterRecord* m = monster_record(0);
        m->kind = c.kind;
        m->spawn = 0x80 | 3;
        ASSERT_EQ(find_aimed_monster(350), m);
        EXPECT_EQ(m->spawn & 0x7F, 3);
        EXPECT_EQ(intruder_spawn(3)->target & kSpawnInUse, c.in_use ? kSpawnInUse : 0u);
        EXPECT_EQ(g_theft_timers[5], 9);
    }
}

TEST_F(Hands, TheBladeWoundsAMonsterCloseByAndKillsItAtNoHitPointsLeft) {
    in_sight(true);
    MonsterRecord* m = monster_record(0);
    m->hit_points = 10;
    cast_spell(1);
    // The first strike takes 7, and 10 - 7 = 3. The second finds only those 3 left and puts the
    // monster into state 3.
    EXPECT_EQ(m->hit_points, 3);
    EXPECT_NE(m->state, 3);
    EXPECT_NEAR(m->x, 160, 4);
    cast_spell(1);
    EXPECT_EQ(m->state, 3);
    EXPECT_EQ(m->wait, 0);
    m->hit_points = 10;
    m->x = 220; // 120 away: out of reach
    cast_spell(1);
    EXPECT_EQ(m->hit_points, 10);
}

TEST_F(Hands, MoltenManGivesBothHandsTheBladeThatThenCastsOneOfFourShots) {
    g_energy = 1000;
    g_spell_list_selection = 0;
    frame(0x1C);
    // Casting it costs 950: 1000 - 950 = 50.
    EXPECT_EQ(g_energy, 50);
    EXPECT_EQ(g_spell_timers[0], 1024);
    for (int h = 0; h < 2; ++h) {
        EXPECT_EQ(g_hand_spells[h], 0xFFFFFF04u);
        EXPECT_EQ(g_hand_ready[h], 0);
    }
    // The kind of shot is picked at random, so several casts are tried. They are free, which the
    // unchanged energy of 50 shows at the end.
    for (int i = 0; i < 8; ++i) {
        reset_hands();
        in_sight(false);
        cast_spell(0);
        ASSERT_GE(g_spawned_record, 0);
        MonsterRecord* shot = monster_record(uint32_t(g_spawned_record));
        const int32_t kind = shot->kind - kProjectileKindFirst;
        EXPECT_TRUE(kind == 2 || kind == 3 || kind == 4 || kind == 5) << kind;
        // Frees the record so that spent shots do not pile up over the eight casts.
        shot->x = kEmptyRecord;
    }
    EXPECT_EQ(g_energy, 50);
}

TEST_F(Hands, MoltenManInAChargingPodRoomGainsAtMost500) {
    g_spell_list_selection = 0;
    // Types 20, 22 and 23 charge: 600 + 500 = 1100, and 9800 + 500 is cut to 9999. Types 19 and 24
    // lie just outside and cost the usual 950. In type 0 the 900 held is less than 950, so nothing
    // is cast or paid.
    for (const auto& [room_type, before, after] : {std::tuple{20, 600, 1100},
                                                   {22, 600, 1100},
                                                   {23, 9800, 9999},
                                                   {19, 1000, 50},
                                                   {24, 1000, 50},
                                                   {0, 900, 900}}) {
        SCOPED_TRACE(room_type);
        map_sector(0)->room_type = uint16_t(room_type);
        g_energy = before;
        cast_spell(2);
        EXPECT_EQ(g_energy, after);
    }
}

TEST_F(Hands, ATimerStepsItsGaugeByQuartersAndSaysExpiredAtZero) {
    g_spell_timers[1] = 1024;
    std::vector<int32_t> redrawn;
    for (int32_t step = 0; step < 1024; ++step) {
        // Cleared before each step so that a redraw is credited to the step that asked for it. The
        // value noted is the one before the step: 768 stands for the step to 767, and 1 for the
        // last step to 0, which also leaves the message checked below.
        g_hud_dirty = 0;
        const int32_t before = g_spell_timers[1];
        update_spell_timers();
        if (g_hud_dirty != 0) redrawn.push_back(before);
    }
    EXPECT_EQ(redrawn, (std::vector<int32_t>{1024, 768, 512, 256, 1}));
    EXPECT_EQ(g_spell_timers[1], 0);
    EXPECT_EQ(text(g_message_line.message_text), "Armour");
    EXPECT_EQ(text(g_message_line.message_text2), "Expired");
    EXPECT_EQ(g_message_line.message_frames, 150u);
}

} // namespace

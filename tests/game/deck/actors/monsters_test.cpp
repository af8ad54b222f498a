/*
 * Runs monsters, shots, blasts and items through update_monsters on small decks and checks what a
 * tick does to their records and to the player. Each test builds a row of rooms, sets states or
 * fires shots, ticks, and then reads the records, the segment chains and the globals for the
 * player's health and the intruder count. A shot needs a free record, so decks where one is fired
 * usually include one. Monsters act only on every other tick, so a test that looks at a single
 * tick sets g_half_tick to 0 first.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/deck/actors/intruders.h"
#include "game/deck/actors/monster_kinds.h"
#include "game/deck/actors/monsters.h"
#include "game/deck/player/player_control.h"
#include "game/deck/world/monster_links.h"
#include "tests/game/deck/tiny_deck.h"

namespace {

// The defaults are heading 0, toward greater y, and speed 40, which carries a walker 10 units each
// time it acts.
struct Placed {
    int32_t kind;
    int x, y, height;
    int32_t heading = 0;
    int32_t speed = 40;
};

class Monsters : public tiny::DeckTest {
  protected:
    // The fixed random state makes a test repeatable; tests about chance set their own seeds after
    // this.
    void SetUp() override {
        DeckTest::SetUp();
        g_deck_ship_type = 0;
        g_difficulty = 1;
        g_health_change = 0;
        g_random_state = 0x5A;
    }
    // Rooms of the given widths in a row; the player at (px, 100); records as given, a kind of
    // -1 leaving a free record.
    void build(const std::vector<int>& widths, int px, const std::vector<Placed>& records) {
        tiny::Deck deck;
        for (int w : widths) deck.rooms.push_back(tiny::room(w, -256, 0));
        for (const Placed& p : records) deck.things.push_back({p.x, p.y, p.height});
        deck.start_x = px;
        load(deck);
        for (size_t i = 0; i < records.size(); ++i) {
            MonsterRecord* r = monster_record(uint32_t(i));
            if (records[i].kind < 0) {
                r->x = kEmptyRecord;
                continue;
            }
            r->kind = records[i].kind;
            r->heading = records[i].heading;
            r->speed = records[i].speed;
        }
        reset_monster_links();
        init_monsters();
        link_monsters_to_segments();
        build_route_map();
    }
    MonsterRecord* record(uint32_t i) { return monster_record(i); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) update_monsters();
    }
    // The records chained in a segment.
    std::vector<int32_t> chain(int segment) {
        std::vector<int32_t> out;
        const MapSegment* s = map_segment(segment);
        // The head is a link number plus one, so 0 can mean an empty chain, while next is an
        // address that ends in kEndOfChain. The limit of 256 keeps a chain that loops from hanging
        // the test.
        if (s->chain_head == 0) return out;
        const MonsterLink* link = monster_link(s->chain_head - 1);
        for (int n = 0; n < 256; ++n) {
            out.push_back(link->record);
            if (link->next == kEndOfChain) break;
            link = pc::at<MonsterLink>(link->next);
        }
        return out;
    }
    // A shot of projectile kind `kind` from (x, y) at the eye's height.
    MonsterRecord* shoot(int32_t x, int32_t y, int32_t heading, int32_t kind, int32_t shooter) {
        g_monster_index = shooter;
        spawn_projectile(x, y, g_player_height + 54, heading, -1, kind);
        EXPECT_GE(g_spawned_record, 0);
        return record(uint32_t(g_spawned_record));
    }
};

TEST_F(Monsters, SetUpTakesTheKindsValues) {
    build({400}, 100,
          {{0, 300, 100, 0}, {19, 300, 50, 0}, {0xC7, 200, 50, -20}, {0x9F, 50, 50, 0}});
    // The columns are hit points, scale, anchor and state. The item and the blast have no hit
    // points.
    const int32_t expected[4][4] = {
        {151, 20480, 136, 1}, {14, 13312, 102, 1}, {0, 16384, 40, 1}, {0, 11264, 80, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record(i)->hit_points, expected[i][0]);
        EXPECT_EQ(record(i)->scale, expected[i][1]);
        EXPECT_EQ(record(i)->anchor, expected[i][2]);
        EXPECT_EQ(record(i)->state, expected[i][3]);
        EXPECT_EQ(record(i)->frame, 0);
        ASSERT_NE(current_animation(record(i)), nullptr);
    }
    // Kind 0: stand 112, a dying of 8 frames in one direction, ranged 2 frames back to walk.
    record(0)->state = kStateStand;
    EXPECT_EQ(current_animation(record(0))->first, 112u);
    record(0)->state = kStateDying;
    EXPECT_EQ(current_animation(record(0))->length, 8u);
    EXPECT_EQ(current_animation(record(0))->directions, 1u);
    record(0)->state = kStateRanged;
    EXPECT_EQ(current_animation(record(0))->first, 64u);
    EXPECT_EQ(current_animation(record(0))->next_state, 0u);
    // Kind 19 has no melee of its own: the stand record stands in.
    record(1)->state = kStateMelee;
    const SpriteAnimation* melee = current_animation(record(1));
    record(1)->state = kStateStand;
    EXPECT_EQ(melee, current_animation(record(1)));
    // Key kind 0x9F shows picture 15; a blast is removed after its 8 frames.
    EXPECT_EQ(monster_kind(0x9F)->sprite, 15u);
    EXPECT_EQ(current_animation(record(2))->end_action, 2u);
}

TEST_F(Monsters, NovaPiecesOnADeckAreOnesThePlayerLacks) {
    struct Case {
        int32_t held, expected; // expected -1: each keeps its own
    };
    for (const Case c :
         {Case{0b0111, 0xA9}, Case{0b1011, 0xA8}, Case{0b1110, 0xA6}, Case{15, -1}}) {
        SCOPED_TRACE(c.held);
        g_nova_bomb_pieces = c.held;
        build({400}, 100, {{0xA6, 200, 50, 0}, {0xA7, 250, 50, 0}, {0xA9, 300, 50, 0}});
        const int32_t own[3] = {0xA6, 0xA7, 0xA9};
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(record(i)->kind, c.expected < 0 ? own[i] : c.expected);
    }
}

TEST_F(Monsters, AMonsterFollowsTheRouteIntoThePlayersRoomAndStrikes) {
    // The monster starts in room 2 and the player stands in room 0, so it has to cross room 1 and
    // be moved from chain to chain on the way.
    build({300, 300, 300}, 100, {{5, 800, 100, 0, 0x3000}});
    EXPECT_EQ(chain(2), (std::vector<int32_t>{0}));
    int reached = -1;
    for (int t = 0; t < 400 && reached < 0; ++t) {
        update_monsters();
        if (g_health_change > 0) reached = t;
    }
    ASSERT_GE(reached, 0);
    EXPECT_EQ(record(0)->segment, 0);
    // The record must be in one chain only; one left behind in room 1 or 2 would show up here.
    EXPECT_EQ(chain(0), (std::vector<int32_t>{0}));
    EXPECT_TRUE(chain(1).empty());
    EXPECT_TRUE(chain(2).empty());
    EXPECT_EQ(g_health_change, 7); // kind 5's melee
    EXPECT_EQ(record(0)->state, kStateMelee);
    // A blow also changes the player's walking speed, to a value from 32 to 63.
    EXPECT_GE(g_walk_speed, 32);
    EXPECT_LT(g_walk_speed, 64);
}

TEST_F(Monsters, MeleeDamageWithArmourAndMoltenMan) {
    struct Case {
        int spell;
        int32_t health_change, hit_points;
    };
    // Timer 1 halves the blow, 21 to 10 rounded down. Timer 0 stops it altogether and costs the
    // attacker 50 hit points, 151 to 101.
    for (const Case c : {Case{-1, 21, 151}, Case{1, 10, 151}, Case{0, 0, 101}}) {
        SCOPED_TRACE(c.spell);
        // A timer left running by the case before would change the damage of this one.
        for (int32_t& t : g_spell_timers) t = 0;
        if (c.spell >= 0) g_spell_timers[c.spell] = 100;
        g_health_change = 0;
        build({400}, 100, {{0, 140, 100, 0, 0x3000}});
        g_half_tick = 0; // the next tick is one on which thinking records act
        update_monsters();
        EXPECT_EQ(g_health_change, c.health_change);
        EXPECT_EQ(record(0)->hit_points, c.hit_points);
    }
}

TEST_F(Monsters, UnderMoltenManAMeleeMonsterDiesAndLeavesACorpse) {
    g_spell_timers[0] = 1000;
    // Kind 5 has 28 hit points, fewer than the 50 its own blow costs it, so the first strike kills
    // it.
    build({400}, 100, {{5, 140, 100, 0, 0x3000}});
    // Two ticks include one on which the monster acts, whichever half comes first.
    ticks(2);
    EXPECT_EQ(record(0)->state, kStateDying);
    ticks(40);
    EXPECT_EQ(record(0)->state, kStateDead);
    EXPECT_EQ(g_health_change, 0);
    EXPECT_EQ(record(0)->x, 140); // the corpse stays
}

TEST_F(Monsters, FarAboveOrBelowAMonsterOnlyAnimates) {
    // Heights grow downward, so 341 is far below the floor at 0 where the player stands.
    build({400}, 100, {{5, 300, 100, 341, 0x3000}});
    record(0)->state = kStateWalk;
    ticks(6);
    EXPECT_EQ(record(0)->x, 300);
    // Six ticks give three frames, as a monster's picture moves on only every other tick. The walk
    // state alone does not move it at this distance.
    EXPECT_EQ(record(0)->frame, 3);
}

TEST_F(Monsters, AFastProjectileFliesInEightStepsAndKeepsItsSpeed) {
    // Record 0 is an item that is only named as the shooter; record 1 is the free one the shot
    // takes.
    build({1000}, 100, {{0xAA, 900, 20, 0}, {-1, 0, 0, 0}});
    g_player_y = 180;
    MonsterRecord* p = shoot(800, 100, 0x3000, 9, 0);
    EXPECT_EQ(p->kind, 0xB9 + 9);
    EXPECT_EQ(p->speed, 184);
    EXPECT_EQ(p->hit_points, 15);
    EXPECT_EQ(p->height, g_player_height);
    update_monsters();
    // A tick covers a quarter of the speed, 184 / 4 = 46, split into eight steps of 5.75 so that a
    // fast shot cannot jump over a target or a wall.
    EXPECT_EQ(p->x, 800 - 46);
    EXPECT_EQ(p->speed, 184);
}

TEST_F(Monsters, AProjectileThatMeetsAWallStopsAndBlasts) {
    build({1000}, 500, {{0xAA, 900, 20, 0}, {-1, 0, 0, 0}});
    // From x 8 the first step of 5.75 ends at 2.25, kept as 2; the next would end below 0, outside
    // the room.
    MonsterRecord* p = shoot(8, 100, 0x3000, 9, 0);
    update_monsters();
    EXPECT_EQ(p->x, 2); // the second step would leave the room
    EXPECT_EQ(p->kind, 0xC7);
    EXPECT_EQ(p->speed, 0);
    EXPECT_EQ(g_health_change, 0);
    // The blast shows one frame a tick, and after the eighth its record is freed and unlinked,
    // leaving only the item in the chain.
    ticks(8);
    EXPECT_EQ(p->x, kEmptyRecord);
    EXPECT_TRUE(chain(0) == (std::vector<int32_t>{0}));
}

TEST_F(Monsters, AMonstersShotHitsThePlayerAndItsBlastRemovesItself) {
    build({1000}, 100, {{0xAA, 900, 20, 0}, {-1, 0, 0, 0}});
    MonsterRecord* p = shoot(300, 100, 0x3000, 9, 0);
    for (int t = 0; t < 20 && g_health_change == 0; ++t) update_monsters();
    EXPECT_EQ(g_health_change, 15);
    EXPECT_EQ(p->kind, 0xC7);
    // The shot bursts within 40 of the player at x 100, not at the wall behind him.
    EXPECT_LT(p->x, 140);
    ticks(8);
    EXPECT_EQ(p->x, kEmptyRecord);
}

TEST_F(Monsters, DeflectTurnsAShotBack) {
    g_spell_timers[3] = 0x300;
    build({1000}, 100, {{0xAA, 900, 20, 0}, {-1, 0, 0, 0}});
    MonsterRecord* p = shoot(130, 100, 0x3000, 9, 0);
    update_monsters();
    EXPECT_EQ(g_health_change, 0);
    // The shot now counts as the player's own, so it can hit monsters on its way back. Its heading
    // turns by half of the full 0x4000, from 0x3000 to 0x1000.
    EXPECT_EQ(p->shooter, -1);
    EXPECT_EQ(p->heading, 0x1000);
    EXPECT_EQ(g_spell_timers[3], 0x301);
}

TEST_F(Monsters, InstantShotsShowNothingAndDoZeroOrAtLeastThree) {
    std::set<int32_t> seen;
    for (int seed = 0; seed < 64; ++seed) {
        g_random_state = uint8_t(seed * 4);
        g_health_change = 0;
        build({1000}, 100, {{4, 600, 100, 0}, {-1, 0, 0, 0}});
        g_monster_index = 0;
        // The bit 0x80 asks for an instant shot, and the rest, 14, is the most damage it can do.
        // The free record stays free and the current monster index is left as it was.
        fire_at_player(record(0), 0x80 + 14);
        EXPECT_EQ(record(1)->x, kEmptyRecord);
        EXPECT_EQ(record(0)->state, kStateRanged);
        EXPECT_EQ(record(0)->heading, 0x3000);
        EXPECT_EQ(g_monster_index, 0);
        EXPECT_TRUE(chain(0) == (std::vector<int32_t>{0}));
        seen.insert(g_health_change);
    }
    for (int32_t d : seen) {
        EXPECT_TRUE(d == 0 || (d >= 3 && d <= 14)) << d;
    }
    // More than three different results show that the damage is really drawn, not fixed at a miss
    // and a full hit.
    EXPECT_GT(seen.size(), 3u);
}

TEST_F(Monsters, ThePlayersShotWoundsThenKillsAndPassesTheCorpse) {
    build({1000}, 100, {{5, 600, 100, 0, 0x1000}, {-1, 0, 0, 0}});
    MonsterRecord* p = shoot(400, 100, 0x1000, 4, -1); // 11 damage
    p->shooter = -1;
    // Runs until the shot has become a blast, at which point its damage has been done.
    for (int t = 0; t < 20 && p->kind < 0xC7; ++t) update_monsters();
    EXPECT_EQ(record(0)->hit_points, 28 - 11);
    EXPECT_EQ(record(0)->state, kStatePain);
    // Gives the blast time to free the deck's one spare record; without it the next shot would
    // find none.
    ticks(10);
    // After the first hit 17 hit points are left, so 40 damage kills.
    p = shoot(400, 100, 0x1000, 0, -1); // 40 damage
    p->shooter = -1;
    for (int t = 0; t < 20 && record(0)->state != kStateDying; ++t) update_monsters();
    EXPECT_EQ(record(0)->state, kStateDying);
    ticks(20);
    EXPECT_EQ(record(0)->state, kStateDead);
    // A dead monster is no target: the next shot passes it and meets the far wall.
    p = shoot(400, 100, 0x1000, 0, -1);
    p->shooter = -1;
    ticks(15);
    EXPECT_GT(p->x, 640);
}

TEST_F(Monsters, AFreezingShotHoldsAMonster) {
    build({1000}, 100, {{5, 600, 100, 0}, {-1, 0, 0, 0}});
    MonsterRecord* p = shoot(560, 100, 0x1000, 2, -1);
    p->shooter = -1;
    update_monsters();
    EXPECT_EQ(record(0)->state, kStatePain);
    // The hold is 15 plus a random 0 to 31, so 46 at most. The shot does no harm of its own, and
    // the 28 hit points stay.
    EXPECT_GE(record(0)->wait, 15);
    EXPECT_LE(record(0)->wait, 46);
    EXPECT_EQ(record(0)->hit_points, 28);
}

TEST_F(Monsters, AFacingReflectorReturnsTheShotAtThePlayer) {
    // Heading 0x1000 is toward greater x, where the player stands at 800, so the monster faces the
    // shot coming from him.
    build({1000}, 800, {{3, 300, 100, 0, 0x1000}, {-1, 0, 0, 0}});
    MonsterRecord* p = shoot(400, 100, 0x3000, 4, -1);
    p->shooter = -1;
    for (int t = 0; t < 60 && g_health_change == 0; ++t) update_monsters();
    EXPECT_EQ(record(0)->hit_points, 76);
    // The returned shot belongs to the reflector's record, number 0, which lets it hit the player
    // with the same 11 damage it would have done to the monster.
    EXPECT_EQ(p->shooter, 0);
    EXPECT_EQ(g_health_change, 11);
}

TEST_F(Monsters, NoFreeRecordMeansNoShot) {
    // The only record is the monster's own, so the shot cannot be placed. The firing animation
    // starts all the same.
    build({1000}, 100, {{7, 600, 100, 0}});
    g_monster_index = 0;
    fire_at_player(record(0), 5);
    EXPECT_EQ(g_spawned_record, -1);
    EXPECT_EQ(record(0)->state, kStateRanged);
}

TEST_F(Monsters, OnlyAnIntruderTheCountHoldsLowersItAndNeverBelowZero) {
    const struct {
        const char* what;
        int32_t deck;
        uint8_t spawn;
        bool point_in_use;
        uint8_t before, after;
    } cases[] = {
        {"a bound intruder", kShipTypePlayer, 25, true, 3, 2},
        {"the last one, set free by aiming", kShipTypePlayer, kFreedSpawn, false, 1, 0x80},
        {"one the count no longer holds", kShipTypePlayer, 25, false, 0, 0},
        {"a map monster naming a free point", kShipTypePlayer, 25, false, 2, 2},
        {"a map monster of its own number", kShipTypePlayer, 40, false, 2, 2},
        {"a freed one with nobody counted", kShipTypePlayer, kFreedSpawn, false, 0, 0},
        {"a freed one under the banner", kShipTypePlayer, kFreedSpawn, false, 0x80, 0x80},
        {"a monster of another deck", 0, kFreedSpawn, false, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        build({400}, 100, {{5, 300, 100, 0}});
        // Frees all the points again, so that only the case's own flag decides whether the point
        // is in use.
        reset_intruder_spawns();
        if (c.point_in_use) intruder_spawn(c.spawn)->target |= kSpawnInUse;
        g_deck_ship_type = c.deck;
        g_intruder_count = c.before;
        MonsterRecord* m = record(0);
        m->spawn = c.spawn;
        m->state = kStateDying;
        m->frame = 7; // the dying's last frame
        g_half_tick = 0;
        update_monsters();
        EXPECT_EQ(m->state, kStateDead);
        EXPECT_EQ(g_intruder_count, c.after);
    }
}

TEST_F(Monsters, ABlockedMonsterWalksOnFromStandingElseTurnsAsideOrWalksByChance) {
    int turned = 0, walked = 0;
    for (int seed = 0; seed < 32; ++seed) {
        for (const int32_t state : {kStateStand, kStateWalk}) {
            SCOPED_TRACE(testing::Message() << seed << " " << state);
            // Set before the deck is built, so each seed repeats the same run for both states and
            // only the state can make the difference.
            g_random_state = uint8_t(seed * 8 + 1);
            // Another monster 40 away blocks it; the player is two rooms on.
            build({400, 400}, 700, {{5, 200, 100, 0, 0x1000}, {5, 240, 100, 0, 0}});
            MonsterRecord* m = record(0);
            m->state = state;
            g_half_tick = 0;
            update_monsters();
            // Walking on is one step of 10, from 200 to 210, with the heading kept. Turning aside
            // adds 0x800, an eighth of a turn, and the monster stands for a wait of 1 or 2 without
            // moving.
            const bool on = m->x == 210 && m->heading == 0x1000 && m->state == kStateWalk;
            const bool aside = m->x == 200 && m->heading == 0x1800 && m->state == kStateStand &&
                               m->frame == 0 && (m->wait == 1 || m->wait == 2);
            if (state == kStateStand) {
                EXPECT_TRUE(on) << "a standing one always walks on";
            } else {
                EXPECT_TRUE(on != aside);
                turned += aside;
                walked += on;
            }
        }
    }
    EXPECT_GT(turned, 0);
    EXPECT_GT(walked, 0);
}

TEST_F(Monsters, AStepOffTheDeckIsTakenBackAndARecordLostOutsideIsRemoved) {
    // Walking into the wall at x 0: back where it was, turned by a sixteenth of a turn.
    build({400, 400}, 700, {{5, 10, 100, 0, 0x3000, 80}});
    MonsterRecord* m = record(0);
    m->state = kStateWalk;
    g_half_tick = 0;
    update_monsters();
    EXPECT_EQ(m->x, 10);
    EXPECT_EQ(m->heading, 0x3400);
    EXPECT_EQ(m->segment, 0);
    EXPECT_EQ(chain(0), (std::vector<int32_t>{0}));
    // Jolted out of the deck (as the blade does, without relinking): nowhere to step back to.
    for (const int32_t deck : {0, kShipTypePlayer}) {
        SCOPED_TRACE(deck);
        build({400, 400}, 700, {{5, 10, 100, 0, 0x3000, 80}});
        g_deck_ship_type = deck;
        g_intruder_count = 1;
        m = record(0);
        m->spawn = kFreedSpawn; // an intruder once aimed at, when aboard the own ship
        m->state = kStateWalk;
        // Moved only after the record was linked, so it is outside while still chained in room 0,
        // and the removal has to take it out of that chain.
        m->x = -3;
        g_half_tick = 0;
        update_monsters();
        EXPECT_EQ(m->x, kEmptyRecord);
        EXPECT_TRUE(chain(0).empty());
        // A lost intruder counts as gone just like a killed one: the last aboard the own ship
        // turns 1 into 0x80. On another deck the count is not touched.
        EXPECT_EQ(g_intruder_count, deck == kShipTypePlayer ? 0x80 : 1);
    }
}

TEST_F(Monsters, AfterFiringAMonsterMayAimAlongTheRouteInsteadOfMoving) {
    struct Case {
        const char* what;
        std::vector<int> rooms;
        int x, y;
        int32_t aim; // the heading it takes when it aims
    };
    const Case cases[] = {
        // Two rooms from the player: toward the middle of its side facing him, at x 600.
        {"along the route",
         {300, 300, 300},
         700,
         50,
         int32_t(compute_vector_angle(600 - 700, 100 - 50))},
        {"in the player's own room", {800}, 700, 100, 0x3000},
    };
    for (const Case& c : cases) {
        int aimed = 0, moved = 0;
        for (int seed = 0; seed < 32; ++seed) {
            SCOPED_TRACE(testing::Message() << c.what << " " << seed);
            g_random_state = uint8_t(seed * 8 + 3);
            build(c.rooms, 100, {{5, c.x, c.y, 0, 0}});
            MonsterRecord* m = record(0);
            m->state = kStateWalk;
            // The bit allows one thinking turn in which the monster may aim instead of step. It
            // has to be cleared whichever it does.
            m->level |= 2; // it fired last
            g_half_tick = 0;
            update_monsters();
            EXPECT_EQ(m->level & 2, 0) << "the mark is used up either way";
            const bool aim = m->x == c.x && m->y == c.y && m->heading == c.aim;
            // A step of 10 along heading 0 raises y only, so it cannot be mistaken for aiming,
            // which changes the heading and not the position.
            const bool move = m->y == c.y + 10 && m->heading == 0;
            EXPECT_TRUE(aim != move);
            aimed += aim;
            moved += move;
        }
        EXPECT_GT(aimed, 0) << c.what;
        EXPECT_GT(moved, 0) << c.what;
    }
}

TEST_F(Monsters, ItemsBobAboutTheirFloorAndBlastsDriftFromWhereTheyBurst) {
    build({400}, 100, {{0x80, 200, 100, 0}, {0xC7, 300, 100, -20}});
    MonsterRecord* key = record(0);
    MonsterRecord* blast = record(1);
    int above = 0, below = 0;
    int32_t previous = blast->height;
    for (int t = 0; t < 40; ++t) {
        SCOPED_TRACE(t);
        // The key's height is taken from the room's present floor on each tick, so it follows to
        // -40 at once and swings between -41 and -39.
        if (t == 20) map_sector(0)->floor = -40; // the floor rises under the key
        update_monsters();
        const int32_t floor = map_sector(0)->floor;
        EXPECT_TRUE(key->height == floor - 1 || key->height == floor + 1) << key->height;
        // Both sides have to occur, or a key stuck one unit off the floor would pass the check
        // above.
        above += key->height < floor;
        below += key->height > floor;
        if (blast->x != kEmptyRecord) {
            // Keeps its own height and moves one unit from it each tick.
            EXPECT_EQ(std::abs(blast->height - previous), 1);
            previous = blast->height;
        }
    }
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
    EXPECT_EQ(blast->x, kEmptyRecord) << "a blast removes itself after its frames";
}

} // namespace

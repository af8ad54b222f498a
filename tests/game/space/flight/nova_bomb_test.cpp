/*
 * Checks the nova bomb from the click on its panel to the clip that ends its sequence: what it
 * costs the player, what it does to other ships and where it may go off. The tests work through
 * globals: g_nova_panel holds the yield and an open bit, and g_clip_on_show tells which channel
 * came next, with -1 for none. Detonating lowers energy and shields, so tests that fire more than
 * once refill what the next bomb needs. A player left without shields leaves the sequence by
 * LoseGameSignal.
 */
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/platform/clips.h"
#include "game/space/flight/nova_bomb.h"
#include "tests/game/space/flight/flight_fixture.h"

namespace {

// Every test starts with a complete bomb, yield 1 and nothing on show, so a test changes just the
// condition it is about.
class NovaBomb : public FlightTest {
  protected:
    void SetUp() override {
        FlightTest::SetUp();
        g_nova_bomb_pieces = kNovaBombComplete;
        g_nova_panel = 1;
        g_energy = 500;
        g_black_ship_disabled = 0;
        g_clip_on_show = -1;
        g_orbit_radii[0] = 90;
        place(player, 10, 10); // well inside the innermost orbit
    }
    void choose(uint32_t yield) { g_nova_panel = yield; }
    // Clips ready on every channel, so that a channel put on show stays on show.
    static void clips_on_the_disc() {
        init_clip_channels(kClipChannelCount);
        for (ClipChannel& c : g_clip_channels) {
            c.flags = kClipOpen | kClipHeaderRead;
            c.width = c.height = 8;
            c.frame_table[1] = 5;
        }
    }
};

// Energy and shields are shifted right by the same count. No pieces with yield 4 give 5, so 500
// becomes 15 and 150 becomes 4; three pieces with yield 3 give 2, so 125 and 37; six pieces with
// yield 1 give 0 and cost nothing.
TEST_F(NovaBomb, TheCostFallsWithTheStasisPiecesAndRisesWithTheYield) {
    const struct {
        int32_t stasis;
        uint32_t choice;
        int32_t energy;
        uint32_t shields;
    } cases[] = {{0, 4, 500 >> 5, 150 >> 5},
                 {6, 1, 500, 150},
                 {3, 3, 500 >> 2, 150 >> 2},
                 {1, 2, 500 >> 2, 150 >> 2},
                 {5, 4, 500 >> 2, 150 >> 2}};
    for (const auto& c : cases) {
        g_energy = 500;
        player->shields = 150;
        g_stasis_pieces = c.stasis;
        choose(c.choice);
        detonate_nova_bomb(kNovaBase);
        EXPECT_EQ(g_energy, c.energy) << c.stasis << " pieces, yield " << c.choice;
        EXPECT_EQ(player->shields, c.shields) << c.stasis << " pieces, yield " << c.choice;
    }
}

TEST_F(NovaBomb, OtherShipsLoseTheYieldAndTheDematWearsUpTo99) {
    clips_on_the_disc();
    choose(1); // 250
    ShipRecord* exact = ship_at(0, 100, 0);
    ShipRecord* one_more = ship_at(0, 120, 0);
    // Yield 1 takes 250: the first ship ends at 0 and is stopped, the second keeps 1 point and its
    // speed, which pins the boundary.
    exact->shields = 250;
    one_more->shields = 251;
    exact->speed = one_more->speed = 300;
    // A ship whose Hacker holds the player's Demat lets go of it when it is stopped.
    exact->hack_victim = ship_address(player);
    exact->hacked_device = kDeviceDemat;
    // The top bit marks the device as hacked, over level 8; the release clears it and leaves 8.
    player->devices[kDeviceDemat] = DeviceSlot{uint8_t(0x80 | 8), 80, 100, 0};
    detonate_nova_bomb(kNovaBase);
    EXPECT_EQ(exact->shields, 0u);
    EXPECT_EQ(exact->speed, 0);
    EXPECT_EQ(one_more->shields, 1u);
    EXPECT_EQ(one_more->speed, 300);
    EXPECT_EQ(player->devices[kDeviceDemat].level_damage_hacked, 8) << "released";
    EXPECT_EQ(exact->hack_victim, 0u);
    EXPECT_EQ(player->devices[kDeviceDemat].wear, 99) << "80 + 33 stops at 99";
    EXPECT_EQ(g_clip_on_show, 1) << "the explosion on show";
}

TEST_F(NovaBomb, TheBlackShipStopsTheFleetOnceAndEndsALaterWalk) {
    choose(4);
    ShipRecord* black = ship_at(kShipTypeBlackShip, 0, 0);
    black->shields = 999;
    ShipRecord* behind = ship_at(0, 50, 0);
    behind->shields = 5000;
    detonate_nova_bomb(kNovaBase);
    EXPECT_EQ(black->shields, 0u);
    EXPECT_EQ(g_black_ship_disabled, 1);
    EXPECT_EQ(behind->shields, 5000u - 1025u);
    // With no Stasis pieces the first bomb leaves 150 >> 5 = 4 shields; a second from there would
    // leave 0 and end the game, so they are refilled.
    player->shields = 150;
    detonate_nova_bomb(kNovaBase);
    EXPECT_EQ(behind->shields, 5000u - 1025u) << "the walk ends at the disabled Black Ship";
}

// The orbit is 90 and the edge itself is outside: 54 and 72 give 2916 + 5184 = 8100 = 90 * 90,
// while 54 and 71 give 7957.
TEST_F(NovaBomb, OnlyStrictlyInsideTheInnermostOrbitCounts) {
    const struct {
        int32_t x, y;
        bool inside;
    } cases[] = {{90, 0, false}, {89, 0, true}, {0, -90, false}, {54, 72, false}, {54, 71, true}};
    for (const auto& c : cases) {
        place(player, c.x, c.y);
        EXPECT_EQ(is_inside_inner_orbit(), c.inside) << c.x << "," << c.y;
    }
}

TEST_F(NovaBomb, ThePanelOpensChoosesCancelsAndDetonates) {
    // Not complete: the region is inert.
    g_nova_bomb_pieces = 7;
    nova_bomb_click(500, 375);
    EXPECT_EQ(g_nova_panel, 1u);
    g_nova_bomb_pieces = kNovaBombComplete;
    nova_bomb_click(500, 375);
    EXPECT_EQ(g_nova_panel, kNovaPanelOpen | 1);
    EXPECT_EQ(icon_at(468, 348), 114) << "the panel picture";
    const struct {
        int32_t x, y;
        uint32_t choice;
    } choices[] = {{500, 356, 1}, {520, 360, 2}, {490, 370, 3}, {542, 384, 4}, {500, 354, 4}};
    for (const auto& c : choices) {
        nova_bomb_click(c.x, c.y);
        EXPECT_EQ(g_nova_panel, kNovaPanelOpen | c.choice) << c.x << "," << c.y;
    }
    nova_bomb_click(560, 375); // cancel
    EXPECT_EQ(g_nova_panel, 4u);
    EXPECT_EQ(g_nova_bomb_pieces, kNovaBombComplete);
    nova_bomb_click(500, 375);
    // At 200, beyond the orbit of 90, the button closes the panel but spends neither the bomb nor
    // energy.
    place(player, 200, 0);
    nova_bomb_click(560, 360); // detonate, outside the orbit
    EXPECT_EQ(g_nova_panel, 4u);
    EXPECT_EQ(g_nova_bomb_pieces, kNovaBombComplete);
    EXPECT_EQ(g_energy, 500);
    nova_bomb_click(500, 375);
    place(player, 10, 10);
    nova_bomb_click(560, 360 | 0x8000); // the right button's mark changes nothing
    EXPECT_EQ(g_nova_bomb_pieces, 0);
    EXPECT_LT(g_energy, 500);
    EXPECT_EQ(g_nova_panel, 4u) << "the choice kept for the next bomb";
}

TEST_F(NovaBomb, TheClipsThatFollowTheExplosion) {
    clips_on_the_disc();
    ShipRecord* other = ship_at(0, 50, 0);
    const struct {
        const char* what;
        int32_t ended, stasis;
        uint32_t panel;
        bool alone;
        int32_t next;
    } cases[] = {
        {"no Stasis piece: the explosion is all", 1, 0, 4, false, -1},
        {"with a piece the stasis clip follows", 1, 2, 4, false, 2},
        {"yield 4 with ships about: the shock", 2, 2, 4, false, 3},
        {"yield 4 alone: nothing more", 2, 2, 4, true, -1},
        {"another yield: nothing more", 2, 2, 3, false, -1},
        {"after the shock the next channel", 3, 2, 4, false, 4},
    };
    for (const auto& c : cases) {
        // A next of -1 ends the ship list at the player, so yield 4 has no other ship to shock.
        player->next = c.alone ? -1 : other->own_index;
        g_stasis_pieces = c.stasis;
        g_nova_panel = c.panel;
        g_clip_on_show = -1;
        nova_clip_ended(c.ended);
        EXPECT_EQ(g_clip_on_show, c.next) << c.what;
    }
    // The last row left two Stasis pieces, so a clip would follow channel 1; shields of 0 end the
    // game instead.
    player->shields = 0;
    ready_for_the_space_death();
    EXPECT_THROW(nova_clip_ended(1), LoseGameSignal) << "the bomb took the player's shields";
}

TEST_F(NovaBomb, WithoutItsClipsTheSequenceEndsAtOnce) {
    // No clip can be shown: the explosion ends as it starts, and a bomb that left the player
    // without shields ends the game there and then.
    g_stasis_pieces = 0;
    choose(4); // n = 3 + 2: 10 >> 5 = 0
    player->shields = 10;
    ready_for_the_space_death();
    EXPECT_THROW(detonate_nova_bomb(kNovaBase), LoseGameSignal);
    // Shields now outlast the cost, and with pieces the stasis clip would be next, but no channel
    // can show it, so the call returns with nothing on show.
    player->shields = 150;
    g_stasis_pieces = 2;
    detonate_nova_bomb(kNovaBase);
    EXPECT_EQ(g_clip_on_show, -1);
}

} // namespace

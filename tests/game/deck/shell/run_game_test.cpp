/*
 * Drives the deck's main loop and the functions around it, then checks the globals they leave
 * behind. The fixture builds a running game from forged deck files, a heap, a map block and a
 * monster cache file, and stops the timer before the base fixture cleans up. Some tests set
 * globals and call one function directly; others load base deck 0, alter the room the player
 * stands in and run whole passes. All of this state is global, so a case first resets what an
 * earlier one may have left.
 */
#include <gtest/gtest.h>

#include "game/deck/actors/monsters.h"
#include "game/deck/player/player_control.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/monster_cache.h"
#include "game/pc/machine.h"
#include "game/platform/cd_audio.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ship_record.h"
#include "tests/game/fixture.h"

namespace {

class MainLoop : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        load_real_mode_module();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        link_forged_decks();
        ASSERT_NE(heap_init(), 0u);
        g_map_block = pc::runtime_alloc(kMapBlockSize);
        create_monster_cache_file();
        // The pads beam the player: the effect runs on the tick.
        init_sound();
        input_block().busy = 0;
    }
    void TearDown() override {
        stop_game_timer();
        GameTest::TearDown();
    }
    uint32_t ship_address(int index) {
        // A ship reference is a linear address: the pool's start plus the index times the record
        // size. It shares its variables with small codes such as 12 or 13.
        return pc::linear_of(g_game_state.ship_pool) + uint32_t(index) * sizeof(ShipRecord);
    }
    ShipRecord& ship(int index) {
        return reinterpret_cast<ShipRecord*>(g_game_state.ship_pool)[index];
    }
    // The player's own ship deck, the player standing in one of its rooms; passes of the main
    // loop then run on it.
    MapSector* stand_on_the_own_ship() {
        load_base_deck(0);
        EXPECT_GE(g_current_sector, 0);
        // Healing depends on the frame count, so a run of passes has to start from a known frame.
        g_frame_counter = 0;
        g_health_change = 0;
        return map_sector(g_current_sector);
    }
    static void passes(int n) {
        for (int i = 0; i < n; ++i) run_main_loop_pass();
    }
};

TEST_F(MainLoop, EnemyPadsStepThroughTheDarkDecksOnly) {
    ship(7).type = 12;
    ship(8).type = 3;
    struct Case {
        uint32_t before, after;
    } cases[] = {
        {12, 13},
        {13, 14},
        {0, 0},
        {5, 5},
        {uint32_t(-3), uint32_t(-3)},
        {ship_address(7), 13},
        {ship_address(8), ship_address(8)},
    };
    for (const Case& c : cases) {
        // Code 12 steps to 13 and 13 to 14. Ship 7 is taken by its type, 12, and so also gives 13;
        // ship 8, of type 3, keeps its address.
        g_boarding_target = c.before;
        act_on_room(9);
        EXPECT_EQ(g_boarding_target, c.after) << c.before;
    }
}

TEST_F(MainLoop, HomePadGoesToBaseZeroAndClearsTheTarget) {
    g_boarding_target = 13;
    act_on_room(10);
    EXPECT_EQ(g_boarding_target, 0u);
}

TEST_F(MainLoop, BoardingPadFollowsTheShipChainToItsTarget) {
    g_player_ship = ship_address(0);
    ship(0).type = 13;
    ship(0).next = 4;
    ship(4).type = 15; // a missile: skipped
    ship(4).next = 9;
    ship(9).type = 6;
    ship(9).next = -1;
    g_teleport_ship_count = 1;
    // The walk goes from record 0 to 4, passes over that one for its type, and ends at 9, whose
    // type 6 becomes the deck's ship type.
    g_boarding_target = ship_address(9);
    g_room_countdown = 7;
    act_on_room(8);
    EXPECT_EQ(g_deck_ship_type, 6);
    EXPECT_EQ(g_room_countdown, 0);
    // A target not in the chain does nothing.
    g_deck_ship_type = 13;
    g_boarding_target = ship_address(20);
    act_on_room(8);
    EXPECT_EQ(g_deck_ship_type, 13);
    // Without listed ships, nothing either.
    g_teleport_ship_count = 0;
    // The target is in the chain again, so only the count of zero can stop the pad here.
    g_boarding_target = ship_address(9);
    act_on_room(8);
    EXPECT_EQ(g_deck_ship_type, 13);
}

TEST_F(MainLoop, WalkBobLowersTheEyeByTwoToTwelve) {
    input_block().control_bits = kKeyBitForward;
    g_walk_speed = 10;
    // The table is a mirror image: steps p and 15 - p lower the eye equally, deepest at both ends
    // and least at 7 and 8.
    const int expected[16] = {-12, -11, -9, -8, -6, -5, -3, -2, -2, -3, -5, -6, -8, -9, -11, -12};
    for (uint32_t p = 0; p < 16; ++p) {
        g_animation_phase = p + 32;
        g_player_height = 100;
        apply_walk_bob();
        EXPECT_EQ(g_player_height, 100 + expected[p]) << p;
    }
    // The forward key is still down and the phase still gives -12, so the zero speed alone stops
    // the bob.
    g_walk_speed = 0;
    g_player_height = 100;
    apply_walk_bob();
    EXPECT_EQ(g_player_height, 100);
}

TEST_F(MainLoop, IntruderBannerPulsesAndTheAllClearLastsOneHundredTwentyEightFrames) {
    g_deck_ship_type = 13;
    g_intruder_count = 3;
    struct Case {
        uint32_t frame;
        uint8_t colour;
    } cases[] = {{0, 0x3F}, {1, 0x3F}, {16, 0x30}, {20, 0x34}, {31, 0x3F}, {32, 0x3F}};
    // Frames 16 to 31 fade up as 0x30 plus the frame's place in that half: frame 20 gives 0x34,
    // frame 31 gives 0x3F. The samples from the other half show full 0x3F.
    for (const Case& c : cases) {
        g_frame_counter = c.frame;
        draw_intruder_banner();
        EXPECT_EQ(g_text_colour, c.colour) << c.frame;
    }
    g_intruder_count = 0x80;
    int frames = 0;
    // Each draw takes one from the count, so 0x80 lasts 128 draws. The bound of 1000 ends the loop
    // if the count never reaches zero.
    while (g_intruder_count != 0 && frames < 1000) {
        draw_intruder_banner();
        EXPECT_EQ(g_text_colour, 0x2E);
        ++frames;
    }
    EXPECT_EQ(frames, 128);
    g_deck_ship_type = 5;
    g_intruder_count = 3;
    g_text_colour = 0;
    draw_intruder_banner();
    EXPECT_EQ(g_text_colour, 0) << "only aboard the player's own ship";
}

TEST_F(MainLoop, MusicWatchdogNeverConfirmsATrackOfNoLength) {
    g_cd_track = 2;
    g_cd_track_lengths[2] = 0;
    g_cd_track_confirmed = 0;
    // The global counter is itself the loop variable, so the watchdog sees every frame number from
    // 0 to 199.
    for (g_frame_counter = 0; g_frame_counter < 200; ++g_frame_counter) watch_cd_music();
    EXPECT_EQ(g_cd_track_confirmed, 0u);
    g_cd_track_lengths[2] = 10000;
    g_frame_counter = 32;
    watch_cd_music();
    EXPECT_EQ(g_cd_track_confirmed, 1u);
    EXPECT_EQ(g_font, g_font_medium);
    EXPECT_EQ(g_text_colour, 0x3F);
    EXPECT_EQ(g_text_background, 0xF0);
}

TEST_F(MainLoop, AdvanceFrameCounterCountsAndWatchesTheMusic) {
    g_frame_counter = 5;
    // Zero is a marker: the colour can only become 0x3F if the call reached the watchdog.
    g_text_colour = 0;
    advance_frame_counter();
    EXPECT_EQ(g_frame_counter, 6u);
    EXPECT_EQ(g_text_colour, 0x3F);
}

TEST_F(MainLoop, ARoomActsOnTheFortiethPassAfterArmingAndOnlyWhileThePlayerStaysIn) {
    MapSector* room = stand_on_the_own_ship();
    room->room_type = 10;
    g_boarding_target = 5;
    passes(1);
    EXPECT_EQ(g_room_countdown, 40);
    // Arming leaves 40 and each pass takes one, so 39 passes leave 1 and the next one acts.
    passes(39);
    EXPECT_EQ(g_room_countdown, 1);
    EXPECT_EQ(g_boarding_target, 5u) << "not yet";
    passes(1);
    EXPECT_EQ(g_boarding_target, 0u) << "the home pad acted on the fortieth pass after arming";
    EXPECT_EQ(g_room_countdown, 0);
    // Stepping into another room clears the countdown: coming back arms it afresh.
    room = map_sector(g_current_sector);
    // The pad may have changed the deck, so the room is looked up again before its type is set.
    room->room_type = 10;
    passes(5);
    // The first pass arms at 40 and the other four count down to 36.
    EXPECT_EQ(g_room_countdown, 36);
    room->room_type = 0;
    passes(1);
    EXPECT_EQ(g_room_countdown, 0);
    room->room_type = 10;
    passes(1);
    EXPECT_EQ(g_room_countdown, 40);
    // A boarding pad with nowhere to go acts by doing nothing and is armed again.
    room->room_type = 8;
    g_boarding_target = 0;
    // Starting at 1 makes the very next pass act, without the long wait.
    g_room_countdown = 1;
    passes(1);
    EXPECT_EQ(g_room_countdown, 0);
    passes(1);
    EXPECT_EQ(g_room_countdown, 40);
}

TEST_F(MainLoop, HealingSpellsHealByTheDifficultysMaskAndMoltenManBlocksTheRoomsHarm) {
    const struct {
        uint8_t difficulty;
        int timer; // 0 Molten Man, 2 Regeneration
        int8_t harm;
        // Sixteen passes heal 4 points at difficulty 0 and 2 at difficulty 1. Harm of 3 a pass
        // costs 48, so Regeneration ends at 50 + 4 - 48 = 6, while Molten Man still reaches 54.
        int32_t health;
    } cases[] = {{0, 2, 0, 54}, {1, 2, 0, 52}, {0, 0, 0, 54}, {0, 2, 3, 6}, {0, 0, 3, 54}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.difficulty) << " " << c.timer << " " << int(c.harm));
        MapSector* room = stand_on_the_own_ship();
        room->health_change = c.harm;
        g_difficulty = c.difficulty;
        for (int32_t& t : g_spell_timers) t = 0;
        g_spell_timers[c.timer] = 1000;
        g_health = 50;
        passes(16);
        EXPECT_EQ(g_health, c.health);
    }
}

TEST_F(MainLoop, ConveyorBytesPushThePlayerBySignedSevenBitSpeeds) {
    const struct {
        uint8_t first, second;
        // Drift is four times the speed, negated for x. With the top bit clear the low seven bits
        // are signed: 0x3F is 63 and gives -252, 0x40 is -64 and gives 256. With it set they count
        // as 0 to 127: 0xFF gives -508 and 0xC0 gives 256 in y.
        int32_t drift_x, drift_y;
    } cases[] = {
        {0x3F, 0x01, -252, 4}, {0x40, 0x80, 256, 0}, {0xFF, 0x00, -508, 0}, {0x00, 0xC0, 0, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.first) << " " << int(c.second));
        MapSector* room = stand_on_the_own_ship();
        room->floor_u_scroll = c.first;
        room->floor_v_scroll = c.second;
        g_drift_x = g_drift_y = 0;
        passes(1);
        EXPECT_EQ(g_drift_x, c.drift_x);
        EXPECT_EQ(g_drift_y, c.drift_y);
    }
}

} // namespace

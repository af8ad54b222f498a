#include <gtest/gtest.h>

#include "game/deck/actors/monsters.h"
#include "game/deck/player/player_control.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/monster_cache.h"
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
        return pc::linear_of(g_game_state.ship_pool) + uint32_t(index) * sizeof(ShipRecord);
    }
    ShipRecord& ship(int index) {
        return reinterpret_cast<ShipRecord*>(g_game_state.ship_pool)[index];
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
    g_boarding_target = ship_address(9);
    act_on_room(8);
    EXPECT_EQ(g_deck_ship_type, 13);
}

TEST_F(MainLoop, WalkBobLowersTheEyeByTwoToTwelve) {
    input_block().control_bits = kKeyBitForward;
    g_walk_speed = 10;
    const int expected[16] = {-12, -11, -9, -8, -6, -5, -3, -2, -2, -3, -5, -6, -8, -9, -11, -12};
    for (uint32_t p = 0; p < 16; ++p) {
        g_animation_phase = p + 32;
        g_player_height = 100;
        apply_walk_bob();
        EXPECT_EQ(g_player_height, 100 + expected[p]) << p;
    }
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
    for (const Case& c : cases) {
        g_frame_counter = c.frame;
        draw_intruder_banner();
        EXPECT_EQ(g_text_colour, c.colour) << c.frame;
    }
    g_intruder_count = 0x80;
    int frames = 0;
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
    g_text_colour = 0;
    advance_frame_counter();
    EXPECT_EQ(g_frame_counter, 6u);
    EXPECT_EQ(g_text_colour, 0x3F);
}

} // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/deck/player/hud.h"
#include "game/deck/player/player_control.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/platform/input_block.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"

namespace {

class Hud : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        load_real_mode_module();
        reset_hud();
        g_back_buffer = pc::runtime_alloc(kBackBufferBytes);
        std::memset(back_buffer(), 0x77, kBackBufferBytes);
        // A font of one row whose every glyph is one inked pixel.
        g_font_large = g_font_medium = g_font_small = pc::runtime_alloc(kFontTableEnd + 1);
        pc::write_u16(g_font_large, 1);
        for (uint32_t i = 0; i < kFontEntries; ++i) {
            pc::write_u16(g_font_large + 2 + 4 * i, uint16_t(kFontTableEnd));
            pc::write_u16(g_font_large + 4 + 4 * i, 1);
        }
        *pc::host(g_font_large + kFontTableEnd) = 1;
    }
    void TearDown() override {
        g_font_large = g_font_medium = g_font_small = g_font = 0;
        g_back_buffer = 0;
        GameTest::TearDown();
    }
    uint8_t pixel(int x, int y, int pitch = 640) { return back_buffer()[y * pitch + x]; }
    // Frames with the given ticks each; the walk maximum after each.
    std::vector<int> walk_maxima(std::vector<uint32_t> ticks) {
        std::vector<int> seen;
        for (uint32_t t : ticks) {
            input_block().tick_count += t;
            update_frame_timing();
            seen.push_back(g_max_walk_step);
        }
        return seen;
    }
};

TEST_F(Hud, FrameTimingScalesTheStepsToTheLastSevenFrames) {
    walk_maxima(std::vector<uint32_t>(8, 3));
    EXPECT_EQ(g_max_walk_step, 80);
    EXPECT_EQ(g_max_turn_step, 364);
    walk_maxima(std::vector<uint32_t>(7, 6)); // frames twice as slow: twice the step
    EXPECT_EQ(g_max_walk_step, 160);
    EXPECT_EQ(g_max_turn_step, 728);
    // A reset of the tick counter gives the steps of 14 ticks until real stamps fill the ring.
    reset_frame_timing();
    EXPECT_EQ(g_frame_counter, 1u);
    EXPECT_EQ(walk_maxima({3}), (std::vector<int>{53}));
    EXPECT_EQ(g_max_turn_step, 242);
    EXPECT_EQ(walk_maxima({3, 3, 3, 3, 3, 3, 3}), (std::vector<int>{53, 53, 53, 53, 53, 57, 60}));
}

TEST_F(Hud, HealingOf150TakesSixtyEightFramesAtFourThreeTwoAndOneAPoint) {
    g_health = 0;
    g_health_change = -150;
    std::vector<int> steps;
    for (int frame = 0; frame < 100 && g_health_change != 0; ++frame) {
        const int before = g_health_change;
        update_health_counter();
        steps.push_back(g_health_change - before);
    }
    ASSERT_EQ(steps.size(), 68u);
    std::vector<int> expected(10, 4);
    expected.insert(expected.end(), 4, 3);
    expected.insert(expected.end(), 44, 2);
    expected.insert(expected.end(), 10, 1);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(g_health, 100); // the counter never shows more than 100
}

TEST_F(Hud, DamageAtOnceClampedAndTheFirstFrameOfANewGameShows100) {
    struct Case {
        int health, change, shown;
    } cases[] = {{101, 1, 100}, {50, 20, 30}, {10, 25, 0}, {98, -1, 99}};
    for (const Case& c : cases) {
        g_health = c.health;
        g_health_change = c.change;
        g_hud_dirty = 0;
        update_health_counter();
        EXPECT_EQ(g_health, c.shown) << c.health << " " << c.change;
        EXPECT_EQ(g_hud_dirty, uint32_t(-1));
    }
    g_hud_dirty = 0;
    update_health_counter(); // nothing pending: no redraw
    EXPECT_EQ(g_hud_dirty, 0u);
    refresh_health_counter(); // a redraw all the same
    EXPECT_EQ(g_health, 99);
    EXPECT_EQ(g_hud_dirty, uint32_t(-1));
}

TEST_F(Hud, TheCounterIsRedrawnInItsFieldRightAligned) {
    struct Case {
        int health, column;
    } cases[] = {{5, 448 + 13}, {50, 448 + 6}, {100, 448}};
    for (const Case& c : cases) {
        g_health = c.health + 1;
        g_health_change = 1;
        update_health_counter();
        EXPECT_EQ(pixel(c.column, 416), 0x29) << c.health;
        if (c.column > 448) {
            EXPECT_EQ(pixel(c.column - 1, 416), 0) << c.health;
        }
        EXPECT_EQ(pixel(483, 434), 0); // the whole field is cleared
        EXPECT_EQ(pixel(484, 416), 0x77);
    }
}

TEST_F(Hud, TheSmallPanelHalvesTheWideOneAndRedrawsItsNumbers) {
    back_buffer()[402 * 640 + 3] = 9;  // row 1, column 1 of the small panel
    back_buffer()[402 * 640 + 2] = 11; // even columns are dropped
    g_health = 7;
    g_energy = 500;
    draw_low_res_hud();
    EXPECT_EQ(pixel(1, 161, 320), 9);
    EXPECT_EQ(pixel(222 + 10, 168, 320), 0x28); // 4 + 6 further right below 10
    EXPECT_EQ(pixel(222, 168, 320), 0);
    EXPECT_EQ(pixel(217 + 4, 186, 320), 0x28); // below 1,000
    EXPECT_EQ(pixel(217, 186, 320), 0);
}

// The small panel's spell names stand where they belong whatever text window the screen
// before left: an empty one used to wrap them off the panel, so the boxes stayed blank.
TEST_F(Hud, TheSmallPanelNamesTheSpellsWhateverTheTextWindowLeft) {
    g_text_window = {};
    g_hand_spells[0] = 0xFFFFFF0Du;
    g_hand_spells[1] = 0xFFFFFF04u;
    g_spell_list[0] = 7; // Healing
    g_spell_list_selection = 0;
    g_health = 100;
    g_energy = 500;
    draw_low_res_hud();
    EXPECT_EQ(pixel(18, 190, 320), 0x28) << "the left hand's spell";
    EXPECT_EQ(pixel(259, 190, 320), 0x28) << "the right hand's spell";
    EXPECT_EQ(pixel(120, 190, 320), 0x28) << "the selected spell's line";
}

} // namespace

#include <gtest/gtest.h>

#include <cstring>

#include "game/deck/automap/automap.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_map.h"
#include "game/pc/keyboard.h"
#include "game/pc/machine.h"
#include "game/platform/draw.h"
#include "game/platform/heap.h"
#include "game/platform/iff.h"
#include "game/platform/input_block.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "tests/game/deck/tiny_deck.h"

namespace {

constexpr uint8_t kUntouched = 0x77;

// Three rooms along +x (x 0..600, y 0..200); the third is lower-ceilinged and a pod's
// level column of the Cloaker's group, with a live and a dead monster in it.
class Automap : public tiny::DeckTest {
  protected:
    void SetUp() override {
        DeckTest::SetUp();
        reset_automap();
        g_joystick_off = 1;
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        std::memset(back_buffer(), kUntouched, kBackBufferBytes);
        deck.rooms = {tiny::room(200, -256, 0), tiny::room(200, -256, 0),
                      tiny::room(200, -200, 0, 17)};
        deck.things = {{500, 50, -20}, {560, 150, -20}};
        deck.start_x = 100;
        load(deck);
        monster_record(1)->state = 4;
        g_deck_ship_type = 0;
        std::memset(g_deck_devices, 0, sizeof g_deck_devices);
        g_player_angle = 0;
        g_clip_window = {32, 0, 607, 479};
    }
    uint8_t pixel(int x, int y) { return back_buffer()[y * 640 + x]; }
    // One to one, map (300, 100) at the screen's centre (320, 200).
    void one_to_one() {
        g_automap_scale = 1000;
        g_automap_centre_x = 300;
        g_automap_centre_y = 100;
    }
    tiny::Deck deck;
};

TEST_F(Automap, BoundsLeaveOutTheFirstFourPointsAndFitTheDeck) {
    map_point(0)->x = -5000; // points 0 to 3 never widen the bounds
    map_point(1)->y = 9000;
    compute_map_bounds();
    EXPECT_EQ(g_automap_bounds.x_min, 400);
    EXPECT_EQ(g_automap_bounds.x_max, 600);
    EXPECT_EQ(g_automap_bounds.y_min, 0);
    EXPECT_EQ(g_automap_bounds.y_max, 200);
    EXPECT_EQ(g_automap_scale, 400);
}

TEST_F(Automap, PlanShowsWallsChangesOfHeightPlayerAndRecords) {
    one_to_one();
    g_player_x = 100, g_player_y = 100;
    draw_automap();
    // Only the middle is repainted; the picture's edges stay.
    EXPECT_EQ(pixel(31, 10), kUntouched);
    EXPECT_EQ(pixel(608, 10), kUntouched);
    EXPECT_EQ(pixel(40, 10), 0x42);
    // The wall along y = 0 runs on row 300; the one along y = 200 on row 100.
    EXPECT_EQ(pixel(100, 300), 255);
    EXPECT_EQ(pixel(500, 100), 255);
    // Rooms 0 and 1 are alike: no line between them; room 2 is lower.
    EXPECT_EQ(pixel(220, 200), 0x42);
    EXPECT_EQ(pixel(420, 200), 255);
    // The player: the cross at its place and the arrow's tip 16 units ahead (+y is up).
    for (auto [x, y] : {std::pair{120, 200}, {119, 199}, {121, 201}, {119, 201}, {121, 199}})
        EXPECT_EQ(pixel(x, y), 63) << x << "," << y;
    EXPECT_EQ(pixel(120, 184), 63);
    // The live monster a plus of colour 47, the dead one of 220.
    for (auto [x, y] : {std::pair{520, 250}, {519, 250}, {521, 250}, {520, 249}, {520, 251}})
        EXPECT_EQ(pixel(x, y), 47) << x << "," << y;
    EXPECT_EQ(pixel(519, 249), 0x42);
    EXPECT_EQ(pixel(580, 150), 220);
}

TEST_F(Automap, PodsOfShownDevicesLeadToTheirLevelColumns) {
    one_to_one();
    g_player_x = 100, g_player_y = 100;
    g_deck_devices[0].level_damage_hacked = 2;  // Cloaker: shown, its group is room 2's
    g_deck_devices[10].level_damage_hacked = 1; // Shields at level 1: a fixed device, hidden
    g_deck_devices[4].level_damage_hacked = 3;  // Shield Flare: shown, no room
    draw_automap();
    EXPECT_EQ(g_pod_icon_columns[0], 308);
    EXPECT_EQ(g_pod_icon_columns[4], 332);
    // A line from the Cloaker's icon (320 - 12, row 455) to room 2's centre (500, 50).
    EXPECT_EQ(pixel(308, 455), 0x13);
    int found = 0;
    for (int x = 300; x < 640 - 32; ++x) found += pixel(x, 350) == 0x13;
    EXPECT_EQ(found, 1);

    // A planetary base shows no pods.
    g_deck_ship_type = 14;
    draw_automap();
    EXPECT_EQ(pixel(308, 455), 0x32);
}

TEST_F(Automap, ColoursFollowTheRaceGroupOfTheShipType) {
    one_to_one();
    const struct {
        int32_t type;
        uint8_t background;
    } cases[] = {{0, 0x42},  {3, 0x42},  {5, 0x22},  {11, 0x62},
                 {12, 0x32}, {13, 0x32}, {14, 0x32}, {21, 0x22}};
    for (const auto& c : cases) {
        g_deck_ship_type = c.type;
        draw_automap();
        EXPECT_EQ(pixel(40, 470), c.background) << c.type;
    }
}

TEST_F(Automap, TitleNamesTheShipTypeCentredInTheRaceColour) {
    // A font of one row whose every glyph is one inked pixel.
    g_font_large = pc::runtime_alloc(kFontTableEnd + 1);
    pc::write_u16(g_font_large, 1);
    for (uint32_t i = 0; i < kFontEntries; ++i) {
        pc::write_u16(g_font_large + 2 + 4 * i, uint16_t(kFontTableEnd));
        pc::write_u16(g_font_large + 4 + 4 * i, 1);
    }
    *pc::host(g_font_large + kFontTableEnd) = 1;
    one_to_one();
    g_text_window = {0, 0, 32, 607, 0, 479}; // as the screen sets it
    g_deck_ship_type = 20;                   // only the low four bits count: Varg Stalker
    draw_automap();
    int first = -1, last = -1, inked = 0;
    for (int x = 0; x < 640; ++x)
        if (pixel(x, 5) == 0x28) {
            if (first < 0) first = x;
            last = x, ++inked;
        }
    g_font_large = g_font = 0;
    EXPECT_EQ(inked, int(std::strlen("Varg Stalker")));
    EXPECT_NEAR((first + last) / 2, 320, 2);
}

TEST_F(Automap, KeysZoomPanAndLeave) {
    compute_map_bounds(); // x 400..600, y 0..200
    struct Case {
        const char* what;
        int32_t scale, centre_x;
        uint8_t key;
        uint16_t bits;
        int32_t result, scale_after, x_after, y_after;
        uint8_t last_key_after;
    } cases[] = {
        {"nothing", 800, 400, 0, 0, 0, 800, 400, 100, 0},
        {"Esc", 800, 400, 0x01, 0, -1, 800, 400, 100, 0},
        {"Space", 800, 400, 0x39, 0, -1, 800, 400, 100, 0},
        {"F5", 800, 400, 0x3F, 0, -1, 800, 400, 100, 0},
        {"Esc while walking", 800, 400, 0x01, 0x80, 0, 800, 400, 100, 0x01},
        {"=", 800, 400, 0x0D, 0, 1, 720, 400, 100, 0},
        {"keypad +", 800, 400, 0x4E, 0, 1, 720, 400, 100, 0},
        {"-", 800, 400, 0x0C, 0, 1, 880, 400, 100, 0},
        {"keypad -", 800, 400, 0x4A, 0, 1, 880, 400, 100, 0},
        {"= stops at 200", 250, 400, 0x0D, 0, 1, 200, 400, 100, 0},
        {"- stops at 16384", 16380, 400, 0x0C, 0, 1, 16384, 400, 100, 0},
        {"G does nothing", 800, 400, 0x22, 0, 1, 800, 400, 100, 0},
        {"up", 800, 400, 0, 0x80, 1, 800, 400, 140, 0},
        {"down", 800, 400, 0, 0x100, 1, 800, 400, 60, 0},
        {"right", 800, 400, 0, 0x04, 1, 800, 440, 100, 0},
        {"left", 800, 400, 0, 0x08, 1, 800, 360, 100, 0},
        // The far corner would go left of column 40: taken back.
        {"pan too far", 800, 820, 0, 0x04, 1, 800, 820, 100, 0},
        {"zoom too far", 800, 820, 0x0D, 0, 1, 800, 820, 100, 0},
        {"pan back", 800, 820, 0, 0x08, 1, 800, 780, 100, 0},
    };
    for (const Case& c : cases) {
        g_automap_scale = c.scale;
        g_automap_centre_x = c.centre_x;
        g_automap_centre_y = 100;
        block().last_key = c.key;
        block().control_bits = c.bits;
        EXPECT_EQ(read_automap_input(), c.result) << c.what;
        EXPECT_EQ(g_automap_scale, c.scale_after) << c.what;
        EXPECT_EQ(g_automap_centre_x, c.x_after) << c.what;
        EXPECT_EQ(g_automap_centre_y, c.y_after) << c.what;
        EXPECT_EQ(block().last_key, c.last_key_after) << c.what;
    }
}

TEST_F(Automap, ZoomRepeatsWhileADirectionIsHeld) {
    compute_map_bounds();
    g_automap_scale = 800;
    g_automap_centre_x = 400, g_automap_centre_y = 100;
    block().last_key = 0x0D;
    block().control_bits = 0x80;
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(read_automap_input(), 1);
        EXPECT_EQ(g_automap_scale, 800 - 80 * frame);
        EXPECT_EQ(g_automap_centre_y, 100 + 40 * frame);
    }
    EXPECT_EQ(block().last_key, 0x0D);
}

int g_ticks_until_esc = 0;
void press_esc_later(uint32_t) {
    if (--g_ticks_until_esc != 0) return;
    pc::keyboard_queue_byte(0x01);
    pc::keyboard_queue_byte(0x81);
}

TEST_F(Automap, ScreenSavesAScreenshotOnF2AndLeavesOnEsc) {
    ASSERT_NE(heap_init(), 0u);
    write_file("ZUL00001.LBM", {0});
    compute_map_bounds();
    install_keyboard_handlers();
    init_sound();
    g_ticks_until_esc = 12;
    const int timer = pc::timer_register(press_esc_later);
    pc::timer_start(timer);
    pc::keyboard_queue_byte(0x3C);
    pc::keyboard_queue_byte(0xBC);
    block().busy = 0; // as the game runs: no bank work in progress
    g_last_view[3] = 5;
    g_player_x = 500, g_player_y = 150;
    run_automap();
    stop_game_timer();
    pc::timer_release(timer);
    restore_keyboard_handlers();
    // The screenshot looked for a free name past the one taken.
    EXPECT_STREQ(g_screenshot_name, "ZUL00002.LBM");
    EXPECT_EQ(g_last_view[3], -1);
    EXPECT_EQ(g_automap_centre_x, 500); // the player's place, unchanged
    EXPECT_EQ(pixel(40, 10), 0x42);     // the plan was drawn
}

} // namespace

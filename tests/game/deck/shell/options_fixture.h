// The options screen's world for a test: a tiny deck, the video card, the heap with the
// forged packs, a one-pixel font, the game's timer and a player who clicks and presses keys
// at given ticks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/options_screen.h"
#include "game/deck/shell/save_games.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/monster_cache.h"
#include "game/pc/machine.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ship_record.h"
#include "tests/game/deck/tiny_deck.h"

namespace options_test {

// One thing the player does: a click at (x, y), or a key when `key` is not 0.
struct Action {
    uint16_t x, y;
    uint8_t key;
};
inline std::deque<Action> g_actions;
inline uint32_t g_action_gap = 0;

// The game's tick, and every 10 ticks the player's next action.
inline void tick_and_act(uint32_t) {
    timer_tick();
    if (++g_action_gap < 10 || g_actions.empty()) return;
    g_action_gap = 0;
    const Action a = g_actions.front();
    g_actions.pop_front();
    InputTimerBlock& b = input_block();
    if (a.key != 0) {
        b.keys[b.key_write % 8] = a.key;
        ++b.key_write;
        ++b.key_count;
    } else {
        inject_click(a.x, a.y);
    }
}

inline constexpr pc::Linear kPoolAddress =
    kGameStateAddress + pc::Linear(offsetof(GameState, ship_pool));

class OptionsTest : public tiny::DeckTest {
  protected:
    void SetUp() override {
        tiny::DeckTest::SetUp();
        if (!std::filesystem::exists(std::filesystem::path(VANT_GAMEDIR) / "PACS"))
            GTEST_SKIP() << "no forged game directory";
        link_forged_decks();
        std::filesystem::create_directories(dir_ / "OLD_ONES");
        reset_options_screen();
        g_actions.clear();
        g_action_gap = 0;
        ASSERT_EQ(detect_vesa(), kCardVesa + 1);
        set_graphics_mode();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        ASSERT_NE(heap_init(), 0u);
        // A font of one row whose every glyph is one inked pixel.
        g_font_large = g_font_medium = g_font_small = pc::runtime_alloc(kFontTableEnd + 1);
        pc::write_u16(g_font_large, 1);
        for (uint32_t i = 0; i < kFontEntries; ++i) {
            pc::write_u16(g_font_large + 2 + 4 * i, uint16_t(kFontTableEnd));
            pc::write_u16(g_font_large + 4 + 4 * i, 1);
        }
        *pc::host(g_font_large + kFontTableEnd) = 1;
        g_view_layout.width = 640;
        input_block().busy = 0;
        timer_ = pc::timer_register(tick_and_act);
        pc::timer_start(timer_);
        deck.rooms = {tiny::room(300, -256, 0), tiny::room(300, -300, 0)};
        deck.things = {{100, 100, 0}};
        load(deck);
        g_texture_file_name = texture_name_address("TEXAS\\IMPTEX.TEX");
        create_monster_cache_file();
        load_deck_assets(); // the options picture and the confirmation box among them
        // The player's ship heads the current system's chain of three, the whole pool; the
        // galaxy is empty and the fleet has nowhere to go.
        g_player_ship = kPoolAddress;
        for (int i = 0; i < 3; ++i) {
            g_ship_pool[i].own_index = i;
            g_ship_pool[i].next = i < 2 ? i + 1 : -1;
        }
        g_ship_high_water = 3;
        g_ship_free_head = -1;
        g_star_cursor = g_course_target = g_dark_beings_system = -1;
        for (int32_t& target : g_fleet_targets) target = -1;
    }
    void TearDown() override {
        pc::timer_release(timer_);
        g_actions.clear();
        g_font_large = g_font_medium = g_font_small = g_font = 0;
        g_back_buffer = 0;
        tiny::DeckTest::TearDown();
    }
    uint8_t pixel(int x, int y) { return back_buffer()[y * 640 + x]; }
    std::filesystem::path slot_file(int slot) {
        return dir_ / "OLD_ONES" / ("ZULSAVE" + std::to_string(slot) + ".SAV");
    }
    std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
        std::ifstream f(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), {});
    }
    void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A save file of the running game with every byte of its header and thumbnail given.
    std::vector<uint8_t> image_of_game() {
        std::vector<uint8_t> image(kSaveFileBytes);
        EXPECT_TRUE(build_save_image(image.data()));
        return image;
    }
    // The first action of a run comes 10 ticks after it is queued.
    static void act(Action a) {
        if (g_actions.empty()) g_action_gap = 0;
        g_actions.push_back(a);
    }
    static void click(uint16_t x, uint16_t y) { act({x, y, 0}); }
    static void press(uint8_t key) { act({0, 0, key}); }

    tiny::Deck deck;
    int timer_ = -1;
};

} // namespace options_test

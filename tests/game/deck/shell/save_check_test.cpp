// Saves of the game started on the forged files, with one value put out of range: the save
// check names each, and the Load button refuses them without changing the game.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/options_screen.h"
#include "game/deck/shell/save_games.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/monster_cache.h"
#include "game/pc/machine.h"
#include "game/platform/files.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/text.h"
#include "tests/game/fixture.h"
#include "tests/game/start_deck.h"

namespace {

namespace fs = std::filesystem;

uint32_t u32_at(const std::vector<uint8_t>& image, uint32_t at) {
    uint32_t v;
    std::memcpy(&v, image.data() + at, 4);
    return v;
}
void put32(std::vector<uint8_t>& image, uint32_t at, int32_t value) {
    std::memcpy(image.data() + at, &value, 4);
}

// The saved map's file offset of monster record `record`, and of segment `segment`.
uint32_t saved_record(const std::vector<uint8_t>& image, uint32_t record) {
    const uint32_t table = u32_at(image, kSaveMapOffset + offsetof(DeckMapHeader, monster_table));
    return kSaveMapOffset + u32_at(image, kSaveMapOffset + table + 4 * record);
}
uint32_t saved_segment(const std::vector<uint8_t>& image, uint32_t segment) {
    const uint32_t table = u32_at(image, kSaveMapOffset + offsetof(DeckMapHeader, segment_table));
    return kSaveMapOffset + u32_at(image, kSaveMapOffset + table + 4 * segment);
}

// The player's yes to the load dialogue, every tenth tick.
uint32_t g_ticks = 0;
void click_yes(uint32_t) {
    if (++g_ticks % 10 == 0) inject_click(600, 150);
}

class ForgedSave : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        const fs::path game = VANT_GAMEDIR;
        if (!fs::exists(game / "MAP.ZUL")) GTEST_SKIP() << "no forged game directory";
        link_forged_decks();
        tests::link_forged(game / "MAP.ZUL", dir_ / "MAP.ZUL");
        fs::create_directories(dir_ / "OLD_ONES");
        char name[] = "vant";
        char* argv[] = {name, nullptr};
        load_start_files(1, argv);
        start_forged_deck();
        // A base with monsters about, as a boarding finds it.
        g_boarding_target = uint32_t(-19);
        load_base_deck(19);
        ASSERT_GT(g_deck_map_header.monster_count, 2u);
        good_.resize(kSaveFileBytes);
        uint32_t size = 0;
        ASSERT_FALSE(load_file_to_buffer_bounded(kMonsterCacheFile, good_.data() + kSaveCacheOffset,
                                                 kCacheFileBytes, &size)
                         .failed);
        ASSERT_TRUE(build_save_image(good_.data()));
        ASSERT_EQ(check_save_image(good_.data(), kSaveFileBytes), "");
    }
    void TearDown() override {
        stop_game_timer();
        GameTest::TearDown();
    }
    static GameState& state_in(std::vector<uint8_t>& image) {
        return *reinterpret_cast<GameState*>(image.data() + kSaveStateOffset);
    }

    struct Damage {
        const char* what;
        void (*spoil)(std::vector<uint8_t>& image, GameState& s);
        const char* named; // in the check's words
    };
    // One value each, out of the range the game runs on; each once reached a crash or an
    // overflow in play (the function that met it in the comment).
    static constexpr Damage kDamages[] = {
        // settle_footprint, squared_distance: the player's place.
        {"place far off", [](auto&, GameState& s) { s.player_x = 0x7FFFFFF0; }, "outside his"},
        {"place a 16-bit turn off", [](auto&, GameState& s) { s.player_x += 0x10000; },
         "outside his"},
        {"segment", [](auto&, GameState& s) { s.current_segment = 5000; }, "segment 5000"},
        // point_in_segment: a corner beyond the point array.
        {"corner",
         [](std::vector<uint8_t>& image, GameState&) {
             const uint16_t corner = 0xFFF0;
             std::memcpy(image.data() + saved_segment(image, 1) + 4, &corner, 2);
         },
         "names point"},
        // think: the route map indexed by the record's segment.
        {"monster segment",
         [](std::vector<uint8_t>& image, GameState&) {
             put32(image, saved_record(image, 1) + offsetof(MonsterRecord, segment), 0x7FFFFFFF);
         },
         "in segment"},
        {"monster place",
         [](std::vector<uint8_t>& image, GameState&) {
             put32(image, saved_record(image, 2) + offsetof(MonsterRecord, x), INT_MIN + 1);
         },
         "stands at"},
        {"monster place a 16-bit turn off",
         [](std::vector<uint8_t>& image, GameState&) {
             const uint32_t at = saved_record(image, 2) + offsetof(MonsterRecord, y);
             put32(image, at, int32_t(u32_at(image, at)) + 0x10000);
         },
         "stands at"},
        // gauge_image: a spell timer's gauge picture.
        {"spell timer", [](auto&, GameState& s) { s.spell_timers[2] = INT_MIN; }, "spell timer"},
        // refresh_health_counter and the HUD's counter.
        {"health", [](auto&, GameState& s) { s.health = INT_MAX; }, "health"},
        {"health change", [](auto&, GameState& s) { s.health_change = INT_MIN; }, "health change"},
        {"energy", [](auto&, GameState& s) { s.energy = -1; }, "energy"},
        {"eye height", [](auto&, GameState& s) { s.player_height = 0x7FFFFF00; }, "eye height"},
        {"drift", [](auto&, GameState& s) { s.drift_y = INT_MIN; }, "drift"},
        {"room countdown", [](auto&, GameState& s) { s.room_countdown = -7; }, "room countdown"},
        // depth_shade: the deck's darkness over every surface's shade.
        {"darkness", [](auto&, GameState& s) { s.deck_darkness = INT_MIN; }, "darkness"},
        // The PC's own bounds check: addresses read from the save.
        {"boarding address", [](auto&, GameState& s) { s.boarding_target = 0xFF2BEC10; },
         "boarding target"},
        {"player ship address", [](auto&, GameState& s) { s.player_ship = 0xFF2BEC10; }, "player"},
    };

    std::vector<uint8_t> good_;
};

TEST_F(ForgedSave, EachValueOutOfRangeIsNamed) {
    for (const Damage& d : kDamages) {
        std::vector<uint8_t> image = good_;
        d.spoil(image, state_in(image));
        const std::string fault = check_save_image(image.data(), kSaveFileBytes);
        EXPECT_NE(fault.find(d.named), std::string::npos) << d.what << ": \"" << fault << "\"";
    }
}

TEST_F(ForgedSave, TheLoadButtonRefusesEachAndTheGameStaysAsItWas) {
    enter_overlay_screen();
    const int timer = pc::timer_register(click_yes);
    pc::timer_start(timer);
    for (const Damage& d : kDamages) {
        std::vector<uint8_t> image = good_;
        d.spoil(image, state_in(image));
        std::ofstream(dir_ / "OLD_ONES" / "ZULSAVE4.SAV", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        const std::vector<uint8_t> state(reinterpret_cast<uint8_t*>(&g_game_state),
                                         reinterpret_cast<uint8_t*>(&g_game_state + 1));
        const uint8_t* map = pc::host(g_map_block, kMapBlockSize);
        const std::vector<uint8_t> map_before(map, map + kMapBlockSize);
        g_message_line.message_text = 0;
        scan_save_slots();
        select_save_slot(4);
        load_game();
        EXPECT_EQ(std::memcmp(state.data(), &g_game_state, state.size()), 0) << d.what;
        EXPECT_EQ(std::memcmp(map_before.data(), map, kMapBlockSize), 0) << d.what;
        ASSERT_NE(g_message_line.message_text, 0u) << d.what;
        const std::string said =
            reinterpret_cast<const char*>(pc::host(g_message_line.message_text, 1));
        EXPECT_NE(said.find("ZULSAVE4.SAV cannot be loaded"), std::string::npos) << said;
    }
    // The unspoilt save loads.
    std::ofstream(dir_ / "OLD_ONES" / "ZULSAVE4.SAV", std::ios::binary)
        .write(reinterpret_cast<const char*>(good_.data()), std::streamsize(good_.size()));
    g_player_x += 1;
    scan_save_slots();
    select_save_slot(4);
    load_game();
    EXPECT_EQ(g_player_x, state_in(good_).player_x);
    pc::timer_release(timer);
}

} // namespace

// The campaign's end-to-end runs, in-process on the forged game directory: how a game ends
// and the next begins.
#include <gtest/gtest.h>

#include <cstring>

#include "game/space/campaign/fleet.h"
#include "tests/game/deck/shell/campaign_run.h"
#include "tools/forge/pictures.h"

namespace {

using namespace campaign_run;

constexpr uint8_t kEsc = 0x01;

// What the watcher has seen, by tick.
struct Seen {
    uint64_t died = 0, on_the_map = 0, defeat = 0, own_ship = 0;
    uint32_t passes_from = 0;
    bool every_target_taken = false, done = false;
};
Seen g_seen;
std::vector<uint8_t> g_defeat_picture;

// The own ship's deck with the fleet's list copied afresh, the defeat picture gone.
bool on_the_own_ship_anew() {
    return std::strcmp(g_map_file_name, "MAP.ZUL") == 0 && g_deck_ship_type == 13 && g_health > 0 &&
           g_current_segment >= 0 && g_fleet_targets[0] == g_initial_fleet_targets[0] &&
           std::memcmp(displayed_page(), g_defeat_picture.data(), g_defeat_picture.size()) != 0;
}

// After the defeat picture: on the own ship again, where the deck's passes run.
void watch_for_a_new_game(uint64_t tick) {
    if (g_seen.defeat == 0 &&
        std::memcmp(displayed_page(), g_defeat_picture.data(), g_defeat_picture.size()) == 0) {
        g_seen.defeat = tick;
        g_seen.every_target_taken = true; // the old campaign's list, still there
        for (int i = 0; i < kFleetTargetCount; ++i)
            g_seen.every_target_taken &= g_fleet_targets[i] == -1;
    }
    if (g_seen.defeat != 0 && g_seen.own_ship == 0 && on_the_own_ship_anew()) {
        g_seen.own_ship = tick;
        g_seen.passes_from = g_frame_counter;
    }
    if (g_seen.own_ship != 0 && g_frame_counter >= g_seen.passes_from + 30) g_seen.done = true;
}

// Esc every second once the game is over: it ends the defeat screen and leaves the options
// screen of the new game.
void press_esc_after(uint64_t since, uint64_t tick, std::vector<pc::InputEvent>& out) {
    if (since == 0 || tick < since || (tick - since) % 46 != 0) return;
    out.push_back(key_event(kEsc, true));
    out.push_back(key_event(kEsc, false));
}

class GameOver : public CampaignRun {
  protected:
    void SetUp() override {
        CampaignRun::SetUp();
        g_seen = {};
        g_defeat_picture = forge::draw_defeat_picture();
    }
    // The new game's values, as a fresh start has them.
    void expect_a_new_game() {
        EXPECT_NE(g_seen.defeat, 0u) << "the defeat picture never showed";
        EXPECT_NE(g_seen.own_ship, 0u) << "no new game on the own ship";
        EXPECT_TRUE(g_seen.done) << "the new game's deck never ran";
        EXPECT_EQ(g_energy, 500);
        EXPECT_EQ(g_stasis_pieces, 0);
        EXPECT_EQ(g_nova_bomb_pieces, 0);
        EXPECT_EQ(g_current_system, 94);
        EXPECT_EQ(g_fleet_targets[0], g_initial_fleet_targets[0]);
    }
};

TEST_F(GameOver, DeathOnADeckLeadsThroughTheDefeatScreenToANewGame) {
    // A planetary base's deck as the start: its monsters find the player standing there.
    fs::remove(dir_ / "SPAM" / "BOARDED.ZUL");
    fs::copy_file(fs::path(VANT_GAMEDIR) / "SPAM" / "BASE" / "BASE4.ZUL",
                  dir_ / "SPAM" / "BOARDED.ZUL");
    RunBackend backend(
        script("452 key ESC\n"),
        [](uint64_t tick, std::vector<pc::InputEvent>& out) {
            press_esc_after(g_seen.died, tick, out);
        },
        [] { return g_seen.done; }, 40000);
    EXPECT_EQ(play(backend, {"BOARDED", "BASETEX"},
                   [](uint32_t) {
                       const uint64_t tick = pc::machine_ticks();
                       if (g_seen.died == 0 && g_health == 0 &&
                           std::strcmp(g_map_file_name, "SPAM\\BOARDED.ZUL") == 0)
                           g_seen.died = tick;
                       if (g_seen.died != 0) watch_for_a_new_game(tick);
                   }),
              0);
    EXPECT_NE(g_seen.died, 0u) << "the monsters never killed the player";
    expect_a_new_game();
}

// From the start, west along the hall to the galaxy map's console, and use it.
const char kToTheMap[] = "452 key ESC\n480 mouse move -512 0\n+1 key down W\n+272 key up W\n"
                         "+30 mouse move 512 0\n+1 key down W\n+60 key up W\n+25 key SPACE\n";

TEST_F(GameOver, TheFleetReachingTheEndOfItsListLosesTheGame) {
    // The player waits on the galaxy map, where the fleet moves on every frame, until it has
    // ravaged its forty systems.
    RunBackend backend(
        script(kToTheMap),
        [](uint64_t tick, std::vector<pc::InputEvent>& out) {
            press_esc_after(g_seen.defeat, tick, out);
        },
        [] { return g_seen.done; }, 400000);
    EXPECT_EQ(play(backend, {},
                   [](uint32_t) {
                       const uint64_t tick = pc::machine_ticks();
                       if (g_seen.on_the_map == 0 && g_game_mode == 1) g_seen.on_the_map = tick;
                       if (g_seen.on_the_map != 0) watch_for_a_new_game(tick);
                   }),
              0);
    EXPECT_NE(g_seen.on_the_map, 0u) << "the galaxy map never opened";
    EXPECT_TRUE(g_seen.every_target_taken);
    expect_a_new_game();
}

} // namespace

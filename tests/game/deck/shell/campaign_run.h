// Whole games run in-process on the forged game directory, for the campaign's end-to-end
// runs: a player whose input is a script plus what he does on seeing the game's state, and
// a watcher that looks at the state every tick and ends the run when it has seen enough.
// The player and the watcher only read the game; the game plays by its own rules.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/deck/player/hud.h"
#include "game/deck/player/player_control.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/deck_scripts.h"
#include "game/deck/world/sector_animation.h"
#include "game/pc/headless/headless_backend.h"
#include "game/pc/input_script.h"
#include "game/pc/machine.h"
#include "game/pc/video.h"
#include "tests/game/fixture.h"

namespace campaign_run {

namespace fs = std::filesystem;

// The script's events, then whatever `react` adds at each tick; the run ends (as though the
// window were closed) once `done` says so, or at `most` ticks.
class RunBackend : public pc::Backend {
  public:
    using React = std::function<void(uint64_t tick, std::vector<pc::InputEvent>& out)>;
    RunBackend(std::vector<pc::ScriptEvent> script, React react, std::function<bool()> done,
               uint64_t most)
        : script_(std::move(script)), react_(std::move(react)), done_(std::move(done)),
          most_(most) {}

    uint64_t now_us() override { return now_; }
    void wait_until(uint64_t deadline) override {
        if (next_ < script_.size())
            deadline =
                std::min(deadline, std::max(now_, script_[next_].tick * pc::kDefaultTimerPeriodUs));
        now_ = std::max(now_, deadline);
    }
    bool wants_pictures() const override { return false; }
    void show(const pc::Picture&) override {}
    void poll_events(std::vector<pc::InputEvent>& out) override {
        const uint64_t tick = now_ / pc::kDefaultTimerPeriodUs;
        while (next_ < script_.size() && script_[next_].tick <= tick)
            out.push_back(script_[next_++].event);
        if (react_ && tick != reacted_) react_(tick, out);
        reacted_ = tick;
        if (!quit_sent_ && (tick >= most_ || done_())) {
            quit_sent_ = true;
            out.push_back(pc::InputEvent{pc::InputEvent::Kind::Quit});
        }
    }
    uint64_t ticks() const { return now_ / pc::kDefaultTimerPeriodUs; }

  private:
    std::vector<pc::ScriptEvent> script_;
    size_t next_ = 0;
    React react_;
    std::function<bool()> done_;
    uint64_t most_, now_ = 0, reacted_ = ~0ull;
    bool quit_sent_ = false;
};

inline pc::InputEvent key_event(uint8_t code, bool down) {
    pc::InputEvent e{pc::InputEvent::Kind::ScanCode};
    e.code = down ? code : uint8_t(code | 0x80);
    return e;
}

// What a player does next: script lines, due from the tick they were planned at.
struct ScriptedPlayer {
    std::deque<pc::ScriptEvent> plan;
    uint64_t busy_until = 0;

    void later(uint64_t now, const std::string& text, uint64_t then_wait = 0) {
        std::vector<pc::ScriptEvent> events;
        std::string error;
        EXPECT_TRUE(pc::parse_input_script(text, &events, &error)) << error;
        for (pc::ScriptEvent& e : events) {
            e.tick += now;
            busy_until = std::max(busy_until, e.tick);
            plan.push_back(std::move(e));
        }
        busy_until = std::max(busy_until, now + then_wait);
        if (!events.empty()) busy_until = std::max(busy_until, plan.back().tick + then_wait);
    }
    void wait(uint64_t now, uint64_t ticks) { busy_until = std::max(busy_until, now + ticks); }
    // A click at a point of a 640x480 screen: the pointer parked at its corner first
    // (2 pixels a mickey).
    void click(uint64_t now, int x, int y) {
        later(now,
              "+1 mouse move -600 -600\n+2 mouse move " + std::to_string(x / 2) + " " +
                  std::to_string(y / 2) + "\n+3 mouse down left\n+3 mouse up left\n",
              5);
    }
    bool idle(uint64_t now) const { return plan.empty() && now > busy_until; }
    void due(uint64_t now, std::vector<pc::InputEvent>& out) {
        while (!plan.empty() && plan.front().tick <= now) {
            out.push_back(plan.front().event);
            plan.pop_front();
        }
    }
};

// The displayed page as palette indices, 640 a row.
inline const uint8_t* displayed_page() {
    return pc::video_memory() + pc::display_start_offset();
}

class CampaignRun : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        const fs::path game = VANT_GAMEDIR;
        if (!fs::exists(game / "PACS")) GTEST_SKIP() << "no forged game directory";
        tests::link_forged(game, dir_, [&](const fs::path& p) {
            return p == game / "vant" || p == game / "quorhub";
        });
        pc::set_capture_dir(dir_.string());
        // What a fresh process starts with.
        reset_player_control();
        reset_hud();
        g_fall_speed = g_fall_offset = 0;
        g_placing_player = 0;
        g_push_x = g_push_y = g_push_is_teleport = 0;
    }

    // Runs the game with these arguments (after the program name) until the backend ends it;
    // `watch` runs at every tick. Returns the game's status.
    int play(RunBackend& backend, const std::vector<std::string>& arguments,
             void (*watch)(uint32_t)) {
        pc::set_backend(&backend);
        pc::set_quit_handler([] {
            if (g_exit_armed) exit_game();
        });
        const int watcher = pc::timer_register(watch);
        pc::timer_start(watcher);
        std::vector<std::string> words = {"vant"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        const int status = game_main(int(argv.size()), argv.data());
        pc::set_backend(nullptr);
        return status;
    }

    static std::vector<pc::ScriptEvent> script(const std::string& text) {
        std::vector<pc::ScriptEvent> events;
        std::string error;
        EXPECT_TRUE(pc::parse_input_script(text, &events, &error)) << error;
        return events;
    }
};

} // namespace campaign_run

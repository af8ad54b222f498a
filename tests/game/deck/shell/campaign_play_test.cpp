// The campaign played in-process on the forged game directory, as a player following the
// goal line plays it: from the new game's deck to the galaxy map, the course to the first
// world of the Stasis Device plotted and flown jump by jump; the two Scouts of Cantor that
// intercept him beaten down to no shields in combat; auto-install off at the cargo console,
// the first Scout chosen at the teleport console and boarded from the pad. And the player
// who flies on without ever fighting: the Scouts follow him, bring his shields down, their
// boarders strip the ship and the next shot ends it in the space death sequence; a new game
// follows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game/pc/video.h"
#include "game/space/campaign/ships.h"
#include "game/space/cargo/cargo_screen.h"
#include "game/space/flight/system_flight.h"
#include "tests/game/deck/shell/campaign_run.h"

namespace {

using namespace campaign_run;

constexpr int32_t kStartSystem = 94, kScoutsSystem = 57;
constexpr int32_t kModeDeck = 0, kModeMap = 1, kModeFlight = 2, kModeCombat = 3;
constexpr int32_t kCombatReach = 64; // map pixels round the player's ship
constexpr int32_t kFirstNonShip = 12;

// The other ships of the system, in the list after the player's.
template <typename F> void for_each_other_ship(F f) {
    const ShipRecord* player = player_ship();
    if (player == nullptr) return;
    for (ShipRecord* s = ship_by_index(player->next); s != nullptr; s = ship_by_index(s->next))
        if (s->type < kFirstNonShip) f(*s);
}

bool ship_in_reach() {
    const ShipRecord* player = player_ship();
    bool near = false;
    for_each_other_ship([&](const ShipRecord& s) {
        const int64_t dx = (s.map_x >> 8) - (player->map_x >> 8),
                      dy = (s.map_y >> 8) - (player->map_y >> 8);
        near |= dx * dx + dy * dy < kCombatReach * kCombatReach;
    });
    return near;
}

// What the player does next: script lines, due from the tick they were planned at.
struct Player {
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
Player g_player;

// Walking on a deck by the mouse (8 units of angle a mickey; 0 faces +y, 0x1000 +x) and W:
// each tick the walker turns toward the next point and keeps W held until he is there.
struct Walker {
    std::deque<std::pair<int32_t, int32_t>> points;
    int32_t face = -1; // the angle to turn to at the end, -1 none
    std::string then;  // script lines once there
    bool walking = false;
    int32_t turned_to = -1; // a turn sent and not yet seen
    uint64_t turn_sent = 0;

    void go(const std::vector<std::pair<int32_t, int32_t>>& path, int32_t end_angle,
            std::string after) {
        points.assign(path.begin(), path.end());
        face = end_angle;
        then = std::move(after);
    }
    bool active() const { return !points.empty() || face >= 0; }
    static int32_t turn_to(int32_t angle) {
        int32_t d = (angle - g_player_angle) & 0x3FFF;
        if (d >= 0x2000) d -= 0x4000;
        return d / 8;
    }
    void step(uint64_t tick, std::vector<pc::InputEvent>& out) {
        if (turned_to >= 0) {
            if (g_player_angle != turned_to && tick < turn_sent + 12) return;
            turned_to = -1;
        }
        auto motion = [&](int32_t mickeys) {
            if (mickeys == 0) return;
            turned_to = (g_player_angle + 8 * mickeys) & 0x3FFF;
            turn_sent = tick;
            pc::InputEvent e{pc::InputEvent::Kind::MouseMotion};
            e.dx = mickeys;
            out.push_back(e);
        };
        auto w = [&](bool down) {
            if (walking == down) return;
            walking = down;
            out.push_back(key_event(0x11, down));
        };
        if (!points.empty()) {
            const auto [x, y] = points.front();
            const double dx = x - g_player_x, dy = y - g_player_y;
            if (std::hypot(dx, dy) < 12) {
                points.pop_front();
                w(false);
                return;
            }
            const int32_t heading = int32_t(std::lround(std::atan2(dx, dy) / (2 * M_PI) * 16384));
            const int32_t t = turn_to(heading);
            motion(t);
            w(std::abs(t) < 64);
            return;
        }
        w(false);
        if (face < 0) return;
        const int32_t t = turn_to(face);
        if (t != 0) return motion(t);
        face = -1;
        g_player.later(tick, then, 30);
    }
};
Walker g_walker;

// What the run has seen, by tick.
struct Seen {
    uint64_t on_the_map = 0, plotted = 0, in_flight = 0, intercepted = 0, fighting = 0, won = 0,
             cargo = 0, teleport = 0, to_the_pad = 0, boarded = 0, shields_down = 0,
             death_picture = 0, new_game = 0;
    int jumps = 0, enemies_when_won = 0;
    int32_t last_system = kStartSystem;
    bool fights = true;
    std::string boarded_deck;
};
Seen g_seen;

void watch(uint32_t) {
    const uint64_t tick = pc::machine_ticks();
    if (g_seen.on_the_map == 0 && g_game_mode == kModeMap) g_seen.on_the_map = tick;
    if (g_seen.in_flight == 0 && g_seen.plotted != 0 && g_game_mode == kModeFlight)
        g_seen.in_flight = tick;
    if (g_current_system != g_seen.last_system && g_seen.new_game == 0 &&
        g_seen.death_picture == 0) {
        ++g_seen.jumps;
        g_seen.last_system = g_current_system;
    }
    if (g_seen.boarded == 0 && g_seen.to_the_pad != 0 &&
        std::strcmp(g_map_file_name, "MAP.ZUL") != 0) {
        g_seen.boarded = tick;
        g_seen.boarded_deck = g_map_file_name;
    }
    const ShipRecord* player = player_ship();
    if (g_seen.shields_down == 0 && g_seen.in_flight != 0 && player != nullptr &&
        player->shields == 0)
        g_seen.shields_down = tick;
    // The death sequence shows its clip in the 320x200 mode.
    if (g_seen.shields_down != 0 && g_seen.death_picture == 0 && pc::bios_get_video_mode() == 0x13)
        g_seen.death_picture = tick;
    if (g_seen.death_picture != 0 && g_seen.new_game == 0 && g_game_mode == kModeDeck &&
        g_deck_ship_type == kShipTypePlayer && g_current_segment >= 0 &&
        g_current_system == kStartSystem && g_energy == 500)
        g_seen.new_game = tick;
}

// The player's part: to the map's console, the course, flight at full compression and a jump
// whenever the jump point glows; at Cantor the fight, then the consoles and the pad.
void play_the_route(uint64_t tick, std::vector<pc::InputEvent>& out) {
    Player& p = g_player;
    p.due(tick, out);
    // Once the game is lost, Esc every second ends the defeat picture and leaves the options
    // screen of the new game.
    if (g_seen.death_picture != 0) {
        if ((tick - g_seen.death_picture) % 46 == 45) {
            out.push_back(key_event(0x01, true));
            out.push_back(key_event(0x01, false));
        }
        return;
    }
    if (!p.idle(tick)) return;
    if (g_walker.active()) return g_walker.step(tick, out);
    if (g_game_mode == kModeDeck && g_seen.on_the_map == 0 && tick >= 479) {
        // West along the hall to the galaxy map's console.
        g_walker.go({{-1860, 300}, {-1860, 650}}, 0, "+25 key SPACE\n");
    } else if (g_game_mode == kModeMap && g_seen.plotted == 0) {
        p.click(tick, 180, 392); // FIND
        p.later(tick + 20, "+5 type star of angels\n+5 key ENTER\n", 20);
        p.click(tick + 80, 244, 392); // PLOT
        p.click(tick + 120, 88, 392); // FLIGHT
        g_seen.plotted = tick;
    } else if (g_game_mode == kModeFlight && g_seen.plotted != 0 && g_seen.won == 0) {
        if (g_seen.fights && g_seen.intercepted == 0 && g_current_system == kScoutsSystem &&
            ship_in_reach()) {
            g_seen.intercepted = tick;
            p.later(tick, "+1 key C\n", 60);
        } else if (g_jump_glow == 6) {
            p.click(tick, 534, 450); // the jump
        } else if (g_time_compression != 16) {
            p.click(tick, 600, 418); // x16
        } else {
            p.wait(tick, 20);
        }
    } else if (g_game_mode == kModeCombat && g_seen.fighting == 0) {
        g_seen.fighting = tick;
        p.click(tick + 30, 494, 202); // AUTO
    } else if (g_game_mode == kModeCombat && g_seen.won == 0) {
        bool shields_up = false;
        int enemies = 0;
        for_each_other_ship([&](const ShipRecord& s) {
            shields_up |= s.shields != 0;
            ++enemies;
        });
        if (shields_up) {
            p.click(tick + 30, 542, 202); // FIRE
        } else {
            // Every enemy without shields: single fire stops the shots, P and Esc lead back
            // to the deck.
            g_seen.won = tick;
            g_seen.enemies_when_won = enemies;
            p.click(tick, 594, 202);
            p.later(tick + 20, "+5 key P\n+60 key ESC\n", 60);
        }
    } else if (g_game_mode == kModeDeck && g_seen.won != 0 && g_seen.cargo == 0) {
        // From the galaxy map's console to the cargo console: auto-install off.
        g_seen.cargo = tick;
        g_walker.go({{g_player_x, 600}, {-260, 600}, {-260, 650}}, 0,
                    "+25 key SPACE\n+60 mouse move -600 -600\n+5 mouse move 200 230\n"
                    "+5 mouse down left\n+2 mouse up left\n+20 key ESC\n");
    } else if (g_game_mode == kModeDeck && g_seen.cargo != 0 && g_seen.teleport == 0) {
        // Down the western doors to the teleport console; the first target is taken.
        g_seen.teleport = tick;
        g_walker.go({{-260, 600}, {-540, 600}, {-540, 2400}, {340, 2400}, {340, 2770}}, 0,
                    "+25 key SPACE\n+60 key ESC\n");
    } else if (g_game_mode == kModeDeck && g_seen.teleport != 0 && g_seen.to_the_pad == 0) {
        g_seen.to_the_pad = tick;
        g_walker.go({{340, 2700}, {-50, 2700}, {-50, 2900}}, -1, "");
    }
}

class CampaignPlay : public CampaignRun {
  protected:
    void SetUp() override {
        CampaignRun::SetUp();
        g_player = {};
        g_walker = {};
        g_seen = {};
    }
};

TEST_F(CampaignPlay, ANewGameFliesItsCourseWinsTheFightAndBoardsTheBeatenScout) {
    RunBackend backend(
        script("452 key ESC\n"), play_the_route,
        [] { return g_seen.boarded != 0 && pc::machine_ticks() > g_seen.boarded + 100; }, 20000);
    EXPECT_EQ(play(backend, {}, watch), 0);
    EXPECT_NE(g_seen.on_the_map, 0u) << "the galaxy map never opened";
    EXPECT_NE(g_seen.in_flight, 0u) << "the map's FLIGHT never led to flight";
    EXPECT_EQ(g_seen.jumps, 3) << "Shaal, Greywater, Septima, Cantor along the course";
    EXPECT_NE(g_seen.intercepted, 0u) << "no ship came within reach at Cantor";
    EXPECT_NE(g_seen.won, 0u) << "the Scouts kept their shields";
    EXPECT_EQ(g_seen.enemies_when_won, 2) << "both Scouts beaten, none destroyed";
    EXPECT_EQ(g_auto_install, 0);
    EXPECT_NE(g_seen.boarded, 0u) << "never beamed across";
    EXPECT_EQ(g_seen.boarded_deck.rfind("SPAM\\IMP\\SCOUT", 0), 0u) << g_seen.boarded_deck;
    EXPECT_NE(g_deck_ship_type, kShipTypePlayer);
    EXPECT_GT(g_health, 0);
}

TEST_F(CampaignPlay, DeathInSpaceLeadsThroughTheDeathSequenceToANewGame) {
    g_seen.fights = false;
    RunBackend backend(
        script("452 key ESC\n"), play_the_route,
        [] { return g_seen.new_game != 0 && pc::machine_ticks() > g_seen.new_game + 100; }, 30000);
    EXPECT_EQ(play(backend, {}, watch), 0);
    EXPECT_GE(g_seen.jumps, 3) << "the course was flown";
    EXPECT_NE(g_seen.shields_down, 0u) << "the ships that followed never brought the shields down";
    EXPECT_NE(g_seen.death_picture, 0u) << "no death sequence";
    EXPECT_GT(g_seen.death_picture, g_seen.shields_down);
    EXPECT_NE(g_seen.new_game, 0u) << "no new game on the own ship";
    EXPECT_EQ(g_stasis_pieces, 0);
    EXPECT_EQ(g_current_system, kStartSystem);
    EXPECT_EQ(g_auto_install, 1);
}

} // namespace

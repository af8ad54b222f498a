// The campaign played in-process on the forged game directory, as a player following the
// goal line plays it. From the new game's deck to the galaxy map, the course to the first
// world of the Stasis Device found by name, plotted and flown jump by jump; the two Scouts of
// Cantor that intercept him beaten in combat until neither has shields; auto-install off at
// the cargo console, the first Scout chosen at the teleport console and boarded from the
// pad; one of its pods taken, the pad home, the pod installed from the hold; the Scouts
// finished, on past the cruisers of Castra Vel under Demat and Turbo to the Star of Angels,
// to its base's planet, beamed to the base, its piece of the Stasis Device taken (the link
// it opens, the message it shows) and the pad home. At six points of the way the game is
// saved from the options screen and loaded again: the next frames are the same both times.
// And the player who never fights: the Scouts follow him, their boarders strip his ship and
// the next shot ends it in the space death sequence; a new game follows.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/deck/actors/deck_messages.h"
#include "game/deck/actors/monster_kinds.h"
#include "game/deck/actors/pods.h"
#include "game/pc/video.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"
#include "game/space/cargo/cargo_screen.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_view.h"
#include "tests/game/deck/shell/campaign_run.h"
#include "tools/forge/deck_generator.h"
#include "tools/forge/deck_step.h"

namespace {

using namespace campaign_run;

constexpr int32_t kStartSystem = 94, kScoutsSystem = 57, kStasisWorld = 70;
constexpr int32_t kStasisLinkFrom = 73, kStasisLinkTo = 30; // the link the first piece opens
constexpr int32_t kModeDeck = 0, kModeMap = 1, kModeFlight = 2, kModeCombat = 3;
constexpr int32_t kCombatReach = 64; // map pixels round the player's ship
constexpr int32_t kFirstNonShip = 12;
constexpr int32_t kFirstStasisPiece = 0xA0;
constexpr uint32_t kNotATarget = 0x19; // animation flags: dead, projectile, floating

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

// The nearest monster that can be fought within reach on a boarded deck, or none.
const MonsterRecord* nearest_monster() {
    if (g_deck_ship_type == kShipTypePlayer || g_current_segment < 0) return nullptr;
    const MonsterRecord* best = nullptr;
    int64_t nearest = 450 * 450;
    const uint32_t count = std::min<uint32_t>(g_deck_map_header.monster_count, kMaxMonsterRecords);
    for (uint32_t i = 0; i < count; ++i) {
        const MonsterRecord* r = monster_record(i);
        if (r->x == kEmptyRecord || r->kind >= kItemKindFirst ||
            (current_animation_flags(r) & kNotATarget))
            continue;
        const int64_t dx = r->x - g_player_x, dy = r->y - g_player_y;
        if (dx * dx + dy * dy < nearest) nearest = dx * dx + dy * dy, best = r;
    }
    return best;
}

using Player = ScriptedPlayer;
Player g_player;

// Walking on a deck by the mouse (8 units of angle a mickey; 0 faces +y, 0x1000 +x) and W:
// each tick the walker turns toward the next point and keeps W held until he is there.
struct Walker {
    std::deque<std::pair<int32_t, int32_t>> points;
    int32_t face = -1; // the angle to turn to at the end, -1 none
    std::string then;  // script lines once there
    bool walking = false;
    uint64_t next_cast = 0;
    int32_t turned_to = -1; // a turn sent and not yet seen
    uint64_t turn_sent = 0;

    void go(const std::vector<std::pair<int32_t, int32_t>>& path, int32_t end_angle,
            std::string after) {
        points.assign(path.begin(), path.end());
        face = end_angle;
        then = std::move(after);
    }
    bool active() const { return !points.empty() || face >= 0; }
    // The angle that faces (x, y) from the player.
    static int32_t angle_to(double x, double y) {
        return int32_t(
            std::lround(std::atan2(x - g_player_x, y - g_player_y) / (2 * M_PI) * 16384));
    }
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
        // A monster near: stand, face it and cast the left hand's spell at it.
        if (const MonsterRecord* m = nearest_monster(); m != nullptr) {
            w(false);
            const int32_t t = turn_to(angle_to(m->x, m->y));
            if (std::abs(t) > 16) return motion(t);
            if (tick >= next_cast) {
                next_cast = tick + 12;
                pc::InputEvent e{pc::InputEvent::Kind::MouseButton};
                e.code = 0;
                e.down = true;
                out.push_back(e);
                g_player.later(tick, "+3 mouse up left\n");
            }
            return;
        }
        if (!points.empty()) {
            const auto [x, y] = points.front();
            if (std::hypot(x - g_player_x, y - g_player_y) < 12) {
                points.pop_front();
                w(false);
                return;
            }
            const int32_t t = turn_to(angle_to(x, y));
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

struct DeckLayout {
    struct Box {
        int x0, y0, x1, y1;
        int cx() const { return (x0 + x1) / 2; }
        int cy() const { return (y0 + y1) / 2; }
        bool touches(const Box& o) const {
            return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
        }
        bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };
    std::vector<Box> halls;
    struct Link {
        int a, b;
        bool locked;
    };
    std::vector<Link> links;
    std::map<std::string, Box> rooms;
    std::vector<std::pair<int, int>> keys;
    std::vector<forge::DeckThing> things;
    int lift_hall = -1;

    static Box box_of(const forge::DeckRoom& r) {
        Box b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const auto& [x, y] : r.polygon)
            b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
        return b;
    }
    explicit DeckLayout(const std::string& path) {
        for (const forge::DeckPlan& plan : forge::generated_deck_plans()) {
            if (plan.path != path) continue;
            const forge::DeckSource deck = forge::generate_deck(plan);
            for (const forge::DeckRoom& r : deck.rooms) rooms[r.name] = box_of(r);
            for (int h = 0; rooms.count("hall" + std::to_string(h)); ++h) {
                halls.push_back(rooms["hall" + std::to_string(h)]);
                for (const forge::DeckRoom& r : deck.rooms)
                    if (r.name == "hall" + std::to_string(h) && r.floor != 0) lift_hall = h;
            }
            for (int k = 0; rooms.count("near" + std::to_string(k)); ++k) {
                const std::string id = std::to_string(k);
                Link l{hall_touching(rooms["near" + id]), hall_touching(rooms["far" + id]), false};
                for (const forge::DeckRoom& r : deck.rooms)
                    if (r.name == "door" + id) l.locked = r.room_type == 4;
                links.push_back(l);
            }
            things = deck.things;
            for (const forge::DeckThing& t : deck.things)
                if (t.kind >= 0x80 && t.kind < 0x88) keys.push_back({t.x, t.y});
        }
    }
    int hall_touching(const Box& b) const {
        for (size_t h = 0; h < halls.size(); ++h)
            if (halls[h].touches(b)) return int(h);
        return -1;
    }
    int hall_at(int x, int y) const {
        for (size_t h = 0; h < halls.size(); ++h)
            if (halls[h].holds(x, y)) return int(h);
        return -1;
    }
    // The halls from one to another, both included; empty when none leads there.
    std::vector<int> halls_between(int from, int to) const {
        std::vector<int> back(halls.size(), -1);
        std::deque<int> queue{from};
        back[size_t(from)] = from;
        while (!queue.empty()) {
            const int h = queue.front();
            queue.pop_front();
            for (const Link& l : links)
                for (int n : {l.a == h ? l.b : -1, l.b == h ? l.a : -1})
                    if (n >= 0 && back[size_t(n)] < 0) back[size_t(n)] = h, queue.push_back(n);
        }
        if (back[size_t(to)] < 0) return {};
        std::vector<int> path{to};
        while (path.back() != from) path.push_back(back[size_t(path.back())]);
        return {path.rbegin(), path.rend()};
    }
    // Points from (x, y) to the centre of hall `to`, by way of the keys of locked doors.
    std::vector<std::pair<int32_t, int32_t>> route(int x, int y, int to) const {
        std::vector<std::pair<int32_t, int32_t>> points;
        const std::vector<int> path = halls_between(hall_at(x, y), to);
        for (size_t i = 0; i < path.size(); ++i) {
            const Box& h = halls[size_t(path[i])];
            points.push_back({h.cx(), h.cy()});
            for (const auto& [kx, ky] : keys)
                if (h.holds(kx, ky) && i + 1 < path.size()) {
                    points.push_back({kx, ky});
                    points.push_back({h.cx(), h.cy()});
                }
        }
        return points;
    }
};

// A save from the options screen and its load, each followed by frames of the deck.
struct SaveCheck {
    int phase = 0;        // 0 to do, 1 saved, 2 loaded, 3 done
    uint64_t back_at = 0; // the tick Esc left the options screen
    uint32_t frame = 0;
    std::vector<std::vector<uint8_t>> saved, loaded;
};
constexpr int kSaveChecks = 6;
constexpr size_t kFramesCompared = 6;

// Pixels that differ between two pictures, but for where the right hand's blade flickers:
// that runs on the monsters' animation counter, which a save does not hold.
int differing_outside_the_blade(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const size_t x = i % 640, y = i / 640;
        n += a[i] != b[i] && !(x >= 300 && x < 380 && y >= 340 && y < 400);
    }
    return n;
}

// What the run has seen, by tick.
struct Seen {
    uint64_t on_the_map = 0, plotted = 0, in_flight = 0, intercepted = 0, fighting = 0, won = 0,
             cargo = 0, teleport = 0, to_the_pad = 0, boarded = 0, at_the_pod = 0, homeward = 0,
             home = 0, installing = 0, finishing = 0, finished = 0, planet_course = 0,
             at_the_planet = 0, teleport_base = 0, base_pad = 0, on_the_base = 0, to_the_piece = 0,
             piece = 0, base_homeward = 0, back_from_the_base = 0, shields_down = 0,
             death_picture = 0, new_game = 0, next_device = 0;
    int jumps = 0, enemies_when_won = 0, pod_group = -1, pod_device = -1, held_at_home = 0,
        level_at_home = 0;
    int32_t last_system = kStartSystem;
    bool fights = true, message_at_the_piece = false, link_before = false;
    std::string boarded_deck, base_deck, own_deck_name;
    SaveCheck checks[kSaveChecks];
};
Seen g_seen;

bool has_link(int32_t from, int32_t to) {
    for (uint8_t l : g_star_systems[from].links)
        if (l == to) return true;
    return false;
}

void record_frames(uint64_t tick) {
    for (SaveCheck& c : g_seen.checks) {
        if ((c.phase != 1 && c.phase != 2) || c.back_at == 0 || tick < c.back_at) continue;
        std::vector<std::vector<uint8_t>>& frames = c.phase == 1 ? c.saved : c.loaded;
        if (frames.size() >= kFramesCompared || g_frame_counter == c.frame) continue;
        c.frame = g_frame_counter;
        frames.emplace_back(displayed_page(), displayed_page() + 640 * 480);
    }
}

void watch(uint32_t) {
    const uint64_t tick = pc::machine_ticks();
    record_frames(tick);
    if (g_seen.on_the_map == 0 && g_game_mode == kModeMap) g_seen.on_the_map = tick;
    if (g_seen.in_flight == 0 && g_seen.plotted != 0 && g_game_mode == kModeFlight)
        g_seen.in_flight = tick;
    if (g_current_system != g_seen.last_system && g_seen.new_game == 0 &&
        g_seen.death_picture == 0) {
        ++g_seen.jumps;
        g_seen.last_system = g_current_system;
    }
    const bool on_the_own_ship = g_deck_ship_type == kShipTypePlayer && g_current_segment >= 0;
    // Beamed across: another deck's map, not the own ship's.
    const bool elsewhere =
        !on_the_own_ship && g_current_segment >= 0 && g_seen.own_deck_name != g_map_file_name;
    if (g_seen.boarded == 0 && g_seen.to_the_pad != 0 && elsewhere) {
        g_seen.boarded = tick;
        g_seen.boarded_deck = g_map_file_name;
    }
    const ShipRecord* player = player_ship();
    if (g_seen.home == 0 && g_seen.homeward != 0 && on_the_own_ship && player != nullptr) {
        g_seen.home = tick;
        for (int32_t item : g_cargo_items) g_seen.held_at_home += item != -1;
        g_seen.level_at_home = player->devices[g_seen.pod_device].level_damage_hacked & kLevelBits;
    }
    if (g_seen.on_the_base == 0 && g_seen.base_pad != 0 && elsewhere) {
        g_seen.on_the_base = tick;
        g_seen.base_deck = g_map_file_name;
        g_seen.link_before = has_link(kStasisLinkFrom, kStasisLinkTo);
    }
    if (g_seen.piece == 0 && g_stasis_pieces == 1) {
        g_seen.piece = tick;
        g_seen.message_at_the_piece = g_message_line.message_text == deck_text(kTextStasis0) &&
                                      g_message_line.message_frames > 0;
    }
    if (g_seen.back_from_the_base == 0 && g_seen.base_homeward != 0 && on_the_own_ship)
        g_seen.back_from_the_base = tick;
    if (g_seen.shields_down == 0 && g_seen.in_flight != 0 && player != nullptr &&
        player->shields == 0)
        g_seen.shields_down = tick;
    // The death sequence shows its clip in the 320x200 mode.
    if (g_seen.shields_down != 0 && g_seen.death_picture == 0 && pc::bios_get_video_mode() == 0x13)
        g_seen.death_picture = tick;
    if (g_seen.death_picture != 0 && g_seen.new_game == 0 && g_game_mode == kModeDeck &&
        on_the_own_ship && g_current_system == kStartSystem && g_energy == 500)
        g_seen.new_game = tick;
}

std::unique_ptr<DeckLayout> g_layout;

// On the boarded ship: to the alcove of a pod it carries, the nearest one not on the raised
// hall; Space opens the pod's box and Enter takes it.
void go_to_a_pod() {
    g_layout = std::make_unique<DeckLayout>(g_seen.boarded_deck);
    const DeckLayout& deck = *g_layout;
    const int here = deck.hall_at(g_player_x, g_player_y);
    size_t best = SIZE_MAX;
    for (int g = 0; g < 18; ++g) {
        const std::string pod = "pod" + std::to_string(g);
        if ((g_deck_devices[g_pod_rooms[g]].level_damage_hacked & kLevelBits) < 2 ||
            !deck.rooms.count(pod + "pedestal"))
            continue;
        const int hall = deck.hall_touching(deck.rooms.at(pod + "floor"));
        const size_t hops = deck.halls_between(here, hall).size();
        if (hall == deck.lift_hall || hops == 0 || hops >= best) continue;
        best = hops;
        g_seen.pod_group = g;
        g_seen.pod_device = g_pod_rooms[g];
    }
    ASSERT_GE(g_seen.pod_group, 0) << "no pod within reach on " << g_seen.boarded_deck;
    const std::string pod = "pod" + std::to_string(g_seen.pod_group);
    const DeckLayout::Box pedestal = deck.rooms.at(pod + "pedestal");
    const int hall = deck.hall_touching(deck.rooms.at(pod + "floor"));
    const DeckLayout::Box& h = deck.halls[size_t(hall)];
    const bool north = pedestal.cy() < h.cy();
    std::vector<std::pair<int32_t, int32_t>> points = deck.route(g_player_x, g_player_y, hall);
    points.push_back({pedestal.cx(), north ? h.y0 + 54 : h.y1 - 54});
    g_walker.go(points, north ? 0x2000 : 0, "+20 key SPACE\n+40 key ENTER\n");
}

// On the base: to the piece of the Stasis Device, where it is picked up.
void go_to_the_piece() {
    g_layout = std::make_unique<DeckLayout>(g_seen.base_deck);
    const DeckLayout& deck = *g_layout;
    for (const forge::DeckThing& t : deck.things) {
        if (t.kind != kFirstStasisPiece) continue;
        std::vector<std::pair<int32_t, int32_t>> points =
            deck.route(g_player_x, g_player_y, deck.hall_at(t.x, t.y));
        points.push_back({t.x, t.y});
        g_walker.go(points, -1, "");
        return;
    }
    ADD_FAILURE() << "no piece on " << g_seen.base_deck;
}

// To the deck's home pad.
void go_home() {
    const DeckLayout& deck = *g_layout;
    const DeckLayout::Box pad = deck.rooms.at("padhome");
    std::vector<std::pair<int32_t, int32_t>> points =
        deck.route(g_player_x, g_player_y, deck.hall_touching(pad));
    points.push_back({pad.cx(), pad.cy()});
    g_walker.go(points, -1, "");
}

// The save check `k`: F1, its slot, Save and yes, Esc; the frames after; F1, the slot, Load
// and yes, Esc; the frames after. True once done.
bool saved_and_loaded(int k, uint64_t tick) {
    SaveCheck& c = g_seen.checks[k];
    Player& p = g_player;
    const int x = k % 2 == 0 ? 107 : 279, y = 73 + 112 * (k / 2);
    // A second of standing still first, so that no step is under way.
    auto options = [&](int button) {
        const uint64_t t = tick + 46;
        p.later(t, "+1 key F1\n", 60);
        p.click(t + 60, x, y);
        p.click(t + 80, button, 150);
        p.click(t + 110, 600, 150); // the box's yes
        p.later(t + 200, "+1 key ESC\n", 10);
        c.back_at = t + 240; // well after Esc closed the screen
        c.frame = g_frame_counter;
    };
    switch (c.phase) {
    case 0:
        options(562); // Save
        c.phase = 1;
        return false;
    case 1:
        if (c.saved.size() < kFramesCompared) return false;
        options(452); // Load
        c.phase = 2;
        return false;
    case 2:
        if (c.loaded.size() < kFramesCompared) return false;
        c.phase = 3;
        return true;
    default:
        return true;
    }
}

// The player's part: to the map's console, the course, flight at full compression and a jump
// whenever the jump point glows; at Cantor the fight, then the consoles and the pads.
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
    const bool deck = g_game_mode == kModeDeck;
    if (deck && g_seen.on_the_map == 0 && tick >= 479) {
        // West along the hall to the galaxy map's console.
        g_walker.go({{-1860, 300}, {-1860, 650}}, 0, "+25 key SPACE\n");
    } else if (g_game_mode == kModeMap && g_seen.plotted == 0) {
        p.click(tick, 180, 392); // FIND
        p.later(tick + 20, "+5 type star of angels\n+5 key ENTER\n", 20);
        p.click(tick + 80, 244, 392); // PLOT
        p.click(tick + 120, 88, 392); // FLIGHT
        g_seen.plotted = tick;
    } else if (g_game_mode == kModeFlight && g_seen.installing != 0 &&
               g_current_system == kStasisWorld) {
        // To the base's planet; near it, Esc back to the deck.
        const ShipRecord* player = player_ship();
        const int32_t(&planet)[2] = g_planet_positions[g_base_planet];
        const int64_t dx = (player->map_x >> 8) + 320 - planet[0],
                      dy = ((player->map_y / 3) >> 8) + 172 - planet[1];
        if (dx * dx + dy * dy < 1000) {
            g_seen.at_the_planet = tick;
            p.later(tick, "+10 key ESC\n", 60);
        } else if (g_seen.planet_course == 0) {
            g_seen.planet_course = tick;
            p.click(tick, planet[0], planet[1]);
        } else {
            p.wait(tick, 20);
        }
    } else if (g_game_mode == kModeFlight && g_seen.plotted != 0 &&
               (g_seen.won == 0 || g_seen.finished != 0)) {
        if (g_seen.fights && g_seen.won == 0 && g_current_system == kScoutsSystem &&
            ship_in_reach()) {
            g_seen.intercepted = tick;
            p.later(tick, "+1 key C\n", 60);
        } else if (g_seen.finished != 0 && ship_in_reach() && tick >= g_seen.next_device) {
            // Past the fight, ships in reach are outrun: Demat takes their fire, Turbo the
            // ship away.
            g_seen.next_device = tick + 50;
            p.later(tick, "+1 key 2\n+5 key 4\n", 10);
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
    } else if (deck && g_seen.won != 0 && g_seen.cargo == 0) {
        if (!saved_and_loaded(0, tick)) return;
        // From the galaxy map's console to the cargo console: auto-install off.
        g_seen.cargo = tick;
        g_walker.go({{g_player_x, 600}, {-260, 600}, {-260, 650}}, 0,
                    "+25 key SPACE\n+60 mouse move -600 -600\n+5 mouse move 200 230\n"
                    "+5 mouse down left\n+2 mouse up left\n+20 key ESC\n");
    } else if (deck && g_seen.cargo != 0 && g_seen.teleport == 0) {
        // Down the western doors to the teleport console; the first target is taken.
        g_seen.teleport = tick;
        g_walker.go({{-260, 600}, {-540, 600}, {-540, 2400}, {340, 2400}, {340, 2770}}, 0,
                    "+25 key SPACE\n+60 key ESC\n");
    } else if (deck && g_seen.teleport != 0 && g_seen.to_the_pad == 0) {
        g_seen.to_the_pad = tick;
        g_seen.own_deck_name = g_map_file_name;
        g_walker.go({{340, 2700}, {-50, 2700}, {-50, 2900}}, -1, "");
    } else if (deck && g_seen.boarded != 0 && g_seen.at_the_pod == 0 &&
               tick > g_seen.boarded + 50) {
        if (!saved_and_loaded(1, tick)) return;
        g_seen.at_the_pod = tick;
        go_to_a_pod();
    } else if (deck && g_seen.at_the_pod != 0 && g_seen.homeward == 0) {
        g_seen.homeward = tick;
        go_home();
    } else if (deck && g_seen.home != 0 && g_seen.installing == 0) {
        if (!saved_and_loaded(2, tick)) return;
        // From the start to the cargo console; the pod in the highest slot, Install.
        g_seen.installing = tick;
        g_walker.go({{-260, 300}, {-260, 650}}, 0,
                    "+25 key SPACE\n+60 mouse move -600 -600\n+5 mouse move 296 125\n"
                    "+5 mouse down left\n+2 mouse up left\n+20 mouse move -50 95\n"
                    "+5 mouse down left\n+2 mouse up left\n+20 key ESC\n");
    } else if (deck && g_seen.installing != 0 && g_seen.finishing == 0) {
        // Back to combat from its console, to finish the Scouts before they recover.
        g_seen.finishing = tick;
        g_walker.go({{-260, 600}, {-860, 600}, {-860, 650}}, 0, "+25 key SPACE\n");
    } else if (g_game_mode == kModeCombat && g_seen.finishing != 0 && g_seen.finished == 0) {
        int enemies = 0;
        for_each_other_ship([&](const ShipRecord&) { ++enemies; });
        if (enemies != 0) {
            p.click(tick + 30, 494, 202); // AUTO
            p.click(tick + 60, 542, 202); // FIRE
        } else {
            // Both gone: P leads on to flight along the course.
            g_seen.finished = tick;
            p.later(tick, "+20 key P\n", 60);
        }
    } else if (deck && g_seen.at_the_planet != 0 && g_seen.teleport_base == 0) {
        if (!saved_and_loaded(3, tick)) return;
        g_seen.teleport_base = tick;
        g_walker.go({{g_player_x, 600}, {-540, 600}, {-540, 2400}, {340, 2400}, {340, 2770}}, 0,
                    "+25 key SPACE\n+60 key ESC\n");
    } else if (deck && g_seen.teleport_base != 0 && g_seen.base_pad == 0) {
        g_seen.base_pad = tick;
        g_seen.own_deck_name = g_map_file_name;
        g_walker.go({{340, 2700}, {-50, 2700}, {-50, 2900}}, -1, "");
    } else if (deck && g_seen.on_the_base != 0 && g_seen.to_the_piece == 0 &&
               tick > g_seen.on_the_base + 50) {
        g_seen.to_the_piece = tick;
        go_to_the_piece();
    } else if (deck && g_seen.to_the_piece != 0 && g_seen.base_homeward == 0) {
        if (!saved_and_loaded(4, tick)) return;
        g_seen.base_homeward = tick;
        go_home();
    } else if (deck && g_seen.back_from_the_base != 0) {
        saved_and_loaded(5, tick);
    }
}

class CampaignPlay : public CampaignRun {
  protected:
    void SetUp() override {
        CampaignRun::SetUp();
        g_player = {};
        g_walker = {};
        g_seen = {};
        g_layout.reset();
    }
};

TEST_F(CampaignPlay, ANewGameWinsAFightBoardsTheBeatenShipAndTakesTheFirstStasisPiece) {
    RunBackend backend(
        script("452 key ESC\n"), play_the_route,
        [] { return g_seen.checks[kSaveChecks - 1].phase == 3; }, 40000);
    EXPECT_EQ(play(backend, {}, watch), 0);
    EXPECT_NE(g_seen.on_the_map, 0u) << "the galaxy map never opened";
    EXPECT_NE(g_seen.in_flight, 0u) << "the map's FLIGHT never led to flight";
    EXPECT_EQ(g_seen.jumps, 6) << "Shaal, Greywater, Septima, Cantor, Aurelis, Castra Vel, "
                                  "Star of Angels";
    // The fight at Cantor, the Scout's deck and its pod.
    EXPECT_NE(g_seen.intercepted, 0u) << "no ship came within reach at Cantor";
    EXPECT_NE(g_seen.won, 0u) << "the Scouts kept their shields";
    EXPECT_EQ(g_seen.enemies_when_won, 2) << "both Scouts beaten, none destroyed";
    EXPECT_NE(g_seen.boarded, 0u) << "never beamed across";
    EXPECT_EQ(g_seen.boarded_deck.rfind("SPAM\\IMP\\SCOUT", 0), 0u) << g_seen.boarded_deck;
    ASSERT_GE(g_seen.pod_device, 0);
    EXPECT_NE(g_seen.home, 0u) << "never beamed home from the Scout";
    EXPECT_EQ(g_seen.held_at_home, 1) << "the pod taken went to the hold";
    const ShipRecord* player = player_ship();
    ASSERT_NE(player, nullptr);
    EXPECT_GT(player->devices[g_seen.pod_device].level_damage_hacked & kLevelBits,
              g_seen.level_at_home)
        << "installed from the hold";
    for (int slot = 0; slot < 12; ++slot) EXPECT_EQ(g_cargo_items[slot], -1) << "cargo " << slot;
    // The Star of Angels' base and its piece.
    EXPECT_NE(g_seen.at_the_planet, 0u) << "never near the base's planet";
    EXPECT_EQ(g_seen.base_deck, "SPAM\\BASE\\BASE3.ZUL");
    EXPECT_NE(g_seen.piece, 0u) << "the piece was never taken";
    EXPECT_EQ(g_stasis_pieces, 1);
    EXPECT_FALSE(g_seen.link_before);
    EXPECT_TRUE(has_link(kStasisLinkFrom, kStasisLinkTo)) << "the piece opens its link";
    EXPECT_TRUE(has_link(kStasisLinkTo, kStasisLinkFrom));
    EXPECT_TRUE(g_seen.message_at_the_piece) << "the piece's message";
    EXPECT_NE(g_seen.back_from_the_base, 0u) << "never beamed home from the base";
    EXPECT_EQ(g_deck_ship_type, kShipTypePlayer);
    EXPECT_GT(g_health, 0);
    // Each save loads into the state it was made in.
    for (int k = 0; k < kSaveChecks; ++k) {
        const SaveCheck& c = g_seen.checks[k];
        ASSERT_EQ(c.phase, 3) << "save check " << k << " never finished";
        ASSERT_EQ(c.saved.size(), kFramesCompared);
        ASSERT_EQ(c.loaded.size(), kFramesCompared);
        for (size_t f = 0; f < kFramesCompared; ++f)
            EXPECT_EQ(differing_outside_the_blade(c.saved[f], c.loaded[f]), 0)
                << "save " << k << ", frame " << f;
    }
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

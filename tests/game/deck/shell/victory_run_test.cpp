// The campaign won in play, in-process on the forged game directory: the Nova Bomb's four
// pieces taken one by one, the Dark Beings awaited on the galaxy map until their fleet comes
// to the player's system, the bomb set off beside The Black Ship, the ship boarded from the
// teleport room, its three decks crossed by their pads, the victory pictures around the
// closing sequence, and a new game on the own ship after them. And the bomb's pieces on the
// forged bases that hold them, each walked to and taken.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "game/deck/actors/monster_kinds.h"
#include "game/deck/world/deck_tables.h"
#include "game/deck/world/sector_world.h"
#include "game/platform/clips.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"
#include "game/space/flight/nova_bomb.h"
#include "game/space/flight/system_view.h"
#include "tests/game/deck/shell/campaign_run.h"
#include "tools/forge/deck_compiler.h"
#include "tools/forge/deck_step.h"
#include "tools/forge/pictures.h"

namespace {

using namespace campaign_run;

constexpr int32_t kModeDeck = 0, kModeMap = 1, kModeFlight = 2;
constexpr int32_t kHomeSystem = 94;           // the fleet's last target
constexpr uint8_t kKeyW = 0x11, kKeyX = 0x2D; // forward, back
constexpr int32_t kAngleMask = 0x3FFF;
constexpr uint16_t kRoomLockedDoor = 4;

// The own ship's deck with a Nova Bomb piece where the player appears and a pad home in an
// alcove of the hall's east wall. As the home base its piece is laid out afresh on every
// beam home, always as a piece still missing: four trips make the bomb whole.
std::vector<uint8_t> home_deck_with_a_nova_piece() {
    for (forge::DeckSource deck : forge::hand_written_decks()) {
        if (deck.path != "MAP.ZUL") continue;
        deck.things.push_back({0xA6, deck.start_x, deck.start_y, 0, 0, 0});
        forge::DeckRoom pad;
        pad.name = "padhome";
        pad.polygon = {{1400, 530}, {1528, 530}, {1528, 658}, {1400, 658}};
        pad.room_type = 10;
        pad.floor_texture = 40;
        pad.wall_texture = pad.upper_texture = 41;
        deck.rooms.push_back(pad);
        return forge::compile_deck(deck);
    }
    ADD_FAILURE() << "no own ship among the hand-written decks";
    return {};
}

// Where the player goes on the own ship, and the console he then faces, if any.
struct Spot {
    int32_t x, y;
    bool faces = false;
    int32_t look_x = 0, look_y = 0;
    bool exact = false; // an item to pick up: stood on, not only beside
};
constexpr Spot kHomePad = {1464, 594};
constexpr Spot kMapConsole = {-1860, 640, true, -1860, 690};    // the galaxy map
constexpr Spot kFlightConsole = {-1560, 640, true, -1560, 690}; // in-system flight
constexpr Spot kTeleportConsole = {340, 2760, true, 340, 2810}; // the teleport screen
constexpr Spot kBoardingPad = {-50, 2900};
// The Demat's pod room, where Molten Man draws more energy than it costs.
constexpr Spot kChargingPodRoom = {-2150, -832, false, 0, 0, true};

int32_t angle_towards(int32_t dx, int32_t dy) {
    const double turn = std::atan2(double(dx), double(dy)) / (2 * M_PI);
    return int32_t(std::lround(turn * 0x4000)) & kAngleMask;
}
int32_t angle_difference(int32_t to, int32_t from) {
    return ((to - from + 0x2000) & kAngleMask) - 0x2000;
}

// Whether the way may lead through doors that keys unlock: once the keys in reach are held.
bool g_through_locked_doors = false;

const MapSector* sector_of(int32_t segment) {
    return map_sector(segment_sector(map_segment(segment)));
}

// The segments a body may walk into from a floor at `floor`: no wall too high, a door that
// opens at a touch (or with a key), a lift, no pad or pod room on the way.
bool walkable(int32_t segment, int32_t floor, int32_t goal_segment) {
    const MapSector* s = sector_of(segment);
    if (s->room_type == kRoomDoor && s->ceiling == s->floor) return true;
    if (s->room_type == kRoomLockedDoor && g_through_locked_doors) return true;
    if (s->room_type != 0 && s->room_type != kRoomDoor && s->room_type != kRoomLiftUp &&
        segment != goal_segment)
        return false;
    return s->floor >= floor - 24 && s->floor - s->ceiling >= 100;
}
// The floor a body leaves a segment from: a lift carries it up to any floor beside it.
int32_t floor_leaving(int32_t segment, int32_t from, int32_t feet) {
    if (sector_of(segment)->room_type == kRoomLiftUp) return std::numeric_limits<int16_t>::min();
    return segment == from ? feet : sector_of(segment)->floor;
}

struct Point {
    int32_t x, y;
};
Point edge_middle(const MapSegment* seg, int e) {
    const MapPoint* a = map_point(segment_corner(seg, e));
    const MapPoint* b = map_point(segment_corner(seg, (e + 1) % segment_corner_count(seg)));
    return {(a->x + b->x) / 2, (a->y + b->y) / 2};
}
Point segment_middle(int32_t segment) {
    const MapSegment* seg = map_segment(segment);
    const int n = segment_corner_count(seg);
    int64_t x = 0, y = 0;
    for (int c = 0; c < n; ++c) {
        x += map_point(segment_corner(seg, c))->x;
        y += map_point(segment_corner(seg, c))->y;
    }
    return {int32_t(x / n), int32_t(y / n)};
}

// The next point to walk to on the shortest way from the player's segment to `goal`: a
// little before the edge he leaves by, so that he crosses it square, then a little beyond
// it; or the goal itself. Only reads the deck.
bool next_waypoint(Point goal, Point* next) {
    const int32_t from = g_current_segment;
    const int32_t to = find_segment(goal.x, goal.y, -1).index;
    if (from < 0 || to < 0) return false;
    if (from == to) return *next = goal, true;
    const uint32_t n = g_deck_map_header.segment_count;
    std::vector<double> cost(n, std::numeric_limits<double>::infinity());
    std::vector<Point> at(n);
    std::vector<int32_t> came(n, -1);
    std::vector<bool> done(n, false);
    const int32_t feet = g_player_height + 60;
    cost[size_t(from)] = 0;
    at[size_t(from)] = {g_player_x, g_player_y};
    for (;;) {
        int32_t s = -1;
        for (uint32_t i = 0; i < n; ++i)
            if (!done[i] && std::isfinite(cost[i]) && (s < 0 || cost[i] < cost[size_t(s)]))
                s = int32_t(i);
        if (s < 0) return false;
        if (s == to) break;
        done[size_t(s)] = true;
        const MapSegment* seg = map_segment(s);
        const int32_t floor = floor_leaving(s, from, feet);
        for (int e = 0; e < segment_corner_count(seg); ++e) {
            const int32_t into = segment_edge(seg, e)->neighbour;
            if (into < 0 || done[size_t(into)] || !walkable(into, floor, to)) continue;
            const Point m = edge_middle(seg, e);
            const double c =
                cost[size_t(s)] + std::hypot(double(m.x - at[size_t(s)].x), m.y - at[size_t(s)].y);
            if (c < cost[size_t(into)])
                cost[size_t(into)] = c, at[size_t(into)] = m, came[size_t(into)] = s;
        }
    }
    int32_t first = to;
    while (came[size_t(first)] != from) first = came[size_t(first)];
    // The edge's normal into the next segment, from the middle toward that segment's middle.
    const Point m = at[size_t(first)], inside = segment_middle(first);
    const MapSegment* seg = map_segment(from);
    Point a{}, b{};
    for (int e = 0; e < segment_corner_count(seg); ++e)
        if (segment_edge(seg, e)->neighbour == first) {
            const MapPoint* p = map_point(segment_corner(seg, e));
            const MapPoint* q = map_point(segment_corner(seg, (e + 1) % segment_corner_count(seg)));
            a = {p->x, p->y}, b = {q->x, q->y};
        }
    double nx = -(b.y - a.y), ny = b.x - a.x;
    const double length = std::hypot(nx, ny);
    if (length == 0) return *next = m, true;
    nx /= length, ny /= length;
    if (nx * (inside.x - m.x) + ny * (inside.y - m.y) < 0) nx = -nx, ny = -ny;
    const double depth = nx * (g_player_x - m.x) + ny * (g_player_y - m.y);
    const double aside = std::abs(-ny * (g_player_x - m.x) + nx * (g_player_y - m.y));
    auto along = [&](double d) {
        return Point{int32_t(std::lround(m.x + d * nx)), int32_t(std::lround(m.y + d * ny))};
    };
    const Point before = along(-40), beyond = along(40);
    if ((depth < -32 || aside > length / 2 - 24) &&
        std::hypot(double(before.x - g_player_x), before.y - g_player_y) > 24 &&
        find_segment(before.x, before.y, from).index == from)
        return *next = before, true;
    *next = find_segment(beyond.x, beyond.y, first).index == first ? beyond : m;
    return true;
}

// The player: keys and the mouse as a person at the keyboard would use them, one decision a
// pass of the deck; script lines for the space screens.
struct Player : ScriptedPlayer {
    uint32_t last_pass = ~0u;
    bool walking = false;
    int32_t stuck_passes = 0, backing = 0, last_x = 0, last_y = 0;

    void press(uint64_t now, const char* key) {
        later(now, std::string("+1 key ") + key + "\n", 6);
    }
    void walk(bool on, std::vector<pc::InputEvent>& out) {
        if (on != walking) out.push_back(key_event(kKeyW, on));
        walking = on;
    }
    // One step toward the spot; true once standing there facing its way.
    bool go_to(Spot spot, std::vector<pc::InputEvent>& out) {
        if (g_frame_counter == last_pass) return false;
        last_pass = g_frame_counter;
        const int32_t dx = spot.x - g_player_x, dy = spot.y - g_player_y;
        const double distance = std::hypot(double(dx), double(dy));
        if (distance < (spot.faces || spot.exact ? 16 : 48)) {
            walk(false, out);
            if (!spot.faces) return true;
            const int32_t facing =
                angle_towards(spot.look_x - g_player_x, spot.look_y - g_player_y);
            const int32_t turn = angle_difference(facing, g_player_angle);
            if (std::abs(turn) < 32 && g_walk_speed == 0) return true;
            turn_by(turn, out);
            return false;
        }
        Point next;
        if (!next_waypoint({spot.x, spot.y}, &next)) {
            walk(false, out);
            return false;
        }
        // Held by a monster or a corner: a few steps back, askew, and on again.
        const bool moved = std::abs(g_player_x - last_x) + std::abs(g_player_y - last_y) > 2;
        last_x = g_player_x, last_y = g_player_y;
        stuck_passes = walking && !moved ? stuck_passes + 1 : 0;
        if (stuck_passes > 12) {
            walk(false, out);
            out.push_back(key_event(kKeyX, true));
            turn_by(0x600, out);
            stuck_passes = 0;
            backing = 6;
            return false;
        }
        if (backing > 0) {
            if (--backing == 0) out.push_back(key_event(kKeyX, false));
            return false;
        }
        const int32_t turn = angle_difference(
            angle_towards(next.x - g_player_x, next.y - g_player_y), g_player_angle);
        turn_by(turn, out);
        // On a lift, waiting until it has carried him up to the floor ahead.
        const int32_t ahead = find_segment(next.x, next.y, g_current_segment).index;
        const bool rising = g_current_sector >= 0 &&
                            map_sector(g_current_sector)->room_type == kRoomLiftUp && ahead >= 0 &&
                            sector_of(ahead)->floor < g_player_height + 60 - 24;
        walk(!rising && std::abs(turn) < 0x600 && (distance > 60 || g_walk_speed == 0), out);
        return false;
    }
    static void turn_by(int32_t angle, std::vector<pc::InputEvent>& out) {
        if (angle / 8 == 0) return;
        pc::InputEvent e{pc::InputEvent::Kind::MouseMotion};
        e.dx = int16_t(angle / 8);
        e.dy = 0;
        out.push_back(e);
    }
};
Player g_player;

// What the run has seen, by tick.
struct Seen {
    uint64_t bomb_whole = 0, parked = 0, fleet_here = 0, in_flight = 0, detonated = 0, disabled = 0,
             molten = 0, teleport_chosen = 0, first_victory = 0, closing_clip = 0,
             second_victory = 0, own_ship = 0;
    uint64_t on_deck[3] = {};
    uint32_t target_on_deck[3] = {}; // the boarding target each deck was reached with
    int32_t pieces_taken = 0, last_pieces = 0;
    uint32_t black_ship = 0, passes_from = 0;
    bool done = false;
};
Seen g_seen;
std::vector<uint8_t> g_victory_picture, g_peace_picture;

bool showing(const std::vector<uint8_t>& picture) {
    return std::memcmp(displayed_page(), picture.data(), picture.size()) == 0;
}

ShipRecord* black_ship_here() {
    for (ShipRecord* s = ship_by_index(player_ship() ? player_ship()->next : -1); s != nullptr;
         s = ship_by_index(s->next))
        if (s->type == kShipTypeBlackShip) return s;
    return nullptr;
}

void watch(uint32_t) {
    const uint64_t tick = pc::machine_ticks();
    Seen& s = g_seen;
    if (g_nova_bomb_pieces != s.last_pieces) {
        if (g_nova_bomb_pieces > s.last_pieces) ++s.pieces_taken;
        s.last_pieces = g_nova_bomb_pieces;
    }
    if (s.bomb_whole == 0 && g_nova_bomb_pieces == 15) s.bomb_whole = tick;
    if (s.fleet_here == 0 && g_dark_beings_system == kHomeSystem && black_ship_here()) {
        s.fleet_here = tick;
        s.black_ship = ship_address(black_ship_here());
    }
    if (s.fleet_here != 0 && s.in_flight == 0 && g_game_mode == kModeFlight) s.in_flight = tick;
    if (s.in_flight != 0 && s.detonated == 0 && g_nova_bomb_pieces == 0) s.detonated = tick;
    if (s.detonated != 0 && s.disabled == 0 && g_black_ship_disabled == 1) s.disabled = tick;
    if (s.disabled != 0 && s.molten == 0 && g_spell_timers[0] != 0 && g_energy >= 1500)
        s.molten = tick;
    if (s.teleport_chosen == 0 && s.black_ship != 0 && g_boarding_target == s.black_ship)
        s.teleport_chosen = tick;
    static const char* const kDecks[3] = {"SPAM\\DARK\\DARK_1.ZUL", "SPAM\\DARK\\DARK_2.ZUL",
                                          "SPAM\\DARK\\DARK_3.ZUL"};
    for (int k = 0; k < 3; ++k)
        if (s.on_deck[k] == 0 && std::strcmp(g_map_file_name, kDecks[k]) == 0 &&
            g_current_segment >= 0 && (k > 0 || s.teleport_chosen != 0)) {
            s.on_deck[k] = tick;
            s.target_on_deck[k] = g_boarding_target;
        }
    if (s.on_deck[2] != 0 && s.first_victory == 0 && showing(g_victory_picture))
        s.first_victory = tick;
    if (s.first_victory != 0 && s.second_victory == 0 && s.closing_clip == 0 &&
        g_clip_on_show == 0 && !showing(g_victory_picture))
        s.closing_clip = tick;
    if (s.first_victory != 0 && s.second_victory == 0 && showing(g_peace_picture))
        s.second_victory = tick;
    if (s.second_victory != 0 && s.own_ship == 0 && g_game_mode == kModeDeck &&
        std::strcmp(g_map_file_name, "MAP.ZUL") == 0 && g_deck_ship_type == 13 &&
        g_current_segment >= 0 && !showing(g_peace_picture)) {
        s.own_ship = tick;
        s.passes_from = g_frame_counter;
    }
    if (s.own_ship != 0 && g_frame_counter >= s.passes_from + 30) s.done = true;
}

// Where to go for `goal`: there, or first to a door key lying in reach when locked doors bar
// the way.
Spot way_to(Spot goal) {
    Point next;
    g_through_locked_doors = false;
    if (next_waypoint({goal.x, goal.y}, &next)) return goal;
    for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i) {
        const MonsterRecord* r = monster_record(i);
        if (r->x == kEmptyRecord || r->kind < kItemKindFirst || r->kind > kKeyKindLast ||
            g_door_keys[r->kind & 7] != 0)
            continue;
        if (next_waypoint({r->x, r->y}, &next)) return {r->x, r->y, false, 0, 0, true};
    }
    g_through_locked_doors = true;
    return goal;
}

// The pad of the current deck that leads on to the next deck of the Dark Beings' ship.
Spot pad_to_the_next_deck() {
    for (uint32_t i = 0; i < g_deck_map_header.segment_count; ++i)
        if (sector_of(int32_t(i))->room_type == 9) {
            const Point m = segment_middle(int32_t(i));
            return {m.x, m.y};
        }
    return {0, 0};
}

void play_to_victory(uint64_t tick, std::vector<pc::InputEvent>& out) {
    Player& p = g_player;
    Seen& s = g_seen;
    p.due(tick, out);
    if (!p.idle(tick) || tick < 480) return;
    if (s.second_victory != 0) {
        // The last picture waits for a key, the new game's options screen for Esc.
        if (s.own_ship == 0 && tick % 46 == 0) p.press(tick, "ESC");
        return;
    }
    if (s.first_victory != 0) return;
    if (g_game_mode == kModeMap) {
        if (s.fleet_here != 0) p.click(tick, 88, 392); // FLIGHT
        return;
    }
    if (g_game_mode == kModeFlight) {
        const ShipRecord* ship = player_ship();
        if (ship == nullptr) return;
        if (s.parked == 0) {
            // Ahead of the fleet: the ship waits inside the innermost orbit, clear of the
            // reach The Black Ship will have at the centre (40 pixels).
            const int32_t r = (40 + g_orbit_radii[0]) / 2;
            if (ship->dest_x != (r << 8) || ship->dest_y != 0) {
                p.click(tick, 320 + r, 172);
            } else if (g_time_compression != 16) {
                p.click(tick, 600, 418);
            } else if (is_inside_inner_orbit() && std::abs((ship->map_x >> 8) - r) < 4 &&
                       std::abs(ship->map_y >> 8) < 4) {
                s.parked = tick;
                p.press(tick, "ESC");
            }
            return;
        }
        if (s.detonated != 0) {
            if (s.disabled != 0 && g_clip_on_show == -1) p.press(tick, "ESC");
            return;
        }
        if (!is_inside_inner_orbit()) return;
        p.click(tick, 480, 352);      // the Nova panel opens
        p.click(tick + 10, 525, 377); // the largest yield
        p.click(tick + 20, 570, 362); // detonate
        return;
    }
    if (g_game_mode != kModeDeck || g_current_segment < 0 || g_health == 0) return;
    const bool on_dark_ship = std::strncmp(g_map_file_name, "SPAM\\DARK\\", 10) == 0;
    if (on_dark_ship) {
        // Molten Man cast again before it runs out, while the energy lasts.
        if (g_spell_timers[0] < 64 && g_energy >= 950) return p.press(tick, "0x1C");
        p.go_to(way_to(pad_to_the_next_deck()), out);
    } else if (s.bomb_whole == 0) {
        p.go_to(kHomePad, out);
    } else if (s.parked == 0) {
        if (p.go_to(kFlightConsole, out)) p.press(tick, "SPACE");
    } else if (s.fleet_here == 0) {
        if (p.go_to(kMapConsole, out)) p.press(tick, "SPACE");
    } else if (s.molten == 0) {
        // The Dark Beings' decks are crossed as Molten Man, whom shots and blows do not hurt:
        // the spell chosen on the list and cast (Enter) in the charging pod room until the
        // energy the bomb took is back three times over.
        if (!p.go_to(kChargingPodRoom, out)) return;
        p.press(tick, g_spell_list_selection != 0 ? "0x0D" : "0x1C");
    } else if (s.teleport_chosen == 0) {
        if (p.go_to(kTeleportConsole, out)) {
            p.press(tick, "SPACE");
            p.press(tick + 30, "ESC"); // The Black Ship is the first target listed
        }
    } else {
        p.go_to(kBoardingPad, out);
    }
}

// A run from a fresh player and walker.
class WalkedRun : public CampaignRun {
  protected:
    void SetUp() override {
        CampaignRun::SetUp();
        g_player = {};
        g_seen = {};
        g_through_locked_doors = false;
    }
};

class VictoryRun : public WalkedRun {
  protected:
    void SetUp() override {
        WalkedRun::SetUp();
        if (IsSkipped()) return;
        g_victory_picture = forge::draw_victory_picture();
        g_peace_picture = forge::draw_peace_picture();
        const std::vector<uint8_t> home = home_deck_with_a_nova_piece();
        for (const char* at : {"SPAM/HOME.ZUL", "SPAM/BASE/PL4.ZUL"}) {
            fs::remove(dir_ / at);
            write_file(at, home);
        }
    }
};

TEST_F(VictoryRun, TheNovaBombBesideTheBlackShipAndItsThreeDecksWinTheGame) {
    RunBackend backend(
        script("452 key ESC\n"), play_to_victory, [] { return g_seen.done; }, 400000);
    EXPECT_EQ(play(backend, {"HOME", "SHAALTEX"}, watch), 0);
    const Seen& s = g_seen;
    EXPECT_EQ(s.pieces_taken, 4);
    EXPECT_NE(s.bomb_whole, 0u) << "the bomb never became whole";
    EXPECT_NE(s.fleet_here, 0u) << "the fleet never came with its Black Ship";
    EXPECT_NE(s.detonated, 0u) << "the bomb was never set off";
    EXPECT_NE(s.disabled, 0u) << "The Black Ship kept its shields";
    EXPECT_NE(s.molten, 0u) << "Molten Man was never cast in the charging pod room";
    EXPECT_NE(s.teleport_chosen, 0u) << "The Black Ship was never the teleport's target";
    for (int k = 0; k < 3; ++k) EXPECT_NE(s.on_deck[k], 0u) << "never on deck " << 12 + k;
    // The ship itself, then its second and third decks by number.
    EXPECT_EQ(s.target_on_deck[0], s.black_ship);
    EXPECT_EQ(s.target_on_deck[1], 13u);
    EXPECT_EQ(s.target_on_deck[2], 14u);
    EXPECT_NE(s.first_victory, 0u) << "the first victory picture never showed";
    EXPECT_NE(s.closing_clip, 0u) << "the closing sequence never played";
    EXPECT_NE(s.second_victory, 0u) << "the second victory picture never showed";
    EXPECT_NE(s.own_ship, 0u) << "no new game on the own ship";
    EXPECT_TRUE(s.done);
    // In the order a player meets them.
    EXPECT_LT(s.bomb_whole, s.parked);
    EXPECT_LT(s.parked, s.fleet_here);
    EXPECT_LT(s.fleet_here, s.detonated);
    EXPECT_LT(s.disabled, s.molten);
    EXPECT_LT(s.molten, s.teleport_chosen);
    EXPECT_LT(s.on_deck[0], s.on_deck[1]);
    EXPECT_LT(s.on_deck[1], s.on_deck[2]);
    EXPECT_LT(s.on_deck[2], s.first_victory);
    EXPECT_LT(s.first_victory, s.closing_clip);
    EXPECT_LT(s.closing_clip, s.second_victory);
    // A new game's values.
    EXPECT_EQ(g_nova_bomb_pieces, 0);
    EXPECT_EQ(g_black_ship_disabled, 0);
    EXPECT_EQ(g_boarding_target, 0u);
    EXPECT_EQ(g_current_system, kHomeSystem);
    EXPECT_EQ(g_fleet_targets[0], g_initial_fleet_targets[0]);
}

// The forged decks that hold a piece of the Nova Bomb, with the texture sets of their bases.
std::vector<std::pair<std::string, std::string>> nova_piece_decks() {
    std::vector<std::pair<std::string, std::string>> decks;
    for (const forge::ForgedDeck& d : forge::forged_deck_maps())
        for (const BaseDeck& base : g_base_decks) {
            if (d.path != std::string("SPAM\\") + base.map + ".ZUL") continue;
            DeckMapHeader h;
            std::memcpy(&h, d.map.data(), sizeof h);
            bool nova = false;
            for (uint32_t i = 0; i < h.monster_count; ++i) {
                uint32_t at;
                std::memcpy(&at, d.map.data() + h.monster_table + 4 * i, 4);
                MonsterRecord r;
                std::memcpy(&r, d.map.data() + at, sizeof r);
                nova |= r.x != kEmptyRecord && r.kind >= kNovaKindFirst && r.kind <= kNovaKindLast;
            }
            const std::string texture = g_base_textures[base.texture];
            if (nova) decks.push_back({d.path, texture.substr(6, texture.size() - 10)});
            break;
        }
    return decks;
}

MonsterRecord* nova_piece_here() {
    for (uint32_t i = 0; i < g_deck_map_header.monster_count; ++i) {
        MonsterRecord* r = monster_record(i);
        if (r->x != kEmptyRecord && r->kind >= kNovaKindFirst && r->kind <= kNovaKindLast) return r;
    }
    return nullptr;
}

class NovaPieceRun : public WalkedRun, public testing::WithParamInterface<int> {};

// Each base of a Nova Bomb piece as the game's start: from where he beams in, the player walks
// to the piece through the base's doors, keys and lifts, and takes it.
TEST_P(NovaPieceRun, ThePieceOnItsBaseIsTakenOnFoot) {
    const auto decks = nova_piece_decks();
    ASSERT_EQ(decks.size(), 4u);
    const auto& [path, texture] = decks[size_t(GetParam())];
    std::vector<uint8_t> map;
    for (const forge::ForgedDeck& d : forge::forged_deck_maps())
        if (d.path == path) map = d.map;
    fs::remove(dir_ / "SPAM" / "BOARDED.ZUL");
    write_file("SPAM/BOARDED.ZUL", map);
    RunBackend backend(
        script("452 key ESC\n"),
        [](uint64_t tick, std::vector<pc::InputEvent>& out) {
            g_player.due(tick, out);
            if (tick < 480 || g_game_mode != kModeDeck || g_current_segment < 0) return;
            if (const MonsterRecord* piece = nova_piece_here())
                g_player.go_to(way_to({piece->x, piece->y, false, 0, 0, true}), out);
        },
        [] { return g_nova_bomb_pieces != 0 || g_health == 0; }, 20000);
    EXPECT_EQ(play(backend, {"BOARDED", texture}, [](uint32_t) {}), 0);
    EXPECT_NE(g_nova_bomb_pieces, 0) << path << ": the piece was not taken, health " << g_health;
}

INSTANTIATE_TEST_SUITE_P(EveryBase, NovaPieceRun, testing::Range(0, 4));

} // namespace

// The campaign on the forged galaxy and decks: the route the goal line shows, from Shaal to
// the six worlds of the Stasis Device, the Nova Bomb's pieces on the way, and the Dark
// Beings' advance measured against a player who plays well and one who dawdles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/deck/actors/monster_kinds.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/startup.h"
#include "game/deck/world/deck_tables.h"
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/galaxy.h"
#include "tests/game/space/space_fixture.h"
#include "tools/forge/deck_step.h"
#include "tools/forge/galaxy.h"

namespace {

constexpr int kStartSystem = 94;

// The pace of a player who knows the way, in calls of the fleet's step (one every 16
// simulation steps of flight, one a frame of the galaxy map). Crossing a system between two
// jump points at the new ship's speed of 180 takes at most about 1,130 steps; a base's
// planet lies nearer; the galaxy map is opened once a leg to lay in the course.
constexpr int kCallsPerJump = 80;
constexpr int kCallsPerBoarding = 80;
constexpr int kCallsPerLeg = 230; // ten seconds on the galaxy map

// The item kinds on each forged deck.
std::map<std::string, std::vector<int32_t>> items_by_deck() {
    std::map<std::string, std::vector<int32_t>> items;
    for (const forge::ForgedDeck& d : forge::forged_deck_maps()) {
        DeckMapHeader h;
        std::memcpy(&h, d.map.data(), sizeof h);
        for (uint32_t i = 0; i < h.monster_count; ++i) {
            uint32_t at;
            std::memcpy(&at, d.map.data() + h.monster_table + 4 * i, 4);
            MonsterRecord r;
            std::memcpy(&r, d.map.data() + at, sizeof r);
            if (r.x != kEmptyRecord && r.kind >= kItemKindFirst) items[d.path].push_back(r.kind);
        }
    }
    return items;
}

std::string base_deck_path(uint16_t base) {
    return std::string("SPAM\\") + g_base_decks[base].map + ".ZUL";
}

class CampaignRoute : public SpaceTest {
  protected:
    void SetUp() override {
        SpaceTest::SetUp();
        const forge::Bytes table = forge::stars_dat();
        std::memcpy(&g_star_count, table.data(), 4);
        ASSERT_GT(g_star_count, kStartSystem);
        std::memcpy(g_star_systems, table.data() + 4, table.size() - 4);
        start_new_campaign();
    }

    // Hops from `from` over the links the table holds now, -1 where none lead.
    static std::vector<int> hops_from(int from) {
        std::vector<int> hops(size_t(g_star_count), -1);
        std::deque<int> queue{from};
        hops[size_t(from)] = 0;
        while (!queue.empty()) {
            const int s = queue.front();
            queue.pop_front();
            for (uint8_t to : g_star_systems[s].links)
                if (to != kNoLink && to < g_star_count && hops[to] < 0) {
                    hops[to] = hops[size_t(s)] + 1;
                    queue.push_back(to);
                }
        }
        return hops;
    }
    // The systems of one shortest chain of links from `from` to `to`, both included.
    static std::vector<int> path(int from, int to) {
        const std::vector<int> back = hops_from(to);
        std::vector<int> p{from};
        while (p.back() != to)
            for (uint8_t next : g_star_systems[p.back()].links)
                if (next != kNoLink && back[next] == back[size_t(p.back())] - 1) {
                    p.push_back(next);
                    break;
                }
        return p;
    }

    struct Route {
        std::vector<int> systems; // every system passed, in order
        int jumps = 0;
    };
    // From Shaal to each Stasis world in the goal line's order, every piece opening its link.
    Route follow_the_goal_line() {
        Route route{{kStartSystem}, 0};
        for (g_stasis_pieces = 0; g_stasis_pieces < 6; ++g_stasis_pieces) {
            const int next = g_stasis_piece_systems[g_stasis_pieces];
            const std::vector<int> hops = hops_from(route.systems.back());
            EXPECT_GE(hops[size_t(next)], 0) << "piece " << g_stasis_pieces << " at " << next;
            if (hops[size_t(next)] < 0) return route;
            const std::vector<int> leg = path(route.systems.back(), next);
            route.systems.insert(route.systems.end(), leg.begin() + 1, leg.end());
            route.jumps += hops[size_t(next)];
            open_stasis_link();
        }
        return route;
    }

    struct FleetTimes {
        std::map<int, int> arrival, destruction; // calls from a new campaign
        int lost = -1;
    };
    // The fleet left to itself on the galaxy map, every destruction clip ending at once.
    static FleetTimes run_the_fleet() {
        FleetTimes t;
        g_game_mode = 1;
        g_star_cursor = -1;
        g_current_system = g_stasis_piece_systems[0]; // a world the fleet never visits
        for (int call = 1; call < 100000 && t.lost < 0; ++call) {
            const int32_t staying = g_dark_beings_system;
            try {
                fleet_step();
            } catch (const LoseGameSignal&) {
                t.lost = call;
            }
            if (g_dark_beings_system >= 0 && g_dark_beings_system != staying)
                t.arrival[g_dark_beings_system] = call;
            if (staying >= 0 && g_star_systems[staying].ships == kShipsRavaged &&
                !t.destruction.count(staying))
                t.destruction[staying] = call;
            if (g_fleet_countdown == kFleetParked) g_fleet_countdown = 5;
        }
        return t;
    }
};

TEST_F(CampaignRoute, EverySystemIsReachedOverTheLinksThePiecesOpen) {
    const Route route = follow_the_goal_line();
    ASSERT_EQ(g_stasis_pieces, 6);
    const std::vector<int> hops = hops_from(kStartSystem);
    for (int s = 0; s < g_star_count; ++s) EXPECT_GE(hops[size_t(s)], 0) << "system " << s;
    // The Stasis worlds lie cut off until the piece before opens their link.
    start_new_campaign();
    const std::vector<int> at_start = hops_from(kStartSystem);
    EXPECT_GE(at_start[size_t(g_stasis_piece_systems[0])], 0);
    for (int k = 1; k < 6; ++k) EXPECT_LT(at_start[size_t(g_stasis_piece_systems[k])], 0) << k;
}

TEST_F(CampaignRoute, EachStasisPieceLiesOnABaseOfItsWorldAndNowhereElse) {
    const auto items = items_by_deck();
    std::set<std::string> stasis_decks;
    for (const auto& [path, kinds] : items)
        for (int32_t k : kinds)
            if (k >= kStasisKindFirst && k <= kStasisKindLast) stasis_decks.insert(path);
    std::set<std::string> worlds;
    for (int k = 0; k < 6; ++k) {
        const StarSystem& s = g_star_systems[g_stasis_piece_systems[k]];
        ASSERT_NE(s.base_number, 0xFFFF) << "piece " << k;
        const std::string deck = base_deck_path(s.base_number);
        EXPECT_TRUE(stasis_decks.count(deck)) << "piece " << k << " on " << deck;
        worlds.insert(deck);
        // No other system's base loads that deck, so its piece is found only there.
        for (int other = 0; other < g_star_count; ++other) {
            const uint16_t base = g_star_systems[other].base_number;
            if (other == g_stasis_piece_systems[k] || base == 0xFFFF) continue;
            EXPECT_NE(base_deck_path(base), deck)
                << "system " << other << " shares the deck of piece " << k;
        }
    }
    EXPECT_EQ(worlds.size(), 6u);
    EXPECT_EQ(stasis_decks, worlds);
}

TEST_F(CampaignRoute, TheNovaBombsFourPiecesLieOnBasesAlongTheWay) {
    const Route route = follow_the_goal_line();
    const auto items = items_by_deck();
    std::set<std::string> decks_on_the_way;
    for (int s : route.systems)
        if (g_star_systems[s].base_number != 0xFFFF && g_star_systems[s].base_number != 0)
            decks_on_the_way.insert(base_deck_path(g_star_systems[s].base_number));
    std::set<std::string> nova_decks;
    for (const std::string& deck : decks_on_the_way)
        for (int32_t k : items.count(deck) ? items.at(deck) : std::vector<int32_t>{})
            if (k >= kNovaKindFirst && k <= kNovaKindLast) nova_decks.insert(deck);
    // One piece a deck: four boardings on the way make the bomb whole.
    EXPECT_GE(nova_decks.size(), 4u);
}

TEST_F(CampaignRoute, AGoodPlayerCatchesTheFleetAndADawdlerDoesNot) {
    const Route route = follow_the_goal_line();
    const FleetTimes fleet = run_the_fleet();
    ASSERT_GT(fleet.lost, 0);
    EXPECT_EQ(fleet.destruction.size(), size_t(kFleetTargetCount));
    const int boardings = 6 + 4;
    const int pace = route.jumps * kCallsPerJump + 6 * kCallsPerLeg + boardings * kCallsPerBoarding;
    // A player half again as slow as the good pace still finishes the route and reaches a
    // system while the fleet stays there, with the bomb set off and the Black Ship boarded.
    const int finished = pace * 3 / 2;
    const std::vector<int> hops = hops_from(route.systems.back());
    int caught = -1;
    for (int i = 0; i < kFleetTargetCount && caught < 0; ++i) {
        const int target = g_initial_fleet_targets[i];
        const int there = finished + hops[size_t(target)] * kCallsPerJump * 3 / 2 + kCallsPerLeg;
        if (there + kCallsPerBoarding <= fleet.destruction.at(target)) caught = target;
    }
    EXPECT_GE(caught, 0) << "route " << pace << " calls, the fleet done after " << fleet.lost;
    // One three times slower than the good pace is still on the route when the list ends.
    EXPECT_LT(fleet.lost, pace * 3) << "route " << pace << " calls";
}

} // namespace

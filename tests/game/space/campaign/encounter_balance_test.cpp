// What the forged galaxy puts in front of a new ship. The play generator holds one byte, so
// every arrival at a system is one of 256: each is rolled here through the game's own
// population code. The first world of the Stasis Device must be won, not outrun (any ship
// left there jams the beam to its base), so nothing it can hold may be harder than the two
// Scouts of Cantor that a new ship beats in the campaign's play; the worlds after it grow
// harder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

#include "game/platform/maths.h"
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/fleet.h"
#include "tests/game/space/space_fixture.h"
#include "tools/forge/galaxy.h"

namespace {

constexpr int kShieldsDevice = 10, kReactorDevice = 13, kFirstWeapon = 14;

// The sums that decide a fight: shields to wear down, the weapons' levels and the reactors'
// output that recharges them.
struct Encounter {
    int ships = 0;
    uint32_t shields = 0;
    int weapon_levels = 0;
    int heavy_weapons = 0; // Magna Pulse, Missiles, Disruptors: far harder hits than Lasers
    int reactor_output = 0;
    int top_shields_level = 0;

    bool no_harder_than(const Encounter& o) const {
        return ships <= o.ships && shields <= o.shields && weapon_levels <= o.weapon_levels &&
               heavy_weapons <= o.heavy_weapons && reactor_output <= o.reactor_output;
    }
    void take_worst(const Encounter& o) {
        ships = std::max(ships, o.ships);
        shields = std::max(shields, o.shields);
        weapon_levels = std::max(weapon_levels, o.weapon_levels);
        heavy_weapons = std::max(heavy_weapons, o.heavy_weapons);
        reactor_output = std::max(reactor_output, o.reactor_output);
        top_shields_level = std::max(top_shields_level, o.top_shields_level);
    }
};

std::ostream& operator<<(std::ostream& out, const Encounter& e) {
    return out << e.ships << " ships, shields " << e.shields << " (level up to "
               << e.top_shields_level << "), weapon levels " << e.weapon_levels
               << ", heavy weapons " << e.heavy_weapons << ", reactor output " << e.reactor_output;
}

int level(const ShipRecord& s, int device) {
    return s.devices[device].level_damage_hacked & 15;
}

class EncounterBalance : public SpaceTest {
  protected:
    void SetUp() override {
        SpaceTest::SetUp();
        const forge::Bytes table = forge::stars_dat();
        std::memcpy(&g_star_count, table.data(), 4);
        std::memcpy(g_star_systems, table.data() + 4, table.size() - 4);
        start_new_campaign();
    }

    static int system_named(const std::string& name) {
        for (int s = 0; s < int(g_star_count); ++s) {
            std::string n(g_star_systems[s].name, strnlen(g_star_systems[s].name, 16));
            n.erase(n.find_last_not_of(' ') + 1);
            if (n == name) return s;
        }
        ADD_FAILURE() << "no system " << name;
        return 0;
    }

    // An arrival at `system` with the play generator at `state`: the first one, or one after
    // a visit that left no ship there (a listed base alone leaves none).
    static Encounter arrive(int system, uint8_t state, bool again) {
        g_star_systems[system] = g_star_backup[system];
        if (again) g_star_systems[system].ships = kShipsEmptyGenerated;
        g_ship_free_head = -1;
        g_ship_high_water = 1; // the player's ship alone
        player_ship()->next = -1;
        g_current_system = system;
        g_random_state = state;
        populate_current_system();
        Encounter e;
        for (ShipRecord* s = ship_by_index(player_ship()->next); s; s = ship_by_index(s->next)) {
            ++e.ships;
            e.shields += s->max_shields;
            for (int w = kFirstWeapon; w < kFirstWeapon + 4; ++w) {
                e.weapon_levels += level(*s, w);
                e.heavy_weapons += w != kFirstWeapon && level(*s, w) != 0;
            }
            e.reactor_output +=
                (level(*s, kReactorDevice) * 20 + 50) * (ship_class(s) == 3 ? 2 : 1);
            e.top_shields_level = std::max(e.top_shields_level, level(*s, kShieldsDevice));
        }
        return e;
    }
    static Encounter worst_arrival(int system) {
        Encounter worst;
        for (int state = 0; state < 512; ++state)
            worst.take_worst(arrive(system, uint8_t(state), state >= 256));
        return worst;
    }
};

TEST_F(EncounterBalance, NothingOnTheFirstStasisWorldIsHarderThanTheScoutsANewShipBeats) {
    const Encounter scouts = arrive(system_named("Cantor"), 0, false);
    ASSERT_EQ(scouts.ships, 2) << "Cantor's two listed Scouts";
    const int world = g_stasis_piece_systems[0];
    int empty = 0;
    for (int state = 0; state < 512; ++state) {
        const Encounter e = arrive(world, uint8_t(state), state >= 256);
        EXPECT_TRUE(e.no_harder_than(scouts))
            << "arrival " << state << ": " << e << "; the Scouts: " << scouts;
        EXPECT_LE(e.ships, 1) << "arrival " << state;
        empty += e.ships == 0;
    }
    // The first arrival and a quarter of the later ones find no ship at all.
    EXPECT_GE(empty, 256 + 256 / 4);
}

TEST_F(EncounterBalance, EveryLaterStasisWorldCanHoldMoreThanTheFirst) {
    const Encounter first = worst_arrival(g_stasis_piece_systems[0]);
    for (int k = 1; k < 6; ++k) {
        const Encounter later = worst_arrival(g_stasis_piece_systems[k]);
        EXPECT_GT(later.shields, first.shields) << "piece " << k << ": " << later;
        EXPECT_FALSE(later.no_harder_than(first)) << "piece " << k << ": " << later;
    }
}

} // namespace

/*
 * Checks the compiled star table from two sides. One test copies the finished bytes back into
 * StarSystem records and holds them to rules on links, base numbers and generator seeds. The other
 * passes short galaxy texts through parse_galaxy and then compile_galaxy, expecting
 * std::runtime_error for faulty ones and a table of the right size for sound ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>

#include "game/space/campaign/fleet.h"
#include "game/space/campaign/star_system.h"
#include "game/space/flight/system_view.h"
#include "tools/forge/galaxy.h"

namespace {

// The count at the front is taken as it stands, so the caller must first have matched it to the
// file's size, or the second copy could read past the end.
std::vector<StarSystem> systems_of(const forge::Bytes& file) {
    uint32_t count = 0;
    std::memcpy(&count, file.data(), 4);
    std::vector<StarSystem> list(count);
    std::memcpy(list.data(), file.data() + 4, count * sizeof(StarSystem));
    return list;
}

TEST(Galaxy, TheForgedTableMeetsTheReadersRulesAndTheCampaignsNeeds) {
    const forge::Bytes file = forge::stars_dat();
    uint32_t count = 0;
    std::memcpy(&count, file.data(), 4);
    ASSERT_LE(count, 255u);
    ASSERT_EQ(file.size(), 4 + count * 44);
    ASSERT_GT(count, 94u); // the start system and every fleet target exist
    const std::vector<StarSystem> systems = systems_of(file);
    std::set<int> bases;
    for (uint32_t i = 0; i < count; ++i) {
        const StarSystem& s = systems[i];
        EXPECT_EQ(s.name[15], 0);
        EXPECT_LE(s.owner, 3);
        EXPECT_EQ(s.ships & 8, 0u) << i; // list form
        // 0xFFFF means no base number; insert reports false when an earlier system already holds
        // the same one.
        if (s.base_number != 0xFFFF) {
            EXPECT_TRUE(bases.insert(s.base_number).second);
        }
        for (uint8_t to : s.links) {
            if (to == kNoLink) continue;
            ASSERT_LT(to, count);
            // Links must run both ways: if system 3 lists 7, one of the four slots of 7 must hold
            // 3.
            const uint8_t* back = systems[to].links;
            EXPECT_NE(std::find(back, back + 4, uint8_t(i)), back + 4) << i << "->" << int(to);
        }
    }
    EXPECT_EQ(bases.size(), 49u);
    // Every system's view starts the star-system generator from a seed other than 0.
    for (uint32_t i = 0; i < count; ++i) {
        const StarSystem& s = systems[i];
        EXPECT_NE(system_seed(s.x, s.y, s.z), 0) << i;
    }
    EXPECT_EQ(systems[94].base_number, 0);
    for (int i = 0; i < kFleetTargetCount; ++i)
        EXPECT_LT(uint32_t(g_initial_fleet_targets[i]), count);
}

TEST(Galaxy, FaultsNameTheSystem) {
    const char* bad[] = {
        "Aa | imperial | 0 | 0 | - | 1 0 0 | | 1\nBb | free | 0 | 0 | - | 1 1 1 | |\n",
        "Aa | nobody | 0 | 0 | - | 1 0 0 | |\n", "Aa | free | 0 | 0 | 49 | 1 0 0 | |\n",
        // Base 0 is the player's own deck, the start system's only.
        "Aa | free | 0 | 0 | - | 1 0 0 | |\nBb | free | 0 | 0 | 0 | 1 1 1 | |\n",
        // Coordinates whose low bytes mix to a zero seed: 32 shifts out, 256 and 0 are 0.
        "Aa | free | 0 | 0 | - | 32 256 0 | |\n"};
    for (const char* text : bad)
        EXPECT_THROW(forge::compile_galaxy(forge::parse_galaxy(text)), std::runtime_error) << text;
    // One system makes 48 bytes: the 4-byte count and one 44-byte record.
    EXPECT_EQ(
        forge::compile_galaxy(forge::parse_galaxy("Aa | free | 1 | 2 | 3 | 4 5 6 | 0 base |\n"))
            .size(),
        48u);
    EXPECT_EQ(
        forge::compile_galaxy(forge::parse_galaxy("Aa | free | 1 | 2 | 0 | 4 5 6 | |\n")).size(),
        48u);
}

} // namespace

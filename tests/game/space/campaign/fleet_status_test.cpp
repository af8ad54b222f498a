// The galaxy map's fleet line: how many systems the Dark Beings still need, in its words and
// colours, centred in its strip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/platform/text.h"
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/fleet.h"
#include "tests/game/space/galaxy_map/galaxy_screen_fixture.h"

namespace galaxy_test {
namespace {

constexpr int kStripX = 44, kStripY = 13, kStripWidth = 328, kStripHeight = 12;

class FleetLine : public GalaxyScreenTest {
  protected:
    void SetUp() override {
        GalaxyScreenTest::SetUp();
        if (IsSkipped()) return;
        make_galaxy(96);
        start_new_campaign();
        g_game_mode = 1;
    }
    // Which pixels of the strip are lit (not colour 0).
    static std::vector<bool> strip_shape() {
        std::vector<bool> lit;
        for (int y = kStripY; y < kStripY + kStripHeight; ++y)
            for (int x = kStripX; x < kStripX + kStripWidth; ++x) lit.push_back(pixel(x, y) != 0);
        return lit;
    }
    // The shape `text` has when written centred in the strip in the medium font.
    static std::vector<bool> centred_shape(const std::string& text) {
        clear_screen();
        g_font = g_font_medium;
        g_text_colour = 1;
        g_text_background = 0;
        const int left = kStripX + (kStripWidth - measure_text(text.c_str()).width) / 2;
        draw_text(text.c_str(), back_buffer() + kStripY * 640 + left);
        return strip_shape();
    }
};

TEST_F(FleetLine, ItCountsThePendingTargetsInTheirWordsAndColours) {
    const struct {
        int reached; // targets taken from the front of the list
        const char* text;
        uint8_t number_colour; // 0: no number on the line
        uint8_t words_colour;
    } cases[] = {
        {0, "The Dark Beings require 40 more star systems", 139, 42},
        {38, "The Dark Beings require 2 more star systems", 139, 42},
        {39, "The Dark Beings require 1 more star system", 139, 42},
        {40, "The Dark Beings are at their last star system", 0, 63},
    };
    for (const auto& c : cases) {
        start_new_campaign();
        for (int i = 0; i < c.reached; ++i) g_fleet_targets[i] = -1;
        const std::vector<bool> expected = centred_shape(c.text);
        std::memset(back_buffer(), 7, kBackBufferBytes); // the strip is cleared first
        draw_fleet_status();
        EXPECT_EQ(strip_shape(), expected) << c.text;
        const int x1 = kStripX + kStripWidth - 1, y1 = kStripY + kStripHeight - 1;
        EXPECT_GT(count_colour(kStripX, kStripY, x1, y1, c.words_colour), 0) << c.text;
        if (c.number_colour != 0) {
            EXPECT_GT(count_colour(kStripX, kStripY, x1, y1, c.number_colour), 0) << c.text;
        }
        EXPECT_EQ(pixel(kStripX - 1, kStripY), 7) << "nothing outside the strip";
    }
}

TEST_F(FleetLine, OnlyTheGalaxyMapShowsIt) {
    clear_screen();
    g_game_mode = 2;
    draw_fleet_status();
    EXPECT_EQ(
        count_colour(kStripX, kStripY, kStripX + kStripWidth - 1, kStripY + kStripHeight - 1, 42),
        0);
}

} // namespace
} // namespace galaxy_test

// Finding a system by name: the score of typed letters against names, no match selecting the
// player's own system, and the search box's two-step Esc.
#include <gtest/gtest.h>

#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "game/space/galaxy_map/line_editor.h"
#include "tests/game/space/galaxy_map/galaxy_screen_fixture.h"

namespace galaxy_test {
namespace {

class StarSearch : public GalaxyScreenTest {
  protected:
    void SetUp() override {
        GalaxyScreenTest::SetUp();
        if (IsSkipped()) return;
        make_galaxy(6);
        const char* names[6] = {"Tornado", "Tornox Deep", "Xarsha",
                                "Tornox",  "Shaal",       "mmmmmmmmmmmmmZ"};
        for (int i = 0; i < 6; ++i) name_system(i, names[i]);
        g_current_system = 4;
    }
    static void typed(const char* text) {
        std::memset(g_edit_buffer, ' ', 15);
        std::memcpy(g_edit_buffer, text, std::strlen(text));
        g_edit_buffer[15] = 0;
    }
};

TEST_F(StarSearch, TheBestScoreAboveOneIsSelectedAndNoMatchGivesThePlayersSystem) {
    const struct {
        const char* typed;
        int32_t selected;
        const char* why;
    } cases[] = {
        {"TORNOX", 1, "the first of two equal best scores"},
        {"tornox d", 1, "letters compare without case"},
        {"TORNA", 0, "five letters in place beat four"},
        {"OTRNADO", 0, "swapped neighbours still score"},
        {"XARHSA", 2, "a letter one place off scores less, but scores"},
        {"QQQ", 4, "nothing matches: the player's own system"},
        // Only a neighbour match at position 13 (score 1): not enough either.
        {"JJJJJJJJJJJJJYZ", 4, "a score of 1 is no match"},
    };
    for (const auto& c : cases) {
        g_star_cursor = -1;
        typed(c.typed);
        match_star_name();
        EXPECT_EQ(g_star_cursor, c.selected) << c.typed << ": " << c.why;
    }
}

// Make codes of the keyboard.
constexpr uint8_t kT = 0x14, kO = 0x18, kR = 0x13, kEsc = 0x01, kEnter = 0x1C;

TEST_F(StarSearch, TheFirstEscClearsTheTextTheSecondRestoresTheSelection) {
    g_game_mode = 1;
    g_star_cursor = 2;
    const char keys[] = {char(kT), char(kO), char(kR), char(kEsc), char(kEsc)};
    type(keys, sizeof keys);
    std::memset(back_buffer(), 9, kBackBufferBytes);
    find_star_by_name(0, 0);
    EXPECT_EQ(g_star_cursor, 2) << "cancelled: the selection from before";
    // The goal line's place is 224 x 21: the row below it is left alone.
    EXPECT_EQ(pixel(37, 455), 0);
    EXPECT_EQ(pixel(37, 456), 9);

    const char accept[] = {char(kT), char(kO), char(kR), char(kEnter)};
    type(accept, sizeof accept);
    find_star_by_name(0, 0);
    EXPECT_EQ(g_star_cursor, 0) << "the best match for TOR, found while typing, is kept";
    EXPECT_EQ(input_block().key_count, 0);
    EXPECT_EQ(g_edit_callback, nullptr);
}

} // namespace
} // namespace galaxy_test

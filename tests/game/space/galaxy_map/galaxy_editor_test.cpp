// The galaxy editor: adding and deleting systems (links renumbered), linking and unlinking,
// the ship list of seven entries and the base cell, the owner, the class palette, moving a
// system by a right drag, and the save with its check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/deck/shell/game_state.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/galaxy_map/galaxy_editor.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "tests/game/space/galaxy_map/galaxy_screen_fixture.h"

namespace galaxy_test {
namespace {

class Editor : public GalaxyScreenTest {
  protected:
    void SetUp() override {
        GalaxyScreenTest::SetUp();
        if (IsSkipped()) return;
        g_star_count = 0;
        g_star_cursor = -1;
        g_map_point[0] = g_map_point[1] = g_map_point[2] = 0;
    }
    // A new system at (x, y, z), selected.
    static int32_t add_at(int32_t x, int32_t y, int32_t z) {
        g_star_cursor = -1;
        g_map_point[0] = x;
        g_map_point[1] = y;
        g_map_point[2] = z;
        add_system(350, 35);
        return g_star_cursor;
    }
    static std::vector<int> links_of(int i) {
        std::vector<int> out;
        for (uint8_t l : g_star_systems[i].links)
            if (l != kNoLink) out.push_back(l);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Links the selected system to the one at (x, z) of the top view by a click there.
    static void link_to(int32_t x, int32_t z) { link_in_top_view(x + 160, 160 - z); }
    std::filesystem::path stars() const { return dir_ / "PACS" / "STARS.DAT"; }
};

TEST_F(Editor, AddingTakesThePointerAndOnlyWithoutASelection) {
    g_palette_class = 0x30;
    ASSERT_EQ(add_at(10, -5, 20), 0);
    const StarSystem& s = g_star_systems[0];
    EXPECT_EQ(s.x, 10);
    EXPECT_EQ(s.y, -5);
    EXPECT_EQ(s.z, 20);
    EXPECT_EQ(s.star_class, 0x30);
    EXPECT_EQ(std::string(s.name, 16), std::string("Unknown        \0", 16));
    EXPECT_EQ(s.owner, 3);
    EXPECT_EQ(s.base_number, 0xFFFF);
    EXPECT_EQ(s.ships, 0u);
    EXPECT_TRUE(links_of(0).empty());
    // With a system selected nothing is added.
    add_system(350, 35);
    EXPECT_EQ(g_star_count, 1);
}

TEST_F(Editor, TheTwoHundredAndFiftyFifthSystemCannotBeAdded) {
    for (int i = 0; i < 260; ++i) add_at(i % 300 - 150, 0, i / 300);
    EXPECT_EQ(g_star_count, 254);
}

TEST_F(Editor, DeletingRenumbersTheLaterSystemsAndKeepsEveryLink) {
    for (int i = 0; i < 4; ++i) add_at(10 * i, 0, 0);
    link(0, 3, 3, 3);
    link(1, 3, 2, 3);
    link(1, 2, 3, 2);
    link(0, 2, 2, 2);
    g_star_systems[3].links[1] = 0; // 3 -> 0 twice over
    g_star_cursor = 1;
    delete_system(0, 0);
    EXPECT_EQ(g_star_count, 3);
    EXPECT_EQ(g_star_cursor, -1);
    // Old 2 and 3 are now 1 and 2; the links to old 1 are gone.
    EXPECT_EQ(g_star_systems[1].x, 20);
    EXPECT_EQ(links_of(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(links_of(1), (std::vector<int>{0}));
    EXPECT_EQ(links_of(2), (std::vector<int>{0, 0}));
    EXPECT_EQ(g_star_systems[2].links[3], 0);
    EXPECT_EQ(g_star_systems[2].links[2], kNoLink) << "the slot that held 1 is empty";

    g_star_cursor = -1;
    delete_system(0, 0);
    EXPECT_EQ(g_star_count, 3) << "nothing selected";
    for (int i = 0; i < 3; ++i) {
        g_star_cursor = 0;
        delete_system(0, 0);
    }
    EXPECT_EQ(g_star_count, 0);
}

TEST_F(Editor, LinkModeJoinsBothWaysAndLeavesOnTheLinkingSystemOrAFullOne) {
    const int a = add_at(-50, 0, 0), b = add_at(50, 0, 0), c = add_at(0, 0, 50);
    g_star_cursor = a;
    enter_link_mode(0, 0);
    ASSERT_EQ(g_editor_link_mode, -1);
    link_to(50, 1); // two units off still finds b
    EXPECT_EQ(links_of(a), (std::vector<int>{b}));
    EXPECT_EQ(links_of(b), (std::vector<int>{a}));
    EXPECT_EQ(g_star_systems[a].links[3], b) << "the highest empty slot";
    EXPECT_EQ(g_star_cursor, a) << "the selection stays on the linking system";
    link_to(50, 0);
    EXPECT_EQ(links_of(a), (std::vector<int>{b})) << "linked already: nothing";
    link_to(100, 100);
    EXPECT_EQ(g_editor_link_mode, -1) << "no system there: nothing";
    // A system with four links takes no more.
    for (int k = 0; k < 4; ++k) g_star_systems[c].links[k] = uint8_t(b);
    link_to(0, 50);
    EXPECT_EQ(links_of(a), (std::vector<int>{b}));
    EXPECT_EQ(g_editor_link_mode, -1);
    link_to(-50, 0);
    EXPECT_EQ(g_editor_link_mode, 0) << "the linking system itself leaves link mode";

    // Unlinking from the list, both ways.
    g_star_cursor = a;
    remove_link_at(400, 274 + 22 + 3); // the second row: none
    EXPECT_EQ(links_of(a), (std::vector<int>{b}));
    remove_link_at(400, 280);
    EXPECT_TRUE(links_of(a).empty());
    EXPECT_TRUE(links_of(b).empty());
}

TEST_F(Editor, LinkLinesHideOutsideLinkModeAndTheSelectionsAreBrighter) {
    const int a = add_at(-50, 10, 0), b = add_at(50, -20, 40), c = add_at(0, 30, -60);
    g_star_systems[a].links[3] = uint8_t(b); // a - b, then b - c
    g_star_systems[b].links[3] = uint8_t(a);
    g_star_systems[b].links[2] = uint8_t(c);
    g_star_systems[c].links[3] = uint8_t(b);
    auto lines = [](uint8_t colour) { return count_colour(1, 1, 318, 318, colour); };
    g_star_cursor = a;
    draw_galaxy_editor();
    EXPECT_GT(lines(84), 0) << "the selected system's links";
    EXPECT_GT(lines(82), 0) << "every other link";
    EXPECT_GT(count_colour(321, 81, 638, 238, 84), 0) << "in the side view too";
    toggle_editor_links(600, 30);
    EXPECT_EQ(g_editor_links_hidden, 1);
    draw_galaxy_editor();
    EXPECT_EQ(lines(82) + lines(84), 0);
    enter_link_mode(0, 0);
    draw_galaxy_editor();
    EXPECT_GT(lines(84), 0) << "link mode shows them all the same";
    EXPECT_EQ(lines(245), 0) << "and no crosshair";
    enter_main_mode(0, 0);
    toggle_editor_links(600, 30);
    EXPECT_EQ(g_editor_links_hidden, 0);
    draw_galaxy_editor();
    EXPECT_GT(lines(82), 0);
    EXPECT_GT(lines(245), 0);
}

TEST_F(Editor, TheShipListHoldsSevenAndTheBaseCellSetsOneBase) {
    const int s = add_at(0, 0, 0);
    g_star_cursor = s;
    // Cells of the 4 x 4 grid at (252, 384): row * 4 + column.
    const auto cell = [](int type) {
        return std::pair<int, int>{252 + 16 * (type % 4) + 5, 384 + 16 * (type / 4) + 5};
    };
    for (int type : {0, 5, 13, 14}) {
        const auto [x, y] = cell(type);
        add_ship_entry(x, y);
    }
    EXPECT_EQ(g_star_systems[s].ships, 0x502u) << "types 13 and 14 are not offered";

    // The base cell picks a number: the grid's click is the value.
    click(20 * 5 + 3, 20 * 2 + 3); // 0x25 = 37
    const auto [bx, by] = cell(15);
    add_ship_entry(bx, by);
    EXPECT_EQ(g_star_systems[s].base_number, 37);
    EXPECT_EQ(g_star_systems[s].ships, 0xF503u);
    click(20 * 1 + 3, 20 * 0 + 3); // 1: the base number changes, no second entry
    add_ship_entry(bx, by);
    EXPECT_EQ(g_star_systems[s].base_number, 1);
    EXPECT_EQ(g_star_systems[s].ships, 0xF503u);
    click(20 * 1 + 3, 20 * 3 + 3); // 0x31 = 49: no deck has that base
    add_ship_entry(bx, by);
    EXPECT_EQ(g_star_systems[s].base_number, 1);
    click(3, 3); // 0, the player's own ship: this galaxy starts in system 0
    add_ship_entry(bx, by);
    EXPECT_EQ(g_star_systems[s].base_number, 0);
    const int other = add_at(40, 0, 0);
    g_star_cursor = other;
    click(3, 3); // but no other system may have it
    add_ship_entry(bx, by);
    EXPECT_EQ(g_star_systems[other].base_number, 0xFFFF);
    g_star_cursor = s;
    click(20 * 1 + 3, 20 * 0 + 3);
    add_ship_entry(bx, by);
    EXPECT_EQ(g_star_systems[s].base_number, 1);

    for (int i = 0; i < 6; ++i) {
        const auto [x, y] = cell(8);
        add_ship_entry(x, y);
    }
    EXPECT_EQ(g_star_systems[s].ships & 7, 7u) << "seven and no more";
    EXPECT_EQ(g_star_systems[s].ships >> 16, 0x8888u);

    // Removing entries: the rows below move up; the base entry takes the base number along.
    remove_ship_entry(50, 334 + 16 * 2 + 4);
    EXPECT_EQ(g_star_systems[s].base_number, 0xFFFF);
    EXPECT_EQ(g_star_systems[s].ships, 0x08888506u);
    remove_ship_entry(50, 334 + 16 * 6 + 4); // below the six entries: nothing
    EXPECT_EQ(g_star_systems[s].ships & 7, 6u);
    remove_ship_entry(50, 334 + 2);
    EXPECT_EQ(g_star_systems[s].ships, 0x00888855u);
}

TEST_F(Editor, OwnerStrengthAndClassComeFromTheirRowsAndPalette) {
    const int s = add_at(0, 0, 0);
    g_star_cursor = s;
    set_owner(350, 395 + 16 * 2 + 1);
    EXPECT_EQ(g_star_systems[s].owner, 2);
    click(20 * 10 + 2, 20 * 1 + 2); // 0x1A: only the low four bits are a strength
    set_strength(430, 385);
    EXPECT_EQ(g_star_systems[s].strength, 10);
    pick_class(320 + 20 * 7 + 4, 5);
    EXPECT_EQ(g_palette_class, 0x70u);
    EXPECT_EQ(g_star_systems[s].star_class, 0) << "a left click only chooses the class";
    pick_class(320 + 20 * 9 + 4, 5 | 0x8000);
    EXPECT_EQ(g_star_systems[s].star_class, 0x90) << "a right click also gives it";
}

TEST_F(Editor, ARightDragMovesTheSystemUntilItPassesOverAnother) {
    const int a = add_at(0, 0, 0), b = add_at(40, 0, 0);
    g_star_cursor = a;
    InputTimerBlock& blk = input_block();
    blk.mouse_buttons = 0x200;
    const auto drag_to = [&](int x, int z) {
        blk.pointer_x = uint16_t(x + 160);
        blk.pointer_y = uint16_t(160 - z);
        top_view_click(blk.pointer_x, blk.pointer_y | 0x8000);
    };
    drag_to(10, -20);
    EXPECT_EQ(g_star_systems[a].x, 10);
    EXPECT_EQ(g_star_systems[a].z, -20);
    drag_to(39, 1); // over b
    EXPECT_EQ(g_star_cursor, b);
    EXPECT_EQ(g_star_systems[a].x, 10) << "the first system stops moving";
    EXPECT_EQ(g_star_systems[b].x, 40);
    // Released: the click does nothing.
    blk.mouse_buttons = 0;
    drag_to(100, 100);
    EXPECT_EQ(g_star_systems[b].x, 40);
}

TEST_F(Editor, SaveWritesTheTableThroughItsCheck) {
    save_galaxy(600, 430);
    EXPECT_FALSE(std::filesystem::exists(stars())) << "no systems: nothing written";
    add_at(-20, 0, 0);
    add_at(20, 0, 0);
    g_star_cursor = 0;
    link_to(20, 0);
    save_galaxy(600, 430);
    ASSERT_TRUE(std::filesystem::exists(stars()));
    EXPECT_EQ(std::filesystem::file_size(stars()), 4u + 2 * 44);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "PACS" / "STARS.NEW"));

    // A table the start-up would refuse stays unwritten, and the screen says why.
    g_star_systems[1].base_number = 60;
    std::filesystem::remove(stars());
    clear_screen();
    save_galaxy(600, 430);
    EXPECT_FALSE(std::filesystem::exists(stars()));
    draw_galaxy_editor();
    EXPECT_GT(count_colour(424, 402, 565, 449, 63), 30) << "the reason in the message box";
}

TEST_F(Editor, NamesAreEditedInPlaceAndFoundByTyping) {
    add_at(-30, 0, 0);
    const int b = add_at(30, 5, -7);
    g_star_cursor = b;
    const uint8_t kV = 0x2F, kE = 0x12, kG = 0x22, kA = 0x1E, kEnter = 0x1C, kEsc = 0x01;
    for (uint8_t k : {kEsc, kV, kE, kG, kA, kEnter}) press(k); // Esc clears "Unknown"
    edit_system_name(400, 60);
    EXPECT_EQ(std::string(g_star_systems[b].name, 16), std::string("VEGA           \0", 16));
    for (uint8_t k : {kEsc, kEsc}) press(k);
    edit_system_name(400, 60);
    EXPECT_EQ(star_name(g_star_systems[b]), "VEGA") << "cancelled: the name stays";

    g_star_cursor = 0;
    g_map_point[0] = g_map_point[1] = g_map_point[2] = 0;
    for (uint8_t k : {kV, kE, kEnter}) press(k);
    find_system_in_editor(200, 460);
    EXPECT_EQ(g_star_cursor, b);
    EXPECT_EQ(g_map_point[0], 30) << "the pointer goes to the system found";
    EXPECT_EQ(g_map_point[1], 5);
    EXPECT_EQ(g_map_point[2], -7);
    for (uint8_t k : {kV, kEsc, kEsc}) press(k);
    g_star_cursor = 0;
    find_system_in_editor(200, 460);
    EXPECT_EQ(g_star_cursor, 0) << "cancelled: the selection from before";
}

// In link mode only the save button's own rectangle saves; a click left of it does nothing.
TEST_F(Editor, LinkModeSavesFromTheSaveButtonOnly) {
    add_at(-60, 0, 60);
    std::memcpy(g_star_backup, g_star_systems, sizeof(StarSystem)); // as a campaign took it
    const uint8_t kEsc = 0x01;
    const struct {
        uint16_t x;
        bool saved;
    } cases[] = {{60, false}, {600, true}};
    for (const auto& c : cases) {
        std::filesystem::remove(stars());
        hold(100, 100); // select the system
        release();
        click(470, 35); // LINK
        click(c.x, 430);
        press(kEsc);
        run_galaxy_editor();
        EXPECT_EQ(std::filesystem::exists(stars()), c.saved) << c.x;
        EXPECT_EQ(g_editor_link_mode, -1) << "still in link mode when Esc came";
        g_editor_link_mode = 0;
    }
}

TEST_F(Editor, StarPixelsStayInsideTheirViews) {
    // Across 170 the top view's point would fall into the side view, and the side view's
    // beyond the screen's edge.
    add_at(170, 0, 30);
    add_at(0, 0, 0);
    g_star_cursor = -1;
    std::memset(back_buffer(), 7, kBackBufferBytes);
    draw_galaxy_editor();
    EXPECT_EQ(pixel(330, 130), 0) << "nothing of the top view in the side view";
    EXPECT_EQ(pixel(10, 161), 0) << "nor of the side view on the next row";
    EXPECT_EQ(pixel(160, 160), 0 + 8 + 80 / 20) << "a star inside the top view";
    EXPECT_EQ(pixel(480, 160), 0 + 8 + 160 / 40) << "and in the side view";
}

// While the galaxy is empty the map's set-up keeps the editor open; leaving it with a system
// starts a campaign there and the map goes on.
TEST_F(Editor, AnEmptyGalaxyKeepsTheEditorUntilASystemExists) {
    const uint8_t kEsc = 0x01;
    press(kEsc); // leaves an empty galaxy: the editor comes back
    hold(100, 100);
    release();
    click(350, 35); // ADD
    press(kEsc);
    set_up_galaxy_map();
    EXPECT_EQ(g_star_count, 1);
    EXPECT_EQ(g_star_systems[0].x, -60);
    EXPECT_EQ(g_star_systems[0].z, 60);
    EXPECT_EQ(g_game_mode, 1);
    EXPECT_EQ(g_current_system, 0) << "a new campaign in the edited galaxy";
    EXPECT_NE(g_player_ship, 0u);
}

} // namespace
} // namespace galaxy_test

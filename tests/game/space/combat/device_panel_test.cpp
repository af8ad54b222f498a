/*
 * Drives the device panel with clicks and pointer positions and checks which page it shows, which
 * device it selects and what happens to the player's devices. g_device_panel_state is 0 while the
 * row of cells can be chosen from, 1 for the confirm page and 2 for the information page. It lasts
 * from one click to the next, so the same point means different things depending on the clicks
 * before it. A test fits devices on the player first, then opens a page through a cell and clicks
 * inside that page.
 */
#include "game/space/combat/device_panel.h"
#include "tests/game/space/combat/combat_fixture.h"

namespace {

class DevicePanel : public CombatTest {
  protected:
    void SetUp() override {
        CombatTest::SetUp();
        // The page and the chosen device are globals that outlive a test; the reset makes each
        // test begin at the row of cells.
        reset_device_panel();
    }
    // The middle of the cell of device d.
    static int32_t cell_x(int d) { return 168 + 32 * d + 16; }
    // show_hovered_device takes no point and reads the pointer from the input block, unlike
    // device_panel_click, which is handed its point.
    void pointer_at(uint16_t x, uint16_t y) {
        input_block().pointer_x = x;
        input_block().pointer_y = y;
    }
};

TEST_F(DevicePanel, PointsFindTheirCells) {
    // Cells are 32 wide from x 168, so 199 is the last column of cell 0 and 423 (168 + 8 * 32 - 1)
    // the last of cell 7. Rows 406 and 432 still belong to a cell, while 405 and 433 give -1.
    const struct {
        int32_t x, y, cell;
    } cases[] = {{168, 406, 0},  {199, 432, 0},  {200, 420, 1},  {423, 420, 7},
                 {424, 420, -1}, {167, 420, -1}, {300, 405, -1}, {300, 433, -1}};
    for (const auto& c : cases) EXPECT_EQ(device_at_point(c.x, c.y), c.cell) << c.x << "," << c.y;
}

TEST_F(DevicePanel, ACellOpensTheConfirmOrTheInformationPage) {
    // The default charge of 100 makes a device ready, which opens the confirm page; at 40 the same
    // click opens the information page.
    device(player_, 1, 2);     // Demat, ready
    device(player_, 3, 2, 40); // Turbo, charging
    device_panel_click(cell_x(0), 420);
    EXPECT_EQ(g_device_panel_state, 0) << "no Cloaker installed";
    device_panel_click(cell_x(3), 420);
    EXPECT_EQ(g_device_panel_state, 2);
    EXPECT_EQ(g_panel_device, 3);
    device_panel_click(360, 440);
    EXPECT_EQ(g_device_panel_state, 0) << "any click on the information page goes back";
    EXPECT_EQ(g_panel_device, kPanelNone);
    device_panel_click(cell_x(1), 420);
    EXPECT_EQ(g_device_panel_state, 1);
    device_panel_click(410, 440);
    EXPECT_EQ(g_device_panel_state, 0) << "cancel";
    EXPECT_EQ(player_->devices[1].countdown, 0);
    device_panel_click(cell_x(1), 420);
    device_panel_click(410, 420);
    EXPECT_EQ(g_device_panel_state, 0);
    EXPECT_EQ(player_->devices[1].countdown, 90) << "confirmed: started";
    // A device that stopped being ready while its page was up is not started.
    device(player_, 1, 2);
    device_panel_click(cell_x(1), 420);
    // The hacked mark shares a byte with the level, so it is or-ed in: the level stays 2 and the
    // mark alone makes the device unready at the moment of confirming.
    player_->devices[1].level_damage_hacked |= kHackedBit;
    device_panel_click(410, 420);
    EXPECT_EQ(player_->devices[1].countdown, 0);
    EXPECT_EQ(g_device_panel_state, 0);
}

TEST_F(DevicePanel, AChargingPageTurnsIntoTheConfirmPageWhenCharged) {
    device(player_, 3, 2, 99);
    device_panel_click(cell_x(3), 420);
    ASSERT_EQ(g_device_panel_state, 2);
    player_->devices[3].charge = 100;
    // Drawing, not a click, changes the page: the charge is looked at again each time the panel is
    // drawn.
    draw_device_panel();
    EXPECT_EQ(g_device_panel_state, 1);
}

// The right arrow (x 380) searches upward and the left one (x 310) downward, passing over types
// whose known_disguises entry is 0 and wrapping at the ends. With 0 and 5 known, both arrows lead
// from 0 to 5.
TEST_F(DevicePanel, TheImpostersArrowsOfferOnlyScannedTypes) {
    device(player_, 7, 1);
    device_panel_click(cell_x(7), 420);
    ASSERT_EQ(g_device_panel_state, 1);
    player_->disguise_type = 0;
    device_panel_click(380, 420);
    EXPECT_EQ(player_->disguise_type, 0) << "only the Imperial Scout is known";
    device_panel_click(310, 420);
    EXPECT_EQ(player_->disguise_type, 0);
    g_game_state.known_disguises[5] = 1;
    device_panel_click(380, 420);
    EXPECT_EQ(player_->disguise_type, 5);
    device_panel_click(380, 420);
    EXPECT_EQ(player_->disguise_type, 0) << "round past the last type";
    device_panel_click(310, 420);
    EXPECT_EQ(player_->disguise_type, 5);
    device_panel_click(350, 420);
    EXPECT_EQ(player_->disguise_type, 5) << "between the arrows nothing";
    // A save can clear every known type: the search ends all the same.
    std::memset(g_game_state.known_disguises, 0, 16);
    device_panel_click(380, 420);
    EXPECT_EQ(player_->disguise_type, 5);
    EXPECT_EQ(g_device_panel_state, 1);
}

TEST_F(DevicePanel, TheFlaresFourBoxesChooseItsPower) {
    device(player_, 4, 1);
    device_panel_click(cell_x(4), 420);
    ASSERT_EQ(g_device_panel_state, 1);
    const struct {
        int32_t x, y;
        uint8_t power;
    } cases[] = {{320, 420, 0}, {349, 420, 1}, {320, 436, 2},
                 {377, 452, 3}, {378, 440, 3}, {330, 453, 3}};
    // The cases build on each other. The last point is in the left column just below the boxes,
    // where a hit would give 2; the 3 left from the case before shows that the click chose
    // nothing.
    for (const auto& c : cases) {
        device_panel_click(c.x, c.y);
        EXPECT_EQ(g_flare_power, c.power) << c.x << "," << c.y;
    }
    player_->shields = 120;
    device_panel_click(410, 420);
    // Power p spends p + 1 quarters of the shields, kept in 256ths: 120 / 4 = 30, times 4, times
    // 256 is 30720.
    EXPECT_EQ(player_->flare_energy, 4u * 30 * 256) << "power 3: all of the shields";
}

TEST_F(DevicePanel, HoveringNamesTheDeviceUnderThePointer) {
    device(player_, 1, 2);
    pointer_at(uint16_t(cell_x(0)), 420);
    show_hovered_device();
    EXPECT_EQ(g_panel_device, 0);
    // The words follow the device's name, so their x is searched for along one row of pixels.
    bool written = false;
    for (int x = 166; x < 300; ++x) written = written || pixel(x, 437) == 0x27;
    EXPECT_TRUE(written) << "\" not installed.\" in the large font's colour";
    pointer_at(uint16_t(cell_x(1)), 420);
    show_hovered_device();
    EXPECT_EQ(g_panel_device, 1);
    EXPECT_EQ(pixel(168, 435), 0x28);
    pointer_at(50, 50);
    show_hovered_device();
    EXPECT_EQ(g_panel_device, kPanelLeft);
    g_device_panel_state = 1;
    g_panel_device = 1;
    pointer_at(uint16_t(cell_x(3)), 420);
    show_hovered_device();
    EXPECT_EQ(g_panel_device, 1) << "only the choice of devices follows the pointer";
}

TEST_F(DevicePanel, RunningTimesAreShownBelowTheViewAndClearedWhenTheyStop) {
    load_combat_packs();
    device(player_, 3, 2, 0, 40);
    draw_device_timers();
    int lit = 0;
    // Each device has a field 42 pixels apart and 40 wide; for device 3 that is x 142 to 181.
    for (int y = 352; y < 391; ++y)
        for (int x = 16 + 42 * 3; x < 16 + 42 * 3 + 40; ++x) lit += pixel(x, y) != 0;
    EXPECT_GT(lit, 50);
    player_->devices[3].countdown = 0;
    // Nothing wipes the back buffer between the two calls, so the dark field shows that
    // draw_device_timers erases a stopped timer itself.
    draw_device_timers();
    for (int y = 352; y < 391; ++y)
        for (int x = 16 + 42 * 3; x < 16 + 42 * 3 + 40; ++x) ASSERT_EQ(pixel(x, y), 0);
}

} // namespace

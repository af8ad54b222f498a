// The hack and jam panels: the chance table and the race's rows, starts refused for a side
// without rows, the jam's reductions and texts, Shields on each panel, the panels' interplay,
// a won hack freeing what the victim's own Hacker held, releasing, and a running race that
// keeps its victim when the target changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/platform/text.h"
#include "tests/game/space/warfare/warfare_fixture.h"

namespace galaxy_test {
namespace {

// These tests take the hack and jam panels through their states: idle, choosing a device, chosen,
// running and active. A click opens a panel, choose_ew_system picks the device, button B starts,
// and button A backs out or releases. A running hack moves on with run_hack_race and a running jam
// with update_ew_delays, so a test has to step them itself. The outcome is read from the panel
// globals, from the device slots of both ships, and from text compared pixel by pixel.
class Panels : public WarfareTest {
  protected:
    void SetUp() override {
        WarfareTest::SetUp();
        // A skip in the base set-up returns from that function alone, so it has to be checked here
        // before ships are added.
        if (IsSkipped()) return;
        target_ = enemy();
        show(1);
    }
    // Runs the race until it is decided; true when the hack was won.
    static bool race() {
        // The limit keeps a race that is never decided from hanging the test. Such a race counts
        // as not won, since the state is still running.
        for (int frame = 0; frame < 10000 && g_ew_panel_states[kHackPanel] == kPanelRunning;
             ++frame)
            run_hack_race();
        return g_ew_panel_states[kHackPanel] == kPanelActive;
    }
    // Starts the hack on `device` until it is won (the player retries with a charged Hacker).
    void win_hack_on(int device) {
        // A race can be lost even at a high chance, so one attempt proves nothing. A lost race
        // spends the charge, which is why it is filled up before each start.
        for (int attempt = 0; attempt < 50; ++attempt) {
            player_->devices[kHacker].charge = 100;
            start(kHackPanel, device);
            ASSERT_EQ(g_ew_panel_states[kHackPanel], kPanelRunning);
            if (race()) return;
        }
        FAIL() << "no hack won in 50 attempts";
    }
    static void run_jam_delay() {
        for (int i = 0; i < 20; ++i) update_ew_delays();
    }
    // The pixels of a line of the panel against the same text drawn there alone.
    static bool panel_line_says(int panel, int32_t x, int32_t y, pc::Linear font,
                                const std::string& text, int width = 140) {
        const int32_t sx = (panel == kHackPanel ? 100 : 336) + x, sy = 404 + y;
        // Text near the bottom edge is compared in part: a line at y 44 starts at row 448 and
        // leaves 8 rows, while one at y 30 gets the full 12.
        const int rows = std::min(12, 456 - sy); // the panel's rows only
        std::vector<uint8_t> drawn;
        // The pixels are saved first because the reference text is drawn over the same place.
        // After the call the panel holds that text in place of its own, so a line can't be checked
        // again for what the screen drew.
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < width; ++col) drawn.push_back(pixel(sx + col, sy + row));
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < width; ++col) back_buffer()[(sy + row) * 640 + sx + col] = 0;
        g_font = font;
        g_text_colour = 0x28;
        g_text_background = 0;
        draw_text(text.c_str(), back_buffer() + sy * 640 + sx);
        size_t i = 0;
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < width; ++col)
                if (drawn[i++] != pixel(sx + col, sy + row)) return false;
        return true;
    }

    ShipRecord* target_ = nullptr;
};

TEST_F(Panels, TheChanceComesFromTheTableAndIsZeroForASideWithoutRows) {
    const struct {
        int32_t hacker, device, computer;
        uint32_t chance;
    } cases[] = {{3, 4, 2, 95}, {5, 2, 1, 99}, {1, 1, 0, 94}, {1, 3, 2, 8},
                 {8, 8, 8, 96}, {2, 7, 8, 9},  {0, 4, 2, 0},  {3, 0, 0, 0}};
    // The last two cases have a side with nothing: Hacker level 0, and device and Computer both 0.
    // The chance must then be exactly 0, which is what blocks a start.
    for (const auto& c : cases)
        EXPECT_EQ(hack_chance(c.hacker, c.device, c.computer), c.chance)
            << c.hacker << " " << c.device << " " << c.computer;
}

TEST_F(Panels, TheRaceRunsEachSidesRowsAndTheLoneRowsBelongToTheLongerSide) {
    const struct {
        uint8_t hacker, device, computer;
        int32_t player_rows, defence_rows;
    } cases[] = {{3, 4, 2, 3, 3}, {5, 2, 1, 5, 2}, {1, 8, 8, 1, 8}, {8, 0x0F, 0x0F, 8, 8}};
    // The defence's rows match half the sum of device and Computer level, rounded up and at most
    // 8: levels 2 and 1 give 2, and 15 and 15 would give 15 but stop at 8. The player's rows are
    // the Hacker's level.
    for (const auto& c : cases) {
        reset_hack_jam_panels();
        g_ew_panel_states[kHackPanel] = kPanelIdle;
        set(player_, kHacker, c.hacker);
        set(target_, kCloaker, c.device);
        set(target_, kComputer, c.computer);
        start(kHackPanel, kCloaker);
        EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelRunning);
        EXPECT_EQ(g_hack_rows, c.player_rows) << int(c.hacker);
        EXPECT_EQ(g_defence_rows, c.defence_rows) << int(c.device) << " " << int(c.computer);
        EXPECT_EQ(player_->devices[kHacker].charge, 0) << "the start spends the charge";
        race();
        EXPECT_NE(g_ew_panel_states[kHackPanel], kPanelRunning) << "every race ends";
        // A won race leaves the device hacked and the ship held as victim, and either outcome
        // leaves the Hacker without charge. This is all undone so that the next case starts from
        // an idle panel with a ready Hacker.
        g_ew_panel_states[kHackPanel] = kPanelIdle;
        g_ew_victims[kHackPanel] = 0;
        player_->hack_victim = 0;
        player_->devices[kHacker] = {c.hacker, 0, 100, 0};
        target_->devices[kCloaker].level_damage_hacked = c.device;
    }
}

TEST_F(Panels, AHackWithoutRowsOnOneSideCannotBeStarted) {
    // 0x22 is level 2 with two levels of damage, so nothing is left of it. The first case takes
    // the rows from the player's side, the second from the defence.
    const struct {
        uint8_t hacker, device, computer;
    } cases[] = {{0x22, 3, 2},  // a Hacker jammed down to nothing
                 {4, 0x22, 0}}; // a device jammed to nothing and no Computer
    for (const auto& c : cases) {
        g_ew_panel_states[kHackPanel] = kPanelIdle;
        set(player_, kHacker, c.hacker);
        set(target_, kCloaker, c.device);
        set(target_, kComputer, c.computer);
        start(kHackPanel, kCloaker);
        EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelChosen) << int(c.hacker);
        // The refused start must not cost the charge, and the panel stays on the chosen page.
        EXPECT_EQ(player_->devices[kHacker].charge, 100);
        EXPECT_TRUE(panel_line_says(kHackPanel, 33, 44, g_font_small, "0% Success Chance"));
    }
    // A race with no rows on either side stops as a failure.
    g_ew_panel_states[kHackPanel] = kPanelRunning;
    // This state can't be reached through the buttons, so it is forced. A single step must end the
    // race, as neither side has a row that could finish.
    g_hack_rows = g_defence_rows = 0;
    run_hack_race();
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelIdle);
}

TEST_F(Panels, TheChosenPageShowsTheChance) {
    set(player_, kHacker, 3);
    set(target_, kCloaker, 4);
    set(target_, kComputer, 2);
    // The click opens the choice of a device; choose_ew_system has to come after it, because it
    // acts for the panel that is choosing.
    click_panel(kHackPanel, 40, 30);
    choose_ew_system(kCloaker);
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelChosen);
    EXPECT_TRUE(panel_line_says(kHackPanel, 33, 44, g_font_small, "95% Success Chance"));
    EXPECT_TRUE(panel_line_says(kHackPanel, 32, 30, g_font_medium, "Level 4 Cloaker"));
}

TEST_F(Panels, AJamTakesTheTablesLevelsTwentyFramesAfterItStarts) {
    const struct {
        uint8_t jammer, level;
        uint8_t reduction;
        const char* chosen;
        const char* active;
    } cases[] = {{8, 5, 4, "Will be reduced by 4 levels", "Cloaker reduced to Level 1 from 5"},
                 {3, 4, 1, "Will be reduced by 1 level", "Cloaker reduced to Level 3 from 4"},
                 {6, 6, 3, "Will be reduced by 3 levels", "Cloaker reduced to Level 3 from 6"}};
    for (const auto& c : cases) {
        // The panel and the victim are put back by hand, so a case that failed halfway does not
        // spoil the next one.
        g_ew_panel_states[kJamPanel] = kPanelIdle;
        player_->jam_victim = 0;
        set(player_, kJammer, c.jammer);
        set(target_, kCloaker, c.level);
        click_panel(kJamPanel, 40, 30);
        choose_ew_system(kCloaker);
        EXPECT_EQ(g_jam_reduction, c.reduction) << int(c.jammer) << " " << int(c.level);
        EXPECT_TRUE(panel_line_says(kJamPanel, 33, 44, g_font_small, c.chosen)) << c.chosen;
        button_b(kJamPanel);
        EXPECT_EQ(g_ew_panel_states[kJamPanel], kPanelRunning);
        // Nineteen steps leave the device as it was and the twentieth applies the jam, which pins
        // the delay from both sides.
        for (int i = 0; i < 19; ++i) update_ew_delays();
        EXPECT_EQ(target_->devices[kCloaker].level_damage_hacked, c.level) << "not yet";
        update_ew_delays();
        EXPECT_EQ(g_ew_panel_states[kJamPanel], kPanelActive);
        // The reduction is stored as damage above an unchanged level: level 5 reduced by 4 becomes
        // 0x45. Releasing can therefore restore the device by clearing the damage.
        EXPECT_EQ(target_->devices[kCloaker].level_damage_hacked, c.level | c.reduction << 4);
        EXPECT_EQ(player_->jam_victim, ship_address(target_));
        EXPECT_EQ(player_->jammed_device, kCloaker);
        EXPECT_NE(player_->devices[kJammer].countdown, 0) << "the Jammer runs";
        EXPECT_TRUE(panel_line_says(kJamPanel, 33, 40, g_font_small, c.active, 170)) << c.active;
        button_a(kJamPanel); // released
        EXPECT_EQ(target_->devices[kCloaker].level_damage_hacked, c.level);
        EXPECT_EQ(player_->jam_victim, 0u);
    }
}

TEST_F(Panels, AJamOnALevelOneDeviceWillNotAffectItAndFallsBackToChoosing) {
    set(target_, kCloaker, 1);
    click_panel(kJamPanel, 40, 30);
    choose_ew_system(kCloaker);
    // A device the jam can't reduce never gets to the chosen page. The panel shows the reason and
    // keeps waiting for another choice.
    EXPECT_EQ(g_ew_panel_states[kJamPanel], kPanelChoose);
    EXPECT_TRUE(panel_line_says(kJamPanel, 33, 44, g_font_small, "Will not be affected"));
    button_b(kJamPanel);
    EXPECT_EQ(g_ew_panel_states[kJamPanel], kPanelChoose) << "no start from the choice";
}

TEST_F(Panels, ShieldsCanBeJammedButNotHacked) {
    click_panel(kHackPanel, 40, 30);
    choose_ew_system(kShields);
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelChoose);
    choose_ew_system(kTurbo); // not installed
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelChoose);
    click_panel(kJamPanel, 40, 30);
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelIdle) << "the other panel went back";
    choose_ew_system(kShields);
    EXPECT_EQ(g_ew_panel_states[kJamPanel], kPanelChosen);
    EXPECT_EQ(g_ew_devices[kJamPanel], kShields);
    // The full value is worked out before the jam starts, so it can serve for both comparisons:
    // lower while jammed, and equal again after the release.
    const uint32_t before = compute_max_shields(target_);
    button_b(kJamPanel);
    run_jam_delay();
    EXPECT_LT(target_->max_shields, before) << "jammed Shields hold less";
    button_a(kJamPanel);
    EXPECT_EQ(target_->max_shields, before);
}

TEST_F(Panels, UsingOnePanelSendsTheOtherBackUnlessItRuns) {
    set(target_, kCloaker, 3);
    click_panel(kHackPanel, 40, 30);
    choose_ew_system(kCloaker);
    ASSERT_EQ(g_ew_panel_states[kHackPanel], kPanelChosen);
    click_panel(kJamPanel, 40, 30);
    EXPECT_EQ(g_ew_panel_states[kJamPanel], kPanelChoose);
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelIdle);
    // Going back also drops the victim, so no later step can act on a ship the panel no longer
    // shows.
    EXPECT_EQ(g_ew_victims[kHackPanel], 0u);

    // Button A takes the jam panel back from choosing, so the hack below starts with the other
    // panel idle.
    button_a(kJamPanel);
    start(kHackPanel, kCloaker);
    ASSERT_EQ(g_ew_panel_states[kHackPanel], kPanelRunning);
    click_panel(kJamPanel, 40, 30);
    EXPECT_EQ(g_ew_panel_states[kJamPanel], kPanelChoose);
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelRunning) << "a running hack is not touched";
    click_panel(kHackPanel, 190, 10);
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelRunning) << "nor stopped by its own button";
}

TEST_F(Panels, NoPanelActsAgainstTheOwnShipOrWithAnUnreadyDevice) {
    show(0);
    click_panel(kHackPanel, 40, 30);
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelIdle);
    // Back on the enemy, so the refusals that follow are due to the Hacker and not to the target.
    show(1);
    player_->devices[kHacker].charge = 60;
    click_panel(kHackPanel, 40, 30);
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelIdle) << "charging";
    // The Hacker is fully charged at level 4, which leaves the hacked bit in 0x84 as the one
    // reason to refuse.
    player_->devices[kHacker] = {0x84, 0, 100, 0};
    click_panel(kHackPanel, 40, 30);
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelIdle) << "hacked";
}

TEST_F(Panels, AWonHackHoldsTheDeviceAndFreesWhatTheVictimsHackerHeld) {
    ShipRecord* other = enemy();
    set(other, kTurbo, 3);
    // A hold has two ends: the hacked bit on the held device, and on the holder the victim, the
    // device and a running Hacker. Both are built by hand here, and both must be gone once the
    // player wins the holder's Hacker.
    other->devices[kTurbo].level_damage_hacked |= kHackedBit;
    set(target_, kHacker, 2);
    target_->hack_victim = ship_address(other);
    target_->hacked_device = kTurbo;
    target_->devices[kHacker].countdown = 100;
    set(player_, kHacker, 8);
    win_hack_on(kHacker);
    EXPECT_EQ(target_->devices[kHacker].level_damage_hacked, 2 | kHackedBit);
    EXPECT_EQ(target_->devices[kHacker].countdown, 0);
    EXPECT_EQ(other->devices[kTurbo].level_damage_hacked, 3) << "freed";
    EXPECT_EQ(target_->hack_victim, 0u);
    EXPECT_EQ(player_->hack_victim, ship_address(target_));
    EXPECT_EQ(player_->hacked_device, kHacker);
    // At level 8 this is 71 + 128 = 199 frames.
    EXPECT_EQ(player_->devices[kHacker].countdown, 71 + 16 * 8) << "the Hacker runs";
    EXPECT_EQ(g_hack_result_delay, 20);
    // The result is shown for these 20 frames first, and the page with the active text follows.
    for (int i = 0; i < 20; ++i) update_ew_delays();
    EXPECT_TRUE(panel_line_says(kHackPanel, 32, 7, g_font_medium, "Hacker is active."));
    // Releasing gives the device back.
    button_a(kHackPanel);
    // The hacked bit goes and level 2 remains. The ship that was freed earlier is not taken again.
    EXPECT_EQ(target_->devices[kHacker].level_damage_hacked, 2);
    EXPECT_EQ(player_->hack_victim, 0u);
    EXPECT_EQ(player_->devices[kHacker].countdown, 0);
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelIdle);
}

TEST_F(Panels, HackingTheImposterTakesTheDisguiseAway) {
    target_->disguise_type = 2;
    target_->devices[kImposter] = {1, 0, 0, 200};
    // The set-up opened the screen before the disguise was given, so it is shown again to pick up
    // type 2.
    show(1);
    ASSERT_EQ(g_ew_shown_type, 2);
    set(player_, kHacker, 8);
    // Without a Computer, the level-1 Imposter defends with one row against the Hacker's eight, so
    // 50 attempts are ample.
    target_->devices[kComputer] = DeviceSlot{};
    for (int attempt = 0; attempt < 50 && g_ew_panel_states[kHackPanel] != kPanelActive;
         ++attempt) {
        player_->devices[kHacker].charge = 100;
        start(kHackPanel, kImposter);
        race();
    }
    ASSERT_EQ(g_ew_panel_states[kHackPanel], kPanelActive);
    // The disguise lasts while the Imposter runs, so winning it must also refresh the shown type
    // without another show.
    EXPECT_EQ(g_ew_shown_type, 5) << "the real type shows";
}

TEST_F(Panels, ARunningHackKeepsItsVictimWhenTheTargetChanges) {
    ShipRecord* other = enemy();
    set(other, kCloaker, 8);
    set(other, kComputer, 8);
    set(target_, kCloaker, 2);
    set(target_, kComputer, 0);
    set(player_, kHacker, 5);
    start(kHackPanel, kCloaker);
    // Levels 2 and 0 give one row. The other ship, with 8 and 8, would give eight, so a mix-up
    // between the two ships can't go unnoticed below.
    ASSERT_EQ(g_defence_rows, 1);
    show(2); // the screen set up again on the other ship redraws the running page
    EXPECT_EQ(g_ew_panel_states[kHackPanel], kPanelRunning);
    EXPECT_EQ(g_ew_victims[kHackPanel], ship_address(target_));
    EXPECT_EQ(g_defence_rows, 1) << "the victim's rows, not the new target's";
    EXPECT_EQ(g_hack_rows, 5);
    // The race may be lost, and then no device is held. A win must mark the first ship's Cloaker
    // although the second ship is on the screen.
    if (race()) {
        EXPECT_NE(target_->devices[kCloaker].level_damage_hacked & kHackedBit, 0);
        EXPECT_EQ(other->devices[kCloaker].level_damage_hacked & kHackedBit, 0);
    }
}

} // namespace
} // namespace galaxy_test

/*
 * Checks the spell list, the combined spells, the energy readout, the slot screen and the drawing
 * of the hands. The screen tests queue their keys first and then call run_spell_slots(), which
 * works through them until one ends the screen; results are read from the selection and hand
 * globals. Drawing is checked by looking for nonzero pixels in fixed fields of the back buffer.
 * The list is a table built from the learnt spells and g_combispells, so build_spell_list() must
 * run again after either changes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "game/deck/player/hands.h"
#include "game/deck/player/spells.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/startup.h"
#include "game/pc/machine.h"
#include "game/pc/mouse.h"
#include "game/platform/palette.h"
#include "tests/game/deck/shell/options_fixture.h"

namespace {

class Spells : public options_test::OptionsTest {
  protected:
    void SetUp() override {
        OptionsTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // lines below would run on a setup that was never finished.
        if (IsSkipped()) return;
        g_joystick_off = 1;
        for (uint32_t& c : g_combispells) c = kNoSpell;
        build_spell_list();
        g_spell_list_selection = 4;
        g_slot_selection = 5;
    }
    void TearDown() override {
        for (uint32_t& c : g_combispells) c = kNoSpell;
        OptionsTest::TearDown();
    }
    // Colour 0 counts as blank and one other pixel is enough, so this shows that something was
    // drawn, not what.
    bool field_inked(int x, int y, int width, int height) {
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                if (pixel(x + c, y + r) != 0) return true;
        return false;
    }
};

TEST_F(Spells, TheListHoldsTheLearntSpellsAndSteppingWraps) {
    EXPECT_EQ(g_spell_list_count, 5);
    const uint8_t expected[8] = {0, 1, 5, 6, 7, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g_spell_list[i], expected[i]) << i;
    // A spell word holds up to four spell numbers, one a byte, with 0xFF for an empty place. Entry
    // 4 of the list is spell 7, which gives 0xFFFFFF07.
    EXPECT_EQ(get_selected_spell(), 0xFFFFFF07u);
    step_spell_list(+1);
    EXPECT_EQ(g_spell_list_selection, 0);
    EXPECT_EQ(get_selected_spell(), 0xFFFFFF00u);
    step_spell_list(-1);
    EXPECT_EQ(g_spell_list_selection, 4);
    EXPECT_TRUE(field_inked(240, 461, 148, 12)); // the selected entry's line
}

TEST_F(Spells, ACombispellSumsItsSpellsAndJoinsTheList) {
    // The two low bytes name spells 0 and 9; the two high ones are empty and add nothing to the
    // value.
    const uint32_t molten_summoning = 0xFFFF0900u;
    EXPECT_EQ(get_spell_value(molten_summoning), 450);
    EXPECT_EQ(get_spell_value(0xFFFFFFFFu), 0);
    EXPECT_EQ(get_spell_value(0x0D0A0701u), 20 + 20 + 5 + 1);
    g_combispells[2] = molten_summoning;
    build_spell_list();
    EXPECT_EQ(g_spell_list_count, 6);
    // The combispell at index 2 is listed as 18, which sets it apart from the ordinary spell
    // numbers.
    EXPECT_EQ(g_spell_list[5], 18);
    g_spell_list_selection = 5;
    EXPECT_EQ(get_selected_spell(), molten_summoning);
    // The buffer is cleared because the check for an empty lower row would fail on ink left from
    // an earlier drawing.
    std::memset(back_buffer(), 0, kBackBufferBytes);
    draw_spell_list();
    // The selected entry shows its two spells' small icons side by side on the upper row.
    EXPECT_TRUE(field_inked(288, 407, 24, 24));
    EXPECT_TRUE(field_inked(312, 407, 24, 24));
    EXPECT_FALSE(field_inked(288, 431, 48, 24));
    // Its line reads "Combispell: 450": fifteen one-pixel glyphs.
    int glyphs = 0;
    for (int x = 240; x < 240 + 148; ++x) glyphs += pixel(x, 461) != 0;
    EXPECT_EQ(glyphs, 15);
    // The four neighbours: Molten Man and Healing beside it, the next ones further out.
    EXPECT_TRUE(field_inked(340, 416, 32, 32));
    EXPECT_TRUE(field_inked(252, 416, 32, 32));
    EXPECT_TRUE(field_inked(372, 420, 16, 24));
    EXPECT_TRUE(field_inked(228, 420, 16, 24));
}

TEST_F(Spells, TheEnergyReadoutShowsAndKeepsAtMost9999) {
    g_energy = 12345;
    draw_energy_readout();
    // The limit is written back to the energy itself, not just applied to the number shown.
    EXPECT_EQ(g_energy, 9999);
    EXPECT_TRUE(field_inked(436, 448, 53, 20));
    g_energy = 7;
    draw_energy_readout();
    EXPECT_EQ(g_energy, 7);
}

TEST_F(Spells, OnTheSlotScreenEnterSelectsOnlyALearntSpell) {
    // Starting from entry 0 means that the 4 found later can only come from Enter. Three steps
    // down reach slot 2, whose spell is not learnt, so the first Enter does nothing; three steps
    // up return to slot 5, where Enter picks spell 7 and ends the screen.
    g_spell_list_selection = 0;
    for (uint8_t key : {0x1A, 0x1A, 0x1A, 0x1C, 0x1B, 0x1B, 0x1B, 0x1C}) press(key);
    run_spell_slots();
    EXPECT_EQ(g_slot_selection, 5);
    EXPECT_EQ(g_spell_list_selection, 4);
    EXPECT_TRUE(options_test::g_actions.empty());
    EXPECT_EQ(g_hand_spells[0], 0xFFFFFF0Du);
}

TEST_F(Spells, OnTheSlotScreenCtrlAndAltGiveTheHandsTheSlotsSpell) {
    // Ctrl gives hand 0 the spell of slot 5, the next key steps to slot 6, Alt serves hand 1
    // there, and Esc leaves with the list selection unchanged.
    for (uint8_t key : {0x1D, 0x1B, 0x38, 0x01}) press(key);
    run_spell_slots();
    EXPECT_EQ(g_hand_spells[0], 0xFFFFFF07u);
    EXPECT_EQ(g_hand_spells[1], 0xFFFFFF0Au);
    EXPECT_EQ(g_slot_selection, 6);
    EXPECT_EQ(g_spell_list_selection, 4);
    EXPECT_TRUE(field_inked(36, 434, 36, 19)); // hand 0's value after leaving
    EXPECT_TRUE(field_inked(518, 461, 88, 12));
}

// Held, a mouse button gives hand 0 the slot's spell on every pass; the clock must run on
// meanwhile, or its release never comes in and the screen spins for ever. (Run in a child
// with an alarm, so that a spin fails the test instead of hanging it.)
TEST_F(Spells, OnTheSlotScreenAHeldButtonLetsItsReleaseComeIn) {
    // A static can be used by the callback without a capture. It keeps its value between runs,
    // hence the reset on the next line.
    static int ticks = 0;
    ticks = 0;
    const int release = pc::timer_register([](uint32_t) {
        if (++ticks == 30) pc::mouse_host_button(0, false);
    });
    pc::timer_start(release);
    press(0x01);
    pc::mouse_host_button(0, true);
    EXPECT_EXIT(
        {
            alarm(10);
            run_spell_slots();
            std::exit(g_hand_spells[0] == 0xFFFFFF07u && ticks >= 30 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    pc::timer_release(release);
}

TEST_F(Spells, TheHandsAreDrawnOverTheViewOnBothSidesAndCutAtItsBottom) {
    g_view_layout = g_stored_layouts[0];
    g_shade_table = (g_back_buffer + kBackBufferBytes + 255) & ~255u;
    // An identity table keeps shading from changing the colours of the hands.
    for (int t = 0; t < 256; ++t) shade_table()[t] = uint8_t(t);
    std::memset(back_buffer(), 0, kBackBufferBytes);
    g_hand_positions[0] = g_hand_positions[1] = -1;
    update_hands();
    int left = 0, right = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (pixel(x, y) != 0) {
                ASSERT_LT(y, 400) << x;
                (x < 320 ? left : right) += 1;
            }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

} // namespace

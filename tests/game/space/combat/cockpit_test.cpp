/*
 * Checks the cockpit's controls and displays by calling them one at a time and reading back
 * globals, ship records and pixels of the back buffer. Clicks set sliders, throttle and switches;
 * the draw calls turn such values and the current target into bars, figures, icons and frames.
 * Tests that need a target place an enemy and store its address in g_player_target before they
 * draw. Several steps build on the state left by the one before, so their order matters.
 */
#include "game/space/combat/device_panel.h"
#include "tests/game/space/combat/combat_fixture.h"

namespace {

class Cockpit : public CombatTest {
  protected:
    // A font whose digits are as wide as their value + 1 (others 1), so a drawn number's
    // width tells its digits.
    void use_digit_font() {
        // After a leading word the font holds an offset and a width for each character, starting
        // at code 32. All glyphs point to the same 16 bytes of solid ink, enough for one row of
        // the widest, the 9 at 10 pixels.
        const pc::Linear font = pc::runtime_alloc(kFontTableEnd + 16);
        pc::write_u16(font, 1);
        for (uint32_t i = 0; i < kFontEntries; ++i) {
            const uint32_t code = (i + 32) & 0xFF;
            const uint16_t width = code >= '0' && code <= '9' ? uint16_t(code - '0' + 1) : 1;
            pc::write_u16(font + 2 + 4 * i, uint16_t(kFontTableEnd));
            pc::write_u16(font + 4 + 4 * i, width);
        }
        std::memset(pc::host(font + kFontTableEnd, 16), 1, 16);
        g_font_large = g_font_medium = g_font_small = font;
    }
    // From x, how far the ink of row y reaches (0 for none).
    int32_t ink_extent(int32_t x, int32_t y, int32_t width) {
        int32_t extent = 0;
        for (int32_t i = 0; i < width; ++i)
            if (pixel(x + i, y) != 0) extent = i + 1;
        return extent;
    }
};

TEST_F(Cockpit, SliderClicksReadTheirPositionAndTheThrottleObeysTheShields) {
    // The scale runs 60 pixels from x 520, so 550 is halfway and gives 128; clicks before or
    // beyond it are held to 0 and 255.
    const struct {
        int32_t x;
        uint8_t value;
    } cases[] = {{490, 0}, {520, 0}, {550, 128}, {579, 251}, {600, 255}};
    for (const auto& c : cases) {
        power_slider_click(1, c.x);
        EXPECT_EQ(player_->shields_slider, c.value) << c.x;
    }
    throttle_slider_click(546, 230);
    EXPECT_EQ(player_->throttle, 129);
    EXPECT_EQ(g_saved_throttle, 129);
    const struct {
        int32_t y;
        uint8_t value;
    } lever[] = {{60, 0}, {79, 0}, {104, 133}, {128, 255}, {200, 255}};
    for (const auto& l : lever) {
        throttle_lever_click(470, l.y);
        EXPECT_EQ(player_->throttle, l.value) << l.y;
    }
    g_evasive_switch = 1;
    player_->shields = 0;
    throttle_slider_click(600, 230);
    EXPECT_EQ(player_->throttle, 0) << "no shields, no drive";
    EXPECT_EQ(g_evasive_switch, -1);
    player_->shields = 50;
    g_evasive_switch = 1;
    throttle_lever_click(470, 70);
    EXPECT_EQ(g_evasive_switch, -1) << "a stopped ship does not evade";
    device(player_, 13, 2); // a reactor: a throttle would give speed
    player_->shields = 0;
    g_saved_throttle = 0;
    throttle_lever_click(470, 128);
    EXPECT_EQ(player_->throttle, 0);
    EXPECT_EQ(player_->speed, 0) << "the lever drives no disabled ship";
    EXPECT_EQ(g_saved_throttle, 0) << "nor does the nudge later";
}

// A bar at 0 still shows its end mark, here the white pixel at 508. At 128 the 46 filled pixels
// run from 344 to 389 and the mark stands at 390.
TEST_F(Cockpit, SliderBarsAreARampWithAWhiteEnd) {
    draw_slider_bar(0, 255);
    EXPECT_EQ(pixel(579, 82), 0xDF) << "the brightest at the fill's end";
    EXPECT_EQ(pixel(578, 82), 0xDD);
    EXPECT_EQ(pixel(571, 82), 0xDE);
    EXPECT_EQ(pixel(579, 88), 0xDF) << "seven rows alike";
    EXPECT_EQ(pixel(579, 89), 0);
    draw_slider_bar(3, 0);
    EXPECT_EQ(pixel(508, 228), 255);
    EXPECT_EQ(pixel(509, 228), 0);
    draw_slider_bar(4, 128); // the flight screen's throttle: 46 of 92
    EXPECT_EQ(pixel(344 + 45, 443), 0x4F);
    EXPECT_EQ(pixel(344 + 46, 443), 255);
    EXPECT_EQ(pixel(344 + 46, 454), 255);
}

// With all three sliders at 0 there is no total to divide by, so equal shares are expected. An
// extent adds the glyph widths and one pixel between glyphs: "50%" is 6 + 1 + 1 + 1 + 1 = 10.
TEST_F(Cockpit, PercentagesOfThreeZeroSlidersAreThirds) {
    use_digit_font();
    const struct {
        uint8_t w, s, d;
        int32_t extents[3];
    } cases[] = {
        {0, 0, 0, {4 + 1 + 4 + 1 + 1, 11, 11}},                 // "33%" each
        {255, 0, 0, {2 + 1 + 1 + 1 + 1 + 1 + 1, 1 + 1 + 1, 3}}, // "100%", "0%", "0%"
        {128, 128, 0, {6 + 1 + 1 + 1 + 1, 10, 3}},              // "50%", "50%", "0%"
    };
    for (const auto& c : cases) {
        player_->weapons_slider = c.w;
        player_->shields_slider = c.s;
        player_->devices_slider = c.d;
        draw_power_panel();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ink_extent(584, 82 + 18 * i, 28), c.extents[i]) << int(c.w) << " " << i;
    }
}

// The target is shown at 96 * distance / scale pixels, and the scale changes when that leaves the
// range 24 to 120. At 240000 with scale 10000 it would be 2304, so the scale becomes 192000 and
// the target sits at 120.
TEST_F(Cockpit, TheGaugeRebasesItsScaleAndNeverDividesByZero) {
    ShipRecord* target = enemy(0, 0, 10000, -8000);
    g_player_target = ship_address(target);
    draw_range_gauge();
    EXPECT_EQ(g_gauge_scale, 10000u) << "a new target is shown at 96 pixels";
    place(target, 0, -8000, 240000);
    draw_range_gauge();
    EXPECT_EQ(g_gauge_scale, 96u * 240000 / 120) << "24 times farther: re-based at the edge";
    place(target, 0, -8000, 100);
    draw_range_gauge();
    EXPECT_EQ(g_gauge_scale, 400u) << "96 * 100 / 24";
    place(target, 0, -8000, 0);
    draw_range_gauge();
    EXPECT_EQ(g_gauge_scale, 100u) << "at least 100";
    ShipRecord* other = enemy(1, 0, 0, -8000); // on the player's own point
    g_player_target = ship_address(other);
    // The first draw sets the scale from a distance of 0 and the second divides by it, so a scale
    // of 0 would show up here.
    draw_range_gauge();
    draw_range_gauge();
    EXPECT_GE(g_gauge_scale, 1u);
    EXPECT_EQ(g_gauge_ship, ship_index(other));
}

TEST_F(Cockpit, TheSwitchesExcludeEachOtherAndHoldTheRangeOfTheTarget) {
    ShipRecord* target = enemy(0, 0, 3000, -8000);
    g_player_target = ship_address(target);
    g_evasive_switch = 1;
    toggle_hold_distance();
    EXPECT_EQ(g_hold_switch, 1);
    EXPECT_EQ(g_evasive_switch, -1);
    EXPECT_EQ(g_hold_distance, 3000);
    // Switched off so that the next toggle turns it on again: the distance is taken at that
    // moment, here 100 raised to 500.
    toggle_hold_distance();
    place(target, 0, -8000, 100);
    toggle_hold_distance();
    EXPECT_EQ(g_hold_distance, 500) << "at least 500";
    g_player_target = g_player_ship;
    toggle_hold_distance();
    toggle_hold_distance();
    EXPECT_EQ(g_hold_distance, 0);
    g_nav_mode = 2;
    g_evasive_switch = 1;
    toggle_evasive();
    EXPECT_EQ(g_evasive_switch, -1);
    EXPECT_EQ(g_hold_switch, -1);
    EXPECT_EQ(g_nav_mode, 0) << "the hold was on: back to pursuit";
}

// The lamps shift colours already in the buffer, so the test plants them first, and dimming must
// undo the same steps. Six steps take the face from 0xD2 to 0xD8, while the caption stops after
// four at 0x29.
TEST_F(Cockpit, LampsBrightenTheirRowsStepByStep) {
    std::memset(back_buffer() + 260 * 640 + 480, 0xD2, 10); // the hold lamp's face
    back_buffer()[255 * 640 + 520] = 0x25;                  // a pixel of its caption
    back_buffer()[212 * 640 + 490] = 0x32;                  // the auto lamp
    back_buffer()[212 * 640 + 590] = 0x32;                  // the single lamp
    g_hold_switch = 1;
    g_fire_selector = 1;
    for (int i = 0; i < 12; ++i) animate_cockpit_lamps();
    EXPECT_EQ(g_hold_lamp, 6);
    EXPECT_EQ(pixel(480, 260), 0xD8);
    EXPECT_EQ(pixel(520, 255), 0x29) << "the caption lights for the first four steps";
    EXPECT_EQ(pixel(490, 212), 0x3B);
    EXPECT_EQ(pixel(590, 212), 0x32);
    g_hold_switch = -1;
    g_fire_selector = 0;
    for (int i = 0; i < 12; ++i) animate_cockpit_lamps();
    EXPECT_EQ(pixel(480, 260), 0xD2);
    EXPECT_EQ(pixel(520, 255), 0x25);
    EXPECT_EQ(pixel(490, 212), 0x32);
    EXPECT_EQ(pixel(590, 212), 0x3B);
}

// Weapon numbers count from device 14, so device 16 is weapon 2 and its icon starts at 480 + 36 *
// 2. Frames are drawn even for weapons that aren't installed, the chosen one in 0x3C.
TEST_F(Cockpit, TheWeaponPanelShowsInstalledWeaponsAndFramesEveryPlace) {
    load_combat_packs();
    device(player_, 14, 2);
    device(player_, 16, 3);
    player_->weapon = 2;
    draw_weapon_panel();
    EXPECT_EQ(g_shot_cost, 38);
    EXPECT_NE(pixel(480 + 36 * 2 + 12, 158 + 12), 0) << "the Missiles icon";
    EXPECT_EQ(pixel(480 + 36 * 1 + 12, 158 + 12), 0) << "no Magna Pulse";
    for (int w = 0; w < 4; ++w) EXPECT_EQ(pixel(474 + 36 * w, 155), w == 2 ? 0x3C : 0x35) << w;
    player_->devices[16] = DeviceSlot{};
    // The device is removed before this call, which then finds weapon 2 gone and falls back to
    // weapon 0.
    update_weapon_selection(16);
    EXPECT_EQ(player_->weapon, 0);
    EXPECT_EQ(pixel(480 + 36 * 2 + 12, 158 + 12), 0) << "a lost weapon's icon disappears";
    EXPECT_EQ(pixel(474 + 36 * 2, 155), 0x35);
}

// Frames 0 to 15 fade from 0xDF to 0xD0 and frames 16 to 31 climb back, so neither turn has a
// jump. Frame 5 gives 0xDF - 5 = 0xDA, frame 20 gives 0xD0 + 4.
TEST_F(Cockpit, ADisabledTargetsShieldsPulse) {
    ShipRecord* target = enemy(0, 0, 3000);
    target->shields = 0;
    g_player_target = ship_address(target);
    const struct {
        uint8_t frame, colour;
    } cases[] = {{20, 0xD4}, {5, 0xDA}, {16, 0xD0}, {15, 0xD0}, {31, 0xDF}};
    for (const auto& c : cases) {
        g_combat_frame = c.frame;
        clear_target_readouts();
        EXPECT_EQ(pixel(555, 399), c.colour) << int(c.frame);
    }
    target->shields = 40;
    clear_target_readouts();
    EXPECT_EQ(pixel(556, 399), 0xDB);
    EXPECT_EQ(pixel(555, 399), 0);
}

TEST_F(Cockpit, TheTargetsFiguresKeepTheirInkInsideTheirField) {
    use_digit_font(); // "Kloms" and "Kps." are 10 and 8 pixels on
    ShipRecord* target = enemy(0, 0, 0, -8000);
    g_player_target = ship_address(target);
    const struct {
        int32_t z;
        int32_t extent; // of the range row's ink from x 528
    } cases[] = {
        {1000, 11 + 3 + 9},  // "1,000", 3 pixels, "Kloms"
        {99999, 57 + 3 + 9}, // "99,999 Kloms" ends at 596
        {9999999, 80},       // "9,999,999" alone: with its unit it would pass x 611
    };
    for (const auto& c : cases) {
        // Clears x 612 to 639, right of the field, so that ink found there comes from this case.
        std::memset(back_buffer() + 435 * 640 + 612, 0, 28);
        place(target, 0, -8000, c.z);
        clear_target_readouts();
        EXPECT_EQ(ink_extent(528, 435, 112), c.extent) << c.z;
    }
    // 44444440 * 9 / 4 is the 99,999,990 shown. Seven nines take 70 pixels, the zero and two
    // commas 3 and the gaps 9, together 82.
    target->speed = 44444440; // "99,999,990" alone in the speed row too
    clear_target_readouts();
    EXPECT_EQ(ink_extent(528, 448, 112), 82);
}

TEST_F(Cockpit, TheSlidersShareTheReactorOutput) {
    device(player_, 13, 2);
    device(player_, 3, 8, 50); // eight units a charge point: it stays below 100
    player_->shields = 100;
    player_->weapon_charge = 0;
    power_slider_click(0, 600);
    power_slider_click(1, 500);
    power_slider_click(2, 500);
    for (int i = 0; i < 40; ++i) distribute_ship_energy();
    EXPECT_GT(player_->weapon_charge, 0);
    EXPECT_EQ(player_->shields, 100u);
    EXPECT_EQ(player_->devices[3].charge, 50);
    power_slider_click(0, 500);
    power_slider_click(2, 600);
    // With the weapons' slider at 0 the charge must neither grow nor drain, so it is kept for an
    // exact comparison.
    const uint8_t charge = player_->weapon_charge;
    for (int i = 0; i < 40; ++i) distribute_ship_energy();
    EXPECT_EQ(player_->weapon_charge, charge);
    EXPECT_GT(player_->devices[3].charge, 50);
}

} // namespace

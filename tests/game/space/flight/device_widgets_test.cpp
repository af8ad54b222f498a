/*
 * Checks the device widget, the quick device panel of flight and the weapon charge bars by looking
 * at which icon or colour ends up at a given screen position. icon_at yields an icon number, or -1
 * where none was drawn. The panel is a small state machine: state 0 shows the quarters, 1 the page
 * of a ready device and 2 the waiting page of one that is running or charging. Clicks change the
 * state and drawing corrects it, so some checks hold only after a draw.
 */
#include "game/space/campaign/ships.h"
#include "game/space/flight/device_widgets.h"
#include "tests/game/space/flight/flight_fixture.h"

namespace {

// Offsets of the ring's eight segments from the widget's corner, clockwise from the top. The order
// matters, because the segments go out from the end of this table.
constexpr int kSegments[8][2] = {{17, 1},  {28, 6}, {33, 17}, {28, 28},
                                 {17, 33}, {6, 28}, {1, 17},  {6, 6}};

class DeviceWidgets : public FlightTest {
  protected:
    static constexpr int kX = 100, kY = 100;
    int segment_icon(int s) const { return icon_at(kX + kSegments[s][0], kY + kSegments[s][1]); }
    void widget(DeviceSlot slot, int device) {
        // An icon left from an earlier case would still be found at its place, so each widget
        // starts on an empty buffer.
        std::memset(back_buffer(), 0, kBackBufferBytes);
        draw_device_widget(slot, kX, kY, device);
    }
};

TEST_F(DeviceWidgets, TheWidgetShowsIdleRunningChargingHackedAndDamagedDevices) {
    // The first byte of a slot packs three values: the level in the low four bits, the damage
    // above it and the hacked mark in 0x80. So 0x13 is level 3 with damage 1. Wear, charge and
    // countdown follow.
    struct Case {
        const char* what;
        DeviceSlot slot;
        int at_place, at_centre;
    } cases[] = {
        {"idle and charged: the device's own icon", {3, 0, 100, 0}, 2, -1},
        {"idle and charging: the overlay over it", {3, 0, 40, 0}, 0x2C, -1},
        {"hacked: the ring and the hacked mark, no overlay", {0x83, 0, 40, 0}, 0x42, 0x1C},
        {"damaged and idle: the damaged mark and the overlay", {0x13, 0, 40, 0}, 0x2C, 0x1D},
        {"running long: the full ring", {3, 0, 0, 87}, 0x43, 20 + 2},
        {"running below 72: the counting ring", {3, 0, 0, 71}, 0x42, 20 + 2},
    };
    for (const Case& c : cases) {
        widget(c.slot, 2);
        EXPECT_EQ(icon_at(kX, kY), c.at_place) << c.what;
        EXPECT_EQ(icon_at(kX + 8, kY + 8), c.at_centre) << c.what;
    }
    // A full ring has no segments of its own.
    widget({3, 0, 0, 87}, 2);
    for (int s = 0; s < 8; ++s) EXPECT_EQ(segment_icon(s), -1) << s;
}

TEST_F(DeviceWidgets, OneSegmentGoesEveryEightFramesAndTheLastOneFades) {
    // The number of segments is countdown / 8 + 1, at most 8: 55 gives 7, 16 gives 3, and 71 would
    // give 9 but stays at 8.
    const struct {
        uint8_t countdown;
        int segments;
    } cases[] = {{71, 8}, {56, 8}, {55, 7}, {16, 3}, {15, 2}, {8, 2}, {7, 1}, {1, 1}};
    for (const auto& c : cases) {
        widget({3, 0, 0, c.countdown}, 3);
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(segment_icon(s) != -1, s < c.segments) << int(c.countdown) << " seg " << s;
    }
    // At 12: segment 0 has one full step (8) and half of the next (4 >> 1), segment 1 is 4.
    widget({3, 0, 0, 12}, 3);
    EXPECT_EQ(segment_icon(0), 0x44 + (15 - 10));
    EXPECT_EQ(segment_icon(1), 0x44 + (15 - 4));
    widget({3, 0, 0, 71}, 3);
    EXPECT_EQ(segment_icon(0), 0x44) << "the first segment is the brightest";
    // Segment 7 has 71 - 7 * 8 = 15 frames left: one full step of 8 and half of the other 7,
    // rounded down to 3, makes 11. A higher sum is a brighter icon, with 15 at 0x44.
    EXPECT_EQ(segment_icon(7), 0x44 + (15 - 11)) << "the one the countdown is in is dimmer";
}

TEST_F(DeviceWidgets, TheDisabledRingTurnsWithTheFrameCounter) {
    for (uint8_t frame : {0, 1, 6}) {
        g_combat_frame = frame;
        widget({0x85, 0, 0, 0}, 5);
        // In frame 0 the phase is 5, so segment 3 gets the first icon, 0x45; in frame 1 the phase
        // is 6 and segment 2 gets it. The pattern thus moves back by one segment a frame, against
        // the order of the table.
        const int phase = (5 + frame) & 7;
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(segment_icon(s), 0x45 + 2 * ((s + phase) & 7)) << int(frame) << " " << s;
    }
}

class FlightPanel : public FlightTest {
  protected:
    void SetUp() override {
        FlightTest::SetUp();
        // The panel's state is global and would carry over from the test before.
        g_device_panel_state = 0;
        g_panel_device = 0;
        for (int d = 0; d < 4; ++d) player->devices[d] = DeviceSlot{};
        player->devices[kDeviceDemat] = DeviceSlot{2, 5, 100, 0};
        player->devices[kDeviceTurbo] = DeviceSlot{3, 0, 100, 0};
    }
};

TEST_F(FlightPanel, TheQuartersChooseAQuickDeviceAndItsPageStartsIt) {
    draw_flight_device_panel();
    EXPECT_EQ(icon_at(278, 362), kDeviceDemat);
    EXPECT_EQ(icon_at(278, 410), kDeviceTurbo);
    EXPECT_EQ(icon_at(230, 362), -1) << "no Cloaker installed";
    flight_device_panel_click(240, 370); // the Cloaker's quarter: nothing there
    EXPECT_EQ(g_device_panel_state, 0);
    flight_device_panel_click(290, 430);
    EXPECT_EQ(g_device_panel_state, 1);
    EXPECT_EQ(g_panel_device, kDeviceTurbo);
    draw_flight_device_panel();
    EXPECT_EQ(icon_at(228, 376), 0x5D + kDeviceTurbo);
    EXPECT_EQ(icon_at(272, 431), 0x26);
    EXPECT_EQ(icon_at(296, 431), 0x27);
    flight_device_panel_click(300, 440); // start
    EXPECT_EQ(player->devices[kDeviceTurbo].countdown, kTurboRunTime);
    EXPECT_EQ(player->devices[kDeviceTurbo].charge, 0);
    EXPECT_EQ(g_device_panel_state, 0);
    // Now running: its page is the waiting page, and any click there goes back.
    flight_device_panel_click(290, 430);
    // The click opens the page and the draw finds the Turbo running and turns it into the waiting
    // page, so state 2 is checked after drawing.
    draw_flight_device_panel();
    EXPECT_EQ(g_device_panel_state, 2);
    EXPECT_EQ(icon_at(284, 431), 0x26);
    EXPECT_EQ(icon_at(254, 382), 0x43) << "its widget";
    flight_device_panel_click(264, 392);
    EXPECT_EQ(g_device_panel_state, 0);
}

TEST_F(FlightPanel, ThePageStartsTheDemat90AndRefusesADeviceJammedToNothing) {
    g_device_panel_state = 1;
    g_panel_device = kDeviceDemat;
    flight_device_panel_click(280, 440); // the back button
    EXPECT_EQ(g_device_panel_state, 0);
    g_device_panel_state = 1;
    flight_device_panel_click(250, 440); // left of it: nothing
    EXPECT_EQ(g_device_panel_state, 1);
    flight_device_panel_click(310, 450);
    EXPECT_EQ(player->devices[kDeviceDemat].countdown, kDematRunTime) << "whatever its level";
    // Level 2 less damage 2 leaves nothing to run on. The click must not spend the charge or close
    // the page.
    player->devices[kDeviceDemat] = DeviceSlot{0x22, 0, 100, 0}; // level 2 jammed by 2
    g_device_panel_state = 1;
    flight_device_panel_click(310, 450);
    EXPECT_EQ(player->devices[kDeviceDemat].countdown, 0);
    EXPECT_EQ(player->devices[kDeviceDemat].charge, 100);
    EXPECT_EQ(g_device_panel_state, 1);
}

TEST_F(FlightPanel, TheTurboLightsTheBoxOfItsLevelUpToTheFifth) {
    // The box is the level less 1, but no more than the last: level 7 lights box 4 just as level 5
    // does, and level 0 lights none.
    const struct {
        uint8_t level;
        int box;
    } cases[] = {{1, 0}, {3, 2}, {5, 4}, {7, 4}};
    for (const auto& c : cases) {
        for (int y = 407; y < 421; ++y) std::memset(back_buffer() + y * 640 + 235, 0x23, 80);
        player->devices[kDeviceTurbo].level_damage_hacked = c.level;
        draw_turbo_level_boxes(235, 407);
        for (int box = 0; box < 5; ++box)
            EXPECT_EQ(pixel(240 + 16 * box, 410), box == c.box ? 0x53 : 0x23)
                << int(c.level) << " box " << box;
    }
    player->devices[kDeviceTurbo].level_damage_hacked = 0;
    for (int y = 407; y < 421; ++y) std::memset(back_buffer() + y * 640 + 235, 0x23, 80);
    draw_turbo_level_boxes(235, 407);
    EXPECT_EQ(pixel(240, 410), 0x23);
}

TEST_F(FlightPanel, TheImpostersArrowsOfferOnlyKnownDisguises) {
    player->devices[kDeviceImposter] = DeviceSlot{1, 0, 100, 0};
    std::memset(g_known_disguises, 0, 16);
    g_known_disguises[0] = g_known_disguises[5] = 1;
    player->disguise_type = 0;
    g_device_panel_state = 1;
    g_panel_device = kDeviceImposter;
    flight_device_panel_click(305, 390); // next
    EXPECT_EQ(player->disguise_type, 5);
    flight_device_panel_click(240, 390); // previous
    EXPECT_EQ(player->disguise_type, 0);
    // Going down from 0 the search wraps to 15 and continues to 5, the next known entry.
    flight_device_panel_click(240, 390);
    EXPECT_EQ(player->disguise_type, 5) << "round past 15";
    flight_device_panel_click(270, 390); // between the arrows
    EXPECT_EQ(player->disguise_type, 5);
    draw_flight_device_panel();
    EXPECT_EQ(icon_at(252, 380), 0x30 + 5);
    // With no known entry the search has to end after one round through the 16, or it would never
    // return.
    std::memset(g_known_disguises, 0, 16); // a damaged table: the disguise stays
    flight_device_panel_click(305, 390);
    EXPECT_EQ(player->disguise_type, 5);
}

TEST_F(FlightPanel, OutsideFlightThePanelDrawsNothing) {
    g_game_mode = 3;
    std::memset(back_buffer(), 0x77, kBackBufferBytes);
    draw_flight_device_panel();
    EXPECT_EQ(pixel(250, 400), 0x77);
    g_game_mode = 2;
    draw_flight_device_panel();
    EXPECT_EQ(pixel(250, 400), 0) << "cleared in flight";
}

TEST_F(FlightPanel, WeaponBarsFillInwardAndEmptyOnlyAtZero) {
    g_game_mode = 3;
    for (int y = 198; y < 207; ++y) std::memset(back_buffer() + y * 640 + 479, 0x45, 129);
    g_shot_cost = 10;
    // The steps build on each other, as the bars are not wiped in between. At 37 the outer pixels
    // stay lit, and they go dark when the charge reaches 0. The icon moves one place per call: 8
    // is below the cost of 10, so it goes to 46 and then 47, and a charge of 20 brings it back to
    // 46.
    const struct {
        uint8_t charge;
        uint8_t left, right, icon;
    } steps[] = {{42, 0xD5, 0xD5, 45}, {37, 0xD5, 0xD5, 45}, {8, 0xD5, 0xD5, 46},
                 {8, 0xD5, 0xD5, 47},  {0, 0x45, 0x45, 47},  {20, 0xD5, 0x45, 46}};
    for (const auto& s : steps) {
        player->weapon_charge = s.charge;
        update_weapon_charge_display();
        EXPECT_EQ(pixel(479, 200), s.left) << int(s.charge);
        EXPECT_EQ(pixel(517, 200), s.right) << int(s.charge);
        EXPECT_EQ(g_fire_icon, s.icon) << int(s.charge);
    }
    g_game_mode = 2;
    // An empty charge would darken this pixel in combat, so finding it still lit shows that
    // nothing was drawn.
    player->weapon_charge = 0;
    update_weapon_charge_display();
    EXPECT_EQ(pixel(479, 200), 0xD5) << "drawn only in combat";
}

} // namespace

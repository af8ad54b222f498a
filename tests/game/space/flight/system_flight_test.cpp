/*
 * Checks what the flight screen draws and how it answers clicks and keys, from the jump points to
 * the bomb pieces. A test sets globals and the player's record, calls a draw or input function and
 * reads back that state or pixels of the back buffer. Drawing also advances state:
 * draw_jump_points moves the marker phases and the glow by a step a call, and draw_flight_message
 * uses up its message, so the number of calls is part of what is tested.
 */
#include <string>

#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/platform/clips.h"
#include "game/platform/input_block.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/space_texts.h"
#include "game/space/flight/device_widgets.h"
#include "game/space/flight/nova_bomb.h"
#include "tests/game/space/flight/flight_fixture.h"

namespace {

class FlightScreen : public FlightTest {
  protected:
    void SetUp() override {
        FlightTest::SetUp();
        load_real_mode_module();
        input_block().busy = 0;
    }
    // Puts the player's ship `dx`, `dy` screen pixels from the centre of marker k.
    void near_marker(int k, int32_t dx, int32_t dy) {
        // Undoes the map's projection: the screen centre is 320, 172 and the map's y is three
        // times the screen's. Marker 0 at 552, 66 thus lies at map pixel 232, -318, and dx and dy
        // stay screen distances.
        const int32_t x = kJumpPointMarkers[k][0] + dx - 320,
                      y = kJumpPointMarkers[k][1] + dy - 172;
        player->map_x = x * 256;
        player->map_y = y * 3 * 256;
    }
    // The first column from `x0` on that holds ink of the bar font in row y.
    int first_ink(int x0, int y, uint8_t ink) const {
        for (int x = x0; x < 640; ++x)
            if (pixel(x, y) == ink) return x;
        return -1;
    }
    // Runs the message line once; true when it drew (it copies the text it draws).
    bool message_drawn() {
        // Emptied first, since a call that draws nothing leaves the buffer alone and an older text
        // would count as drawn.
        g_text_buffer[0] = 0;
        draw_flight_message();
        return g_text_buffer[0] != 0;
    }
};

// Markers go to the used link slots in ascending order, so slots 1 and 3 take markers 0 and 1. An
// icon here is one pixel, found where the picture's corner goes, 24 left of and 18 above the
// marker's centre.
TEST_F(FlightScreen, MarkersBelongToTheLinksInSlotOrder) {
    StarSystem& here = g_star_systems[1];
    here.links[1] = 2;
    here.links[3] = 4;
    std::memcpy(g_star_systems[4].name, "Far Away Reach ", 15);
    near_marker(0, 0, 0);
    draw_jump_points();
    EXPECT_EQ(g_at_jump_point, 1) << "marker 0 is the link of slot 1";
    EXPECT_EQ(g_jump_marker_phase[0], 1) << "a ship near it opens it";
    EXPECT_EQ(g_jump_marker_phase[1], 7) << "the link of slot 3 idles";
    EXPECT_EQ(g_jump_marker_phase[2], 0);
    EXPECT_EQ(g_jump_marker_phase[3], 0);
    EXPECT_EQ(icon_at(552 - 24, 66 - 18), 0x79);
    // The long name of slot 3's system is centred on the top-left label point.
    const int left = first_ink(0, 22, 0x8A), right = first_ink(300, 22, 0x8A);
    // A character takes 7 columns, one more than the glyph's width: 14 of them start at 83 - 49 =
    // 34, and the 5 of the other name at 550 - 17 = 533. The blank after Reach does not count.
    EXPECT_NEAR(left, 83 - 14 * 7 / 2, 1);
    EXPECT_NEAR(right, 550 - 5 * 7 / 2, 1);
}

// The distance is round and measured on the screen: 18 and 18 give 648, under 26 * 26 = 676, while
// 19 and 18 give 685. Exactly 26 is already outside.
TEST_F(FlightScreen, OnlyThePlayersShipWithin26PixelsCountsAsAtTheJumpPoint) {
    g_star_systems[1].links[0] = 2;
    const struct {
        int32_t dx, dy;
        uint8_t at;
    } cases[] = {{25, 0, 1}, {26, 0, 0}, {0, -25, 1}, {0, 26, 0}, {18, 18, 1}, {19, 18, 0}};
    for (const auto& c : cases) {
        near_marker(0, c.dx, c.dy);
        draw_jump_points();
        EXPECT_EQ(g_at_jump_point, c.at) << c.dx << "," << c.dy;
    }
    // Another ship at the marker opens it but does not light the jump button.
    near_marker(0, 100, 100);
    // Map pixel 232, -318 is the centre of marker 0, while the player stays 100 pixels off in both
    // directions.
    ShipRecord* other = ship_at(0, 232, -318);
    std::memset(g_jump_marker_phase, 0, 4);
    for (int frame = 0; frame < 3; ++frame) draw_jump_points();
    EXPECT_EQ(g_at_jump_point, 0);
    EXPECT_EQ(g_jump_marker_phase[0], 3);
    other->map_x = 0;
    draw_jump_points();
    EXPECT_EQ(g_jump_marker_phase[0], 2) << "and it closes again when the ship leaves";
}

TEST_F(FlightScreen, TheJumpGlowRisesSixStepsAtTheMarkerAndDrainsAway) {
    g_star_systems[1].links[0] = 2;
    for (int y = 443; y < 458; ++y) std::memset(back_buffer() + y * 640 + 465, 0x22, 139);
    near_marker(0, 0, 0);
    for (int frame = 1; frame <= 8; ++frame) {
        draw_jump_points();
        EXPECT_EQ(g_jump_glow, std::min(frame, 6)) << frame;
    }
    EXPECT_EQ(pixel(500, 450), 0x28) << "the glow rectangle lit six shades";
    g_star_systems[1].links[0] = kNoLink; // a system without links: no marker, the glow drains
    // Six calls take the glow from 6 to 0 and the seventh shows it stays there. The area is not
    // painted again, so the drain itself must bring 0x28 back to 0x22.
    for (int frame = 1; frame <= 7; ++frame) draw_jump_points();
    EXPECT_EQ(g_jump_glow, 0);
    EXPECT_EQ(pixel(500, 450), 0x22);
}

TEST_F(FlightScreen, TheCompressionRowPicksItsColumnAndLightsOneBox) {
    for (int y = 410; y < 426; ++y) std::memset(back_buffer() + y * 640 + 456, 0xD3, 160);
    highlight_time_compression(); // as the screen is drawn
    const struct {
        int32_t x, compression;
    } clicks[] = {{456, 1}, {487, 1}, {488, 2}, {551, 4}, {552, 8}, {615, 16}};
    // Five columns of 32 pixels start at 456, and column n sets 1 << n: 487 is column 0, 488
    // column 1, and 615 gives 159 / 32 = 4, so 16. Checking all five boxes shows that the old one
    // goes dark.
    for (const auto& c : clicks) {
        time_compression_click(c.x, 418);
        EXPECT_EQ(g_time_compression, c.compression) << c.x;
        EXPECT_EQ(g_chosen_time_compression, uint32_t(c.compression)) << c.x;
        for (int box = 0; box < 5; ++box)
            EXPECT_EQ(pixel(460 + 32 * box, 412), (1 << box) == c.compression ? 0xD8 : 0xD3)
                << c.x << " box " << box;
    }
}

TEST_F(FlightScreen, CompressionRelaxesOnlyWhenNothingIsLeftToWaitFor) {
    for (int d = 0; d < 18; ++d) player->devices[d] = DeviceSlot{2, 0, 100, 0};
    struct Case {
        const char* what;
        void (*change)(ShipRecord*);
        int32_t expected;
    } cases[] = {
        {"all charged", [](ShipRecord*) {}, 1},
        {"moving", [](ShipRecord* p) { p->throttle = 8; }, 8},
        {"shields below the maximum", [](ShipRecord* p) { p->shields = 149; }, 8},
        {"a device still charging", [](ShipRecord* p) { p->devices[9].charge = 99; }, 8},
        {"an absent device at no charge", [](ShipRecord* p) { p->devices[5] = DeviceSlot{}; }, 1},
        // Devices 10..17 never recharge: a stale charge there must not hold it up for ever.
        {"the Computer at half charge", [](ShipRecord* p) { p->devices[12].charge = 50; }, 1},
    };
    // Each row starts fully charged, stopped and with full shields, so its change is the one
    // reason to stay at 8. The chosen compression must survive, as a click on the map brings it
    // back.
    for (const Case& c : cases) {
        for (int d = 0; d < 18; ++d) player->devices[d] = DeviceSlot{2, 0, 100, 0};
        player->throttle = 0;
        player->shields = player->max_shields;
        c.change(player);
        g_time_compression = 8;
        g_chosen_time_compression = 8;
        relax_time_compression();
        EXPECT_EQ(g_time_compression, c.expected) << c.what;
        EXPECT_EQ(g_chosen_time_compression, 8u) << c.what;
    }
}

TEST_F(FlightScreen, MessagesLastHalfTheirFramesAndIntrudersFillTheGaps) {
    post_space_message("Turbo", "Expired", 60);
    int drawn = 0;
    // 40 frames run past the end of the message, so the count is its whole life: 60 gives 30, and
    // 59 rounds down to 29.
    for (int frame = 0; frame < 40; ++frame) drawn += message_drawn();
    EXPECT_EQ(drawn, 30);
    EXPECT_STREQ(g_text_buffer, "") << "nothing once it ran out";
    post_space_message("Turbo", "Expired", 59);
    drawn = 0;
    for (int frame = 0; frame < 40; ++frame) drawn += message_drawn();
    EXPECT_EQ(drawn, 29);
    g_intruder_count = 2;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(message_drawn());
        EXPECT_STREQ(g_text_buffer, "INTRUDER ALERT");
    }
    g_intruder_count = 0;
    // The text goes together with its second part; a wide one changes colour.
    post_space_message("Shields", "Re-activated", 10);
    EXPECT_TRUE(message_drawn());
    EXPECT_STREQ(g_text_buffer, "Shields Re-activated");
    EXPECT_EQ(g_text_colour, 0x29);
    // 64 characters once joined, against 20 above, which moves the colour from 0x29 to 0x3F.
    post_space_message("The Dark Beings have destroyed the far station", "Tornox Deep Prime", 10);
    EXPECT_TRUE(message_drawn());
    EXPECT_STREQ(g_text_buffer, "The Dark Beings have destroyed the far station Tornox Deep Prime");
    EXPECT_EQ(g_text_colour, 0x3F);
}

TEST_F(FlightScreen, ADestructionWithoutItsClipLetsTheFleetGoOn) {
    g_fleet_countdown = kFleetParked; // the fleet waits for its destruction clip to end
    g_clip_on_show = -1;              // which never could be shown
    update_flight_clips();
    EXPECT_EQ(g_fleet_countdown, 0);
    // The parked value is released, but an ordinary countdown such as 12 is left alone.
    g_fleet_countdown = 12;
    update_flight_clips();
    EXPECT_EQ(g_fleet_countdown, 12);
}

TEST_F(FlightScreen, AnExplosionEndingWhileTheFleetWaitsStillRunsItsSequence) {
    // The bomb went off while the fleet waited for its destruction clip, which the explosion
    // took off the screen: the explosion's end decides first, the fleet goes on after.
    g_stasis_pieces = 0;
    // Above 0, so the explosion's end does not end the game, and with no Stasis pieces no clip
    // follows it. That leaves the fleet to the second call.
    player->shields = 40;
    g_fleet_countdown = kFleetParked;
    g_clip_on_show = 1; // the explosion, ending now
    update_flight_clips();
    EXPECT_EQ(g_fleet_countdown, kFleetParked);
    update_flight_clips();
    EXPECT_EQ(g_fleet_countdown, 0) << "nothing on show: the fleet goes on";

    player->shields = 0; // the bomb took the player's shields
    g_fleet_countdown = kFleetParked;
    g_clip_on_show = 1;
    ready_for_the_space_death();
    EXPECT_THROW(update_flight_clips(), LoseGameSignal);
}

TEST_F(FlightScreen, QuickKeysStartReadyDevicesWithTheirOwnRunTimes) {
    const struct {
        uint8_t key;
        int device;
        DeviceSlot slot;
        uint8_t countdown;
    } cases[] = {
        {0x03, kDeviceDemat, {2, 0, 100, 0}, kDematRunTime}, // whatever its level
        {0x03, kDeviceDemat, {8, 0, 100, 0}, kDematRunTime},
        {0x05, kDeviceTurbo, {5, 0, 100, 0}, kTurboRunTime},
        {0x02, kDeviceCloaker, {2, 0, 100, 0}, 71 + 16 * 2}, // as activation gives it
        {0x02, kDeviceCloaker, {2, 0, 99, 0}, 0},            // still charging
        {0x04, kDeviceDeCloaker, {0x82, 0, 100, 0}, 0},      // hacked
        {0x04, kDeviceDeCloaker, {0x22, 0, 100, 0}, 0},      // jammed down to level 0
    };
    // A key starts a device charged to 100, not hacked and above level 0; that sets the countdown
    // and spends the charge. The Cloaker at level 2 runs 71 + 32 = 103. A refused key leaves the
    // charge as it was. Writing the whole slot also clears the countdown of an earlier row.
    for (const auto& c : cases) {
        player->devices[c.device] = c.slot;
        handle_flight_key(c.key);
        EXPECT_EQ(player->devices[c.device].countdown, c.countdown) << c.key;
        EXPECT_EQ(player->devices[c.device].charge, c.countdown ? 0 : c.slot.charge) << c.key;
    }
}

TEST_F(FlightScreen, ShieldsAreRightAlignedForUpToThreeDigits) {
    int column[2] = {};
    const uint32_t values[2] = {100, 7};
    for (int i = 0; i < 2; ++i) {
        player->shields = values[i];
        // The buffer is not cleared between the two numbers, so the readout must also cover its
        // old digits, or the search would find the 1 of 100 again.
        draw_shields_readout();
        column[i] = first_ink(144, 362, 0x5D);
    }
    EXPECT_EQ(column[1] - column[0], 13);
    player->shields = 0;
    player->throttle = 90;
    draw_shields_readout();
    EXPECT_EQ(player->throttle, 0) << "a ship without shields cannot be driven";
    g_game_mode = 1;
    std::memset(back_buffer(), 0, kBackBufferBytes);
    draw_shields_readout();
    EXPECT_EQ(first_ink(0, 362, 0x5D), -1) << "drawn only in flight and combat";
}

// The clicks fit (x - 344) * 256 / 92: 390 gives 128, 435 gives 253, and 436 would give 256 and
// stops at 255. A click left of 344 gives 0.
TEST_F(FlightScreen, TheThrottleFollowsTheBarUnlessTheShieldsAreDown) {
    const struct {
        int32_t x;
        uint8_t throttle;
    } clicks[] = {{330, 0}, {344, 0}, {390, 128}, {435, 253}, {436, 255}, {448, 255}};
    for (const auto& c : clicks) {
        flight_throttle_click(c.x, 448);
        EXPECT_EQ(player->throttle, c.throttle) << c.x;
        EXPECT_EQ(g_saved_throttle, c.throttle) << c.x;
    }
    EXPECT_GT(player->speed, 0);
    player->shields = 0;
    // 344 would set the throttle to 0, so the 255 left by the last row shows that the click was
    // ignored.
    flight_throttle_click(344, 448);
    EXPECT_EQ(player->throttle, 255);
}

} // namespace

// Stasis pieces are a count, so the first ones show, while the bomb's pieces are a mask with a
// picture for each bit. The joint picture needs bits 0 and 3 together: 0x9 and 0xF have it, 0x1
// and 0x8 do not.
TEST_F(FlightScreen, TheScreenShowsThePiecesFoundAndClosesTheNovaPanel) {
    const int stasis[6][2] = {{376, 375}, {368, 365}, {384, 380},
                              {360, 356}, {360, 358}, {356, 352}};
    const int nova[4][2] = {{492, 364}, {552, 361}, {468, 361}, {512, 358}};
    const struct {
        int32_t stasis_pieces;
        int32_t nova_mask;
        bool joint;
    } cases[] = {
        {0, 0, false}, {1, 0x1, false}, {3, 0x8, false}, {6, 0x9, true}, {5, 0xF, true},
    };
    for (const auto& c : cases) {
        // Cleared for each row, or a picture of the row before would still be found.
        std::memset(back_buffer(), 0, kBackBufferBytes);
        g_stasis_pieces = c.stasis_pieces;
        g_nova_bomb_pieces = c.nova_mask;
        g_nova_panel = 0x83; // open, yield 3
        draw_flight_screen();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(icon_at(stasis[i][0], stasis[i][1]), i < c.stasis_pieces ? 0x73 + i : -1)
                << c.stasis_pieces << " Stasis pieces, piece " << i;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(icon_at(nova[i][0], nova[i][1]), (c.nova_mask >> i) & 1 ? 0x6B + i : -1)
                << "Nova mask " << c.nova_mask << ", piece " << i;
        EXPECT_EQ(icon_at(532, 368), c.joint ? 0x6F : -1) << "Nova mask " << c.nova_mask;
        EXPECT_EQ(g_nova_panel, 3u) << "the panel closes, the yield stays";
    }
}

// The electronic-warfare screen: the target it falls back to, the scan by Scanner power
// against the target's Imposter, the device icons, cycling and clicking on the map, the clip
// variants and the clip's place, the disguises it marks, and the way back to its opener.
#include <gtest/gtest.h>

#include "game/deck/shell/overlay_screens.h"
#include "game/platform/clips.h"
#include "game/platform/images.h"
#include "tests/game/space/warfare/warfare_fixture.h"

namespace galaxy_test {
namespace {

// The tests put ships into the system behind the player's, open the screen with show(position),
// and then read what it leaves in globals: the target, its index, the scan results and the back
// buffer's pixels. Position 0 is the player's own ship and the added ships count from 1 in the
// order they were added. That state outlives a single call, so loops over cases set it again
// before each one. Leaving the screen arrives as a thrown SpaceScreenJump, which a test has to
// catch before it can look at the state left behind.
TEST_F(WarfareTest, APositionThatNamesNoShipShowsTheOwnShip) {
    enemy();
    ShipRecord* missile = add_ship(15);
    const struct {
        int32_t position;
        uint32_t shown;
    } cases[] = {{1, ship_address(ship_by_index(1))}, {2, ship_address(missile)}, {3, 0}, {9, 0}};
    for (const auto& c : cases) {
        show(c.position);
        // Three ships are in the system, so position 2 is the missile and 3 and 9 lie past the
        // end. These three fall back to the own ship, and the index must go to 0 with the target
        // so that the two keep naming the same ship.
        const uint32_t expected = c.position == 1 ? c.shown : ship_address(player_);
        EXPECT_EQ(g_ew_target, expected) << c.position;
        EXPECT_EQ(g_target_index, c.position == 1 ? 1 : 0) << c.position;
    }
}

TEST_F(WarfareTest, EnteringFromCombatTakesThePositionOfThePlayersTarget) {
    enemy();
    ShipRecord* second = enemy();
    ShipRecord* missile = add_ship(15);
    // The second enemy is found at its place in the chain. A missile is no valid target here, so
    // it ends at the own ship.
    for (auto [target, shown] : {std::pair{second, second}, {missile, player_}}) {
        g_player_target = ship_address(target);
        g_ew_mode = kEwFromCombat;
        try {
            // Esc is queued before the screen is entered, so its loop finds the key and ends by
            // the jump. The target chosen on entry is still in the globals afterwards.
            press(0x01);
            return_to_electronic_warfare();
        } catch (const SpaceScreenJump& jump) {
            EXPECT_EQ(jump.screen, SpaceScreen::Combat);
        }
        EXPECT_EQ(g_game_mode, kGameModeWarfare);
        EXPECT_EQ(g_ew_target, ship_address(shown));
    }
}

// The expected visibility is P less G less the device's level, held at 0 when that is negative: 6
// - 2 - 3 = 1, but 6 - 2 - 5 gives 0. So 0 still means the device was detected, while -1 means
// none is installed.
TEST_F(WarfareTest, TheScanSeesByScannerPowerLessTheImpostersDisguise) {
    ShipRecord* target = enemy();
    const struct {
        uint8_t scanner, imposter, imposter_damage, device_level;
        bool imposter_runs;
        int8_t visibility;
    } cases[] = {
        {4, 3, 0, 3, true, 1},    // P 6, G 2: a level-3 Cloaker shows its level
        {4, 3, 0, 5, true, 0},    // a level-5 one is only "Present"
        {4, 3, 0, 3, false, 3},   // without the disguise
        {4, 3, 2, 3, true, 2},    // a jammed Imposter disguises less: G 1
        {0x84, 3, 0, 3, true, 1}, // the Scanner's hacked bit does not count
        {8, 0, 0, 2, false, 10},
    };
    for (const auto& c : cases) {
        player_->devices[kScanner].level_damage_hacked = c.scanner;
        set(target, kImposter, c.imposter);
        // The damage sits above the level, from bit 4 up: level 3 with damage 2 is stored as 0x23.
        // It is ORed in after set, which has put a fresh level there and so dropped the previous
        // case's damage.
        target->devices[kImposter].level_damage_hacked |= uint8_t(c.imposter_damage << 4);
        target->devices[kImposter].countdown = c.imposter_runs ? 200 : 0;
        set(target, kCloaker, c.device_level);
        show(1);
        scan_ew_target();
        EXPECT_EQ(g_scan_visibility[kCloaker], c.visibility)
            << int(c.scanner) << " " << int(c.imposter) << " " << int(c.device_level);
        EXPECT_EQ(g_scan_visibility[kTurbo], -1) << "not installed";
    }
}

TEST_F(WarfareTest, TheOwnShipIsScannedAtPowerOneHundred) {
    // The Scanner is taken away to show that the own ship's scan does not depend on it: 100 - 2 =
    // 98 for the Cloaker, 100 - 1 = 99 for the Lasers.
    player_->devices[kScanner].level_damage_hacked = 0;
    set(player_, kLasers, 1);
    set(player_, kMagnaPulse, 1);
    set(player_, kCloaker, 2);
    show(0);
    // The screen is blanked between show and the scan, so the pixels counted below come from the
    // scan's own drawing.
    clear_screen();
    scan_ew_target();
    EXPECT_EQ(g_scan_visibility[kCloaker], 98);
    EXPECT_EQ(g_scan_visibility[kLasers], 99);
    // Second lines: the Cloaker shows wear and charge, the Magna Pulse its wear at level 1, the
    // Lasers at level 1 only the level text.
    int32_t x, y;
    ew_device_place(kCloaker, &x, &y);
    // The counted square is 10 by 10 with both edges included, so fewer than 50 black pixels means
    // more than half of it is lit.
    EXPECT_LT(count_colour(x + 32 + 71, y + 14, x + 32 + 80, y + 23, 0), 50) << "charge icon";
    // Lit pixels right of where the level text ends.
    const auto readout_pixels = [&](int d) {
        ew_device_place(d, &x, &y);
        return 26 * 12 - count_colour(x + 32 + 90, y + 14, x + 32 + 115, y + 25, 0);
    };
    EXPECT_GT(readout_pixels(kMagnaPulse), 20);
    EXPECT_EQ(readout_pixels(kLasers), 0);
}

TEST_F(WarfareTest, DeviceIconsShowHackedJammedAndRunningDevicesInAFrame) {
    ShipRecord* target = enemy();
    set(target, kCloaker, 2);
    // Three different reasons for a frame: a countdown that has not run out, 0x83 as level 3 with
    // the hacked bit, and 0x13 as level 3 with one level of damage.
    target->devices[kCloaker].countdown = 30;
    target->devices[kShields].level_damage_hacked = 0x83;
    target->devices[kReactor].level_damage_hacked = 0x13;
    show(1);
    scan_ew_target();
    clear_screen();
    draw_ew_device_icons();
    // The frame's corner, the symbol's: each place as its state says.
    const struct {
        int device;
        bool framed;
    } cases[] = {{kCloaker, true}, {kShields, true}, {kReactor, true}, {kLasers, false}};
    for (const auto& c : cases) {
        int32_t x, y;
        ew_device_place(c.device, &x, &y);
        // The frame is recognised by the upper half of its colour number, so any shade from 0xE0
        // to 0xEF counts.
        const bool azure = (pixel(x, y) & 0xF0) == 0xE0;
        EXPECT_EQ(azure, c.framed) << c.device;
        EXPECT_NE(pixel(x + 12, y + 12), 0) << c.device;
    }
    // Marks only on the hacked and the damaged device, moving each frame.
    clear_screen();
    animate_ew_damage_marks();
    int32_t x, y;
    ew_device_place(kShields, &x, &y);
    EXPECT_GT(24 * 24 - count_colour(x, y, x + 23, y + 23, 0), 0);
    ew_device_place(kCloaker, &x, &y);
    // The Cloaker runs and had a frame above, but it is neither hacked nor damaged, so its 24 by
    // 24 place must stay black.
    EXPECT_EQ(count_colour(x, y, x + 23, y + 23, 0), 24 * 24);
}

TEST_F(WarfareTest, CyclingSkipsShotsAndCloakedShipsAndWrapsThroughTheOwnShip) {
    ShipRecord* a = enemy();
    ShipRecord* cloaked = enemy();
    // The last value is the countdown: the Cloaker is running, which is what hides the ship. An
    // installed Cloaker at rest would not.
    cloaked->devices[kCloaker] = {3, 0, 0, 90};
    ShipRecord* b = enemy();
    add_ship(15);
    show(0);
    const uint32_t own = ship_address(player_);
    // Starting from the own ship, the steps pass over the cloaked ship between a and b, and over
    // the missile after b before wrapping.
    const uint32_t forward[] = {ship_address(a), ship_address(b), own, ship_address(a)};
    for (uint32_t expected : forward) {
        next_ew_target(0, 0);
        EXPECT_EQ(g_ew_target, expected);
    }
    previous_ew_target(0, 0);
    EXPECT_EQ(g_ew_target, own);
    previous_ew_target(0, 0);
    EXPECT_EQ(g_ew_target, ship_address(b));
}

TEST_F(WarfareTest, WithOnlyShotsAndCloakedShipsCyclingLandsOnTheOwnShip) {
    add_ship(15);
    enemy()->devices[kCloaker] = {2, 0, 0, 50};
    add_ship(16);
    show(0);
    for (int i = 0; i < 6; ++i) {
        // Both directions are tried in turn. With no ship to stop at, the search must still end
        // when it comes round to the own ship.
        i % 2 ? previous_ew_target(0, 0) : next_ew_target(0, 0);
        EXPECT_EQ(g_ew_target, ship_address(player_)) << i;
        EXPECT_EQ(g_target_index, 0);
    }
}

TEST_F(WarfareTest, AClickOnTheMapSelectsTheShipUnderItAndLooksPastTheCurrentOne) {
    ShipRecord* a = enemy();
    ShipRecord* b = enemy();
    ShipRecord* hidden = enemy();
    hidden->devices[kCloaker] = {2, 0, 0, 50};
    // a and b on one point, the player's ship far off; the dots sit at the centre + map / 2.55.
    player_->map_x = 100 * 256 * 280 / 110;
    for (ShipRecord* s : {a, b, hidden}) s->map_x = s->map_y = 0;
    show(0);
    ew_system_view_click(321, 290);
    EXPECT_EQ(g_ew_target, ship_address(a));
    // a is now the current target and lies under the click too, yet b is chosen. Repeated clicks
    // can therefore reach ships that share a point.
    ew_system_view_click(319, 288);
    EXPECT_EQ(g_ew_target, ship_address(b)) << "past the current target";
    ew_system_view_click(324, 289);
    EXPECT_EQ(g_ew_target, ship_address(b)) << "4 pixels off: no ship";
    ew_system_view_click(420, 289);
    EXPECT_EQ(g_ew_target, ship_address(player_));
}

TEST_F(WarfareTest, TheClipVariantNeverRepeatsTwiceInARow) {
    enemy(9);
    show(1);
    int32_t last = g_ew_clip_variant;
    for (int i = 0; i < 64; ++i) {
        show_ew_target();
        EXPECT_NE(g_ew_clip_variant, last) << i;
        EXPECT_GE(g_ew_clip_variant, 0);
        EXPECT_LT(g_ew_clip_variant, 4);
        // Each draw is compared with the one just before it. A free choice among four would almost
        // surely repeat a neighbour somewhere in 64 draws.
        last = g_ew_clip_variant;
    }
}

// The offset carries both the place and the border flag, so the flag is masked out before
// comparing. The first three places are (640 - w) / 2 and (182 - h) / 2, as in (182 - 68) / 2 =
// 57. The 640x300 clip would start at 0 and above the screen, and is held at column 1 and row 13.
TEST_F(WarfareTest, AClipFillingThePictureAreaHasNoBorder) {
    const struct {
        uint32_t w, h;
        int32_t x, y;
        bool border;
    } cases[] = {{240, 134, 200, 24, false},
                 {240, 136, 200, 23, true},
                 {120, 68, 260, 57, true},
                 {640, 300, 1, 13, true}};
    for (const auto& c : cases) {
        const uint32_t offset = target_clip_offset(c.w, c.h);
        EXPECT_EQ(offset & ~kClipNoBorder, uint32_t(c.y * 640 + c.x)) << c.w << "x" << c.h;
        EXPECT_EQ((offset & kClipNoBorder) == 0, c.border) << c.w << "x" << c.h;
    }
}

TEST_F(WarfareTest, AClipLargerThanThePictureAreaSetsTheScreenUpAgainWhenItEnds) {
    init_clip_channels(8);
    enemy();
    show(1);
    const struct {
        uint32_t w, h;
        bool set_up_again;
    } cases[] = {{240, 135, false}, {120, 68, false}, {241, 100, true}, {240, 136, true}};
    // The limit is 240 by 135: one more column or one more row forces the full set-up. Both marker
    // pixels are written anew for each case, because the frame before may have painted over them.
    for (const auto& c : cases) {
        back_buffer()[8 * 640 + 8] = 0x77;     // the background, outside the picture area
        back_buffer()[100 * 640 + 300] = 0x77; // in the picture area: the ship's picture again
        // A clip on show whose channel has nothing more: it ends in this frame.
        g_clip_on_show = kEwClipChannel;
        g_clip_frame_width = c.w;
        g_clip_frame_height = c.h;
        run_ew_frame();
        EXPECT_EQ(g_clip_on_show, -1);
        EXPECT_EQ(back_buffer()[8 * 640 + 8] != 0x77, c.set_up_again) << c.w << "x" << c.h;
        EXPECT_NE(back_buffer()[100 * 640 + 300], 0x77) << c.w << "x" << c.h;
    }
}

TEST_F(WarfareTest, TheShipsPictureStandsInTheMiddleOfThePictureArea) {
    const HeapHandle bank = *pack_slot(kAllShipsSlot);
    for (const int32_t type : {0, 6, 11}) {
        ShipRecord* ship = enemy(type);
        show(1);
        BifEntry entry;
        ASSERT_TRUE(bif_image(heap_pointer(bank), heap_entry(bank)->size & kHeapSizeMask,
                              uint32_t(type), &entry));
        // The picture area is 240 by 136 with its corner at (200, 24). Half of the space left over
        // goes to each side, and the division drops an odd pixel.
        const int32_t left = 200 + (240 - entry.width) / 2, top = 24 + (136 - entry.height) / 2;
        int outside = 0, inside = 0;
        for (int32_t y = 24; y < 160; ++y)
            for (int32_t x = 200; x < 440; ++x) {
                const bool in =
                    x >= left && x < left + entry.width && y >= top && y < top + entry.height;
                (in ? inside : outside) += back_buffer()[y * 640 + x] != 0;
            }
        EXPECT_EQ(outside, 0) << type;
        EXPECT_GT(inside, 100) << type;
        // The ship is taken out again so that the next type also stands at position 1.
        remove_ship_from_system(ship);
    }
}

TEST_F(WarfareTest, TheShownTypeIsTheDisguiseWhileTheImposterRunsAndIsMarkedKnown) {
    // Marks left in the game state by earlier play would make the checks for 1 and 0 meaningless.
    std::memset(g_game_state.known_disguises, 0, 16);
    ShipRecord* masked = enemy(5);
    masked->disguise_type = 9;
    masked->devices[kImposter] = {2, 0, 0, 100};
    ShipRecord* station = enemy(7);
    show(1);
    EXPECT_EQ(g_ew_shown_type, 9);
    EXPECT_EQ(g_game_state.known_disguises[5], 1) << "its real type is marked";
    show(2);
    EXPECT_EQ(g_ew_shown_type, 7);
    EXPECT_EQ(g_game_state.known_disguises[7], 0) << "stations are no disguise";
    show(0);
    EXPECT_EQ(g_ew_shown_type, kShipTypePlayer);
    EXPECT_EQ(g_game_state.known_disguises[kShipTypePlayer], 0);
    (void)station;
}

TEST_F(WarfareTest, LeavingGoesBackToTheScreenThatOpenedTheFirstWarfareScreen) {
    enemy();
    for (auto [mode, screen] : {std::pair{kEwFromFlight, SpaceScreen::SystemFlight},
                                {kEwFromCombat, SpaceScreen::Combat}}) {
        g_ew_mode = mode;
        show(0);
        // Changing the target sets the screen up again from within itself. That must not replace
        // the remembered opener, or leaving would go to the wrong screen.
        next_ew_target(0, 0); // the screen set up again for another target
        EXPECT_EQ(left_for(), screen);
    }
    // Esc leaves from the loop.
    g_ew_mode = kEwFromFlight;
    show(0);
    // The key goes straight into the ring of eight, at the write position modulo 8. The position
    // and the count both have to move on for the key to count as waiting.
    input_block().keys[input_block().key_write % 8] = 0x01;
    ++input_block().key_write;
    ++input_block().key_count;
    // A value that is not the expected one, so the check fails if the frame returns without a
    // jump.
    SpaceScreen left = SpaceScreen::GalaxyMap;
    try {
        run_ew_frame();
    } catch (const SpaceScreenJump& jump) {
        left = jump.screen;
    }
    EXPECT_EQ(left, SpaceScreen::SystemFlight);
}

TEST_F(WarfareTest, InFlightTheBackButtonSaysFlight) {
    g_ew_mode = kEwFromCombat;
    show(0);
    // Rows 400 to 459 are copied out because the second show draws over the same buffer.
    std::vector<uint8_t> combat(back_buffer() + 400 * 640, back_buffer() + 460 * 640);
    g_ew_mode = kEwFromFlight;
    show(0);
    int changed = 0;
    for (int row = 0; row < 60; ++row)
        for (int col = 0; col < 56; ++col)
            changed += combat[size_t(row * 640 + 24 + col)] != pixel(24 + col, 400 + row);
    EXPECT_GT(changed, 100);
    EXPECT_EQ(count_colour(212, 236, 260, 238, 0), 49 * 3) << "the spare picture is cleared";
}

} // namespace
} // namespace galaxy_test

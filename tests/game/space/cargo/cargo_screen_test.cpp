// The cargo screen: which actions a pod or an installed device offers, moving, installing,
// swapping and taking into cargo, Discard and Consume with and without the confirmation box,
// the energy a pod gives, the shield repair's limits, clicks mapped through the slots'
// rectangles, and the loop's options and way out.
#include <gtest/gtest.h>

#include "game/deck/shell/game_state.h"
#include "game/platform/images.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/space/campaign/ships.h"
#include "game/space/cargo/cargo_screen.h"
#include "tests/game/space/galaxy_map/galaxy_screen_fixture.h"

namespace galaxy_test {
namespace {

// Indices into g_deck_devices. Devices 14 and 10 are fixed: they can fall back to level 1 but not
// leave the ship, so SetUp installs them at that level.
constexpr int kLasers = 14, kCloaker = 0, kTurbo = 3, kShields = 10;

// Each test starts with an empty hold, the fixed devices at level 1, 1000 energy and full shields,
// then writes the globals it needs directly.
class CargoScreen : public GalaxyScreenTest {
  protected:
    void SetUp() override {
        GalaxyScreenTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // rest would run on a half-built fixture.
        if (IsSkipped()) return;
        *pack_slot(kPodScreenSlot) = forged_pack("PACS/PODSCRN.PAC");
        *pack_slot(kPodulesSlot) = forged_pack("PACS/PODULES.BIF");
        *pack_slot(kIconBankSlot) = forged_pack("PACS/IMPOSHIP.BIF");
        make_galaxy(1);
        ship_ = add_ship(kShipTypePlayer);
        ship_->shields = ship_->max_shields = 300;
        // An empty slot holds -1, since 0 is a real device number (kCloaker).
        for (int32_t& item : g_cargo_items) item = -1;
        for (DeviceSlot& s : g_cargo_slots) s = DeviceSlot{};
        for (DeviceSlot& s : g_deck_devices) s = DeviceSlot{};
        for (int d : {10, 11, 12, 13, 14, 17}) g_deck_devices[d] = {1, 0, 100, 0};
        g_energy = 1000;
        g_difficulty = 1;
        clear_screen();
    }

    // A pod lives in two parallel arrays, its device number in one and its state in the other.
    // Both are written so that no earlier pod's state remains.
    static void put_in_cargo(int slot, int device, DeviceSlot state) {
        g_cargo_items[slot] = device;
        g_cargo_slots[slot] = state;
    }
    // Clicks the centre of an entry's rectangle by calling the handler directly. Entries 0 to 11
    // are the hold's slots, 12 to 14 the three actions, and the installed devices start at
    // kCargoPlaceFirst.
    static void click_entry(int entry) {
        const ButtonRect& r = g_cargo_buttons[entry];
        cargo_screen_click(uint16_t((r.x0 + r.x1) / 2), uint16_t((r.y0 + r.y1) / 2));
    }
    static void click_place(int device) { click_entry(kCargoPlaceFirst + device); }
    static void click_action(int i) { click_entry(12 + i); }
    static std::vector<int32_t> actions() {
        return {g_cargo_actions[0], g_cargo_actions[1], g_cargo_actions[2]};
    }
    // Queues the answer for later: the box opens and reads its input inside click_action, so this
    // must be called first. Button 0 cancels and button 1 confirms.
    static void answer_box(int button) {
        const ButtonRect& r = g_cargo_confirm_buttons[button];
        inject_click(uint16_t((r.x0 + r.x1) / 2), uint16_t((r.y0 + r.y1) / 2));
    }

    ShipRecord* ship_ = nullptr;
};

// A fixed device at level 1 is already at its minimum, so all three actions are hidden. A full
// hold hides the move to cargo alone, because discarding and consuming need no free slot.
TEST_F(CargoScreen, AnInstalledDeviceOffersWhatItsKindAndTheHoldAllow) {
    const struct {
        int device;
        uint8_t level;
        bool full_hold;
        std::vector<int32_t> offered;
    } cases[] = {
        {kLasers, 1, false, {kCargoHidden, kCargoHidden, kCargoHidden}}, // fixed at level 1
        {kLasers, 3, false, {kCargoDiscard, kCargoToCargo, kCargoConsume}},
        {kCloaker, 1, false, {kCargoDiscard, kCargoToCargo, kCargoConsume}},
        {kCloaker, 2, true, {kCargoDiscard, kCargoHidden, kCargoConsume}},
    };
    for (const auto& c : cases) {
        reset_cargo_screen();
        for (int slot = 0; slot < 12; ++slot) g_cargo_items[slot] = c.full_hold ? kTurbo : -1;
        g_deck_devices[c.device] = {c.level, 5, 100, 0};
        click_place(c.device);
        EXPECT_EQ(actions(), c.offered) << c.device << " at level " << int(c.level);
        EXPECT_EQ(g_cargo_selection, kCargoPlaceFirst + c.device);
    }
}

// Slot 0 is taken, so the lasers go to slot 1 with level 3 and wear 40. What stays behind is a
// fresh device with charge 100, not the old one's 70.
TEST_F(CargoScreen, TakingAFixedDeviceIntoCargoLeavesALevelOneOneInstalled) {
    g_deck_devices[kLasers] = {3, 40, 70, 0};
    g_deck_devices[kCloaker] = {2, 10, 100, 0};
    put_in_cargo(0, kTurbo, {1, 0, 100, 0});
    click_place(kLasers);
    click_action(1);
    EXPECT_EQ(g_cargo_items[1], kLasers) << "the lowest free slot";
    EXPECT_EQ(g_cargo_slots[1].level_damage_hacked, 3);
    EXPECT_EQ(g_cargo_slots[1].wear, 40);
    const DeviceSlot left = g_deck_devices[kLasers];
    EXPECT_EQ(left.level_damage_hacked, 1);
    EXPECT_EQ(left.wear, 0);
    EXPECT_EQ(left.charge, 100);
    EXPECT_EQ(g_cargo_selection, -1);

    click_place(kCloaker);
    click_action(1);
    EXPECT_EQ(g_cargo_items[2], kCloaker);
    EXPECT_EQ(g_deck_devices[kCloaker].level_damage_hacked, 0) << "any other leaves its place";
}

// Room means level 0 for an ordinary device but level 1 for a fixed one, whose basic version may
// be overwritten. Lasers at level 1 therefore give Install and at level 2 Swap.
TEST_F(CargoScreen, APodOffersInstallWhenTheShipHasRoomElseSwap) {
    const struct {
        int device;
        uint8_t installed;
        int32_t middle;
    } cases[] = {{kCloaker, 0, kCargoInstall},
                 {kCloaker, 1, kCargoSwap},
                 {kLasers, 1, kCargoInstall},
                 {kLasers, 2, kCargoSwap}};
    for (const auto& c : cases) {
        reset_cargo_screen();
        g_deck_devices[c.device] = {c.installed, 0, 100, 0};
        put_in_cargo(4, c.device, {5, 20, 100, 0});
        click_entry(4);
        EXPECT_EQ(g_held_cargo_item, c.device);
        EXPECT_EQ(actions(), (std::vector<int32_t>{kCargoDiscard, c.middle, kCargoConsume}))
            << c.device << " over level " << int(c.installed);
    }
}

TEST_F(CargoScreen, InstallMovesThePodAndSwapExchangesTheStates) {
    put_in_cargo(2, kCloaker, {4, 12, 100, 0});
    click_entry(2);
    click_action(1);
    EXPECT_EQ(g_deck_devices[kCloaker].level_damage_hacked, 4);
    EXPECT_EQ(g_deck_devices[kCloaker].wear, 12);
    EXPECT_EQ(g_cargo_items[2], -1);
    EXPECT_EQ(g_cargo_slots[2].level_damage_hacked, 0);

    // The first half left a level 4 cloaker with wear 12 installed, so this level 6 pod meets an
    // occupied place and the two states trade places.
    put_in_cargo(7, kCloaker, {6, 3, 100, 0});
    click_entry(7);
    ASSERT_EQ(g_cargo_actions[1], kCargoSwap);
    click_action(1);
    EXPECT_EQ(g_deck_devices[kCloaker].level_damage_hacked, 6);
    EXPECT_EQ(g_cargo_items[7], kCloaker) << "the slot keeps its item";
    EXPECT_EQ(g_cargo_slots[7].level_damage_hacked, 4);
    EXPECT_EQ(g_cargo_slots[7].wear, 12);
    EXPECT_EQ(g_held_cargo_item, kCloaker) << "still held after the swap";
}

// The click on slot 5 moves the pod because one is held. Its state travels with it and the
// selection follows, so the next click on 5 is a deselection.
TEST_F(CargoScreen, AHeldPodMovesToAnEmptySlotAndTheSelectedSlotDeselects) {
    put_in_cargo(0, kTurbo, {3, 9, 100, 0});
    click_entry(0);
    click_entry(5);
    EXPECT_EQ(g_cargo_items[5], kTurbo);
    EXPECT_EQ(g_cargo_slots[5].level_damage_hacked, 3);
    EXPECT_EQ(g_cargo_items[0], -1);
    EXPECT_EQ(g_cargo_slots[0].level_damage_hacked, 0);
    EXPECT_EQ(g_held_cargo_item, kTurbo);
    EXPECT_EQ(g_cargo_selection, 5);

    click_entry(5);
    EXPECT_EQ(g_held_cargo_item, -1);
    EXPECT_EQ(actions(), (std::vector<int32_t>{kCargoHidden, kCargoHidden, kCargoHidden}));
    EXPECT_EQ(g_cargo_items[5], kTurbo);

    // An empty slot with nothing held does nothing.
    click_entry(9);
    EXPECT_EQ(g_cargo_items[9], -1);
    EXPECT_EQ(g_held_cargo_item, -1);
}

// The click on the empty place must drop the held pod and its actions together, or the middle
// button would still install from slot 3 with nothing chosen.
TEST_F(CargoScreen, AClickOnAnEmptyPlaceLeavesNoActionOfTheEarlierChoice) {
    put_in_cargo(3, kTurbo, {2, 0, 100, 0});
    click_entry(3);
    ASSERT_EQ(g_cargo_actions[1], kCargoInstall);
    click_place(kCloaker); // nothing installed there
    EXPECT_EQ(g_held_cargo_item, -1);
    EXPECT_EQ(actions(), (std::vector<int32_t>{kCargoHidden, kCargoHidden, kCargoHidden}));
    click_action(1);
    EXPECT_EQ(g_cargo_items[3], kTurbo) << "the hidden Install does nothing";
    EXPECT_EQ(g_deck_devices[kTurbo].level_damage_hacked, 0);
}

// Slots run three to a row, so slot 4 is the second of the second row, and y 107 and 108 lie on
// either side of the line between rows. Raw coordinates are used because click_entry aims at
// centres and would miss errors at the edges.
TEST_F(CargoScreen, ClicksFindTheirSlotThroughTheRectangles) {
    // The right edge of the last column and the overlap of the first two columns.
    const struct {
        uint16_t x, y;
        int slot;
    } cases[] = {{625, 299, 11}, {424, 50, 1}, {425, 107, 1}, {423, 108, 4}, {360, 12, 0}};
    for (const auto& c : cases) {
        reset_cargo_screen();
        for (int32_t& item : g_cargo_items) item = -1;
        put_in_cargo(c.slot, kTurbo, {1, 0, 100, 0});
        cargo_screen_click(c.x, c.y);
        EXPECT_EQ(g_cargo_selection, c.slot) << c.x << "," << c.y;
        EXPECT_EQ(g_held_cargo_item, kTurbo) << c.x << "," << c.y;
    }
}

// At difficulty 1 a level 4 pod gives 4 * 25 + 75 = 175; at difficulty 0 it gives 220. The value
// 0x81 acts as 1, so the top bit must not count. From 9900 the sum would be 10075 and is cut to
// 9999.
TEST_F(CargoScreen, ConsumeGivesEnergyByLevelAndDifficultyUpToTheCap) {
    const struct {
        uint8_t difficulty;
        int32_t energy, after;
    } cases[] = {{1, 1000, 1175}, {0, 1000, 1220}, {0x81, 1000, 1175}, {1, 9900, 9999}};
    for (const auto& c : cases) {
        reset_cargo_screen();
        g_skip_confirm = 1;
        g_difficulty = c.difficulty;
        g_energy = c.energy;
        put_in_cargo(6, kCloaker, {4, 0, 100, 0});
        click_entry(6);
        click_action(2);
        EXPECT_EQ(g_energy, c.after) << int(c.difficulty) << " " << c.energy;
        EXPECT_EQ(g_cargo_items[6], -1);
    }
    // At 9999 Consume is ignored and the pod stays.
    put_in_cargo(6, kCloaker, {4, 0, 100, 0});
    click_entry(6);
    click_action(2);
    EXPECT_EQ(g_energy, 9999);
    EXPECT_EQ(g_cargo_items[6], kCloaker);
}

// The full level 3 is paid for, 150 in all, although a level 1 device remains, so the level must
// be read before the place is reset.
TEST_F(CargoScreen, ConsumingAFixedDeviceLeavesALevelOneOneAndCountsTheFormerLevel) {
    g_skip_confirm = 1;
    g_deck_devices[kShields] = {3, 20, 100, 0};
    click_place(kShields);
    click_action(2);
    EXPECT_EQ(g_energy, 1000 + 3 * 25 + 75);
    EXPECT_EQ(g_deck_devices[kShields].level_damage_hacked, 1);
    EXPECT_EQ(g_deck_devices[kShields].wear, 0);
}

TEST_F(CargoScreen, TheBoxAsksFirstUnlessSkipConfirmationIsOn) {
    put_in_cargo(1, kCloaker, {2, 0, 100, 0});
    click_entry(1);
    answer_box(0); // cancel
    click_action(0);
    EXPECT_EQ(g_cargo_items[1], kCloaker) << "cancelled";
    // A click beside the box is not an answer: the next one is.
    inject_click(10, 10);
    // After the cancel the pod is still selected, so the second Discard needs no new click on slot
    // 1. The box passes over the first queued click and takes this one.
    answer_box(1);
    click_action(0);
    EXPECT_EQ(g_cargo_items[1], -1) << "confirmed";
    EXPECT_EQ(g_energy, 1000) << "a discard gives nothing";

    g_skip_confirm = 1;
    put_in_cargo(1, kCloaker, {2, 0, 100, 0});
    click_entry(1);
    click_action(0);
    EXPECT_EQ(g_cargo_items[1], -1) << "no box to answer";
}

// One click adds up to 25 units at one energy each: the least of 25, the gap to the maximum, the
// gap to 900 and the energy left. With 890 over a maximum of 500 the gap is negative, which
// unsigned arithmetic would turn into a huge number.
TEST_F(CargoScreen, ShieldRepairStopsAtTheMaximumAndAtTheEnergyLeft) {
    const struct {
        uint32_t shields, max;
        int32_t energy;
        uint32_t after;
        int32_t energy_after;
    } cases[] = {
        {100, 300, 1000, 125, 975},  // a full step
        {290, 300, 1000, 300, 990},  // up to the maximum
        {890, 999, 1000, 900, 990},  // and never past 900
        {890, 500, 1000, 890, 1000}, // above the maximum: nothing
        {100, 300, 7, 107, 0},       // all the energy there is
        {100, 300, 0, 100, 0},
    };
    for (const auto& c : cases) {
        ship_->shields = c.shields;
        ship_->max_shields = c.max;
        g_energy = c.energy;
        click_entry(35);
        EXPECT_EQ(ship_->shields, c.after) << c.shields << "/" << c.max << " " << c.energy;
        EXPECT_EQ(g_energy, c.energy_after) << c.shields << "/" << c.max << " " << c.energy;
    }
}

// Input is queued first because run_cargo_screen returns once the key ends it. Both passes expect
// the same result from one click on each option, so each must start with auto-install on and
// skipping off.
TEST_F(CargoScreen, TheLoopTogglesTheOptionsAndEndsOnEscOrSpace) {
    for (uint8_t key : {uint8_t(0x01), uint8_t(0x39)}) {
        reset_cargo_screen();
        click(400, 459); // auto-install
        click(540, 459); // skip confirmation
        wait(2);
        press(key);
        run_cargo_screen();
        EXPECT_EQ(g_auto_install, 0) << int(key);
        EXPECT_EQ(g_skip_confirm, 1) << int(key);
    }
    // The screen shows the pods of the hold.
    put_in_cargo(0, kTurbo, {1, 0, 100, 0});
    // The slot's area is 48 * 48 = 2304 pixels. The pod must cover more than 200 of them yet leave
    // some background at colour 0.
    draw_cargo_screen(false);
    EXPECT_GT(count_colour(369, 18, 417, 66, 0), 0);
    EXPECT_LT(count_colour(369, 18, 417, 66, 0), 48 * 48 - 200) << "a pod in slot 0";
}

} // namespace
} // namespace galaxy_test

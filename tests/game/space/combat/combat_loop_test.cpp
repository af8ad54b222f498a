#include "game/pc/keyboard.h"
#include "game/pc/machine.h"
#include "game/platform/sound.h"
#include "game/space/space_screens.h"
#include "tests/game/space/combat/combat_fixture.h"

namespace {

// The combat loop on the game's timer, with keys pressed through the keyboard.
class CombatLoop : public CombatTest {
  protected:
    void SetUp() override {
        CombatTest::SetUp();
        ASSERT_NE(heap_init(), 0u);
        init_sound();
        input_block().busy = 0;
        install_keyboard_handlers();
    }
    void TearDown() override {
        if (timer_ >= 0) pc::timer_release(timer_);
        g_escape_in = 0;
        restore_keyboard_handlers();
        stop_game_timer();
        CombatTest::TearDown();
    }
    static void press(uint8_t key) {
        pc::keyboard_queue_byte(key);
        pc::keyboard_queue_byte(uint8_t(key | 0x80));
    }
    // Esc once `ticks` more ticks have passed, `count` times that far apart: after a screen's
    // set-up, which empties the rings.
    static inline int g_escape_in = 0, g_escape_gap = 0, g_escapes = 0;
    static void escape_later(uint32_t) {
        if (g_escape_in <= 0 || --g_escape_in != 0) return;
        press(0x01);
        if (--g_escapes > 0) g_escape_in = g_escape_gap;
    }
    void press_escape_after(int ticks, int count = 1) {
        g_escape_in = g_escape_gap = ticks;
        g_escapes = count;
        if (timer_ < 0) {
            timer_ = pc::timer_register(escape_later);
            pc::timer_start(timer_);
        }
    }
    int timer_ = -1;
};

TEST_F(CombatLoop, TheFirstTargetDependsOnTheScreenThatOpenedCombat) {
    ShipRecord* station = enemy(3, 0, 0);
    ShipRecord* chosen = enemy(4, 9000, 9000);
    station->map_x = chosen->map_x = 200 << 8; // far on the map: nobody joins meanwhile
    const struct {
        int32_t opened_by;
        uint32_t ew_target, previous;
        ShipRecord* expected;
    } cases[] = {
        {0, 0, 0, station},                                // the first ship in space
        {2, ship_address(chosen), 0, station},             // from flight: the same
        {4, ship_address(chosen), 0, chosen},              // back from warfare
        {4, g_player_ship, ship_address(chosen), station}, // warfare chose the player
        {4, ship_address(player_), ship_address(station), station},
    };
    for (const auto& c : cases) {
        for (ShipRecord* s : {player_, station, chosen}) s->space_x = s == chosen ? 9000 : 0;
        g_game_mode = c.opened_by;
        g_ew_target = c.ew_target;
        g_player_target = c.previous;
        press(0x01); // Esc after the first frame
        run_space_combat();
        EXPECT_EQ(ship_at(g_player_target), c.expected) << c.opened_by;
        EXPECT_EQ(player_->space_x, kNotInSpace) << "Esc leaves combat space";
    }
    // Back from warfare with its ship gone out of space and no earlier target: none.
    for (ShipRecord* s : {player_, station}) s->space_x = 0;
    g_game_mode = 4;
    g_ew_target = ship_address(chosen);
    g_player_target = g_player_ship;
    press(0x01);
    run_space_combat();
    EXPECT_EQ(g_player_target, g_player_ship);
    EXPECT_EQ(g_target_index, -1);
}

TEST_F(CombatLoop, SAndPHandOverThroughTheDispatchAndEscEndsTheChain) {
    ShipRecord* ship = enemy(4, 9000, 9000);
    g_game_mode = 0;
    press(0x1F); // S: electronic warfare, whose Esc gives combat back with its target
    press_escape_after(40, 2);
    run_space_screens(run_space_combat);
    EXPECT_EQ(ship_at(g_player_target), ship);
    EXPECT_EQ(g_ew_target, ship_address(ship));
    place(ship, 9000, 0, 9000);
    place(player_, 0, -8000, 0);
    press(0x19);            // P: to flight
    press_escape_after(40); // and Esc there
    run_space_screens(run_space_combat);
    EXPECT_EQ(ship->space_x, kNotInSpace);
}

} // namespace

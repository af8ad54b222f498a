/*
 * Builds a small deck, runs its scripts and checks what the commands change in sectors, sides and
 * the player's globals. A test fills `deck` with rooms, triggers and command bytes, load() puts it
 * in place, and run_deck_script() then acts on the loaded records, which map_sector() and
 * map_side() hand back for the checks. Scripts name commands by index, so a test that needs two
 * commands in a row fills deck.scripts itself. The deck has to be complete before it is loaded.
 * State carries over from one script to the next within a test, so many expected values depend on
 * the order of the runs.
 */
#include <gtest/gtest.h>

#include "game/deck/player/player_control.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/world/deck_scripts.h"
#include "game/deck/world/sector_animation.h"
#include "game/pc/keyboard.h"
#include "game/platform/heap.h"
#include "game/platform/sound.h"
#include "game/platform/video_present.h"
#include "tests/game/deck/tiny_deck.h"

namespace {

using tiny::Bytes;
using tiny::words;

// Takes b by value, so a words() list can be extended in the same expression. An int keeps its low
// 8 bits.
Bytes with_bytes(Bytes b, std::initializer_list<int> bytes) {
    for (int v : bytes) b.push_back(uint8_t(v));
    return b;
}

// Three rooms; script k runs command k alone.
class DeckScripts : public tiny::DeckTest {
  protected:
    tiny::Deck deck;
    void SetUp() override {
        DeckTest::SetUp();
        deck.rooms.resize(3);
        // Nested, not side by side: 0 holds 1 and 1 holds 2, so a command on sector 0 that changes
        // all three has followed the children down two levels.
        deck.rooms[0].children = {1};
        deck.rooms[1].children = {2};
    }
    void load_commands(std::vector<Bytes> commands) {
        deck.commands = std::move(commands);
        // Cleared first, so that script i holds command i whatever the list held before.
        deck.scripts.clear();
        for (size_t i = 0; i < deck.commands.size(); ++i) deck.scripts.push_back({uint8_t(i)});
        load(deck);
    }
    MapSector* sector(int i) { return map_sector(i); }
    MapSide* side(int i) { return map_side(uint32_t(i)); }
};

TEST_F(DeckScripts, SectorCommandsSetTheirFields) {
    // The bytes after the words go to fields by position: in command 0, {0, 9, 4, 2, 8, 0} gives
    // reload 9, mode 4 and speed 8 from its second, third and fifth bytes. All nine commands run
    // before the field checks, so an early result must also survive the later commands;
    // ceiling_motion.a is still -200 after command 8 has moved the ceiling.
    load_commands({
        with_bytes(words({0, 1, -200, -72}), {0, 9, 4, 2, 8, 0}),
        with_bytes(words({1, 2, 16, 0}), {0, 0, 0, 0, 4, 0}),
        with_bytes(words({2, 1}), {3, 2, 100, 50, 200, 250, 7, 9}),
        with_bytes(words({3, 1, 12}), {1, 2, 3, 4}),
        with_bytes(words({4, 1, 13}), {5, 6, 0x7F, 0x41}),
        words({6, 1, 0x01F6}),
        words({7, 1, 5}),
        words({8, 1, -32}),
        with_bytes(words({10, 2}), {77}),
    });
    g_last_view[3] = 0;
    for (uint8_t s = 0; s < 9; ++s) run_deck_script(s);
    EXPECT_EQ(g_last_view[3], -1);
    const MapSector* a = sector(1);
    EXPECT_EQ(a->ceiling_motion.a, -200);
    EXPECT_EQ(a->ceiling_motion.b, -72);
    EXPECT_EQ(a->ceiling_motion.reload, 9);
    EXPECT_EQ(a->ceiling_motion.mode, 4);
    EXPECT_EQ(a->ceiling_motion.speed, 8);
    EXPECT_TRUE(a->flags & kSectorAnimated);
    EXPECT_EQ(a->light.mode, 3);
    EXPECT_EQ(a->light.current, 100);
    EXPECT_EQ(a->light.reload, 9);
    EXPECT_EQ(a->ceiling_texture, 12);
    EXPECT_EQ(a->ceiling_v_scroll, 4);
    EXPECT_EQ(a->floor_texture, 13);
    EXPECT_EQ(a->floor_u_scroll, 0x7F);
    // Just the low byte of 0x01F6 counts: 0xF6 read as signed is -10.
    EXPECT_EQ(a->health_change, -10);
    EXPECT_EQ(a->room_type, 5);
    // Command 8: the floor to -32, the ceiling by the same amount.
    EXPECT_EQ(a->floor, -32);
    EXPECT_EQ(a->ceiling, -256 - 32);
    // Command 1 with mode 0: the floor at once, and the sector is not made animated.
    const MapSector* b = sector(2);
    EXPECT_EQ(b->floor, 16);
    EXPECT_FALSE(b->flags & kSectorAnimated);
    EXPECT_EQ(b->light.current, 77);
}

TEST_F(DeckScripts, RaisingAndLightingMoveTheChildrenFirstAndClamp) {
    deck.rooms[0].fields.light = {0, 0, 230, 230, 30, 30, 0, 0};
    deck.rooms[1].fields.light = {0, 0, 30, 30, 240, 240, 0, 0};
    deck.rooms[2].fields.ceiling_motion = {-100, -50, 0, 0, 0, 0, 0, 0};
    load_commands(
        {words({9, 0, -20}), with_bytes(words({11, 0}), {40}), with_bytes(words({11, 1}), {0xD8})});
    run_deck_script(0);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(sector(s)->ceiling, -276) << s;
        EXPECT_EQ(sector(s)->floor, -20) << s;
    }
    // Command 9 shifts the motion's limits with the heights: -100 - 20 = -120 and -50 - 20 = -70.
    EXPECT_EQ(sector(2)->ceiling_motion.a, -120);
    EXPECT_EQ(sector(2)->ceiling_motion.b, -70);
    run_deck_script(1); // +40 on 0 and its children
    EXPECT_EQ(sector(0)->light.current, 255);
    EXPECT_EQ(sector(0)->light.a, 255);
    EXPECT_EQ(sector(0)->light.b, 70);
    EXPECT_EQ(sector(1)->light.current, 70);
    EXPECT_EQ(sector(1)->light.c, 255);
    run_deck_script(2); // -40 on 1 and 2
    EXPECT_EQ(sector(1)->light.current, 30);
    // The clamp loses the excess: 240 + 40 stopped at 255, so taking 40 away gives 215 and not
    // 240.
    EXPECT_EQ(sector(1)->light.b, 215);
    EXPECT_EQ(sector(2)->light.current, 0);
}

TEST_F(DeckScripts, EdgeCommandsActOnBothDirectionsOfTheKey) {
    const uint32_t key = deck.boundary_key(1);
    // The same edge named from its other end: the two 16-bit halves change places.
    const uint32_t swapped = key >> 16 | key << 16;
    deck.triggers = {{1, 0x83}};
    auto edge = [](int opcode, uint32_t k) {
        return words({opcode, int(k & 0xFFFF), int(k >> 16)});
    };
    load_commands({
        with_bytes(edge(12, swapped), {9, 8, 0x34, 0x12, 0x11, 0x22, 0xF3, 0x00}),
        with_bytes(edge(12, key), {0x45, 0, 0, 0, 0, 0, 0, 0}),
        with_bytes(edge(13, key), {0x2F, 0xAB}),
        with_bytes(edge(20, key), {0x43, 0x99}),
        edge(24, swapped),
        edge(23, key),
        edge(22, key),
        edge(21, key),
    });
    MapSide* s = side(1);
    s->surface_flags = 0xF5;
    s->spare_13 = 0x66;
    // Side 1 lies inside the first search range. Starting at 2 passes it by, and a limit of 1
    // stops after side 0.
    EXPECT_EQ(find_side_by_edge(swapped, 0, 100), 1);
    EXPECT_EQ(find_side_by_edge(key, 2, 100), -1);
    EXPECT_EQ(find_side_by_edge(key, 0, 1), -1);
    run_deck_script(0);
    EXPECT_EQ(s->lower_texture, 9);
    EXPECT_EQ(s->upper_texture, 8);
    EXPECT_EQ(s->lower_origin, 0x1234);
    EXPECT_EQ(s->upper_origin, 0x2211);
    EXPECT_EQ(s->surface_flags, 0xF3); // bits 4-7 kept
    // The command's last byte is 0, yet 0x66 stays: command 12 does not store that byte.
    EXPECT_EQ(s->spare_13, 0x66);
    run_deck_script(1); // the switch: the column offset moves by 32, the textures stay
    EXPECT_EQ(s->lower_origin, 0x1214);
    EXPECT_EQ(s->lower_texture, 9);
    // A second run flips the same 0x20 back, 0x14 to 0x34, so the move is a toggle and not a
    // repeated subtraction.
    run_deck_script(1);
    EXPECT_EQ(s->lower_origin, 0x1234);
    run_deck_script(2);
    EXPECT_EQ(s->surface_flags, 0x23); // bits 0-3 kept, impassable now set
    EXPECT_EQ(s->spare_13, 0xAB);
    run_deck_script(3);
    EXPECT_EQ(s->trigger, 0x43);
    EXPECT_EQ(s->spare_15, 0x99);
    // From 0x43, command 24 sets bit 7, 23 clears it, 22 clears bit 6 and 21 sets it again; the
    // low bits stay 3 throughout.
    const uint8_t expected[] = {0xC3, 0x43, 0x03, 0x43};
    for (int k = 0; k < 4; ++k) {
        run_deck_script(uint8_t(4 + k));
        EXPECT_EQ(s->trigger, expected[k]) << "command " << 24 - k;
    }
}

TEST_F(DeckScripts, CommandFiveRetexturesEveryEdgeOfTheSectorsSideList) {
    load_commands({with_bytes(words({5, 1}), {7, 6, 0x55, 0x00, 0x11, 0x11, 0x0F, 0xEE})});
    run_deck_script(0);
    for (int s : {deck.boundary_side(1), deck.wall_side(1, true), deck.boundary_side(2),
                  deck.wall_side(1, false)}) {
        EXPECT_EQ(side(s)->lower_texture, 7) << s;
        EXPECT_EQ(side(s)->surface_flags, 0x0F) << s;
        EXPECT_EQ(side(s)->spare_13, 0) << s; // byte 13 kept
    }
    EXPECT_EQ(side(0)->lower_texture, 3);
}

TEST_F(DeckScripts, PlayerCommands) {
    load_commands({words({15, 3}), words({16}), words({17}), words({18, 9}), words({29, 5}),
                   words({19}), words({25})});
    place(300, 100);
    g_health = 37;
    run_deck_script(0);
    // The operand counts steps of 0x800: 3 * 0x800 = 0x1800.
    EXPECT_EQ(g_player_angle, 0x1800);
    run_deck_script(1);
    EXPECT_EQ(g_health_change, 37);
    run_deck_script(2);
    EXPECT_EQ(g_health_change, -100);
    const int32_t eye = g_player_height;
    run_deck_script(3);
    EXPECT_EQ(g_fall_speed, -9);
    EXPECT_EQ(g_fall_offset, 0);
    EXPECT_EQ(g_player_height, eye - 32);
    g_move_stopped = 0;
    {
        // Screen 5, the automap, runs on the tick and closes on Esc; the deck packs return.
        link_forged_decks();
        ASSERT_NE(heap_init(), 0u);
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        init_sound();
        install_keyboard_handlers();
        input_block().busy = 0;
        // Press and release of Esc, the release being the press code with bit 7 set. Both are
        // queued before the script runs, because run_deck_script() returns only after the screen
        // has closed.
        pc::keyboard_queue_byte(0x01);
        pc::keyboard_queue_byte(0x81);
    }
    run_deck_script(4);
    stop_game_timer();
    restore_keyboard_handlers();
    EXPECT_EQ(g_move_stopped, 1);
    run_deck_script(5);
    run_deck_script(6);
    EXPECT_EQ(g_player_x, 300);
}

TEST_F(DeckScripts, TheKeyConditionEndsTheScriptWhenUnmet) {
    // Command 28 names key 3 and the state it wants: 0 goes on when the key is held, 1 when it is
    // not. Command 2 follows it in both scripts, so light 99 shows that the condition let the
    // script continue.
    deck.commands = {words({28, 3, 0}), words({28, 3, 1}), words({10, 0, 99})};
    deck.scripts = {{0, 2}, {1, 2}};
    load(deck);
    struct Case {
        bool held;
        uint8_t script;
        bool goes_on;
    } cases[] = {{true, 0, true}, {false, 0, false}, {true, 1, false}, {false, 1, true}};
    for (const Case& c : cases) {
        // Reset for each case, or the 99 of an earlier one would pass for a result of this one.
        sector(0)->light.current = 1;
        g_door_keys[3] = c.held ? 1 : 0;
        run_deck_script(c.script);
        EXPECT_EQ(sector(0)->light.current, c.goes_on ? 99 : 1)
            << "held " << c.held << " script " << int(c.script);
    }
}

TEST_F(DeckScripts, TeleportAndPush) {
    deck.rooms[1].floor = -20;
    deck.rooms[1].ceiling = -300;
    load_commands(
        {words({14, 350, 50}), words({14, -500, 50}), words({30, 40, 10}), words({30, 0, 900})});
    place(100, 100);
    run_deck_script(0);
    EXPECT_EQ(g_player_x, 350);
    EXPECT_EQ(g_player_y, 50);
    EXPECT_EQ(g_current_sector, 1);
    // The eye stands 60 above the new floor: -20 - 60 = -80.
    EXPECT_EQ(g_player_height, -80);
    // After a teleport the push values hold the target place itself, whereas command 30 leaves its
    // offsets there.
    EXPECT_EQ(g_push_x, 350);
    EXPECT_EQ(g_push_y, 50);
    // To a point outside every segment: the player stays.
    run_deck_script(1);
    EXPECT_EQ(g_player_x, 350);
    EXPECT_EQ(g_current_sector, 1);
    run_deck_script(2);
    EXPECT_EQ(g_player_x, 390);
    EXPECT_EQ(g_player_y, 60);
    EXPECT_EQ(g_push_x, 40);
    EXPECT_EQ(g_push_y, 10);
    // y = 60 + 900 would leave the deck, so the player stays and the push is cleared.
    run_deck_script(3);
    EXPECT_EQ(g_player_y, 60);
    EXPECT_EQ(g_push_x, 0);
    EXPECT_EQ(g_push_y, 0);
}

TEST_F(DeckScripts, AScriptThatStartsWithItsEndStillMarksTheView) {
    deck.commands = {words({10, 0, 99})};
    deck.scripts = {{}};
    load(deck);
    // Any value but -1 serves here, so that the reset is visible even though no command runs.
    g_last_view[3] = 5;
    run_deck_script(0x40);
    EXPECT_EQ(g_last_view[3], -1);
    EXPECT_NE(sector(0)->light.current, 99);
}

} // namespace

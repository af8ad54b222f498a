#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "game/deck/actors/pods.h"
#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/world/deck_loading.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/monster_cache.h"
#include "game/pc/keyboard.h"
#include "game/pc/machine.h"
#include "game/pc/video.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ship_record.h"
#include "tests/game/fixture.h"

namespace {

// On the first base deck, with the forged packs, the player's ship in pool record 0 and the
// tick running (the screens wait for it).
class OverlayScreens : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        load_real_mode_module();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        link_forged_decks();
        ASSERT_NE(heap_init(), 0u);
        g_map_block = pc::runtime_alloc(kMapBlockSize);
        create_monster_cache_file();
        init_sound();
        input_block().busy = 0;
        g_player_ship = pc::linear_of(&ship());
        ship().type = 13;
        ship().next = -1;
        g_ship_free_head = -1; // the pool hands out records after the player's
        g_ship_high_water = 1;
        g_black_ship_disabled = 1; // the fleet stays out of the screens' way
        load_base_deck(0);
        g_view_layout.width = 320;
        // A galaxy of one system: an empty one would keep the galaxy map in its editor.
        g_star_count = 1;
        std::memset(g_star_systems[0].links, 0xFF, 4);
        g_star_systems[0].base_number = 0xFFFF;
        g_esc_ticks = 0;
        esc_timer_ = pc::timer_register(tick_esc);
        pc::timer_start(esc_timer_);
    }
    void TearDown() override {
        pc::timer_release(esc_timer_);
        stop_game_timer();
        GameTest::TearDown();
    }
    // Esc a while after the screen opened (a screen's set-up empties the key ring).
    static void press_esc() {
        install_keyboard_handlers();
        g_esc_ticks = 20;
    }
    static void tick_esc(uint32_t) {
        if (g_esc_ticks == 0 || --g_esc_ticks != 0) return;
        pc::keyboard_queue_byte(0x01);
        pc::keyboard_queue_byte(0x81);
    }
    static inline int g_esc_ticks = 0;
    int esc_timer_ = -1;
    ShipRecord& ship() { return *reinterpret_cast<ShipRecord*>(g_game_state.ship_pool); }
    // What every opener leaves behind: the deck, its width and packs, no key held.
    void expect_back_on_the_deck(const char* which) {
        EXPECT_EQ(g_game_mode, 0) << which;
        EXPECT_EQ(g_view_layout.width, 320) << which;
        EXPECT_EQ(g_message_line.message_frames, 0u) << which;
        EXPECT_EQ(input_block().control_bits, 0) << which;
        EXPECT_EQ(input_block().last_key, 0) << which;
        EXPECT_NE(*pack_slot(kPlayConsoleSlot), 0u) << which;
    }
};

TEST_F(OverlayScreens, EveryOpenerReturnsToTheDeckWithNoKeyHeld) {
    const char* names[kOverlayScreenCount] = {"galaxy map", "flight",   "combat",
                                              "cargo",      "teleport", "automap"};
    for (int screen = 0; screen < kOverlayScreenCount; ++screen) {
        g_message_line.message_frames = 50;
        input_block().control_bits = kKeyBitForward; // walking when the screen opens
        input_block().last_key = 0x11;
        // Every screen runs until Esc.
        press_esc();
        g_overlay_screens[screen]();
        expect_back_on_the_deck(names[screen]);
    }
    restore_keyboard_handlers();
}

TEST_F(OverlayScreens, SpaceScreensTakeTheDecksDevicesAndGiveTheShipsBack) {
    // A pedestal of the deck and the device it shows.
    int32_t pedestal = -1;
    for (uint32_t i = 0; i < g_deck_map_header.sector_count && pedestal < 0; ++i) {
        const uint16_t type = map_sector(int32_t(i))->room_type;
        if (type >= kRoomPodFirst && type <= kRoomPodFirst + 71 && (type - kRoomPodFirst) % 4 == 0)
            pedestal = int32_t(i);
    }
    ASSERT_GE(pedestal, 0) << "the base deck has pod rooms";
    const int device = g_pod_rooms[(map_sector(pedestal)->room_type - kRoomPodFirst) >> 2];
    const int16_t reference = linked_sector(map_sector(pedestal))->floor;
    std::memset(g_deck_devices, 0, sizeof g_deck_devices);
    g_deck_devices[device].level_damage_hacked = 4;
    std::memset(ship().devices, 0, sizeof ship().devices);
    install_keyboard_handlers();
    for (auto opener : {open_galaxy_map_screen, open_system_flight_screen, open_combat_screen}) {
        ship().devices[device].level_damage_hacked = 0;
        map_sector(pedestal)->floor = reference; // out of step with the device it shows
        press_esc();                             // for the screens that run until it comes
        opener();
        // Stored into the ship before the screen, and the ship's loaded back after it: the
        // pedestals follow the devices again.
        EXPECT_EQ(ship().devices[device].level_damage_hacked, 4);
        EXPECT_EQ(g_deck_devices[device].level_damage_hacked, 4);
        EXPECT_EQ(map_sector(pedestal)->floor, reference - 64);
    }
    restore_keyboard_handlers();
}

TEST_F(OverlayScreens, CargoScreenLeavesTheShipAtLeastTwentyFiveShields) {
    const struct { uint32_t before, after; } cases[] = {{10, 25}, {0, 25}, {25, 25}, {30, 30}};
    install_keyboard_handlers();
    for (const auto& c : cases) {
        ship().shields = c.before;
        ship().max_shields = 0;
        pc::keyboard_queue_byte(0x01);
        pc::keyboard_queue_byte(0x81);
        open_cargo_screen();
        EXPECT_EQ(ship().shields, c.after) << c.before;
        EXPECT_GT(ship().max_shields, 0u) << c.before; // recomputed from the devices
    }
    restore_keyboard_handlers();
}

TEST_F(OverlayScreens, LowResolutionModeComesBackToModeThirteen) {
    g_display_mode = 3;
    pc::bios_set_video_mode(3);
    install_keyboard_handlers();
    pc::keyboard_queue_byte(0x01);
    pc::keyboard_queue_byte(0x81);
    open_teleport_screen();
    restore_keyboard_handlers();
    EXPECT_EQ(pc::bios_get_video_mode(), 0x13);
    EXPECT_EQ(g_hud_dirty, 0xFFFFFFFFu);
    g_display_mode = 0;
}

// The player switches between the galaxy map (its FLIGHT button) and flight (key G) for an
// hour's worth of jumps. Each screen starts from the one dispatch loop, so the stack at the
// screens' poll points stays where it was.
struct ScreenChainRun {
    int jumps = 0, wanted = 0, last_mode = 0, ticks = 0;
    uintptr_t deepest = UINTPTR_MAX, shallowest = 0;
};
ScreenChainRun g_chain;

void switch_screens(uint32_t) {
    const char probe = 0;
    const uintptr_t depth = reinterpret_cast<uintptr_t>(&probe);
    if (g_game_mode != g_chain.last_mode && g_game_mode != 0) {
        ++g_chain.jumps;
        g_chain.last_mode = g_game_mode;
    }
    if (g_chain.jumps > 4) { // past the first entries' own set-up calls
        g_chain.deepest = std::min(g_chain.deepest, depth);
        g_chain.shallowest = std::max(g_chain.shallowest, depth);
    }
    if (++g_chain.ticks % 8 != 0) return;
    InputTimerBlock& b = input_block();
    const bool done = g_chain.jumps >= g_chain.wanted;
    if (done || g_game_mode == 2) {
        b.keys[b.key_write % 8] = done ? 0x01 : 0x22; // Esc at the end, else G
        ++b.key_write;
        b.key_count = uint8_t(std::min(b.key_count + 1, 8));
    } else if (g_game_mode == 1) {
        inject_click(110, 390); // FLIGHT
    }
}

TEST_F(OverlayScreens, AnHourOfSwitchingScreensKeepsTheStackWhereItWas) {
    g_chain = ScreenChainRun{};
    g_chain.wanted = 600; // a switch every six seconds for an hour
    const int timer = pc::timer_register(switch_screens);
    pc::timer_start(timer);
    open_galaxy_map_screen();
    pc::timer_release(timer);
    EXPECT_GE(g_chain.jumps, g_chain.wanted) << "map and flight took turns";
    EXPECT_LT(g_chain.shallowest - g_chain.deepest, 16u * 1024) << "the stack did not grow";
    expect_back_on_the_deck("after the chain");
}

} // namespace

// The galaxy screens' world for a test: a small galaxy, the video card, the back buffer, the
// forged fonts and screen pictures, the sine table, the game's timer and a player who presses
// keys and clicks at given ticks.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/deck/render/view_layout.h"
#include "game/pc/machine.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/packs.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "tests/game/space/space_fixture.h"

namespace galaxy_test {

// One thing the player does: a key (its make code), a key held down whose make code the ring
// never got, a click, a click with the button left held, letting the button go, direction
// keys held (control bits), or nothing for a while.
enum class Kind { Key, HeldKey, Click, Hold, Release, Bits, Wait };
struct Action {
    Kind kind;
    uint16_t value, x, y;
};
inline std::deque<Action> g_actions;
inline uint32_t g_action_gap = 0;

// The game's tick, and every 4 ticks the player's next action.
inline void tick_and_act(uint32_t) {
    timer_tick();
    if (++g_action_gap < 4 || g_actions.empty()) return;
    g_action_gap = 0;
    const Action a = g_actions.front();
    g_actions.pop_front();
    InputTimerBlock& b = input_block();
    switch (a.kind) {
    case Kind::Key:
        b.keys[b.key_write % 8] = uint8_t(a.value);
        ++b.key_write;
        ++b.key_count;
        b.last_key = uint8_t(a.value);
        break;
    case Kind::HeldKey:
        b.last_key = uint8_t(a.value);
        break;
    case Kind::Click:
    case Kind::Hold:
        b.pointer_x = a.x;
        b.pointer_y = uint16_t(a.y & 0x7FFF);
        b.mouse_buttons = a.kind == Kind::Hold ? 1 : 0;
        inject_click(a.x, a.y);
        break;
    case Kind::Release:
        b.mouse_buttons = 0;
        break;
    case Kind::Bits:
        b.control_bits = a.value;
        break;
    case Kind::Wait:
        break;
    }
}

class GalaxyScreenTest : public SpaceTest {
  protected:
    void SetUp() override {
        SpaceTest::SetUp();
        if (!std::filesystem::exists(std::filesystem::path(VANT_GAMEDIR) / "PACS"))
            GTEST_SKIP() << "no forged game directory";
        g_actions.clear();
        g_action_gap = 0;
        load_real_mode_module();
        ASSERT_EQ(detect_vesa(), kCardVesa + 1);
        set_graphics_mode();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        for (uint32_t i = 0; i < kSineEntries; ++i)
            g_sine_table[i] = int32_t(std::llround(std::sin(i / 4096.0 * M_PI / 2) * 1073741824.0));
        // Before the heap, which takes the rest of the memory.
        g_font_large = forged("PACS/F_12X22.PRF");
        g_font_medium = forged("PACS/F_7X12.PRF");
        g_font_small = forged("PACS/F_SMALL.PRF");
        ASSERT_NE(g_font_small, 0u);
        ASSERT_NE(heap_init(), 0u);
        *pack_slot(kGnavSlot) = forged_pack("PACS/GNAV.PAC");
        *pack_slot(kGaledSlot) = forged_pack("PACS/GALED.PAC");
        g_view_layout.width = 640;
        g_text_window = {0, 0, 0, 639, 0, 479}; // as the screens' set-up leaves it
        input_block().busy = 0;
        timer_ = pc::timer_register(tick_and_act);
        pc::timer_start(timer_);
    }
    void TearDown() override {
        if (timer_ >= 0) pc::timer_release(timer_);
        g_actions.clear();
        g_font_large = g_font_medium = g_font_small = g_font = 0;
        g_back_buffer = 0;
        SpaceTest::TearDown();
    }

    static std::vector<uint8_t> forged_bytes(const char* relative) {
        std::ifstream f(std::filesystem::path(VANT_GAMEDIR) / relative, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), {});
    }
    static pc::Linear forged(const char* relative) {
        const std::vector<uint8_t> bytes = forged_bytes(relative);
        const pc::Linear at = pc::runtime_alloc(uint32_t(bytes.size()));
        std::memcpy(pc::host(at, uint32_t(bytes.size())), bytes.data(), bytes.size());
        return at;
    }
    static HeapHandle forged_pack(const char* relative) {
        const std::vector<uint8_t> bytes = forged_bytes(relative);
        const HeapHandle handle = heap_alloc(uint32_t(bytes.size()));
        std::memcpy(heap_pointer(handle), bytes.data(), bytes.size());
        return handle;
    }

    // The first action of a run comes 4 ticks after it is queued, each next one 4 later.
    static void act(Action a) {
        if (g_actions.empty()) g_action_gap = 0;
        g_actions.push_back(a);
    }
    static void press(uint8_t key) { act({Kind::Key, key, 0, 0}); }
    static void hold_key(uint8_t key) { act({Kind::HeldKey, key, 0, 0}); }
    static void click(uint16_t x, uint16_t y) { act({Kind::Click, 0, x, y}); }
    static void hold(uint16_t x, uint16_t y) { act({Kind::Hold, 0, x, y}); }
    static void release() { act({Kind::Release, 0, 0, 0}); }
    static void hold_keys(uint16_t bits) { act({Kind::Bits, bits, 0, 0}); }
    static void wait(int actions) {
        for (int i = 0; i < actions; ++i) act({Kind::Wait, 0, 0, 0});
    }
    static void type(const char* make_codes, size_t n) {
        for (size_t i = 0; i < n; ++i) press(uint8_t(make_codes[i]));
    }

    static uint8_t pixel(int x, int y) { return back_buffer()[y * 640 + x]; }
    // Pixels of `colour` inside the rectangle.
    static int count_colour(int x0, int y0, int x1, int y1, uint8_t colour) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += pixel(x, y) == colour;
        return n;
    }
    static void clear_screen() { std::memset(back_buffer(), 0, kBackBufferBytes); }

    // Names the system `i` (blank padded).
    static void name_system(int i, const char* name) {
        std::memset(g_star_systems[i].name, ' ', 15);
        std::memcpy(g_star_systems[i].name, name, std::strlen(name));
        g_star_systems[i].name[15] = 0;
    }
    static void link(int a, int slot_a, int b, int slot_b) {
        g_star_systems[a].links[slot_a] = uint8_t(b);
        g_star_systems[b].links[slot_b] = uint8_t(a);
    }

    int timer_ = -1;
};

} // namespace galaxy_test

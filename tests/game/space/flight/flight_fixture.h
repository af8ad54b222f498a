// A star system to fly in: a small galaxy with the player's ship in system 1, the sine table,
// a back buffer, an icon bank whose image i is one pixel of colour i + 1 (so a drawn icon
// names itself), and a font whose every character is a bar of six inked pixels.
#pragma once

#include <cmath>
#include <cstring>

#include "game/deck/render/view_layout.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"
#include "game/platform/packs.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/combat/cockpit.h"
#include "game/space/combat/space_combat.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_view.h"
#include "tests/game/space/space_fixture.h"

class FlightTest : public SpaceTest {
  protected:
    static constexpr uint32_t kIconCount = 164;
    static constexpr uint32_t kGlyphWidth = 6;

    void SetUp() override {
        SpaceTest::SetUp();
        for (uint32_t i = 0; i < kSineEntries; ++i)
            g_sine_table[i] = int32_t(std::llround(std::sin(i / 4096.0 * M_PI / 2) * 1073741824.0));
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        std::memset(back_buffer(), 0, kBackBufferBytes);
        ASSERT_NE(heap_init(), 0u);
        install_marker_icons();
        install_bar_font();
        g_view_layout.width = 640;
        g_text_window = {0, 0, 0, 640, 0, 480};
        make_galaxy(6);
        g_current_system = 1;
        g_star_cursor = -1;
        player = add_ship(kShipTypePlayer);
        player->space_x = kNotInSpace;
        player->shields = player->max_shields = 150;
        player->devices[13].level_damage_hacked = 1; // a Reactor for the speed formula
        g_game_mode = 2;
        g_combat_frame = 0;
        g_fire_icon = 0;
        g_shot_cost = 0;
    }
    void TearDown() override {
        if (timer_running_) stop_game_timer();
        g_cmap_pointer = nullptr;
        g_font_large = g_font_medium = g_font_small = g_font = 0;
        SpaceTest::TearDown();
    }

    // What the space death sequence needs to run to its end: the tick, the input block and a
    // palette to fade.
    void ready_for_the_space_death() {
        static const uint8_t palette[768] = {};
        g_cmap_pointer = palette;
        load_real_mode_module();
        init_sound();
        input_block().busy = 0;
        timer_running_ = true;
    }

    uint8_t pixel(int x, int y) const { return back_buffer()[y * 640 + x]; }
    // The icon drawn last at a point: its number, or -1 for none.
    int icon_at(int x, int y) const { return int(pixel(x, y)) - 1; }

    // A ship at a map point given in map pixels (8.8 units times 256), on the map.
    ShipRecord* ship_at(int32_t type, int32_t x, int32_t y) {
        ShipRecord* s = add_ship(type);
        s->space_x = kNotInSpace;
        s->map_x = s->dest_x = x * 256;
        s->map_y = s->dest_y = y * 256;
        s->shields = s->max_shields = 100;
        return s;
    }
    void place(ShipRecord* s, int32_t x, int32_t y) {
        s->map_x = x * 256;
        s->map_y = y * 256;
    }

  private:
    static void install_marker_icons() {
        const uint32_t table = kIconCount * 8, size = table + kIconCount * 4;
        const HeapHandle bank = heap_alloc(size);
        ASSERT_NE(bank, 0u);
        uint8_t* p = heap_pointer(bank);
        for (uint32_t i = 0; i < kIconCount; ++i) {
            const uint32_t offset = table + 4 * i;
            const uint16_t one = 1;
            std::memcpy(p + 8 * i, &offset, 4);
            std::memcpy(p + 8 * i + 4, &one, 2);
            std::memcpy(p + 8 * i + 6, &one, 2);
            const uint8_t row[4] = {0xFF, uint8_t(i + 1), 0, 0}; // one literal pixel, then the end
            std::memcpy(p + offset, row, 4);
        }
        *pack_slot(kIconBankSlot) = bank;
    }
    static void install_bar_font() {
        const pc::Linear font = pc::runtime_alloc(kFontTableEnd + kGlyphWidth);
        pc::write_u16(font, 1);
        for (uint32_t i = 0; i < kFontEntries; ++i) {
            pc::write_u16(font + 2 + 4 * i, uint16_t(kFontTableEnd));
            pc::write_u16(font + 4 + 4 * i, uint16_t(kGlyphWidth));
        }
        std::memset(pc::host(font + kFontTableEnd, kGlyphWidth), 1, kGlyphWidth);
        g_font_large = g_font_medium = g_font_small = g_font = font;
    }

  protected:
    ShipRecord* player = nullptr;
    bool timer_running_ = false;
};

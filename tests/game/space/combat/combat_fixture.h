// A small arena for the combat tests: the player's ship and the ships a test adds in combat
// space, a back buffer, a one-pixel font, the heap with the forged combat packs when a test
// asks for them, and the play generator steered to the bytes a test needs.
#pragma once

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "game/deck/render/view_layout.h"
#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"
#include "game/platform/packs.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/ships.h"
#include "game/space/campaign/space_texts.h"
#include "game/space/combat/cockpit.h"
#include "game/space/combat/combat_movement.h"
#include "game/space/combat/space_combat.h"
#include "game/space/combat/weapons.h"
#include "tests/game/space/space_fixture.h"

class CombatTest : public SpaceTest {
  protected:
    void SetUp() override {
        SpaceTest::SetUp();
        load_real_mode_module();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        // A font of one row whose every glyph is one inked pixel.
        g_font_large = g_font_medium = g_font_small = pc::runtime_alloc(kFontTableEnd + 1);
        pc::write_u16(g_font_large, 1);
        for (uint32_t i = 0; i < kFontEntries; ++i) {
            pc::write_u16(g_font_large + 2 + 4 * i, uint16_t(kFontTableEnd));
            pc::write_u16(g_font_large + 4 + 4 * i, 1);
        }
        *pc::host(g_font_large + kFontTableEnd) = 1;
        for (uint32_t i = 0; i < kSineEntries; ++i)
            g_sine_table[i] = int32_t(std::llround(std::sin(i / 4096.0 * M_PI / 2) * 1073741824.0));
        g_game_mode = 3;
        g_view_layout.width = 640;
        g_text_window = {0, 0, 0, 639, 0, 479};
        g_game_state.known_disguises[0] = 1;
        player_ = add_ship(13);
        player_->shields = player_->max_shields = 150;
        player_->throttle = g_saved_throttle = 0x80;
        place(player_, 0, -8000, 0);
        g_player_target = g_player_ship;
        g_target_index = -1;
    }
    void TearDown() override {
        g_font_large = g_font_medium = g_font_small = g_font = 0;
        g_back_buffer = 0;
        SpaceTest::TearDown();
    }

    // The forged sprites and icons in the heap's pack slots.
    void load_combat_packs() {
        const std::filesystem::path forged = std::filesystem::path(VANT_GAMEDIR) / "PACS";
        if (!std::filesystem::exists(forged / "TURNIES.WAC")) GTEST_SKIP() << "no forged packs";
        for (const char* f : {"TURNIES.WAC", "UPLIFS.WIF", "IMPOSHIP.BIF", "COMBASCR.PAC"})
            std::filesystem::copy_file(forged / f, dir_ / "PACS" / f);
        ASSERT_NE(heap_init(), 0u);
        static const PackDescriptor turnies{kTurniesSlot, "PACS\\TURNIES.WAC"},
            uplifts{kUpliftsSlot, "PACS\\UPLIFS.WIF"}, icons{kIconBankSlot, "PACS\\IMPOSHIP.BIF"},
            cockpit{kCombatScreenSlot, "PACS\\COMBASCR.PAC"};
        static const PackDescriptor* const list[] = {&turnies, &uplifts, &icons, &cockpit, nullptr};
        load_pack_list(list);
    }

    static void place(ShipRecord* ship, int32_t x, int32_t y, int32_t z) {
        ship->space_x = ship->aim_x = x;
        ship->space_y = ship->aim_y = y;
        ship->space_z = ship->aim_z = z;
    }

    // An enemy of `type` in combat space with its shields up and level-1 weapons.
    ShipRecord* enemy(int32_t type, int32_t x, int32_t z, int32_t y = 0) {
        ShipRecord* ship = add_ship(type);
        place(ship, x, y, z);
        ship->shields = ship->max_shields = 100;
        ship->target = g_player_ship;
        ship->devices[14].level_damage_hacked = 1;
        ship->throttle = 0x80;
        compute_ship_speed(ship);
        return ship;
    }

    // A projectile of `type` on the list, as launch_projectile makes one.
    ShipRecord* shot(int32_t type, const ShipRecord* from, const ShipRecord* at, int32_t level) {
        ShipRecord* p = add_ship(type);
        p->space_x = from->space_x;
        p->space_y = from->space_y;
        p->space_z = from->space_z;
        p->source = ship_address(from);
        p->target = ship_address(at);
        p->flare_energy = uint32_t(level);
        p->shields = uint32_t(8 * level + 20);
        return p;
    }

    static void device(ShipRecord* ship, int d, uint8_t level, uint8_t charge = 100,
                       uint8_t countdown = 0) {
        ship->devices[d] = DeviceSlot{level, 0, charge, countdown};
    }

    // The play generator's state whose next bytes satisfy the tests, in order.
    static void steer_random(std::initializer_list<std::function<bool(uint8_t)>> wanted) {
        for (int state = 0; state < 256; ++state) {
            g_random_state = uint8_t(state);
            bool all = true;
            for (const auto& w : wanted) all = all && w(get_random_byte());
            if (all) {
                g_random_state = uint8_t(state);
                return;
            }
        }
        ADD_FAILURE() << "no generator state gives these bytes";
    }

    uint8_t pixel(int x, int y) const { return back_buffer()[y * 640 + x]; }

    ShipRecord* player_ = nullptr;
};

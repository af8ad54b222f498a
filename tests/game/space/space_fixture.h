// A small galaxy in the game-state block for the space tests.
#pragma once

#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"
#include "tests/game/fixture.h"

class SpaceTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        std::filesystem::create_directories(dir_ / "PACS");
        g_game_mode = 0;
        g_ship_free_head = -1;
        g_ship_high_water = 0;
    }

    // `count` systems on a line along x, 10 units apart, empty lists, no links.
    static void make_galaxy(int count) {
        g_star_count = count;
        for (int i = 0; i < count; ++i) {
            StarSystem& s = g_star_systems[i];
            s = StarSystem{};
            s.x = i * 10;
            s.base_number = 0xFFFF;
            std::memset(s.links, 0xFF, 4);
            s.owner = uint8_t(i % 4);
            s.strength = 0;
            std::memset(s.name, ' ', 15);
            std::memcpy(s.name, "Sys", 3);
            s.name[3] = char('0' + i / 10);
            s.name[4] = char('0' + i % 10);
        }
    }

    // A ship of `type` on the player's list, after the others.
    static ShipRecord* add_ship(int32_t type) {
        ShipRecord* ship = allocate_ship_record();
        std::memset(ship, 0, sizeof(ShipRecord));
        ship->own_index = ship_index(ship);
        ship->next = -1;
        ship->type = type;
        ShipRecord* last = player_ship();
        if (last == nullptr) {
            g_player_ship = ship_address(ship);
            return ship;
        }
        while (last->next >= 0) last = ship_by_index(last->next);
        last->next = ship->own_index;
        return ship;
    }
};

/*
 * Runs the Nova Bomb from the first click on its panel to the last clip after the blast.
 * g_nova_panel holds both the open mark and the chosen yield: one click opens the panel, later
 * ones choose, cancel or detonate. Detonation changes the player and the listed ships at once; the
 * clips follow as a chain in which the end of one channel decides the next.
 */
#include "game/space/flight/nova_bomb.h"

#include <algorithm>

#include "game/deck/shell/cut_scenes.h"
#include "game/deck/shell/game_state.h"
#include "game/platform/clips.h"
#include "game/platform/draw.h"
#include "game/platform/images.h"
#include "game/space/campaign/ships.h"
#include "game/space/combat/combat_movement.h"
#include "game/space/combat/ship_ai.h"
#include "game/space/combat/space_combat.h"
#include "game/space/combat/weapons.h"
#include "game/space/flight/system_flight.h"
#include "game/space/flight/system_view.h"

uint32_t g_nova_panel = 1;
// Taken from the shields of the other ships; yield >> 9 also adds 0, 0, 1 or 2 to the shift that
// weakens the player.
const int32_t g_nova_yields[4] = {250, 500, 900, 1025};

namespace {

constexpr uint32_t kBombIcon = 0x70, kBombReadyIcon = 0x71, kPanelIcon = 0x72;
constexpr int32_t kButtonPlaces[4][2] = {{484, 357}, {513, 357}, {484, 372}, {513, 372}};
constexpr uint8_t kDematWearCap = 99;

// Falls back to 1, so the table index stays within 0 to 3.
int32_t chosen_yield() {
    const uint32_t choice = g_nova_panel & 0x0F;
    return choice >= 1 && choice <= 4 ? int32_t(choice) : 1;
}

void recolour_choice(uint8_t from, uint8_t to) {
    const int32_t* place = kButtonPlaces[chosen_yield() - 1];
    recolour_rectangle(uint32_t(place[1] * 640 + place[0]), 26, 13, from, to);
}

// A clip that cannot be shown (the disc has none for it) ends at once, and what follows its
// end follows at once too.
void show_channel(int32_t channel) {
    g_clip_on_show = channel;
    start_clip();
    if (g_clip_on_show != channel) nova_clip_ended(channel);
}

} // namespace

void draw_nova_bomb_icon() {
    if (g_nova_bomb_pieces != kNovaBombComplete) return;
    draw_icon_opaque(is_inside_inner_orbit() ? kBombReadyIcon : kBombIcon, 388 * 640 + 552);
}

bool is_inside_inner_orbit() {
    const ShipRecord* player = player_ship();
    if (player == nullptr) return false;
    // Dropping 8 bits brings map positions to the scale of the orbit radii, and 64 bits leave room
    // for the squares.
    const int64_t x = player->map_x >> 8, y = player->map_y >> 8, r = g_orbit_radii[0];
    return x * x + y * y < r * r;
}

void highlight_nova_choice() {
    recolour_choice(0x20, 0x50);
}

void unhighlight_nova_choice() {
    recolour_choice(0x50, 0x20);
}

void nova_bomb_click(int32_t x, int32_t y) {
    if (g_nova_bomb_pieces != kNovaBombComplete) return;
    y &= 0x7FFF;
    if ((g_nova_panel & kNovaPanelOpen) == 0) {
        g_nova_panel |= kNovaPanelOpen;
        draw_icon_opaque(kPanelIcon, 348 * 640 + 468);
        highlight_nova_choice();
        return;
    }
    if (y < 355) return;
    if (x < 543) {
        // A click at (520, 375) gives 1 + 1 + 2 = 4.
        const uint32_t choice = 1 + (x >= 511 ? 1 : 0) + (y >= 370 ? 2 : 0);
        // The old box is dimmed before the yield changes, since its place is worked out from
        // g_nova_panel.
        unhighlight_nova_choice();
        g_nova_panel = kNovaPanelOpen | choice;
        highlight_nova_choice();
        return;
    }
    g_nova_panel &= 0x0F;
    // The lower button cancels; outside the orbit the upper one just closes the panel too.
    if (y >= 370 || !is_inside_inner_orbit()) {
        draw_flight_screen();
        return;
    }
    g_nova_bomb_pieces = 0; // used up: the icon and the clip requests stop with it
    detonate_nova_bomb(kNovaBase);
}

void detonate_nova_bomb(int32_t base) {
    ShipRecord* player = player_ship();
    if (player == nullptr) return;
    const int32_t yield = g_nova_yields[chosen_yield() - 1];
    // Stasis pieces soften the blow: two pieces with yield 900 give ((6 - 2) >> 1) + 1 = 3, so
    // shields of 80 drop to 10. The limit of 31 keeps the shift valid for 32-bit values.
    const int32_t n = std::clamp(((base - g_stasis_pieces) >> 1) + (yield >> 9), 0, 31);
    g_energy = int32_t(uint32_t(g_energy) >> n);
    uint8_t& wear = player->devices[kDeviceDemat].wear;
    wear = uint8_t(std::min<int32_t>(wear + 33, kDematWearCap));
    player->shields >>= n;
    ShipRecord* ship = ship_by_index(player->next);
    for (int steps = 0; ship != nullptr && steps < kShipPoolSize; ++steps) {
        // Signed 64 bits let the result fall below zero; a ship whose shields equal the yield is
        // lost as well.
        const int64_t left = int64_t(ship->shields) - yield;
        if (left > 0) {
            ship->shields = uint32_t(left);
        } else {
            ship->shields = 0;
            release_ship_references(ship_address(ship));
            ship->speed = 0;
            if (ship->type == kShipTypeBlackShip) {
                if (g_black_ship_disabled == 1) break;
                g_black_ship_disabled = 1; // the fleet stops for good
            }
        }
        ship = ship_by_index(ship->next);
    }
    finish_detonation();
}

void finish_detonation() {
    show_channel(1); // the explosion comes first
    draw_flight_screen();
}

void nova_clip_ended(int32_t channel) {
    const ShipRecord* player = player_ship();
    if (player == nullptr) return;
    if (channel == 1) {
        if (player->shields == 0) play_space_death_sequence();
        if (g_stasis_pieces != 0) show_channel(2);
        return;
    }
    if (channel == 2) {
        // Equality with 4 needs the open bit gone, which nova_bomb_click sees to before it
        // detonates.
        if (g_nova_panel == 4 && player->next != -1) show_channel(3);
        return;
    }
    if (channel < 7) show_channel(channel + 1);
}

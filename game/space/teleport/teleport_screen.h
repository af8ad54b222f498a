// The teleport target screen, opened from the teleport room of the player's own ship: up to
// five targets (ships of the system, the planetary base), the chosen one beside the player's
// ship with their devices and a status line. Its choice is left in g_boarding_target, which
// the deck's boarding pad acts on.
#pragma once

#include <cstdint>

#include "game/space/campaign/ship_record.h"

// Ships listed at most: 5, or 4 when the system has a planetary base.
extern int32_t g_teleport_limit;
// The status text drawn last (that of the target's panel).
extern const char* g_teleport_status;
// Device places of a panel: x relative to the panel, y on the screen.
extern const int16_t g_device_icon_places[18][2];

extern const char* const kStatusOutOfRange;
extern const char* const kStatusShieldsActive;
extern const char* const kStatusShieldsDisabled;
extern const char* const kStatusJammed;
extern const char* const kStatusReadyToTeleport;

// Runs the screen (the teleport packs loaded by the caller) and leaves the result in
// g_boarding_target.
void choose_teleport_target();
// The list of the set-up: the base, the ships counted, the farthest dropped over the limit.
void set_up_teleport_targets();
void draw_teleport_screen();
// A panel at x offset 0 (the target, left) or 312 (the player's ship, right); the ship is
// none for the planetary base.
void draw_teleport_panel(int32_t offset, ShipRecord* ship);
// Takes an entry the player asks for; false when the list has no such entry.
bool select_teleport_entry(int32_t entry);
// Clears the drop marks and sets g_boarding_target from the status shown.
void leave_teleport_screen();
void reset_teleport_screen();

// The electronic-warfare screen: one ship of the player's system as his Scanner sees it (its
// picture, its type or the one its Imposter shows, its devices in as much detail as the scan
// allows, a small map of the system) and the hack and jam panels. Opened from combat and from
// flight, it goes back to the screen that opened it; it runs no simulation.
#pragma once

#include <cstdint>

#include "game/deck/shell/game_state.h"
#include "game/platform/text.h"
#include "game/space/campaign/ship_record.h"

inline constexpr uint8_t kEwFromCombat = 0, kEwFromFlight = 1;
inline constexpr int32_t kGameModeWarfare = 4;
inline constexpr int32_t kEwClipChannel = 7;

extern uint8_t g_ew_mode;
// Per device of the target: -1 not installed, else what the scan shows of it.
extern int8_t g_scan_visibility[18];
// The type shown for the target, saved first of the star-system view's values.
inline int32_t& g_ew_shown_type = *reinterpret_cast<int32_t*>(g_game_state.system_view_values);
extern int32_t g_ew_clip_variant;
// Per shown type the clip action of each of its four variants.
extern const uint8_t g_target_clip_actions[16][4];
inline constexpr int kEwButtonCount = 11;
extern const ButtonRect g_ew_buttons[kEwButtonCount];

// The two entries of the screen: they never return, leaving is entering the opener again.
void open_ew_from_combat();
void open_ew_from_flight();
// The dispatch entry: the screen set up for the mode the opener chose, and its loop.
void return_to_electronic_warfare();
[[noreturn]] void leave_ew_screen(int32_t x, int32_t y);

// Set-up from the background on (music, picture, target, system view, panels, target display).
void set_up_ew_screen();
// One pass of the loop without its wait; false when the screen has been left.
void run_ew_frame();

int32_t count_system_ships();
void select_ew_target(int32_t position);
void next_ew_target(int32_t x, int32_t y);
void previous_ew_target(int32_t x, int32_t y);
void ew_system_view_click(int32_t x, int32_t y);
void play_target_clip(int32_t x, int32_t y);
// Where a clip of that size is shown: centred on the picture area, framed unless it fills it.
uint32_t target_clip_offset(uint32_t width, uint32_t height);

// Scan power against the target's disguise: the visibility of each device, and its texts.
void scan_ew_target();
void draw_ew_device_icons();
void animate_ew_damage_marks();
void show_ew_target();
// An icon at (x, y), ":" `colon` pixels right of it, the value and "%" 3 pixels after.
void draw_ew_readout(uint32_t icon, int32_t x, int32_t y, int32_t colon, uint32_t value);
// The icon place of device d.
void ew_device_place(int d, int32_t* x, int32_t* y);

void reset_electronic_warfare();

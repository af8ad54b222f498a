// The cargo screen: the twelve pods of the hold beside a plan of the ship with its 18 device
// places. The player moves pods between slots, installs them, takes devices into cargo,
// discards or consumes them for energy, repairs the shields with energy and sets two options.
#pragma once

#include <cstdint>

#include "game/platform/text.h"

inline constexpr int kCargoSlotCount = 12;
inline constexpr int32_t kCargoPlaceFirst = 15; // selection 15 + d: the ship's device place d
inline constexpr int32_t kCargoEnergyMost = 9999;

// Pods taken from decks and replacements for devices lost in combat are installed at once.
extern uint8_t g_auto_install;
// Discard and Consume act without the confirmation box.
extern uint8_t g_skip_confirm;

enum CargoAction : int32_t {
    kCargoHidden = -1,
    kCargoDiscard = 0,
    kCargoConsume,
    kCargoInstall,
    kCargoToCargo,
    kCargoSwap,
};

// -1 none, 0..11 a cargo slot, 15 + d the ship's device place d.
extern int32_t g_cargo_selection;
// The device of the selected cargo pod, -1 none.
extern int32_t g_held_cargo_item;
extern int32_t g_cargo_actions[3];

// Entries 0..11 the cargo slots, 12..14 the actions, 15..32 the device places, 33 and 34 the
// options, 35 the shield repair.
inline constexpr int kCargoButtonCount = 36;
extern const ButtonRect g_cargo_buttons[kCargoButtonCount];
// Cancel and confirm of the confirmation box.
extern const ButtonRect g_cargo_confirm_buttons[2];
extern const char* const g_device_descriptions[18];

// Runs the screen until Space or Esc; the cargo packs are loaded by the caller.
void run_cargo_screen();
// Handles one click of the screen.
void cargo_screen_click(uint16_t x, uint16_t y);
void draw_cargo_screen(bool present);
void show_pod_details(int32_t index, bool from_cargo);
void draw_cargo_actions();
void draw_cargo_readouts();
void reset_cargo_screen();

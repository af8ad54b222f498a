// The options screen: eight save slots with thumbnails, the current game's thumbnail and
// summary, the display mode, the volumes, the difficulty, and Load, Save and Quit.
#pragma once

#include <cstdint>

#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/text.h"

inline constexpr int kOptionsButtonCount = 19;
inline constexpr uint8_t kEmptySlotColour = 0x98;
inline constexpr uint8_t kHighlightColour = 0x3F;
inline constexpr int32_t kNoSlot = -1;

// A button's handler gets the index of the button hit and the click.
using OptionsHandler = void (*)(int32_t index, ClickPoint click);

extern const ButtonRect g_options_buttons[kOptionsButtonCount];
extern const OptionsHandler g_options_handlers[kOptionsButtonCount];

extern int32_t g_selected_slot;
extern uint8_t g_slot_colours[8];
extern uint32_t g_slot_dates[8]; // DOS date << 16 | time
extern HeapHandle g_thumbnail;   // 160 x 100 of the view when the screen opened
extern int32_t g_effects_slider;

// The five glows: Load, Save, Quit, difficulty-0 and difficulty-1 lights.
struct OptionGlows {
    int32_t load, save, quit, difficulty0, difficulty1;
};
extern OptionGlows g_option_glows;

void run_options_screen();
void draw_options_screen();
void scan_save_slots();
void select_save_slot(int32_t slot);
void draw_save_slot_frame(int32_t slot, bool highlighted);
void draw_save_info();
void show_slot_message(const char* text, int32_t slot);
// 0 asks "Load Old Game", 1 "Save Current Game"; true for yes.
bool ask_confirmation(int32_t question);
void ask_quit();
void choose_display_mode(int32_t mode);
void set_volume_slider(int32_t slider, ClickPoint click);
void set_difficulty(int32_t difficulty);
// Each steps its glows once toward their targets; true when one moved.
bool animate_option_lights();
bool animate_quit_light();
void reset_options_screen();

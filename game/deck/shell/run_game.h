// The top-level routine: platform set-up, the first game, and the one main loop of the deck
// view with its defeat, victory and new-game paths.
#pragma once

#include <cstdint>

#include "game/platform/heap.h"

extern uint32_t g_frame_counter;
extern uint32_t g_frame_ticks;
extern int32_t g_view_moved;
extern int32_t g_last_view[4];
extern HeapHandle g_picture_block;
extern const char* const g_picture_files[4];
extern uint32_t g_chosen_time_compression;

uint32_t run_game(int argc, char** argv);
void advance_frame_counter();
void watch_cd_music();
// 0 when picture `number` cannot be opened (or is not a picture), else 1.
int show_full_screen_picture(int number);
bool show_iff_picture(const uint8_t* image, uint32_t size);
void draw_intruder_banner();
void apply_walk_bob();
void draw_cd_time(uint32_t value, uint8_t* address);
[[noreturn]] void lose_game_and_restart();

// One pass of the main loop; false when the player's health reached 0.
bool run_main_loop_pass();
// The action of a room of type 8, 9 or 10 when its countdown runs out.
void act_on_room(uint16_t room_type);
void reset_run_game_state();

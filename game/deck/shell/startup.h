// The game's entry, its start-up dialogues, the exit block and the fatal-exit service.
#pragma once

#include <cstdint>

#include "game/pc/memory.h"

// Non-local exits of the game. Only run_game and the entry catch them.
struct ExitGameSignal {};   // exit_game: to the exit block
struct LevelEntrySignal {}; // back to the level entry of run_game
struct LoseGameSignal {};   // lose_game_and_restart: the defeat screen and a new game
struct ProcessEnd {         // start-up ends the process with this status
    int status;
};

inline constexpr uint32_t kPathBufferSize = 20;

extern char g_map_path[kPathBufferSize];
extern char* g_texture_name_buffer; // in the program data: the game state holds its address
extern uint32_t g_exit_code;
extern uint8_t g_saved_video_mode;
extern uint8_t g_joystick_off;
extern bool g_exit_armed; // run_game has recorded its stack position

// The game's `main`: the arguments are the game's own (host options already taken off).
int game_main(int argc, char** argv);
// The start-up's files before the game runs: the sine table, the galaxy, the fonts and the
// start map, with the blocks they go in and the heap. A file the game cannot start from ends
// the process (ProcessEnd) after its message.
void load_start_files(int argc, char** argv);

pc::Linear load_required_file(pc::Linear* slot, const char* path, int fatal);
void ask_joystick_use();
int reserve_back_buffer();
[[noreturn]] void exit_game();
// A fatal failure that names what went wrong: the text is printed once the console is back.
[[noreturn]] void exit_game_with_message(const char* text);
void set_exit_message(const char* text);

// Lays the fixed buffers into the program data and resets the start-up state (tests and
// the entry call it once per machine reset).
void reset_startup_state();

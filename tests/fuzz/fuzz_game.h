// What every fuzz target stands on: a game directory of its own with the forged files, a
// fresh virtual PC for each input, the game's start-up up to the first deck and passes of
// its main loop. A file the game refuses ends the run quietly; only a fault is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

// The forged game directory, hard-linked into a directory of this process (made once). Two
// start decks lie beside the forged ones: SPAM\HOME.ZUL, the player's ship, and
// SPAM\BOARDED.ZUL, a cruiser with two monsters and an item ahead of its start.
const std::string& game_directory();
// The file of the game directory at `relative` (a host path, '/' between its parts) now holds
// `bytes`; the forged file it replaces is left alone.
void put_file(const std::string& relative, const uint8_t* data, size_t size);
// The forged file again.
void restore_file(const std::string& relative);
// The bytes of a forged file, empty when there is none.
std::vector<uint8_t> forged_file(const std::string& relative);

// Seeds a target makes itself (of files the forge does not write): with VANT_FUZZ_SEEDS set
// (the corpus directory), `bytes` is written there as `name` unless that file exists.
bool wants_seeds();
void write_seed(const std::string& name, const std::vector<uint8_t>& bytes);

// The bytes of a file of this process's game directory (one the game wrote), empty when none.
std::vector<uint8_t> game_file(const std::string& relative);

// A fresh PC (8 MB of extended memory) and every module at program start.
void reset_machine();

// Runs `step` as the game runs its own code: the game's ways out (a message and the exit, the
// end of the process, a lost game, a new level) end it. False when it ended that way.
bool run_guarded(const std::function<void()>& step);

// The devices, the back buffer, the heap and the game's timer, without any game file read:
// for loaders that need no deck. False when the machine could not be set up.
bool start_screen();

// The start-up with the given arguments (the start map and texture set names), from the
// files up to the first deck with its view drawn. False when the game refused to start.
bool start_game(const std::vector<std::string>& arguments = {});
// Passes of the main loop, the player walking, turning and strafing by turns; stops early at
// a way out of the loop.
void play(int passes);
// Stops the game's timer (before the PC is reset again).
void stop_game();

} // namespace fuzz

namespace fuzz {

// A byte range of an input that its loader looks at closely.
struct Region {
    size_t begin, end;
};
// Mutations of an input of fixed size (a save, the monster cache) that keep its size and, most
// of the time, stay inside one of `regions`: the size is the loader's first check, and most
// of such a file is pictures or slots no check reads.
size_t mutate_in_regions(uint8_t* data, size_t size, size_t max_size, unsigned seed,
                         const std::vector<Region>& regions);

} // namespace fuzz

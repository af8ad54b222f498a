// How the space screens hand over to one another.
//
// The galaxy map, in-system flight, combat and electronic warfare replace one another instead
// of nesting: a screen that "enters" another abandons its own loop for good. Here that is
// enter_space_screen, which unwinds to the one dispatch loop (run_space_screens, in the deck's
// overlay screens) and starts the next screen's entry from there, so an hour of switching
// between screens never deepens the stack. A screen that returns normally (Esc) ends the
// chain: control goes back to whatever opened the first screen, normally the deck.
// The game's two abandon-everything exits (exit_game, lose_game_and_restart) pass through.
#pragma once

#include <cstdint>

enum class SpaceScreen : int32_t {
    GalaxyMap,         // run_galaxy_map
    SystemFlight,      // return_to_system_flight
    Combat,            // run_space_combat
    ElectronicWarfare, // return_to_electronic_warfare
};

struct SpaceScreenJump {
    SpaceScreen screen;
};

// Abandons the running screen and everything it called, then starts the given screen.
[[noreturn]] void enter_space_screen(SpaceScreen screen);

// Runs a chain of space screens from its first entry until one of them returns.
void run_space_screens(void (*first)());

// Cut-scenes: the opening and closing sequences (a clip between two showings of the picture
// the top level has loaded) and the space death sequence in mode 13h, which ends the game.
#pragma once

#include <cstdint>

void play_opening_sequence();
void play_closing_sequence();
// From a space screen when the player's ship is destroyed: never returns.
[[noreturn]] void play_space_death_sequence();
void reset_graphics_screen();
// The 320 x 200 clip frame to the 640 x 480 screen, rows 40..439, every other row.
void show_clip_frame_doubled();
// The clip frame (191 rows of 320 from byte 8, rows 340 apart) to mode 13h from row 4.
void show_clip_frame_vga();

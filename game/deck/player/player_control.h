// Player control: the joystick, the mouse and the held keys turn and move the player through
// the deck with collision against monsters and walls; the command keys of the deck view.
#pragma once

#include <cstdint>

// Speeds: the walk and turn steps ramp toward the maxima the frame timing sets.
extern int32_t g_walk_step;
extern int32_t g_turn_step;
extern int32_t g_max_walk_step;
extern int32_t g_max_turn_step;
// The last move that went ahead (0 after a blocked one); with no key held the player glides.
extern int32_t g_walk_speed;
extern int32_t g_walk_direction;
// Set when a sub-step of the move is stopped for good (an impassable side, a screen opened).
extern int32_t g_move_stopped;

extern int32_t g_joystick_centre[2];
extern int32_t g_joystick_last[2];
extern int32_t g_joystick_range[4]; // x min, x max, y min, y max
extern int32_t g_joystick_walking;  // the stick, not the keyboard, set the walk bits

void player_control();
void calibrate_joystick();

// The monster check, then up to four sub-steps of step / 16 units each.
void move_player(int32_t step, int32_t direction);
void walk_forward();
void walk_backward();
void strafe_left();
void strafe_right();
void run_forward();
// The player stays 70 units from monsters; true when the move is stopped.
bool limit_move_by_monsters();
void move_player_substep();
void step_player();
// Looks straight ahead for a pod room, firing the triggers of the sides on the way.
void use_probe();
// The command keys of the deck view, by the input block's last key.
void handle_command_key();
void reset_player_control();

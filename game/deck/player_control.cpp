#include "game/deck/player_control.h"

// Empty until this part of the game is built.
void player_control() {}
void calibrate_joystick() {}

// Player control: movement, collision and the command keys of the deck view.
#pragma once

#include <cstdint>

void player_control();
void calibrate_joystick();

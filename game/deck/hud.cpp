#include "game/deck/hud.h"

// Empty until this part of the game is built.
void update_frame_timing() {}
void update_health_counter() {}
void refresh_health_counter() {}
void draw_low_res_hud() {}
void reset_frame_timing() {}

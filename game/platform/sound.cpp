#include "game/platform/sound.h"

#include "game/pc/ail.h"
#include "game/platform/input_block.h"

pc::Linear g_sound_bank = 0;

namespace {
pc::HTIMER g_game_timer = -1;
}

void init_sound() {
    pc::AIL_startup();
    g_game_timer = pc::AIL_register_timer(timer_callback);
    pc::AIL_set_timer_period(g_game_timer, 21845);
    pc::AIL_start_timer(g_game_timer);
    // Drivers, samples and music join here with the sound work; until then it runs silent.
}

void stop_game_timer() {
    if (g_game_timer >= 0) pc::AIL_release_timer_handle(g_game_timer);
    g_game_timer = -1;
}

void play_music(int) {}
void update_music() {}

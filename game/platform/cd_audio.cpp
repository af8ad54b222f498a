#include "game/platform/cd_audio.h"

int32_t g_cd_track = 0;
int32_t g_cd_track_lengths[100] = {};
uint32_t g_cd_last_position = 0;
uint32_t g_cd_track_confirmed = 0;

// Without a disc: nothing plays, every track is 0 frames long.
void init_cd_audio() {}
void stop_cd_audio() {}
void unlock_cd_door() {}
void play_random_cd_track() {}
CdPosition get_cd_track_position() {
    return CdPosition{0, 0, 0};
}
void lower_cd_volume() {}
void raise_cd_volume() {}

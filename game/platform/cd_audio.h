// CD audio (the disc comes with the CD work; until then there is no disc).
#pragma once

#include <cstdint>

struct CdPosition {
    uint8_t minutes, seconds, frames;
};

extern int32_t g_cd_track;
extern int32_t g_cd_track_lengths[100];
extern uint32_t g_cd_last_position;
extern uint32_t g_cd_track_confirmed;

void init_cd_audio();
void stop_cd_audio();
void unlock_cd_door();
void play_random_cd_track();
CdPosition get_cd_track_position();
void lower_cd_volume();
void raise_cd_volume();

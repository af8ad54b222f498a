// CD audio: the disc's audio tracks as background music, through device requests to the
// CD-ROM extension built in the real-mode module; and the seek and head reads the clip
// streamer needs.
#pragma once

#include <cstdint>

#include "game/pc/memory.h"

// The track tables: track numbers up to 32, and track 33's start for track 32's length.
inline constexpr int kCdTrackTableSize = 34;
inline constexpr int kCdLastTableTrack = 32;

extern uint32_t g_cd_drive; // 0: no usable audio disc
extern uint32_t g_cd_first_track;
extern uint32_t g_cd_last_track;
extern uint32_t g_cd_leadout; // frames of the lead-out less 150
extern uint32_t g_cd_track_starts[kCdTrackTableSize];
extern int32_t g_cd_track_lengths[kCdTrackTableSize]; // frames
extern int32_t g_cd_track;
extern uint32_t g_cd_track_confirmed;
extern uint32_t g_cd_last_position;
extern int32_t g_music_volume; // 0..255

// The request headers in the module (linear addresses once the module is loaded).
pc::Linear g_cd_stop_request();
pc::Linear g_cd_play_request();
pc::Linear g_cd_seek_request();
pc::Linear g_cd_ioctl_request();
pc::Linear g_cd_ioctl_buffer();

// The headers' fixed fields in the module image, and the transfer address's segment.
void write_cd_request_headers(uint8_t* module_image, uint16_t segment);

void init_cd_audio();
void play_random_cd_track();
void stop_cd_audio();
void raise_cd_volume();
void lower_cd_volume();
void set_cd_volume();
void lock_cd_door();
void unlock_cd_door();
// Minute in bits 0-7, second in 8-15, frame in 16-23: the running time in the track.
uint32_t get_cd_track_position();

struct CdHeadPosition {
    uint32_t sector; // HSG
    uint16_t status;
};
uint16_t seek_cd(uint32_t sector);
CdHeadPosition get_cd_head_position();

uint16_t send_cd_request(pc::Linear header);
uint16_t send_cd_ioctl();
uint16_t send_cd_ioctl_output();

void reset_cd_audio();

// The sound kit's operations the game calls: start-up, preferences, the digital and MIDI
// drivers, sample handles, XMIDI sequences, the file reader and the timer service.
//
// What stands for the kit's drivers and their set-up files: the digital driver installs when
// the machine has an audio output (the backend's device, or the virtual mix); the MIDI driver
// when a General MIDI soundfont is found for the synthesiser. The driver directory is accepted
// and ignored. Handles are small numbers, 0 meaning none; volumes and pans run 0..127.
#pragma once

#include <cstdint>

#include "game/pc/memory.h"

namespace pc {

using HTIMER = int32_t;
using AILTIMERCB = void (*)(uint32_t user);
using HDIGDRIVER = uint32_t;
using HMDIDRIVER = uint32_t;
using HSAMPLE = uint32_t;
using HSEQUENCE = uint32_t;

// Install results.
inline constexpr int32_t kDriverInstalled = 0;
inline constexpr int32_t kDriverSetupMissing = 1; // set-up missing or damaged
inline constexpr int32_t kDriverFailed = 2;

// Sample and sequence status.
inline constexpr uint32_t kSoundFree = 1; // the handle is not allocated
inline constexpr uint32_t kSoundDone = 2; // finished, or initialised and never started
inline constexpr uint32_t kSoundPlaying = 4;

inline constexpr int kSampleHandles = 8;
inline constexpr int kSequenceHandles = 4;

void AIL_startup();
void AIL_shutdown();
void AIL_set_driver_directory(const char* directory);
// Returns the preference's previous value.
int32_t AIL_set_preference(uint32_t number, int32_t value);

int32_t AIL_install_DIG_INI(HDIGDRIVER* driver);
int32_t AIL_install_MDI_INI(HMDIDRIVER* driver);

HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver);
void AIL_release_sample_handle(HSAMPLE sample);
void AIL_init_sample(HSAMPLE sample);
// 0 when the image at `image` is not a sample the mixer plays.
int32_t AIL_set_sample_file(HSAMPLE sample, Linear image, int32_t block);
void AIL_start_sample(HSAMPLE sample);
void AIL_end_sample(HSAMPLE sample);
void AIL_set_sample_volume(HSAMPLE sample, int32_t volume);
void AIL_set_sample_pan(HSAMPLE sample, int32_t pan);
uint32_t AIL_sample_status(HSAMPLE sample);

// Reads a whole file into a block of its own (`dest` 0) or into `dest`; 0 when it fails.
Linear AIL_file_read(const char* filename, Linear dest);
void AIL_mem_free_lock(Linear block);

HSEQUENCE AIL_allocate_sequence_handle(HMDIDRIVER driver);
void AIL_release_sequence_handle(HSEQUENCE sequence);
// Above 0 when sequence `number` of the XMIDI image is ready to start; 0 when it is malformed.
int32_t AIL_init_sequence(HSEQUENCE sequence, Linear image, int32_t number);
void AIL_start_sequence(HSEQUENCE sequence);
void AIL_end_sequence(HSEQUENCE sequence);
void AIL_set_sequence_volume(HSEQUENCE sequence, int32_t volume, int32_t milliseconds);
uint32_t AIL_sequence_status(HSEQUENCE sequence);
int32_t AIL_active_sequence_count(HMDIDRIVER driver);

HTIMER AIL_register_timer(AILTIMERCB callback);
void AIL_set_timer_user(HTIMER timer, uint32_t user);
void AIL_set_timer_period(HTIMER timer, uint32_t microseconds);
void AIL_start_timer(HTIMER timer);
void AIL_stop_timer(HTIMER timer);
void AIL_release_timer_handle(HTIMER timer);

// True between AIL_startup and AIL_shutdown.
bool ail_started();
// A machine reset: no drivers, no handles, preferences back to their defaults.
void reset_sound_kit();

} // namespace pc

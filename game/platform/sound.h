// Sound effects and music over the sound kit: the start-up of its drivers and of the game's
// timer, effect banks chosen per race, eight effect slots, effects placed by distance and
// direction from the player, XMIDI tracks that loop, and the two volumes.
#pragma once

#include <cstdint>
#include <string>

#include "game/pc/ail.h"
#include "game/pc/memory.h"

inline constexpr uint32_t kSoundBankBytes = 424852;
inline constexpr int kSampleSlots = 8;
inline constexpr int kSoundBankNames = 10;
inline constexpr int kMusicTracks = 7;

// The bank buffer; init_sound moves it on by 4, so a bank file is read to g_sound_bank - 4 and
// its offset table, relocated to addresses, begins at g_sound_bank.
extern pc::Linear g_sound_bank;
extern uint32_t g_effect_count;
extern const char* const g_sound_bank_names[kSoundBankNames];
extern const char* const g_music_track_names[kMusicTracks];

struct SampleSlot {
    pc::HSAMPLE handle;
    int32_t effect;   // -1 = free
    pc::Linear image; // 0 = free
};
extern SampleSlot g_sample_slots[kSampleSlots];
extern int32_t g_sample_slot_count;

extern pc::HSEQUENCE g_music_sequence; // 0 = none
extern pc::Linear g_music_image;
extern int32_t g_music_track;
extern int32_t g_effects_volume; // 0..127
extern int32_t g_midi_volume;    // 0..127
extern uint8_t g_music_on;
extern uint8_t g_digital_on;
// What each driver's installation gave (nothing reads them).
extern int32_t g_music_install_result;
extern int32_t g_digital_install_result;
extern pc::HMDIDRIVER g_midi_driver;
extern pc::HDIGDRIVER g_digital_driver;
extern pc::HTIMER g_sound_timer; // -1 = none

void reset_sound_state();

// Starts the sound kit, its drivers and the game's timer (the tick runs from here on), loads
// bank 0 and starts the music rotation.
void init_sound();
// Stops the timer that writes into the input block.
void stop_game_timer();
void handle_sound_timer(uint32_t user);

// Why a bank file of `size` bytes cannot be used, or "" when it can.
std::string check_sound_bank(const uint8_t* file, uint32_t size);
// Stops every effect and loads bank 0..9; a bank that is missing or damaged leaves the one
// loaded before (the console names it once).
void load_sound_bank(int bank);

void play_sample(int effect, int32_t pan, int32_t volume);
void play_sample_centred(int effect);
void play_sound_effect(int effect);
void play_sample_positioned(int32_t x, int32_t y, int effect);
void play_sound_effect_at(int effect, int32_t x, int32_t y);
void stop_all_samples();

// Stops the music and starts track 0..6; any other number only stops.
void play_music(int track);
// Once a frame in the screens that play music: keeps the track looping.
void update_music();
void set_music_volume(int32_t volume);
void set_effects_volume(int32_t volume);

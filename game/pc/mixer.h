// The mixer: eight sample voices and the music sequences, mixed in 32 bits at 44,100 Hz
// stereo and clamped to 16. Samples of any rate are resampled by linear interpolation; each
// voice has a volume and a pan (0..127, 64 = centre). Single-threaded: the audio side of
// game/pc/audio owns it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/pc/wave_image.h"
#include "game/pc/xmidi.h"

namespace pc {

inline constexpr uint32_t kMixRate = 44100;
inline constexpr int kMixVoices = 8;
inline constexpr int kMusicSlots = 4;
inline constexpr size_t kMixBlockFrames = 1024;

struct MidiSynth;

struct MixVoice {
    std::shared_ptr<const SamplePcm> pcm;
    uint64_t position = 0; // source frames, 32.32 fixed point
    uint64_t step = 0;
    int32_t volume = 127;
    int32_t pan = 64;
    uint32_t serial = 0;
    bool playing = false;
};

struct MusicPlayer {
    std::shared_ptr<const XmidiSequence> sequence;
    size_t next_event = 0;
    uint64_t frame = 0; // frames since the start
    int32_t volume = 127;
    uint8_t channel_volume[16] = {};
    uint32_t serial = 0;
    bool playing = false;
};

struct Mixer {
    MixVoice voices[kMixVoices];
    MusicPlayer music[kMusicSlots];
    MidiSynth* synth = nullptr; // null: music keeps its time but makes no sound
    // The serial of the last start that has run to its end, per voice and music slot.
    uint32_t voice_done[kMixVoices] = {};
    uint32_t music_done[kMusicSlots] = {};
    float music_left[kMixBlockFrames];
    float music_right[kMixBlockFrames];
};

// The frame at which an event `intervals` after a sequence's start sounds.
inline uint64_t interval_frame(uint64_t intervals) {
    return intervals * kMixRate / kXmidiIntervalsPerSecond;
}

void mixer_start_voice(Mixer& m, int voice, std::shared_ptr<const SamplePcm> pcm, int32_t volume,
                       int32_t pan, uint32_t serial);
void mixer_stop_voice(Mixer& m, int voice);
void mixer_start_music(Mixer& m, int slot, std::shared_ptr<const XmidiSequence> sequence,
                       int32_t volume, uint32_t serial);
void mixer_stop_music(Mixer& m, int slot);
void mixer_set_music_volume(Mixer& m, int slot, int32_t volume);
// Everything stops; the synthesiser stays.
void mixer_reset(Mixer& m);

// Adds `frames` (at most kMixBlockFrames) frames into `mix` (interleaved stereo); with a null
// `mix` the voices and sequences only move on in time.
void mixer_render(Mixer& m, int32_t* mix, size_t frames);
// Clamps a 32-bit mix to 16-bit samples.
void mixer_clamp(const int32_t* mix, int16_t* out, size_t samples);

} // namespace pc

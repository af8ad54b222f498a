// The audio path between the game side and the mixer. The game side only queues commands and
// reads what has finished, each under the one audio mutex, so it never waits on mixing. The
// audio side takes the queued commands, mixes a block and publishes what has finished: on the
// backend's audio thread in real time (audio_pull), or as the virtual clock advances
// (audio_advance, called by the machine), so a headless run hears exactly what it plays.
//
// Another source joins the mix as a stream (the CD's audio tracks): register a pull routine
// with audio_add_stream. The audio side calls it once a block with the audio mutex held, so
// its owner may change what the routine reads under audio_lock() instead of a lock of its own
// (holding it, it calls no other audio_ routine). The routine adds the block's `frames` frames
// (44,100 Hz, interleaved stereo, on the scale of 16-bit samples) into the 32-bit `mix`, which
// is clamped after every source is in; with a null `mix` nobody listens (headless without
// --audio-out) and it only moves on by `frames`. A machine reset removes every stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/pc/backend.h"
#include "game/pc/mixer.h"
#include "game/pc/wave_image.h"
#include "game/pc/xmidi.h"

namespace pc {

struct SoundConfig {
    bool enabled = true;   // false: no audio output at all (--no-sound)
    std::string soundfont; // the General MIDI soundfont; "" = the system's usual places
};

struct AudioCommand {
    enum class Kind : uint8_t {
        Reset,
        VoiceStart,
        VoiceStop,
        VoiceVolume,
        VoicePan,
        MusicStart,
        MusicStop,
        MusicVolume,
        UseSynth,
    };
    Kind kind = Kind::Reset;
    int index = 0; // voice or music slot
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t serial = 0;
    std::shared_ptr<const SamplePcm> pcm;
    std::shared_ptr<const XmidiSequence> sequence;
    MidiSynth* synth = nullptr;
};

// Stops everything, drops the streams, restarts the virtual mix at time 0.
void reset_audio(const SoundConfig& config);
const SoundConfig& sound_config();
// Where the mix goes: nowhere when sound is off, else as the backend says (a PC without a
// backend mixes in virtual time for nobody).
AudioOutput audio_output();
// True when someone hears or records the mix, so music is worth synthesising.
bool audio_audible();

void audio_post(AudioCommand command);
// A number for the next start; a start has ended when the report holds its serial or a later.
uint32_t audio_next_serial();
struct AudioReport {
    uint32_t voice_done[kMixVoices] = {};
    uint32_t music_done[kMusicSlots] = {};
};
AudioReport audio_report();

// The backend's audio thread: `frames` mixed frames (interleaved stereo) into `out`.
void audio_pull(int16_t* out, size_t frames);
// The machine's clock: mixes up to `now_us` when the output is virtual.
void audio_advance(uint64_t now_us);

using AudioStreamPull = void (*)(void* user, int32_t* mix, size_t frames);
int audio_add_stream(AudioStreamPull pull, void* user);
void audio_remove_stream(int id);
std::unique_lock<std::mutex> audio_lock();

// Tests: every command posted from now on is also appended to `log` (null stops).
void audio_record_commands(std::vector<AudioCommand>* log);

} // namespace pc

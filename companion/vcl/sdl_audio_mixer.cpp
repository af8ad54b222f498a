/*
 * Opens one SDL device and adds up the registered voices in its callback. Mix runs on SDL's audio
 * thread while players add and remove voices from theirs, so voices_ is guarded by one mutex.
 * Voices are held by pointer and must be removed before their memory goes.
 */
#include "companion/vcl/sdl_audio_mixer.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace vcl {

SdlAudioMixer& SdlAudioMixer::Instance() {
    static SdlAudioMixer mixer;
    return mixer;
}

SdlAudioMixer::SdlAudioMixer() {
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kMixChannels;
    wanted.samples = 1024;
    wanted.callback = &SdlAudioMixer::Callback;
    wanted.userdata = this;
    // The final 0 allows no change of format: SDL converts for other hardware, and Mix can count
    // on the format asked for.
    auto open = [&] { return SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0); };
    // SDL would turn SIGINT and SIGTERM into quit events that nobody here reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device_ = open();
    if (device_ == 0) {
        // No sound device: the silent driver keeps time, so positions and ends still work.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_AudioInit("dummy") == 0) device_ = open();
    }
    // SDL opens a device paused; this starts the callbacks.
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

SdlAudioMixer::~SdlAudioMixer() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlAudioMixer::Add(Voice* voice) {
    auto lock = Lock();
    // A voice listed twice would be mixed twice in each callback and run at double speed.
    if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) voices_.push_back(voice);
}

void SdlAudioMixer::Remove(Voice* voice) {
    auto lock = Lock();
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void SdlAudioMixer::Callback(void* self, unsigned char* stream, int length) {
    // Mix adds to what the buffer holds, so it has to start as silence.
    std::memset(stream, 0, size_t(length));
    static_cast<SdlAudioMixer*>(self)->Mix(reinterpret_cast<int16_t*>(stream),
                                           size_t(length) / sizeof(int16_t));
}

void SdlAudioMixer::Mix(int16_t* out, size_t count) {
    auto lock = Lock();
    for (Voice* voice : voices_) {
        if (!voice->playing) continue;
        // With 2048 samples asked for and 500 left, n is 500; the rest of the buffer gets nothing
        // from this voice, which then ends.
        const size_t n = std::min(count, voice->samples.size() - voice->cursor);
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out),
                           reinterpret_cast<const Uint8*>(voice->samples.data() + voice->cursor),
                           AUDIO_S16SYS, Uint32(n * sizeof(int16_t)), SDL_MIX_MAXVOLUME);
        voice->cursor += n;
        if (voice->cursor >= voice->samples.size()) {
            voice->playing = false;
            // Runs with the lock held, and the mutex is not recursive: on_end must not call back
            // into the mixer.
            if (voice->on_end) voice->on_end();
        }
    }
}

} // namespace vcl

/*
 * Opens the default SDL output device, whose callback fetches the mix from audio_pull. Starting
 * and quitting the audio subsystem are kept in pairs.
 */
#include "game/pc/sdl/sdl_audio.h"

#include <SDL.h>

#include "game/pc/audio.h"
#include "game/pc/mixer.h"

namespace pc {
namespace {

void pull(void*, Uint8* stream, int length) {
    // SDL counts bytes; a 16-bit stereo frame takes four, so 4,096 bytes are 1,024 frames.
    audio_pull(reinterpret_cast<int16_t*>(stream), size_t(length) / 4);
}

} // namespace

bool SdlAudioDevice::open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = int(kMixRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = pull;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::close() {
    // Makes a second close harmless, including the destructor's.
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

} // namespace pc

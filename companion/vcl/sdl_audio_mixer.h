// The one SDL audio device that every media player of the program plays through.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "companion/vcl/audio_decoder.h"

namespace vcl {

// A piece being played; its fields are guarded by the mixer's lock.
struct Voice {
    PcmSamples samples;
    size_t cursor = 0; // in samples, a multiple of kMixChannels
    bool playing = false;
    std::function<void()> on_end;
};

class SdlAudioMixer {
  public:
    // The device, opened on first use; without a sound device it runs on SDL's silent driver.
    static SdlAudioMixer& Instance();

    bool Ready() const { return device_ != 0; }
    void Add(Voice* voice);
    void Remove(Voice* voice);
    // Holds the audio callback off while a player changes its voice.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

  private:
    SdlAudioMixer();
    ~SdlAudioMixer();
    static void Callback(void* self, unsigned char* stream, int length);
    void Mix(int16_t* out, size_t count);

    unsigned device_ = 0;
    std::mutex mutex_;
    std::vector<Voice*> voices_;
};

} // namespace vcl

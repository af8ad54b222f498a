// The media players' own backend: a decoded piece played through the shared SDL device.
#include <utility>

#include "companion/vcl/audio_decoder.h"
#include "companion/vcl/errors.h"
#include "companion/vcl/media_backend.h"
#include "companion/vcl/sdl_audio_mixer.h"

namespace vcl {
namespace {

// Keeps one voice registered with the shared mixer from Open to Close.
class SdlMediaBackend : public MediaBackend {
  public:
    ~SdlMediaBackend() override { Close(); }

    void Open(const std::string& path) override {
        Close();
        SdlAudioMixer& mixer = SdlAudioMixer::Instance();
        if (!mixer.Ready()) throw ENoSoundDevice("there is no sound device");
        // Decoded before the lock is taken, so the audio callback is not held up; a throw here
        // leaves the backend closed.
        PcmSamples samples = DecodeAudioFile(path);
        {
            auto lock = mixer.Lock();
            voice_.samples = std::move(samples);
            voice_.cursor = 0;
            voice_.playing = false;
            // Looks on_end up when the piece ends, so a callback set after Open counts too.
            voice_.on_end = [this] {
                if (on_end) on_end();
            };
        }
        mixer.Add(&voice_);
        open_ = true;
    }

    void Close() override {
        if (!open_) return;
        // Remove waits for a running Mix to finish, so afterwards the audio thread no longer sees
        // voice_ and it can be reset.
        SdlAudioMixer::Instance().Remove(&voice_);
        voice_ = Voice{};
        open_ = false;
    }

    void Play() override {
        auto lock = SdlAudioMixer::Instance().Lock();
        if (voice_.cursor >= voice_.samples.size()) voice_.cursor = 0;
        // A piece without samples never starts, and so never reports an end.
        voice_.playing = !voice_.samples.empty();
    }

    void Stop() override {
        auto lock = SdlAudioMixer::Instance().Lock();
        voice_.playing = false;
    }

    uint32_t PositionMs() const override {
        auto lock = SdlAudioMixer::Instance().Lock();
        return ToMs(voice_.cursor);
    }
    // Mix moves the cursor but leaves samples alone, so the size is read without the lock.
    uint32_t LengthMs() const override { return ToMs(voice_.samples.size()); }

  private:
    static uint32_t ToMs(size_t samples) {
        // Dividing by the channels gives frames, so kMixRate frames make 1000 ms; 64 bits keep the
        // product from overflowing in long pieces.
        return uint32_t(uint64_t(samples / kMixChannels) * 1000 / kMixRate);
    }

    Voice voice_;
    bool open_ = false;
};

// Empty means the SDL backend.
MediaBackendFactory g_factory;

} // namespace

void SetMediaBackendFactory(MediaBackendFactory factory) {
    g_factory = std::move(factory);
}

std::unique_ptr<MediaBackend> CreateMediaBackend() {
    if (g_factory) return g_factory();
    return std::make_unique<SdlMediaBackend>();
}

} // namespace vcl

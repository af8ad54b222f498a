// What a media player plays its file through: the SDL audio device, or a test's fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vcl {

class MediaBackend {
  public:
    virtual ~MediaBackend() = default;
    // Opens a file (host path); raises EMCIDeviceError when it cannot be played, and
    // ENoSoundDevice when nothing can.
    virtual void Open(const std::string& path) = 0;
    virtual void Close() = 0;
    // Plays from the position; at the end, from the start.
    virtual void Play() = 0;
    // Pauses at the position.
    virtual void Stop() = 0;
    virtual uint32_t PositionMs() const = 0;
    virtual uint32_t LengthMs() const = 0;
    // Called, from any thread, when playing reaches the end.
    std::function<void()> on_end;
};

using MediaBackendFactory = std::function<std::unique_ptr<MediaBackend>()>;

// Every player made afterwards uses the factory; an empty one restores the SDL device.
void SetMediaBackendFactory(MediaBackendFactory factory);
std::unique_ptr<MediaBackend> CreateMediaBackend();

} // namespace vcl

// The SDL backend's audio device: 44,100 Hz stereo, its callback pulling the mix on SDL's
// audio thread.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

class SdlAudioDevice {
  public:
    ~SdlAudioDevice() { close(); }
    bool open(std::string* error);
    void close();
    bool is_open() const { return device_ != 0; }

  private:
    uint32_t device_ = 0;
};

} // namespace pc

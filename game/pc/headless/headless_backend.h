// The headless backend: a virtual clock that jumps to the next deadline, input from a
// script, no window, sound mixed in virtual time. A run is a pure function of its script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/pc/backend.h"
#include "game/pc/headless/wave_file_writer.h"
#include "game/pc/input_script.h"

namespace pc {

class HeadlessBackend : public Backend {
  public:
    // After `max_ticks` machine ticks the host asks the program to end.
    explicit HeadlessBackend(std::vector<ScriptEvent> script, uint64_t max_ticks = 200000);

    uint64_t now_us() override { return now_; }
    void wait_until(uint64_t deadline) override;
    void poll_events(std::vector<InputEvent>& out) override;
    void show(const Picture&) override {}
    bool wants_pictures() const override { return false; }
    // The mix is written to `path` (a WAVE file) as the virtual clock advances.
    bool record_audio(const std::string& path) { return audio_file_.open(path); }
    bool wants_audio() const override { return audio_file_.is_open(); }
    void play_audio(const int16_t* stereo, size_t frames) override {
        audio_file_.write(stereo, frames);
    }

  private:
    std::vector<ScriptEvent> script_;
    size_t next_ = 0;
    uint64_t now_ = 0;
    uint64_t max_ticks_;
    bool quit_sent_ = false;
    WaveFileWriter audio_file_;
};

} // namespace pc

// The one interface between the virtual PC and the host: time, input events, pictures, sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

// An input event as the PC sees it.
struct InputEvent {
    enum class Kind : uint8_t {
        ScanCode,    // one byte of set 1 (make, break or E0 prefix)
        MouseMotion, // relative counts (mickeys)
        MouseButton, // button 0 left, 1 right, 2 middle; down or up
        JoystickAxes,
        JoystickButtons, // bits 0..3 = buttons held
        Capture,         // write the displayed picture to `text` (PNG)
        Quit,            // the host asks the program to end
    };
    explicit InputEvent(Kind k = Kind::Quit) : kind(k) {}
    Kind kind;
    uint8_t code = 0; // scan byte, button number
    bool down = false;
    int32_t dx = 0, dy = 0;   // motion, or axes x/y
    int32_t ax2 = 0, ay2 = 0; // second stick's axes
    std::vector<char> text;   // capture file name
};

// A picture as shown: 32-bit 0x00RRGGBB pixels.
struct Picture {
    int width = 0;
    int height = 0;
    // The aspect the monitor gives it: 320x200 and 640x400 are stretched to 4:3.
    int display_width = 0;
    int display_height = 0;
    std::vector<uint32_t> pixels;
};

// Where the machine's sound goes.
enum class AudioOutput : uint8_t {
    None,    // nowhere: the digital driver does not install
    Device,  // an audio device whose thread pulls the mix in real time (pc::audio_pull)
    Virtual, // mixed as the virtual clock advances, handed to play_audio when wanted
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Microseconds since the machine started.
    virtual uint64_t now_us() = 0;
    // Idle until `deadline` or until the host has an event (real time), or advance the
    // virtual clock to it.
    virtual void wait_until(uint64_t deadline) = 0;
    // Moves host events that are due into `out`.
    virtual void poll_events(std::vector<InputEvent>& out) = 0;
    // Shows the displayed picture (called about 60 times a second in real time).
    virtual void show(const Picture& picture) = 0;
    // True when the host wants show() calls (a window); headless backends say false.
    virtual bool wants_pictures() const = 0;
    virtual AudioOutput audio_output() const { return AudioOutput::Virtual; }
    // Virtual output: true when the backend takes the mix (play_audio), else it is not made.
    virtual bool wants_audio() const { return false; }
    // Virtual output: the next `frames` frames of 44,100 Hz interleaved stereo.
    virtual void play_audio(const int16_t*, size_t) {}
};

} // namespace pc

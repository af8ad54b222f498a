// Input scripts: tick-stamped events for headless runs, and the recorder that writes a
// live session in the same form.
//
//   # a comment
//   120 key down UP          make code (UP, W, KP5, 0x1C ...)
//   +8 key up UP             "+N": N ticks after the line before
//   +2 key F2                press, then release 2 ticks later
//   +2 type y                each character pressed and released in turn
//   +1 mouse move 10 -4      relative motion in mickeys (16-bit counts)
//   +1 mouse down left       left, right or middle
//   +1 joystick axes 128 128 [128 128]
//   +1 joystick buttons 0    bits 0..3 held
//   +5 capture title.png     the displayed picture as PNG, in the capture directory
//   +1 quit                  as though the window were closed
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/pc/backend.h"

namespace pc {

struct ScriptEvent {
    uint64_t tick;
    InputEvent event;
};

// Parses a script; on an error returns false with a message naming the line.
bool parse_input_script(const std::string& text, std::vector<ScriptEvent>* events,
                        std::string* error);

// Writes events in script form (one line each, absolute ticks).
std::string format_script_event(const ScriptEvent& event);

// Turns a live stream of events into script lines (an E0 prefix joins the byte after it).
class ScriptRecorder {
  public:
    // The line for this event, or "" while a prefix waits for its byte.
    std::string record(uint64_t tick, const InputEvent& event);

  private:
    bool prefix_ = false;
};

} // namespace pc

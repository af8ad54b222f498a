// XMIDI sequences: the IFF container (FORM XDIR with its INFO count, CAT XMID of FORM XMID,
// each with TIMB and EVNT chunks) read into the list of channel events the sequencer plays.
// Times are interval counts at 120 a second; a note carries its duration, which becomes a
// note-off at its end.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace pc {

inline constexpr uint32_t kXmidiIntervalsPerSecond = 120;

struct MidiEvent {
    uint32_t time;  // intervals from the start
    uint8_t status; // a channel message: 0x80..0xEF
    uint8_t data1;
    uint8_t data2;
    bool operator==(const MidiEvent&) const = default;
};

struct XmidiSequence {
    std::vector<MidiEvent> events;                    // in playing order
    uint32_t length = 0;                              // intervals until the track ends
    std::vector<std::pair<uint8_t, uint8_t>> timbres; // (patch, bank) the sequence uses
};

// Reads sequence `number` of the image; false when the image is malformed or has no such
// sequence. Nothing outside the `size` bytes is read.
bool read_xmidi(const uint8_t* image, uint32_t size, int32_t number, XmidiSequence* out);

} // namespace pc

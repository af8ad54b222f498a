// The General MIDI synthesiser the music drives: FluidSynth through its synthesiser interface
// only (no audio driver of its own; the mixer asks it for samples).
#pragma once

#include <cstddef>
#include <string>

#include "game/pc/xmidi.h"

namespace pc {

// The soundfont the MIDI driver uses: `configured` when given, else the first General MIDI
// soundfont of the system's usual places; "" when there is none.
std::string find_soundfont(const std::string& configured);

struct MidiSynth;

// The process's one synthesiser with `soundfont` loaded, made on first use (loading takes a
// while, so it outlives machine resets); null when the soundfont cannot be loaded.
MidiSynth* shared_midi_synth(const std::string& soundfont);

void midi_synth_send(MidiSynth* synth, const MidiEvent& event);
// Silences `channel` at once and puts its controllers and program back.
void midi_synth_reset_channel(MidiSynth* synth, int channel);
// True while a note still sounds (or dies away).
bool midi_synth_busy(MidiSynth* synth);
// Renders `frames` frames at the mix rate.
void midi_synth_render(MidiSynth* synth, float* left, float* right, size_t frames);

} // namespace pc

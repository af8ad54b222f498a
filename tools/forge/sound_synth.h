// The forge's sound synthesiser for effects: oscillators, noise, envelopes and filters over
// plain sample buffers, and the WAVE encoder the effect banks hold. Deterministic: the same
// calls give the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/forge/forge.h"

namespace forge::synth {

using Curve = std::function<double(double t)>; // a value over time in seconds

struct Wave {
    int rate = 22050;
    std::vector<double> s;
    Wave() = default;
    Wave(int r, double seconds) : rate(r), s(size_t(seconds * r + 0.5), 0.0) {}
    double seconds() const { return double(s.size()) / rate; }
    double time(size_t i) const { return double(i) / rate; }
};

enum class Shape { Sine, Square, Saw, Triangle };

// A waveform whose frequency and amplitude follow their curves (the phase runs on, so
// sweeps are smooth); `duty` is the square's high fraction.
void add_tone(Wave& w, const Curve& frequency, const Curve& amplitude, Shape shape = Shape::Sine,
              double duty = 0.5);
// White noise from a seeded generator.
void add_noise(Wave& w, uint32_t seed, const Curve& amplitude);
// Frequency modulation: a carrier at `frequency` whose phase the modulator moves by
// `index` radians at `ratio` times the carrier.
void add_fm(Wave& w, const Curve& frequency, double ratio, const Curve& index,
            const Curve& amplitude);
// Another wave added in from `at` seconds on, scaled.
void mix_in(Wave& w, const Wave& other, double at = 0, double gain = 1);

// Filters with cutoffs that may move over time.
void lowpass(Wave& w, const Curve& cutoff, double resonance = 0.7);
void highpass(Wave& w, const Curve& cutoff, double resonance = 0.7);
void bandpass(Wave& w, const Curve& centre, double q);
// Multiplies by `amplitude` (tremolo, ring modulation by a curve, gates).
void shape_amplitude(Wave& w, const Curve& amplitude);
// Soft saturation of the whole wave by `drive`.
void saturate(Wave& w, double drive);

// Envelope pieces.
double attack_decay(double t, double attack, double decay); // rises in `attack`, falls with tau
double gate(double t, double from, double to, double edge = 0.005);
double ramp(double t, double from_t, double to_t, double from_v, double to_v);

// A WAVE image of the wave scaled to `peak` of full scale, 8-bit unsigned or 16-bit mono.
Bytes encode_wave(const Wave& w, int bits, double peak = 0.9);
// A mono PCM WAVE file around `data` (8-bit unsigned or 16-bit little-endian samples).
Bytes wave_file(int rate, int bits, const Bytes& data);

} // namespace forge::synth

/*
 * Builds mono effects as buffers of doubles and turns them into PCM WAVE bytes. A caller makes a
 * Wave of fixed length; the add functions and mix_in sum into it, while the filters,
 * shape_amplitude and saturate rewrite what is there, so the order of calls shapes the result.
 * Levels may run past 1 until encode_wave scales the loudest sample to its peak, quantises and
 * hands the bytes to wave_file.
 */
#include "tools/forge/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace forge::synth {
namespace {

constexpr double kTau = 2 * M_PI;

// Phase counts turns, not radians, and floor folds it into 0..1 even when negative. Sine starts at
// 0 but Saw and Triangle start at -1; Triangle passes 0 at a quarter turn.
double shape_at(Shape shape, double phase, double duty) {
    const double p = phase - std::floor(phase);
    switch (shape) {
    case Shape::Sine:
        return std::sin(kTau * p);
    case Shape::Square:
        return p < duty ? 1.0 : -1.0;
    case Shape::Saw:
        return 2 * p - 1;
    case Shape::Triangle:
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    }
    return 0;
}

// A state-variable filter in its trapezoidal form, stable for every cutoff below Nyquist;
// one step gives the low, band and high outputs.
struct Svf {
    double ic1 = 0, ic2 = 0;
    void step(double in, double cutoff, double damping, int rate, double* lo, double* bp,
              double* hi) {
        // The tangent runs off to infinity at half the rate, so the cutoff stops at 0.45 of it,
        // 9922.5 Hz at 22050.
        const double g = std::tan(M_PI * std::clamp(cutoff, 10.0, rate * 0.45) / rate);
        const double a1 = 1 / (1 + g * (g + damping)), a2 = g * a1, a3 = g * a2;
        const double v3 = in - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Both states change only after v1 and v2, which need the old values, are worked out; they
        // carry over, so samples must arrive in order.
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        *lo = v2;
        *bp = v1;
        *hi = in - damping * v1 - v2;
    }
};

enum class Pass { Low, Band, High };

void filter(Wave& w, const Curve& cutoff, double damping, Pass pass) {
    Svf svf;
    for (size_t i = 0; i < w.s.size(); ++i) {
        double lo, bp, hi;
        svf.step(w.s[i], cutoff(w.time(i)), damping, w.rate, &lo, &bp, &hi);
        w.s[i] = pass == Pass::Low ? lo : pass == Pass::Band ? bp : hi;
    }
}

} // namespace

void add_tone(Wave& w, const Curve& frequency, const Curve& amplitude, Shape shape, double duty) {
    double phase = 0;
    for (size_t i = 0; i < w.s.size(); ++i) {
        const double t = w.time(i);
        w.s[i] += amplitude(t) * shape_at(shape, phase, duty);
        phase += frequency(t) / w.rate;
    }
}

void add_noise(Wave& w, uint32_t seed, const Curve& amplitude) {
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < w.s.size(); ++i) {
        x = x * 1664525u + 1013904223u;
        // The top 24 bits, as the low ones of such a generator repeat quickly, map to -1 up to
        // just under 1.
        const double n = double(x >> 8) / double(1u << 23) - 1.0;
        w.s[i] += amplitude(w.time(i)) * n;
    }
}

void add_fm(Wave& w, const Curve& frequency, double ratio, const Curve& index,
            const Curve& amplitude) {
    double carrier = 0, modulator = 0;
    for (size_t i = 0; i < w.s.size(); ++i) {
        const double t = w.time(i), f = frequency(t);
        w.s[i] += amplitude(t) * std::sin(kTau * carrier + index(t) * std::sin(kTau * modulator));
        carrier += f / w.rate;
        modulator += f * ratio / w.rate;
    }
}

void mix_in(Wave& w, const Wave& other, double at, double gain) {
    const size_t start = size_t(std::max(0.0, at) * w.rate + 0.5);
    for (size_t i = 0; i < other.s.size(); ++i) {
        // Resample by nearest frame when the rates differ.
        const size_t j = start + size_t(double(i) * w.rate / other.rate);
        // The buffer never grows: a tail past its end is dropped, and j never falls, so the rest
        // can be skipped.
        if (j >= w.s.size()) break;
        w.s[j] += gain * other.s[i];
    }
}

void lowpass(Wave& w, const Curve& cutoff, double resonance) {
    // Damping is the inverse of resonance: the default 0.7 gives about 1.43, and the floor of 0.5
    // holds it to 2 and keeps zero from dividing.
    filter(w, cutoff, 1.0 / std::max(0.5, resonance), Pass::Low);
}
void highpass(Wave& w, const Curve& cutoff, double resonance) {
    filter(w, cutoff, 1.0 / std::max(0.5, resonance), Pass::High);
}
void bandpass(Wave& w, const Curve& centre, double q) {
    filter(w, centre, 1.0 / std::max(0.5, q), Pass::Band);
}

void shape_amplitude(Wave& w, const Curve& amplitude) {
    for (size_t i = 0; i < w.s.size(); ++i) w.s[i] *= amplitude(w.time(i));
}

void saturate(Wave& w, double drive) {
    for (double& v : w.s) v = std::tanh(v * drive);
}

double attack_decay(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Both slopes lie inside the span, so one shorter than two edges never opens fully: 6 ms with 5 ms
// edges peaks at 0.6.
double gate(double t, double from, double to, double edge) {
    if (t < from || t > to) return 0;
    return std::min({1.0, (t - from) / edge, (to - t) / edge});
}

double ramp(double t, double from_t, double to_t, double from_v, double to_v) {
    if (t <= from_t) return from_v;
    if (t >= to_t) return to_v;
    return from_v + (to_v - from_v) * (t - from_t) / (to_t - from_t);
}

Bytes encode_wave(const Wave& w, int bits, double peak) {
    // Silence keeps this floor, so the scale stays finite.
    double top = 1e-9;
    for (double v : w.s) top = std::max(top, std::fabs(v));
    if (!std::isfinite(top)) throw std::runtime_error("a sound effect's synthesis diverged");
    const double scale = peak / top;
    // A short fade at both ends keeps the edges from clicking.
    const size_t fade = std::min<size_t>(w.s.size() / 4, size_t(w.rate / 400));
    Bytes data;
    for (size_t i = 0; i < w.s.size(); ++i) {
        double v = w.s[i] * scale;
        if (i < fade) v *= double(i) / double(fade);
        // At 22050 each fade lasts 55 samples, and the last sample becomes 0. Under four samples
        // fade is 0 and neither branch divides.
        if (w.s.size() - i <= fade) v *= double(w.s.size() - 1 - i) / double(fade);
        v = std::clamp(v, -1.0, 1.0);
        if (bits == 8)
            data.push_back(uint8_t(std::lround(128 + v * 127)));
        else
            put_u16le(data, uint16_t(int16_t(std::lround(v * 32767))));
    }
    return wave_file(w.rate, bits, data);
}

Bytes wave_file(int rate, int bits, const Bytes& data) {
    const uint32_t align = uint32_t(bits / 8);
    const uint32_t pad = data.size() & 1;
    Bytes wav;
    put_tag(wav, "RIFF");
    // The size counts what follows these eight bytes, pad included, but the data chunk's own size
    // leaves the pad out: 101 bytes give 138 here and 101 there.
    put_u32le(wav, uint32_t(36 + data.size() + pad));
    put_tag(wav, "WAVE");
    put_tag(wav, "fmt ");
    put_u32le(wav, 16);
    put_u16le(wav, 1);
    put_u16le(wav, 1);
    put_u32le(wav, uint32_t(rate));
    put_u32le(wav, uint32_t(rate) * align);
    put_u16le(wav, uint16_t(align));
    put_u16le(wav, uint16_t(bits));
    put_tag(wav, "data");
    put_u32le(wav, uint32_t(data.size()));
    wav.insert(wav.end(), data.begin(), data.end());
    if (pad) wav.push_back(0);
    return wav;
}

} // namespace forge::synth

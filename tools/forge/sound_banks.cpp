// The game's effect banks: eight .QVW files, each a table of offsets and one WAVE image for
// every effect number the game plays, synthesised here. The player's own sounds (hurt, jump,
// pick-ups, hands and spells) are the same everywhere; doors, consoles and lifts sound like
// the ship's builders, and the monsters like their race. The space bank holds the flight,
// combat and galaxy map effects in its first twelve places.
#include <cmath>
#include <string>
#include <vector>

#include "tools/forge/forge.h"
#include "tools/forge/sound_banks.h"
#include "tools/forge/sound_synth.h"

namespace forge {
namespace {

using namespace synth;

// The numeric values feed seed_of, so reordering the races changes the noise in their effects.
enum class Race { Human, Imperial, Varg, Pirate, Dark };

// The two races are separate so that a deck can pair one race's fittings with another's monsters,
// as PL_VARG puts Varg among Human doors.
struct BankPlan {
    const char* name;
    Race ship;     // doors, consoles, lifts
    Race monsters; // voices and weapons of the deck's monsters (or its intruders)
    bool space;    // the first twelve effects are the space screens'
};

// The order here is the order of sound_bank_names and of the files written. UPTIME alone sets the
// space flag; past its space effects it continues with the deck effects like the rest.
const BankPlan kBanks[] = {
    {"PL_HUMAN", Race::Human, Race::Imperial, false},
    {"PL_VARG", Race::Human, Race::Varg, false},
    {"PL_DARK", Race::Human, Race::Dark, false},
    {"UPTIME", Race::Human, Race::Imperial, true},
    {"IMPERIAL", Race::Imperial, Race::Imperial, false},
    {"VARGS", Race::Varg, Race::Varg, false},
    {"PIRATE", Race::Pirate, Race::Pirate, false},
    {"DARKIES", Race::Dark, Race::Dark, false},
};

// Sample rates. Waves at kBright are encoded with 8 bits here and those at kLow with 16, so both
// take 22050 bytes a second per channel: kLow trades treble for less quantisation noise in the
// deep sounds.
constexpr int kBright = 22050, kLow = 11025;

// Wraps a fixed value as a curve, for the synth calls that want a function of time. These helpers
// capture by value, so the curve outlives the call that made it.
Curve k(double v) {
    return [v](double) { return v; };
}
Curve line(double from, double to, double seconds) {
    return [=](double t) { return ramp(t, 0, seconds, from, to); };
}
// The usual loudness curve for a struck sound. Levels above 1 are used on purpose for heavy
// thumps, as in blast and gunshot.
Curve hit(double attack, double decay, double level = 1) {
    return [=](double t) { return level * attack_decay(t, attack, decay); };
}

// The same race and effect give the same seed on each run. Races differ by at most 4 * 7919 =
// 31676, less than one effect step of 104729, so no two pairs share a seed. Varg (2) with effect
// 25 gives 15838 + 2618225 + 17 = 2634080.
uint32_t seed_of(Race r, int effect) {
    return uint32_t(int(r) * 7919 + effect * 104729 + 17);
}

// ---- the player's own sounds ----

Bytes hurt() {
    Wave w(kBright, 0.32);
    add_tone(
        w, [](double t) { return 190 - 120 * t; }, hit(0.01, 0.09), Shape::Saw);
    add_noise(w, 11, hit(0.002, 0.05, 0.5));
    bandpass(w, k(700), 1.4);
    // Added after the bandpass, which works on what the wave already holds; put before it, this
    // low thump would be thinned out by the filter around 700 Hz.
    add_tone(w, line(120, 70, 0.3), hit(0.005, 0.07, 0.6));
    return encode_wave(w, 8);
}

Bytes jump() {
    Wave w(kBright, 0.24);
    add_tone(
        w, [](double t) { return 260 + 900 * t; }, hit(0.01, 0.06), Shape::Triangle);
    add_tone(w, line(90, 50, 0.1), hit(0.001, 0.03, 0.7));
    return encode_wave(w, 8);
}

// A bell of a few inharmonic partials.
void bell(Wave& w, double at, double pitch, double decay, double level) {
    // Each row is a frequency ratio and a level.
    const double partials[4][2] = {{1, 1}, {2.76, 0.45}, {5.4, 0.25}, {8.93, 0.12}};
    for (const auto& p : partials) {
        // The partial gets only the time left after `at`, so it ends together with w. `at` must
        // therefore lie before the end of w.
        Wave one(w.rate, w.seconds() - at);
        // Higher partials die sooner, as in a real bell: with decay 0.25 the fundamental gets
        // 0.375 and the 2.76 partial about 0.136.
        add_tone(one, k(pitch * p[0]), hit(0.002, decay / p[0] * 1.5, level * p[1]));
        mix_in(w, one, at);
    }
}

Bytes big_pickup() {
    Wave w(kBright, 0.75);
    // A rising C major chord, C5 to C6, one note every 0.09 seconds. The last starts at 0.27, just
    // before the quiet tone an octave above it comes in at 0.3.
    const double notes[4] = {523.3, 659.3, 784.0, 1046.5};
    for (int i = 0; i < 4; ++i) bell(w, i * 0.09, notes[i], 0.25, 0.8);
    add_tone(w, k(1046.5 * 2), [](double t) { return 0.15 * gate(t, 0.3, 0.75, 0.2); });
    return encode_wave(w, 8);
}

Bytes small_pickup() {
    Wave w(kBright, 0.4);
    bell(w, 0, 987.8, 0.15, 1);
    bell(w, 0.08, 1318.5, 0.2, 0.9);
    return encode_wave(w, 8);
}

Bytes blade_hit() {
    Wave w(kBright, 0.22);
    add_noise(w, 3, hit(0.001, 0.03));
    bandpass(w, k(1700), 1.2);
    add_tone(w, line(150, 60, 0.12), hit(0.001, 0.05, 1.2));
    // Saturating last drives the filtered noise and the thump together, so they fuse into one
    // blow.
    saturate(w, 2);
    return encode_wave(w, 8);
}

Bytes whoosh(double low, double high, double seconds, uint32_t seed, bool metal) {
    Wave w(kBright, seconds);
    // Half a sine: silent at both ends and loudest in the middle. The min stops the sine from
    // going negative should t run past the end.
    add_noise(w, seed, [=](double t) { return std::sin(M_PI * std::min(1.0, t / seconds)); });
    bandpass(
        w,
        [=](double t) {
            const double x = t / seconds;
            // The band climbs to `high` at the midpoint and comes back: from 500 to 2500 and down
            // to 500 again for the Mindblade's miss.
            return low + (high - low) * std::sin(M_PI * x);
        },
        3);
    if (metal)
        add_tone(w, line(2600, 3400, seconds),
                 [=](double t) { return 0.25 * gate(t, 0.05, seconds * 0.8, 0.05); });
    return encode_wave(w, 8);
}

Bytes psi_pulse() {
    Wave w(kBright, 0.5);
    // The modulation depth swings between 0 and 6 about 9.5 times a second (60 / 2 pi), while the
    // loudness flutters at about 14, so the two never settle into one plain beat.
    add_fm(
        w, line(300, 520, 0.5), 1.5, [](double t) { return 3 + 3 * std::sin(t * 60); },
        [](double t) { return attack_decay(t, 0.02, 0.2) * (0.6 + 0.4 * std::sin(t * 90)); });
    return encode_wave(w, 8);
}

Bytes freeze_fire() {
    Wave w(kBright, 0.55);
    add_noise(w, 8, hit(0.03, 0.18));
    lowpass(w, line(5000, 800, 0.55));
    add_tone(w, line(1800, 400, 0.55), hit(0.005, 0.2, 0.5), Shape::Triangle);
    // The factor (1 + sin) / 2 runs from 0 to 1 about 32 times a second, which makes this tone
    // shimmer over the steadier sweep.
    add_tone(w, line(2400, 2600, 0.55), [](double t) {
        return 0.3 * attack_decay(t, 0.01, 0.1) * (1 + std::sin(t * 200)) / 2;
    });
    return encode_wave(w, 8);
}

Bytes disrupt() {
    Wave w(kBright, 0.45);
    add_tone(w, line(140, 90, 0.45), hit(0.005, 0.18), Shape::Square, 0.3);
    // The sine changes sign, so this is ring modulation at 37 Hz and swells twice in each cycle.
    // It must come before the saw is added, which is meant to stay smooth; the lowpass then covers
    // both.
    shape_amplitude(w, [](double t) { return std::sin(2 * M_PI * 37 * t); });
    add_tone(w, line(900, 300, 0.45), hit(0.002, 0.1, 0.4), Shape::Saw);
    lowpass(w, k(4200));
    return encode_wave(w, 8);
}

// An explosion: noise through a closing filter over a falling thump.
Bytes blast(double seconds, double weight, uint32_t seed) {
    Wave w(kLow, seconds);
    add_noise(w, seed, hit(0.003, seconds * 0.3));
    // Time is scaled by the length, so an explosion of any duration closes from 3620 Hz to about
    // 144 Hz at its end.
    lowpass(w, [=](double t) { return 3500 * std::exp(-t * 5 / seconds) + 120; });
    // The 1.2 second blast of weight 1.4 falls from 98 to 50 Hz. The slope is not scaled by the
    // length, so 70 * weight has to stay above 40 * seconds.
    add_tone(
        w, [=](double t) { return 70 * weight - 40 * t; }, hit(0.002, seconds * 0.25, 1.2));
    saturate(w, 1.6);
    return encode_wave(w, 16);
}

Bytes healing() {
    Wave w(kBright, 0.7);
    const double notes[3] = {392.0, 493.9, 587.3};
    // The notes of a G major chord enter 0.12 seconds apart and all hold to the end. Adding i to
    // the vibrato's phase keeps the three from wavering in step.
    for (int i = 0; i < 3; ++i)
        add_tone(
            w, [=](double t) { return notes[i] * (1 + 0.004 * std::sin(t * 30 + i)); },
            [=](double t) { return 0.5 * gate(t, i * 0.12, 0.7, 0.15); });
    add_noise(w, 12, [](double t) { return 0.08 * gate(t, 0, 0.7, 0.3); });
    highpass(w, k(300));
    return encode_wave(w, 8);
}

Bytes regeneration() {
    Wave w(kBright, 0.7);
    add_tone(
        w, line(220, 660, 0.7),
        [](double t) { return gate(t, 0, 0.7, 0.1) * (0.5 + 0.5 * std::sin(t * 45)); },
        Shape::Triangle);
    // Both ramps triple over the same time, so this voice stays a fifth (1.5 times) above the
    // first all the way up.
    add_tone(w, line(330, 990, 0.7), [](double t) { return 0.3 * gate(t, 0.1, 0.7, 0.1); });
    return encode_wave(w, 8);
}

Bytes armour() {
    Wave w(kBright, 0.5);
    add_noise(w, 14, hit(0.001, 0.01));
    const double partials[4] = {410, 1130, 1870, 2890};
    // The partials are not multiples of one another, which sounds like metal; each higher one
    // fades faster, with decays of 0.25, 0.125, 0.083 and 0.0625.
    for (int i = 0; i < 4; ++i) add_tone(w, k(partials[i]), hit(0.001, 0.25 / (1 + i), 0.6));
    return encode_wave(w, 8);
}

Bytes deflect() {
    Wave w(kBright, 0.45);
    add_tone(w, line(1200, 200, 0.45), hit(0.01, 0.15), Shape::Saw);
    // Slightly off the first saw, so the pair beats: 12 times a second at the start, slowing to 3
    // at the end.
    add_tone(w, line(1212, 203, 0.45), hit(0.01, 0.15), Shape::Saw);
    lowpass(w, line(6000, 900, 0.45), 2);
    return encode_wave(w, 8);
}

Bytes spare(double pitch) {
    Wave w(kBright, 0.15);
    add_tone(w, k(pitch), hit(0.002, 0.04), Shape::Triangle);
    add_tone(w, k(pitch * 1.5), hit(0.03, 0.03, 0.5), Shape::Triangle);
    return encode_wave(w, 8);
}

// ---- the ship's fittings, by the builders' race ----

struct Fittings {
    double motor; // the motor's pitch
    double hiss;  // pneumatics
    double grind; // rough metal
    double eerie; // an unearthly tone over it
    Shape tone;   // the consoles' beeps
    double beep;  // their pitch
};

// A zero leaves that layer out of door(): Imperial and Dark have no grind, and Dark alone has the
// eerie tone.
Fittings fittings(Race r) {
    switch (r) {
    case Race::Human:
        return {90, 0.7, 0.1, 0, Shape::Square, 880};
    case Race::Imperial:
        return {130, 0.5, 0, 0, Shape::Sine, 1320};
    case Race::Varg:
        return {55, 0.2, 0.9, 0, Shape::Saw, 520};
    case Race::Pirate:
        return {75, 0.4, 0.5, 0, Shape::Square, 700};
    case Race::Dark:
        return {60, 0.3, 0, 1, Shape::Triangle, 440};
    }
    // Each race has returned by now; a value outside the enum would get zeros.
    return {};
}

Bytes door(Race r, bool opening) {
    const Fittings f = fittings(r);
    const double seconds = 0.85;
    Wave w(kLow, seconds);
    // The latch: a thud at the start of the move (opening) or at its end (closing).
    const double latch = opening ? 0 : 0.7;
    // Both latch envelopes count time from `latch`, so one formula serves the start of an opening
    // and 0.7 seconds into a closing.
    add_tone(
        w, [=](double t) { return 70 - 30 * (t - latch); },
        [=](double t) { return 1.1 * attack_decay(t - latch, 0.002, 0.06); });
    // `opening` becomes 0 or 1 in the seed, so the two directions do not share the same noise.
    add_noise(w, seed_of(r, opening),
              [=](double t) { return 0.4 * attack_decay(t - latch, 0.001, 0.03); });
    // The motor: up when opening, down when closing.
    const double from = opening ? f.motor : f.motor * 1.6, to = opening ? f.motor * 1.6 : f.motor;
    // The motor has a wave of its own so that its lowpass at 900 Hz does not dull the latch
    // already in w.
    Wave motor(kLow, seconds);
    // A Human motor climbs from 90 to 144 Hz when opening and sinks from 144 to 90 when closing.
    add_tone(
        motor, line(from, to, 0.7), [](double t) { return 0.45 * gate(t, 0.03, 0.72, 0.06); },
        Shape::Saw);
    if (f.grind > 0)
        add_noise(motor, seed_of(r, 5), [=](double t) {
            return f.grind * 0.35 * gate(t, 0.03, 0.72, 0.05) * (0.6 + 0.4 * std::sin(t * 70));
        });
    lowpass(motor, k(900), 1.2);
    mix_in(w, motor);
    if (f.hiss > 0) {
        // Kept apart for the same reason: a highpass at 2200 Hz on w would strip out the thud and
        // the motor.
        Wave hiss(kLow, seconds);
        add_noise(hiss, seed_of(r, 7), [=](double t) {
            return f.hiss * 0.35 *
                   (opening ? attack_decay(t - 0.02, 0.02, 0.25) : gate(t, 0.0, 0.6, 0.2));
        });
        highpass(hiss, k(2200));
        mix_in(w, hiss);
    }
    // The tone glides up a fifth when opening and back down when closing, in step with the motor.
    if (f.eerie > 0)
        add_fm(w, line(opening ? 220 : 330, opening ? 330 : 220, seconds), 1.41, k(2),
               [](double t) { return 0.25 * gate(t, 0.05, 0.8, 0.2); });
    return encode_wave(w, 16);
}

Bytes console_beeps(Race r, bool opening) {
    const Fittings f = fittings(r);
    Wave w(kBright, 0.3);
    // A rising pair for opening, a falling one for closing: a Human console plays 880 then 1320
    // Hz, or the reverse.
    const double a = opening ? f.beep : f.beep * 1.5, b = opening ? f.beep * 1.5 : f.beep;
    add_tone(
        w, k(a), [](double t) { return 0.6 * gate(t, 0.0, 0.11); }, f.tone, 0.4);
    add_tone(
        w, k(b), [](double t) { return 0.6 * gate(t, 0.13, 0.28); }, f.tone, 0.4);
    lowpass(w, k(5000));
    return encode_wave(w, 8);
}

Bytes switch_click(Race r) {
    const Fittings f = fittings(r);
    Wave w(kBright, 0.12);
    // Just after the start, clear of the fade-in.
    auto at = [](double from, double decay, double level) {
        return [=](double t) { return level * attack_decay(t - from, 0.0005, decay); };
    };
    add_noise(w, seed_of(r, 16), at(0.006, 0.004, 1));
    add_tone(w, k(f.beep * 2), at(0.006, 0.015, 0.5), Shape::Square);
    // A second, softer click 44 ms after the first, the switch springing back; its own seed keeps
    // it from being an exact echo.
    add_noise(w, seed_of(r, 17), at(0.05, 0.004, 0.7));
    bandpass(w, k(3000), 0.9);
    return encode_wave(w, 8);
}

Bytes locked(Race r) {
    const Fittings f = fittings(r);
    Wave w(kBright, 0.36);
    // Two low buzzes a quarter of the console's pitch, 220 Hz on a Human ship, so the refusal is
    // clearly related to the beeps yet lower than they are.
    add_tone(
        w, k(f.beep / 4), [](double t) { return 0.7 * (gate(t, 0, 0.14) + gate(t, 0.2, 0.34)); },
        Shape::Square, 0.5);
    lowpass(w, k(2500));
    return encode_wave(w, 8);
}

Bytes teleport(Race r) {
    Wave w(kBright, 0.8);
    add_noise(w, seed_of(r, 19), [](double t) { return 0.5 * std::sin(M_PI * t / 0.8); });
    bandpass(w, line(600, 6000, 0.8), 4);
    // Three tones at 1, 1.5 and 2 times a pitch rising from 400 to 1600 Hz. Their flutters run at
    // different speeds (40, 53 and 66 radians a second), so the chord sparkles instead of pulsing
    // as one.
    for (int i = 0; i < 3; ++i)
        add_tone(
            w, [=](double t) { return (400 + 1500 * t) * (1 + i * 0.5); },
            [=](double t) {
                return 0.3 * std::sin(M_PI * t / 0.8) * (0.5 + 0.5 * std::sin(t * (40 + 13 * i)));
            });
    return encode_wave(w, 8);
}

Bytes charge_hum(Race r) {
    const Fittings f = fittings(r);
    Wave w(kBright, 0.4);
    // Rises one octave and ends on the pitch of the ship's own console beeps.
    add_tone(
        w, line(f.beep / 2, f.beep, 0.4), [](double t) { return gate(t, 0, 0.4, 0.05); },
        Shape::Triangle);
    shape_amplitude(w, [](double t) { return 0.6 + 0.4 * std::sin(t * 120); });
    return encode_wave(w, 8);
}

// ---- the monsters, by race ----

struct Voice {
    double pitch;   // the voice's fundamental
    double formant; // where it resonates
    double rough;   // growl: noise and saturation
    double waver;   // vibrato depth (the Dark Beings' voices wander)
    Shape shape;
};

// Human shares the Imperial voice. No bank in kBanks has Human monsters, so that label only keeps
// the switch complete.
Voice voice(Race r) {
    switch (r) {
    case Race::Imperial:
    case Race::Human:
        return {150, 1000, 0.2, 0.02, Shape::Saw};
    case Race::Varg:
        return {75, 550, 0.9, 0.03, Shape::Square};
    case Race::Pirate:
        return {120, 800, 0.5, 0.04, Shape::Saw};
    case Race::Dark:
        return {240, 1500, 0.1, 0.12, Shape::Sine};
    }
    return {};
}

// Builds a cry from a voiced tone and breath noise, both sent through a moving resonance. `rise`
// is how far the pitch climbs in the first fifth, and `fall` the factor it is multiplied by over
// the rest.
Bytes cry(Race r, double seconds, double rise, double fall, uint32_t seed) {
    const Voice v = voice(r);
    Wave w(kBright, seconds);
    add_tone(
        w,
        [=](double t) {
            const double x = t / seconds;
            // The two pieces meet at x = 0.2. With rise 0.6 and fall 0.8 a Varg goes from 75 up to
            // 120 Hz and ends at 96, before the vibrato. `fall` must be positive, being raised to
            // a fraction.
            const double contour =
                x < 0.2 ? 1 + rise * x / 0.2 : (1 + rise) * std::pow(fall, (x - 0.2) / 0.8);
            return v.pitch * contour * (1 + v.waver * std::sin(t * 38));
        },
        [=](double t) { return attack_decay(t, 0.015, seconds * 0.4); }, v.shape);
    add_noise(w, seed,
              [=](double t) { return v.rough * 0.6 * attack_decay(t, 0.01, seconds * 0.3); });
    bandpass(
        w, [=](double t) { return v.formant * (1 + 0.3 * std::sin(t * 9)); }, 1.6);
    // Only the Varg (drive 3.7) and the Pirates (2.5) are rough enough for this; the smoother
    // voices keep their clean tone.
    if (v.rough > 0.4) saturate(w, 1 + 3 * v.rough);
    if (r == Race::Dark)
        shape_amplitude(w, [](double t) { return 0.6 + 0.4 * std::sin(2 * M_PI * 23 * t); });
    return encode_wave(w, 8);
}

// A gunshot: a crack of noise, a body at `body` Hz and a tail.
Bytes gunshot(double seconds, double body, double brightness, uint32_t seed) {
    Wave w(kBright, seconds);
    add_noise(w, seed, hit(0.0005, seconds * 0.15));
    // The muzzle crack loses its treble quickly: with brightness 5000 the cutoff starts at 5400 Hz
    // and is near 1900 after 0.1 seconds, settling toward 400.
    lowpass(w, [=](double t) { return brightness * std::exp(-t * 12) + 400; });
    add_tone(
        w, [=](double t) { return body * (1 - t); }, hit(0.001, seconds * 0.12, 1.3));
    saturate(w, 2.5);
    return encode_wave(w, 8);
}

// An energy weapon: a falling tone with harmonics, optionally repeated.
Bytes zap(double from, double to, double seconds, int shots, Shape shape, double fm) {
    Wave w(kBright, seconds);
    // `seconds` is the length of the whole burst, so three shots in 0.36 seconds get 0.12 each,
    // every one with the full sweep. `shots` must be at least 1.
    const double each = seconds / shots;
    for (int s = 0; s < shots; ++s) {
        Wave one(kBright, each);
        // A positive fm picks the modulated tone, and then `shape` has no effect.
        if (fm > 0)
            add_fm(one, line(from, to, each), 0.5, k(fm), hit(0.002, each * 0.35));
        else
            add_tone(one, line(from, to, each), hit(0.002, each * 0.35), shape);
        mix_in(w, one, s * each);
    }
    lowpass(w, k(6000));
    return encode_wave(w, 8);
}

Bytes thrown(double seconds, double pitch, uint32_t seed, bool bloop) {
    Wave w(kBright, seconds);
    // The noise grows from 0.3 to full strength at 70% of the length, where the flight ends.
    add_noise(w, seed,
              [=](double t) { return gate(t, 0, seconds * 0.7, 0.05) * (t / seconds + 0.3); });
    bandpass(w, line(pitch * 4, pitch * 10, seconds), 2);
    // The bloop starts at three times the pitch and drops quickly toward it, 480 to 160 Hz for the
    // plasma lob.
    if (bloop)
        add_tone(
            w, [=](double t) { return pitch * (1 + 2 * std::exp(-t * 12)); },
            hit(0.005, seconds * 0.3), Shape::Sine);
    // The impact comes just after the flight noise stops, at 72% of the length: 0.36 seconds into
    // a sound of 0.5.
    add_tone(w, line(pitch, pitch * 0.5, seconds),
             [=](double t) { return 0.8 * attack_decay(t - seconds * 0.72, 0.002, 0.04); });
    return encode_wave(w, 8);
}

Bytes swipe(Race r, uint32_t seed) {
    const Voice v = voice(r);
    Wave w(kBright, 0.3);
    // The comparison counts as 1 or 0 and cuts the swing off at 0.18 seconds, leaving the rest of
    // the wave for the blow.
    add_noise(w, seed,
              [](double t) { return std::sin(M_PI * std::min(1.0, t / 0.18)) * (t < 0.18); });
    bandpass(w, line(v.formant, v.formant * 3, 0.18), 2.5);
    add_tone(w, k(v.pitch / 2), [](double t) { return 0.9 * attack_decay(t - 0.17, 0.001, 0.04); });
    // Imperial batons crackle on contact: the comparison switches the noise on and off about 143
    // times a second. seed + 1 makes it differ from the noise of the swing.
    if (r == Race::Imperial)
        add_noise(w, seed + 1,
                  [](double t) { return 0.5 * gate(t, 0.17, 0.28) * (std::sin(t * 900) > 0.6); });
    return encode_wave(w, 8);
}

// Effects 25..29 and 32 by race: the attacks of the race's monster kinds.
Bytes attack(Race r, int effect) {
    const uint32_t seed = seed_of(r, effect);
    switch (r) {
    case Race::Human:
    case Race::Imperial:
        switch (effect) {
        case 25:
            return zap(2400, 500, 0.25, 1, Shape::Saw, 0); // rifle (IMC, MAR)
        case 26:
            return zap(900, 300, 0.3, 1, Shape::Sine, 4); // left turret bolt
        case 27:
            return zap(500, 120, 0.42, 1, Shape::Square, 0); // middle turret pulse
        case 28:
            return zap(3000, 1500, 0.36, 3, Shape::Saw, 0); // right turret beam
        case 29:
            return zap(200, 1200, 0.6, 1, Shape::Sine, 7); // IMP's charged shot
        default:
            return swipe(r, seed); // baton strike
        }
    case Race::Varg:
        switch (effect) {
        case 25:
            return gunshot(0.3, 180, 5000, seed); // GR's rifle
        case 26:
            return cry(r, 0.35, 0.3, 0.5, seed); // NUT's snarl and bite
        case 27:
            return thrown(0.5, 110, seed, false); // VA's rocket
        case 28:
            return thrown(0.45, 160, seed, true); // VC's plasma lob
        case 29:
            return cry(r, 0.6, 0.6, 0.4, seed); // a roar
        default:
            return swipe(r, seed); // claws
        }
    case Race::Pirate:
        switch (effect) {
        case 25:
            return gunshot(0.28, 220, 7000, seed); // PIR's pistol
        case 26:
            return gunshot(0.45, 90, 2500, seed); // left cannon
        case 27:
            return thrown(0.4, 130, seed, false); // middle launcher
        case 28:
            return zap(1800, 900, 0.4, 4, Shape::Square, 0); // right scatter gun
        case 29:
            return gunshot(0.6, 60, 3500, seed); // PC's blunderbuss
        default:
            return swipe(r, seed); // a club
        }
    case Race::Dark:
        switch (effect) {
        case 25:
            return zap(700, 150, 0.4, 1, Shape::Sine, 9); // DK's bolt
        case 26:
            return zap(160, 60, 0.5, 1, Shape::Triangle, 2); // DL's heavy pulse
        case 27:
            return zap(2600, 1800, 0.22, 2, Shape::Sine, 3); // DLW's chirp
        case 28:
            return whoosh(2000, 6000, 0.3, seed, false); // SN's hissing slash
        case 29:
            return cry(r, 0.6, 0.8, 0.3, seed); // a wail
        default:
            return cry(r, 0.4, 1.5, 0.7, seed); // a psychic screech
        }
    }
    return {};
}

// ---- the space screens ----

Bytes space_effect(int effect) {
    switch (effect) {
    case 0: { // a device starts
        Wave w(kBright, 0.35);
        // Two octaves in 0.3 seconds, even to the ear because the pitch grows by a constant
        // factor: 300, 600 at 0.15 seconds, 1200 at 0.3.
        add_tone(
            w, [](double t) { return 300 * std::pow(4.0, t / 0.3); },
            [](double t) { return gate(t, 0, 0.33, 0.02); }, Shape::Square, 0.25);
        lowpass(w, k(4000));
        return encode_wave(w, 8);
    }
    case 1: { // the shield flare
        Wave w(kBright, 0.75);
        add_noise(w, 101, hit(0.05, 0.25));
        bandpass(w, line(500, 4000, 0.75), 1.5);
        add_tone(w, line(200, 1600, 0.75), hit(0.05, 0.3, 0.5), Shape::Saw);
        // The second saw drifts from 3 to 30 Hz above the first, so the beating speeds up as the
        // flare builds.
        add_tone(w, line(203, 1630, 0.75), hit(0.05, 0.3, 0.5), Shape::Saw);
        lowpass(w, k(5000));
        return encode_wave(w, 8);
    }
    case 2:
        return zap(3200, 700, 0.22, 1, Shape::Saw, 0); // lasers
    case 3: {                                          // magna pulse: a throb
        Wave w(kLow, 0.5);
        add_tone(w, line(120, 60, 0.5), hit(0.01, 0.2), Shape::Sine);
        add_fm(w, line(240, 120, 0.5), 2, k(4), hit(0.005, 0.12, 0.6));
        shape_amplitude(w, [](double t) { return 0.65 + 0.35 * std::sin(2 * M_PI * 14 * t); });
        return encode_wave(w, 16);
    }
    case 4:
        return thrown(0.7, 90, 104, false); // missile away
    case 5:
        return zap(600, 200, 0.35, 1, Shape::Square, 6); // disruptor
    case 6: {                                            // shields take a hit
        Wave w(kBright, 0.35);
        add_noise(w, 106, hit(0.001, 0.08));
        bandpass(w, k(2500), 0.8);
        add_tone(w, line(900, 300, 0.35), hit(0.001, 0.1, 0.6), Shape::Sine);
        // Applied last, so noise and tone buzz together, from silence to full 60 times a second.
        shape_amplitude(w, [](double t) { return 0.5 + 0.5 * std::sin(2 * M_PI * 60 * t); });
        return encode_wave(w, 8);
    }
    case 7: { // a hit on the hull
        Wave w(kLow, 0.5);
        add_noise(w, 107, hit(0.001, 0.12));
        lowpass(w, k(1800));
        const double partials[3] = {160, 430, 770};
        for (int i = 0; i < 3; ++i) add_tone(w, k(partials[i]), hit(0.001, 0.2 / (i + 1), 0.5));
        saturate(w, 2);
        return encode_wave(w, 16);
    }
    case 8:
        return blast(1.2, 1.4, 108); // a ship destroyed
    case 9: {                        // a device burns out: sparks
        Wave w(kBright, 0.5);
        // The noise jumps between full and a fifth of its strength about 48 times a second, which
        // breaks the hiss into separate sparks.
        add_noise(w, 109, [](double t) {
            return attack_decay(t, 0.001, 0.2) * (std::sin(t * 300) > 0.2 ? 1 : 0.2);
        });
        highpass(w, k(1500));
        // A mains-like hum at 50 Hz, added after the highpass at 1500 that would otherwise remove
        // it.
        add_tone(w, k(50), hit(0.001, 0.1, 0.4), Shape::Square);
        return encode_wave(w, 8);
    }
    case 10: { // a spare installed itself
        Wave w(kBright, 0.4);
        add_tone(
            w, k(660), [](double t) { return 0.6 * gate(t, 0, 0.1); }, Shape::Sine);
        add_tone(
            w, k(880), [](double t) { return 0.6 * gate(t, 0.12, 0.22); }, Shape::Sine);
        add_tone(
            w, k(1320), [](double t) { return 0.6 * gate(t, 0.24, 0.38); }, Shape::Sine);
        return encode_wave(w, 8);
    }
    default: { // 11: out of hyperspace
        Wave w(kLow, 1.0);
        // sin(pi * t) fades in and out over exactly one second; a wave of another length would
        // need t divided by that length.
        add_noise(w, 111, [](double t) { return std::sin(M_PI * t) * 0.6; });
        bandpass(
            w, [](double t) { return 3000 * std::exp(-t * 3) + 150; }, 2);
        add_tone(w, line(400, 40, 1.0), hit(0.02, 0.35, 0.8), Shape::Saw);
        lowpass(w, k(2500));
        // A deep thump 0.55 seconds in, once the rush has mostly died away, added after the last
        // filter so it keeps its full weight.
        add_tone(w, line(60, 30, 1.0), [](double t) { return attack_decay(t - 0.55, 0.005, 0.2); });
        return encode_wave(w, 16);
    }
    }
}

// The number is the effect's place in the bank, so these cases must keep their numbers. Fittings
// and explosions take the ship's race, voices and attacks the monsters', and the player's own
// sounds neither, apart from the noise and ring of the blade's miss.
Bytes deck_effect(const BankPlan& bank, int effect) {
    const Race ship = bank.ship, mob = bank.monsters;
    switch (effect) {
    case 0:
        return hurt();
    case 1:
        return charge_hum(ship);
    case 2:
        return blade_hit();
    case 3:
        return jump();
    case 4:
        return big_pickup();
    case 5:
        return small_pickup();
    // The Mindblade's miss; on pirate decks also the cutlass, so it rings like steel there.
    case 6:
        return whoosh(500, 2500, 0.3, seed_of(mob, 6), mob == Race::Pirate);
    case 7:
        return psi_pulse();
    case 8:
        return freeze_fire();
    case 9:
        return disrupt();
    case 10:
        return blast(0.4, 1.0, seed_of(ship, 10));
    case 11:
        return blast(0.7, 0.8, seed_of(ship, 11));
    case 12:
        return healing();
    case 13:
        return regeneration();
    case 14:
        return armour();
    case 15:
        return deflect();
    case 16:
        return switch_click(ship);
    case 17:
        return console_beeps(ship, true);
    case 18:
        return console_beeps(ship, false);
    case 19:
        return teleport(ship);
    case 20:
        return locked(ship);
    case 21:
        return door(ship, false);
    case 22:
        return door(ship, true);
    case 23:
        return cry(mob, 0.25, 0.6, 0.8, seed_of(mob, 23)); // pain
    case 24:
        return cry(mob, 0.8, 0.2, 0.25, seed_of(mob, 24)); // death
    case 30:
        return spare(1500);
    case 31:
        return spare(1900);
    // Takes 25 to 29 and whatever follows 31; 30 and 31 need their own cases above to stay out of
    // the attacks.
    default:
        return attack(mob, effect);
    }
}

} // namespace

// Built once, on the first call. The pointers are to the literals in kBanks, so they and the
// returned reference stay valid for the rest of the run.
const std::vector<const char*>& sound_bank_names() {
    static const std::vector<const char*> names = [] {
        std::vector<const char*> n;
        for (const BankPlan& b : kBanks) n.push_back(b.name);
        return n;
    }();
    return names;
}

// Builds the whole bank in memory: the number of effects, one offset for each, then the waves back
// to back, all numbers little-endian 32-bit. A name not in kBanks gives an empty result.
Bytes sound_bank(const char* name) {
    for (const BankPlan& bank : kBanks) {
        if (std::string(bank.name) != name) continue;
        std::vector<Bytes> effects;
        for (int e = 0; e < kBankEffects; ++e)
            effects.push_back(bank.space && e < kSpaceEffects ? space_effect(e)
                                                              : deck_effect(bank, e));
        Bytes file;
        put_u32le(file, uint32_t(effects.size()));
        // Offsets are counted from just after the leading count, so the first equals the size of
        // the table. Two effects of 100 and 50 bytes give the count 2 and offsets 8 and 108, with
        // the first wave at byte 12 of the file.
        uint32_t offset = uint32_t(4 * effects.size());
        for (const Bytes& e : effects) {
            put_u32le(file, offset);
            offset += uint32_t(e.size());
        }
        for (const Bytes& e : effects) file.insert(file.end(), e.begin(), e.end());
        return file;
    }
    return {};
}

void forge_sound_banks(const Output& out) {
    for (const char* name : sound_bank_names())
        out.write(std::string("SOUNDS\\") + name + ".QVW", sound_bank(name));
}

} // namespace forge

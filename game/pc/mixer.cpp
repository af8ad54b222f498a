/*
 * Adds sample voices and sequenced music into one interleaved 32-bit stereo block per mixer_render
 * call. Voices step through their PCM in 32.32 fixed point, while sequences hand due MIDI events
 * to the synthesiser, whose float output is scaled and added afterwards. State lives in Mixer. The
 * serial given at a start is copied to voice_done or music_done when that start runs to its end;
 * an explicit stop leaves those fields alone.
 */
#include "game/pc/mixer.h"

#include <algorithm>
#include <cmath>

#include "game/pc/midi_synth.h"

namespace pc {
namespace {

constexpr uint8_t kDefaultChannelVolume = 100;

int32_t clamp_level(int32_t v) {
    return std::clamp(v, 0, 127);
}

// Releases the voice's share of the PCM and publishes its serial, which is how an owner tells a
// natural end from mixer_stop_voice.
void finish_voice(Mixer& m, int i) {
    MixVoice& v = m.voices[i];
    v.playing = false;
    v.pcm.reset();
    m.voice_done[i] = v.serial;
}

// `fraction` is 0..65535. The product needs 64 bits, as a full-scale difference times the fraction
// overflows 32. From 100 to 200 at 0x8000 gives 150.
int32_t interpolate(int32_t a, int32_t b, uint32_t fraction) {
    return a + int32_t((int64_t(b - a) * fraction) >> 16);
}

void render_voice(Mixer& m, int i, int32_t* mix, size_t frames) {
    MixVoice& v = m.voices[i];
    const SamplePcm& p = *v.pcm;
    const uint32_t count = p.frames();
    const uint64_t end = uint64_t(count) << 32;
    if (mix == nullptr) {
        // Without a buffer the position jumps the whole block at once; overshooting the end is
        // harmless, since the check below only compares.
        v.position += v.step * frames;
    } else {
        // Unity at volume 127; the pan takes the far side down to nothing.
        const int64_t unity = int64_t(v.volume) * 65536 / 127;
        // Gains are 16.16, so volume 127 gives 65536. At pan 96 the left gets 31/63 of unity and
        // the right stays whole; at pan 32 the right gets half.
        const int64_t left = v.pan <= 64 ? unity : unity * (127 - v.pan) / 63;
        const int64_t right = v.pan >= 64 ? unity : unity * v.pan / 64;
        const int16_t* s = p.samples.data();
        const uint32_t channels = p.channels;
        for (size_t f = 0; f < frames && v.position < end; ++f) {
            const uint32_t at = uint32_t(v.position >> 32);
            // The last source frame has no successor and is blended with itself, which keeps the
            // read inside the samples.
            const uint32_t next = at + 1 < count ? at + 1 : at;
            const uint32_t fraction = uint32_t(v.position >> 16) & 0xFFFF;
            const int32_t l = interpolate(s[at * channels], s[next * channels], fraction);
            const int32_t r =
                channels == 2 ? interpolate(s[at * channels + 1], s[next * channels + 1], fraction)
                              : l;
            mix[2 * f] += int32_t((l * left) >> 16);
            mix[2 * f + 1] += int32_t((r * right) >> 16);
            v.position += v.step;
        }
    }
    if (v.position >= end) finish_voice(m, i);
}

// The synthesiser's channel volume is heard as its square, so the sequence's volume scales it
// by a square root and the music's loudness follows the volume as the samples' does.
void send_scaled_volume(Mixer& m, const MusicPlayer& p, int channel) {
    if (m.synth == nullptr) return;
    // With a channel volume of 100 and a sequence volume of 32 this sends 50: half the value,
    // about a quarter of the loudness once squared.
    const uint8_t value =
        uint8_t(std::lround(p.channel_volume[channel] * std::sqrt(p.volume / 127.0)));
    midi_synth_send(m.synth, MidiEvent{0, uint8_t(0xB0 | channel), 7, value});
}

void play_event(Mixer& m, MusicPlayer& p, const MidiEvent& e) {
    // The sequence's volume scales every channel volume it sets.
    if ((e.status & 0xF0) == 0xB0 && e.data1 == 7) {
        // The unscaled value is kept so that mixer_set_music_volume can scale it afresh, without
        // rounding errors piling up.
        p.channel_volume[e.status & 15] = e.data2;
        send_scaled_volume(m, p, e.status & 15);
        return;
    }
    if (m.synth != nullptr) midi_synth_send(m.synth, e);
}

// Plays the events of every sequence that are due at its current frame, ends the ones that
// are over, and gives the frames until the next thing happens (at most `limit`).
size_t step_sequences(Mixer& m, bool audible, size_t limit) {
    size_t until = limit;
    for (int i = 0; i < kMusicSlots; ++i) {
        MusicPlayer& p = m.music[i];
        if (!p.playing) continue;
        const auto& events = p.sequence->events;
        while (p.next_event < events.size() &&
               interval_frame(events[p.next_event].time) <= p.frame) {
            // Inaudible events are still consumed, so a sequence keeps its place and ends on time
            // without sound.
            if (audible) play_event(m, p, events[p.next_event]);
            ++p.next_event;
        }
        const uint64_t end = interval_frame(p.sequence->length);
        // Both conditions count: a sequence may go on in silence after its last event until its
        // length is reached.
        if (p.next_event == events.size() && p.frame >= end) {
            p.playing = false;
            m.music_done[i] = p.serial;
            continue;
        }
        const uint64_t next =
            p.next_event < events.size() ? interval_frame(events[p.next_event].time) : end;
        // At least one frame, so the loop in render_music moves on.
        until = size_t(std::min<uint64_t>(until, std::max<uint64_t>(next - p.frame, 1)));
    }
    return until;
}

void render_music(Mixer& m, int32_t* mix, size_t frames) {
    bool any = false;
    for (const MusicPlayer& p : m.music) any = any || p.playing;
    const bool audible = mix != nullptr && m.synth != nullptr;
    // Goes on after the last sequence has ended for as long as the synthesiser still has notes
    // dying away.
    if (!any && !(audible && midi_synth_busy(m.synth))) return;
    float* left = m.music_left;
    float* right = m.music_right;
    for (size_t done = 0; done < frames;) {
        // The block is cut at event times so that notes start on their exact frame: an event due
        // 100 frames in makes a first chunk of at most 100.
        const size_t chunk = step_sequences(m, audible, frames - done);
        if (audible) midi_synth_render(m.synth, left + done, right + done, chunk);
        for (MusicPlayer& p : m.music)
            if (p.playing) p.frame += chunk;
        done += chunk;
    }
    step_sequences(m, audible, 1); // what falls due on the block's last frame
    if (!audible) return;
    for (size_t f = 0; f < frames; ++f) {
        // Clamping to four times full scale bounds the conversion to about ±131,068 and leaves
        // peaks for mixer_clamp to cut after everything is summed.
        mix[2 * f] += int32_t(std::lrint(std::clamp(left[f], -4.0f, 4.0f) * 32767.0f));
        mix[2 * f + 1] += int32_t(std::lrint(std::clamp(right[f], -4.0f, 4.0f) * 32767.0f));
    }
}

} // namespace

// Unusable input is ignored and leaves the voice as it was. Replacing a playing voice does not
// report the old serial as done.
void mixer_start_voice(Mixer& m, int voice, std::shared_ptr<const SamplePcm> pcm, int32_t volume,
                       int32_t pan, uint32_t serial) {
    if (voice < 0 || voice >= kMixVoices || pcm == nullptr || pcm->frames() == 0) return;
    MixVoice& v = m.voices[voice];
    // Source frames per output frame: 22,050 Hz gives 0x80000000, half a frame. The shift needs
    // the 64-bit cast.
    v.step = (uint64_t(pcm->rate) << 32) / kMixRate;
    v.pcm = std::move(pcm);
    v.position = 0;
    v.volume = clamp_level(volume);
    v.pan = clamp_level(pan);
    v.serial = serial;
    v.playing = true;
}

void mixer_stop_voice(Mixer& m, int voice) {
    if (voice < 0 || voice >= kMixVoices) return;
    m.voices[voice].playing = false;
    m.voices[voice].pcm.reset();
}

void mixer_start_music(Mixer& m, int slot, std::shared_ptr<const XmidiSequence> sequence,
                       int32_t volume, uint32_t serial) {
    if (slot < 0 || slot >= kMusicSlots || sequence == nullptr) return;
    MusicPlayer& p = m.music[slot];
    p.sequence = std::move(sequence);
    p.next_event = 0;
    p.frame = 0;
    p.volume = clamp_level(volume);
    p.serial = serial;
    p.playing = true;
    // The slots share one synthesiser and its sixteen channels. The volume goes out after the
    // reset, which would otherwise put it back.
    for (int c = 0; c < 16; ++c) {
        p.channel_volume[c] = kDefaultChannelVolume;
        if (m.synth != nullptr) midi_synth_reset_channel(m.synth, c);
        send_scaled_volume(m, p, c);
    }
}

void mixer_stop_music(Mixer& m, int slot) {
    if (slot < 0 || slot >= kMusicSlots) return;
    MusicPlayer& p = m.music[slot];
    // A sequence that has already ended is not reset here, so its last notes may fade.
    if (p.playing && m.synth != nullptr)
        for (int c = 0; c < 16; ++c) midi_synth_reset_channel(m.synth, c);
    p.playing = false;
    p.sequence.reset();
}

void mixer_set_music_volume(Mixer& m, int slot, int32_t volume) {
    if (slot < 0 || slot >= kMusicSlots) return;
    MusicPlayer& p = m.music[slot];
    p.volume = clamp_level(volume);
    if (p.playing)
        for (int c = 0; c < 16; ++c) send_scaled_volume(m, p, c);
}

void mixer_reset(Mixer& m) {
    for (int i = 0; i < kMixVoices; ++i) mixer_stop_voice(m, i);
    for (int i = 0; i < kMusicSlots; ++i) mixer_stop_music(m, i);
}

void mixer_render(Mixer& m, int32_t* mix, size_t frames) {
    // music_left and music_right hold just one block.
    frames = std::min(frames, kMixBlockFrames);
    for (int i = 0; i < kMixVoices; ++i)
        if (m.voices[i].playing) render_voice(m, i, mix, frames);
    render_music(m, mix, frames);
}

void mixer_clamp(const int32_t* mix, int16_t* out, size_t samples) {
    for (size_t i = 0; i < samples; ++i) out[i] = int16_t(std::clamp(mix[i], -32768, 32767));
}

} // namespace pc

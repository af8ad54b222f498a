/*
 * Carries commands from the game side to the mixer and finished serials back, with one mutex
 * between them. audio_post fills a queue; mix_block empties it, pulls the streams, applies the
 * commands, renders and publishes the report. Only the queue, streams and report are shared:
 * GameSide belongs to the game's thread and AudioSide to whoever mixes, neither under a lock.
 * audio_pull and audio_advance both use that AudioSide, so they must not run at once;
 * audio_advance returns unless the output is virtual.
 */
#include "game/pc/audio.h"

#include <algorithm>
#include <cstring>

#include "game/pc/machine.h"
#include "game/pc/mixer.h"

namespace pc {
namespace {

struct Stream {
    int id;
    AudioStreamPull pull;
    void* user;
};

struct GameSide {
    SoundConfig config;
    uint64_t virtual_frames = 0;
    uint32_t serial = 0; // never reset, so a report from before a reset matches no new start
    std::vector<AudioCommand>* log = nullptr;
};

struct Shared {
    std::mutex mutex;
    std::vector<AudioCommand> queue;
    std::vector<Stream> streams;
    int next_stream = 1;
    AudioReport report;
};

// Each buffer holds one block, two samples to a frame. `block` receives the virtual output only.
struct AudioSide {
    Mixer mixer;
    std::vector<AudioCommand> taken;
    int32_t mix[2 * kMixBlockFrames];
    int32_t stream_mix[2 * kMixBlockFrames];
    int16_t block[2 * kMixBlockFrames];
};

GameSide& game() {
    static GameSide g;
    return g;
}
Shared& shared() {
    static Shared s;
    return s;
}
AudioSide& side() {
    static AudioSide a;
    return a;
}

// Called by mix_block without the mutex, as the mixer is touched by the audio side alone.
void apply(Mixer& m, const AudioCommand& c) {
    using K = AudioCommand::Kind;
    switch (c.kind) {
    case K::Reset:
        mixer_reset(m);
        break;
    case K::VoiceStart:
        mixer_start_voice(m, c.index, c.pcm, c.volume, c.pan, c.serial);
        break;
    case K::VoiceStop:
        mixer_stop_voice(m, c.index);
        break;
    case K::VoiceVolume:
        // The index is checked here because this case writes into the mixer's array directly.
        if (c.index >= 0 && c.index < kMixVoices) m.voices[c.index].volume = c.volume;
        break;
    case K::VoicePan:
        if (c.index >= 0 && c.index < kMixVoices) m.voices[c.index].pan = c.pan;
        break;
    case K::MusicStart:
        mixer_start_music(m, c.index, c.sequence, c.volume, c.serial);
        break;
    case K::MusicStop:
        mixer_stop_music(m, c.index);
        break;
    case K::MusicVolume:
        mixer_set_music_volume(m, c.index, c.volume);
        break;
    case K::UseSynth:
        // A bare pointer: the synth must outlive the mixer's use of it.
        m.synth = c.synth;
        break;
    }
}

// One block of at most kMixBlockFrames; a null `out` only moves time on.
void mix_block(int16_t* out, size_t frames) {
    AudioSide& a = side();
    Shared& s = shared();
    bool streams = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // `taken` is empty at this point, so the swap takes every waiting command and leaves an
        // empty queue without copying under the lock.
        std::swap(a.taken, s.queue);
        // The streams add to this buffer, so it must be zero before the first pull.
        if (out != nullptr && !s.streams.empty())
            std::memset(a.stream_mix, 0, frames * 2 * sizeof(int32_t));
        for (const Stream& stream : s.streams) {
            streams = true;
            if (out == nullptr) {
                stream.pull(stream.user, nullptr, frames);
                continue;
            }
            stream.pull(stream.user, a.stream_mix, frames);
        }
    }
    // Applied and rendered after the lock is released, so posting a command does not wait for the
    // render.
    for (const AudioCommand& c : a.taken) apply(a.mixer, c);
    a.taken.clear();
    if (out == nullptr) {
        // Still rendered when nobody listens, so that voices and music come to their end and are
        // reported.
        mixer_render(a.mixer, nullptr, frames);
    } else {
        std::memset(a.mix, 0, frames * 2 * sizeof(int32_t));
        mixer_render(a.mixer, a.mix, frames);
        // Summed in 32 bits and clamped once afterwards: 30,000 and 10,000 make 40,000 here, which
        // a 16-bit sample could not hold.
        if (streams)
            for (size_t i = 0; i < 2 * frames; ++i) a.mix[i] += a.stream_mix[i];
        mixer_clamp(a.mix, out, 2 * frames);
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    std::copy(std::begin(a.mixer.voice_done), std::end(a.mixer.voice_done), s.report.voice_done);
    std::copy(std::begin(a.mixer.music_done), std::end(a.mixer.music_done), s.report.music_done);
}

} // namespace

void reset_audio(const SoundConfig& config) {
    GameSide& g = game();
    g.config = config;
    g.virtual_frames = 0;
    g.log = nullptr;
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queue.clear();
    // A default command is a Reset, so the mixer is cleared by the audio side at its next block,
    // before any later command.
    s.queue.push_back(AudioCommand{});
    s.streams.clear();
    // All zeros means nothing has finished, as audio_next_serial gives 1 first.
    s.report = AudioReport{};
}

const SoundConfig& sound_config() {
    return game().config;
}

AudioOutput audio_output() {
    if (!game().config.enabled) return AudioOutput::None;
    return backend() ? backend()->audio_output() : AudioOutput::Virtual;
}

bool audio_audible() {
    switch (audio_output()) {
    case AudioOutput::Device:
        return true;
    // Virtual output is also what a PC without a backend reports, hence the null check.
    case AudioOutput::Virtual:
        return backend() != nullptr && backend()->wants_audio();
    case AudioOutput::None:
        break;
    }
    return false;
}

void audio_post(AudioCommand command) {
    // Copied into the log before the command is moved into the queue.
    if (game().log) game().log->push_back(command);
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queue.push_back(std::move(command));
}

uint32_t audio_next_serial() {
    return ++game().serial;
}

AudioReport audio_report() {
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.report;
}

void audio_pull(int16_t* out, size_t frames) {
    while (frames > 0) {
        const size_t n = std::min(frames, kMixBlockFrames);
        mix_block(out, n);
        out += 2 * n;
        frames -= n;
    }
}

void audio_advance(uint64_t now_us) {
    if (audio_output() != AudioOutput::Virtual) return;
    GameSide& g = game();
    // Worked out from the total time, not from the step since the last call, so rounding does not
    // add up: at 44,100 Hz, 10,000 us gives frame 441. A time already mixed does nothing.
    const uint64_t target = now_us * kMixRate / 1000000;
    if (target <= g.virtual_frames) return;
    Backend* b = backend();
    const bool heard = b != nullptr && b->wants_audio();
    int16_t* block = side().block;
    while (g.virtual_frames < target) {
        const size_t n = size_t(std::min<uint64_t>(target - g.virtual_frames, kMixBlockFrames));
        mix_block(heard ? block : nullptr, n);
        if (heard) b->play_audio(block, n);
        g.virtual_frames += n;
    }
}

int audio_add_stream(AudioStreamPull pull, void* user) {
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids are not reused, even after a reset, so removing a stream that is already gone cannot hit
    // a newer one.
    const int id = s.next_stream++;
    s.streams.push_back({id, pull, user});
    return id;
}

void audio_remove_stream(int id) {
    Shared& s = shared();
    // Streams are pulled under this mutex, so once this returns the routine is not running and its
    // data may be freed.
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.streams, [id](const Stream& stream) { return stream.id == id; });
}

std::unique_lock<std::mutex> audio_lock() {
    return std::unique_lock<std::mutex>(shared().mutex);
}

void audio_record_commands(std::vector<AudioCommand>* log) {
    game().log = log;
}

} // namespace pc

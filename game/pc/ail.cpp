/*
 * Turns the game's sound calls into commands for the audio side, and keeps the game's own record
 * of which handles are allocated, loaded and playing. Installing a driver opens allocation of its
 * handles; a handle is then loaded from an image in the machine's memory, started, and polled
 * until the audio report shows its start has finished. A handle is its slot index plus one, and
 * the same index names the voice or music slot in the commands. Drivers, handles and file blocks
 * share the one Kit, while timer calls go straight to the timer service.
 */
#include "game/pc/ail.h"

#include <map>

#include "game/pc/audio.h"
#include "game/pc/console.h"
#include "game/pc/dos.h"
#include "game/pc/machine.h"
#include "game/pc/midi_synth.h"
#include "game/pc/wave_image.h"
#include "game/pc/xmidi.h"

namespace pc {
namespace {

// A file of exactly 16 MiB is still read; a larger one is refused before any memory is allocated
// for it.
constexpr uint32_t kMaxFileRead = 16u << 20;
constexpr int kPreferences = 32;
constexpr HDIGDRIVER kDigitalDriver = 1;
constexpr HMDIDRIVER kMidiDriver = 1;

enum class Play : uint8_t { Done, Playing };

// The game side's view of one voice. `play` may lag behind the mixer: it turns Done on a stop, or
// when a status call runs refresh().
struct SampleHandle {
    bool allocated = false;
    Play play = Play::Done;
    uint32_t serial = 0;
    int32_t volume = 127;
    int32_t pan = 64;
    // Shared with the start command, so releasing or reloading the handle cannot free samples the
    // audio side still holds.
    std::shared_ptr<const SamplePcm> pcm;
};

struct SequenceHandle {
    bool allocated = false;
    Play play = Play::Done;
    uint32_t serial = 0;
    int32_t volume = 127;
    std::shared_ptr<const XmidiSequence> sequence;
};

struct Kit {
    bool started = false;
    bool digital = false;
    bool midi = false;
    int32_t preferences[kPreferences] = {};
    SampleHandle samples[kSampleHandles];
    SequenceHandle sequences[kSequenceHandles];
    // Ordered by address, so image_bound can find the block that contains an address inside it.
    std::map<Linear, uint32_t> file_blocks; // blocks of AIL_file_read and their sizes
};

Kit& kit() {
    static Kit k;
    return k;
}

int32_t clamp_level(int32_t v) {
    return v < 0 ? 0 : v > 127 ? 127 : v;
}

// Null for 0, a number past the last slot or a slot not allocated, which lets the callers ignore
// such handles. Testing for 0 first keeps `h - 1` from wrapping.
SampleHandle* sample_at(HSAMPLE h) {
    if (h == 0 || h > uint32_t(kSampleHandles) || !kit().samples[h - 1].allocated) return nullptr;
    return &kit().samples[h - 1];
}

SequenceHandle* sequence_at(HSEQUENCE h) {
    if (h == 0 || h > uint32_t(kSequenceHandles) || !kit().sequences[h - 1].allocated)
        return nullptr;
    return &kit().sequences[h - 1];
}

// The bytes an image may span: its block when the file reader made it, else the rest of the
// address space (its own lengths are then checked against that).
uint32_t image_bound(Linear image) {
    // 0 tells the callers there is nothing to parse.
    if (image == 0 || image >= memory_size()) return 0;
    const auto& blocks = kit().file_blocks;
    auto it = blocks.upper_bound(image);
    // upper_bound gives the first block after `image`, so the one before it is the only candidate.
    // With a block at 0x1000 of 0x200 bytes, image 0x1050 lies 0x50 in and may span 0x1B0; image
    // 0x1200 is just past it and gets the rest of memory.
    if (it != blocks.begin()) {
        --it;
        if (image - it->first < it->second) return it->second - (image - it->first);
    }
    return memory_size() - image;
}

// For commands without data. Starts and UseSynth fill in their own command, since they carry a
// serial, shared data or the synth.
void post(AudioCommand::Kind kind, int index, int32_t volume = 0, int32_t pan = 0) {
    AudioCommand c;
    c.kind = kind;
    c.index = index;
    c.volume = volume;
    c.pan = pan;
    audio_post(std::move(c));
}

void refresh(const AudioReport& report) {
    Kit& k = kit();
    for (int i = 0; i < kSampleHandles; ++i) {
        SampleHandle& s = k.samples[i];
        // A finish counts only if it is for this start or a later one: with serial 7, a report of
        // 6 belongs to an earlier start and leaves the handle playing, while 7 ends it.
        if (s.play == Play::Playing && report.voice_done[i] >= s.serial) s.play = Play::Done;
    }
    for (int i = 0; i < kSequenceHandles; ++i) {
        SequenceHandle& s = k.sequences[i];
        if (s.play == Play::Playing && report.music_done[i] >= s.serial) s.play = Play::Done;
    }
}

// Marks the handle Done at once, without waiting for the audio side to report it. The loaded
// samples stay, so the handle can be started again.
void stop_sample(int index) {
    SampleHandle& s = kit().samples[index];
    if (s.play == Play::Playing) post(AudioCommand::Kind::VoiceStop, index);
    s.play = Play::Done;
}

void stop_sequence(int index) {
    SequenceHandle& s = kit().sequences[index];
    if (s.play == Play::Playing) post(AudioCommand::Kind::MusicStop, index);
    s.play = Play::Done;
}

} // namespace

// Posts no stops and releases no timers, unlike AIL_shutdown; it only forgets the kit's state.
void reset_sound_kit() {
    kit() = Kit{};
}

void AIL_startup() {
    Kit& k = kit();
    // A second start-up keeps the drivers and handles in use. The first one clears everything,
    // including preferences set before it.
    if (k.started) return;
    k = Kit{};
    k.started = true;
}

void AIL_shutdown() {
    Kit& k = kit();
    if (!k.started) return;
    // The stops must come before the Kit is replaced, as they read `play` to know which slots need
    // a command.
    for (int i = 0; i < kSampleHandles; ++i) stop_sample(i);
    for (int i = 0; i < kSequenceHandles; ++i) stop_sequence(i);
    timer_release_all();
    k = Kit{};
}

void AIL_set_driver_directory(const char*) {}

// The values are only stored and handed back; no driver or handle code here reads them. A number
// out of range stores nothing and returns 0.
int32_t AIL_set_preference(uint32_t number, int32_t value) {
    if (number >= uint32_t(kPreferences)) return 0;
    const int32_t old = kit().preferences[number];
    kit().preferences[number] = value;
    return old;
}

int32_t AIL_install_DIG_INI(HDIGDRIVER* driver) {
    *driver = 0;
    // `*driver` is already 0 here, so a failed install leaves the caller with a driver number that
    // allocation refuses.
    if (!kit().started || audio_output() == AudioOutput::None) return kDriverFailed;
    kit().digital = true;
    *driver = kDigitalDriver;
    return kDriverInstalled;
}

int32_t AIL_install_MDI_INI(HMDIDRIVER* driver) {
    *driver = 0;
    if (!kit().started || audio_output() == AudioOutput::None) return kDriverFailed;
    const std::string soundfont = find_soundfont(sound_config().soundfont);
    if (soundfont.empty()) {
        console_printf("No General MIDI soundfont found (package timgm6mb-soundfont): music is "
                       "off.\n");
        return kDriverSetupMissing;
    }
    // When nobody hears the mix the driver still installs, but the soundfont is not loaded.
    // Sequences can then be started and polled as usual.
    if (audio_audible()) {
        MidiSynth* synth = shared_midi_synth(soundfont);
        if (synth == nullptr) {
            console_printf("The soundfont %s cannot be loaded: music is off.\n", soundfont.c_str());
            return kDriverFailed;
        }
        AudioCommand use;
        use.kind = AudioCommand::Kind::UseSynth;
        use.synth = synth;
        // Posted before `midi` is set, so on a first install the synth is queued ahead of any
        // MusicStart.
        audio_post(std::move(use));
    }
    kit().midi = true;
    *driver = kMidiDriver;
    return kDriverInstalled;
}

HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver) {
    Kit& k = kit();
    if (!k.digital || driver != kDigitalDriver) return 0;
    // Takes the lowest free slot, so slot 0 becomes handle 1; with all slots taken the result is
    // 0.
    for (int i = 0; i < kSampleHandles; ++i)
        if (!k.samples[i].allocated) {
            k.samples[i] = SampleHandle{};
            k.samples[i].allocated = true;
            return HSAMPLE(i + 1);
        }
    return 0;
}

void AIL_release_sample_handle(HSAMPLE h) {
    if (sample_at(h) == nullptr) return;
    // Stop first: clearing the slot loses `play`, and the voice would go on sounding with no
    // handle to end it.
    stop_sample(int(h - 1));
    kit().samples[h - 1] = SampleHandle{};
}

void AIL_init_sample(HSAMPLE h) {
    if (SampleHandle* s = sample_at(h)) {
        stop_sample(int(h - 1));
        s->pcm.reset();
        s->volume = 127;
        s->pan = 64;
    }
}

int32_t AIL_set_sample_file(HSAMPLE h, Linear image, int32_t) {
    SampleHandle* s = sample_at(h);
    if (s == nullptr) return 0;
    stop_sample(int(h - 1));
    // The old samples go before the new image is checked, so after a failed load AIL_start_sample
    // does nothing.
    s->pcm.reset();
    const uint32_t bound = image_bound(image);
    WaveImage wave;
    if (bound == 0 || !parse_wave_image(host(image, bound), bound, &wave)) return 0;
    s->pcm = decode_wave_image(wave);
    return 1;
}

// Starting a handle that is already playing posts no stop. The new serial replaces the old one, so
// the earlier start's finish no longer marks the handle Done.
void AIL_start_sample(HSAMPLE h) {
    SampleHandle* s = sample_at(h);
    if (s == nullptr || s->pcm == nullptr) return;
    s->serial = audio_next_serial();
    s->play = Play::Playing;
    AudioCommand c;
    c.kind = AudioCommand::Kind::VoiceStart;
    c.index = int(h - 1);
    c.volume = s->volume;
    c.pan = s->pan;
    c.serial = s->serial;
    c.pcm = s->pcm;
    audio_post(std::move(c));
}

void AIL_end_sample(HSAMPLE h) {
    if (sample_at(h) != nullptr) stop_sample(int(h - 1));
}

void AIL_set_sample_volume(HSAMPLE h, int32_t volume) {
    SampleHandle* s = sample_at(h);
    if (s == nullptr) return;
    // Kept for the next start as well; a command is needed only while the voice plays. A volume of
    // 300 becomes 127, and -5 becomes 0.
    s->volume = clamp_level(volume);
    if (s->play == Play::Playing) post(AudioCommand::Kind::VoiceVolume, int(h - 1), s->volume);
}

void AIL_set_sample_pan(HSAMPLE h, int32_t pan) {
    SampleHandle* s = sample_at(h);
    if (s == nullptr) return;
    s->pan = clamp_level(pan);
    if (s->play == Play::Playing) post(AudioCommand::Kind::VoicePan, int(h - 1), 0, s->pan);
}

uint32_t AIL_sample_status(HSAMPLE h) {
    SampleHandle* s = sample_at(h);
    if (s == nullptr) return kSoundFree;
    // A handle already Done needs no report, so the audio mutex is taken only while it is thought
    // to be playing.
    if (s->play == Play::Playing) refresh(audio_report());
    return s->play == Play::Playing ? kSoundPlaying : kSoundDone;
}

Linear AIL_file_read(const char* filename, Linear dest) {
    const DosReply open = dos_open(filename, 0);
    if (open.carry) return 0;
    const uint16_t file = uint16_t(open.value);
    // Seeking to the end yields the size; the file must be wound back to its start before the
    // read.
    const DosReply end = dos_seek(file, 2, 0);
    const uint32_t size = end.carry ? 0 : end.value;
    Linear block = dest;
    bool ok = !end.carry && size > 0 && size <= kMaxFileRead && !dos_seek(file, 0, 0).carry;
    // Allocates only once the size has passed, so an empty or oversized file leaves no block
    // behind.
    if (ok && block == 0) block = runtime_alloc(size);
    // The whole range must lie in the machine's memory before host() turns it into a pointer,
    // above all for a `dest` the caller chose.
    ok = ok && block != 0 && is_inside(block, size);
    if (ok) {
        const DosReply read = dos_read(file, size, host(block, size));
        // A short read counts as a failure.
        ok = !read.carry && read.value == size;
    }
    dos_close(file);
    if (!ok) {
        // Frees only a block allocated here; a caller's `dest` stays the caller's.
        if (dest == 0 && block != 0) runtime_free(block);
        return 0;
    }
    // A caller's `dest` is not recorded, so AIL_mem_free_lock ignores it and image_bound does not
    // know its size.
    if (dest == 0) kit().file_blocks[block] = size;
    return block;
}

void AIL_mem_free_lock(Linear block) {
    auto& blocks = kit().file_blocks;
    auto it = blocks.find(block);
    // An address that is not the start of a recorded block, or one already freed, is ignored.
    if (it == blocks.end()) return;
    blocks.erase(it);
    runtime_free(block);
}

HSEQUENCE AIL_allocate_sequence_handle(HMDIDRIVER driver) {
    Kit& k = kit();
    if (!k.midi || driver != kMidiDriver) return 0;
    for (int i = 0; i < kSequenceHandles; ++i)
        if (!k.sequences[i].allocated) {
            k.sequences[i] = SequenceHandle{};
            k.sequences[i].allocated = true;
            return HSEQUENCE(i + 1);
        }
    return 0;
}

void AIL_release_sequence_handle(HSEQUENCE h) {
    if (sequence_at(h) == nullptr) return;
    stop_sequence(int(h - 1));
    kit().sequences[h - 1] = SequenceHandle{};
}

int32_t AIL_init_sequence(HSEQUENCE h, Linear image, int32_t number) {
    SequenceHandle* s = sequence_at(h);
    if (s == nullptr) return 0;
    stop_sequence(int(h - 1));
    // As with samples, a failed load leaves the handle empty and AIL_start_sequence then does
    // nothing.
    s->sequence.reset();
    const uint32_t bound = image_bound(image);
    auto sequence = std::make_shared<XmidiSequence>();
    if (bound == 0 || !read_xmidi(host(image, bound), bound, number, sequence.get())) return 0;
    s->sequence = std::move(sequence);
    return 1;
}

void AIL_start_sequence(HSEQUENCE h) {
    SequenceHandle* s = sequence_at(h);
    if (s == nullptr || s->sequence == nullptr) return;
    s->serial = audio_next_serial();
    s->play = Play::Playing;
    AudioCommand c;
    c.kind = AudioCommand::Kind::MusicStart;
    c.index = int(h - 1);
    c.volume = s->volume;
    c.serial = s->serial;
    c.sequence = s->sequence;
    audio_post(std::move(c));
}

void AIL_end_sequence(HSEQUENCE h) {
    if (sequence_at(h) != nullptr) stop_sequence(int(h - 1));
}

// The last argument, a fade time, is ignored: the new volume applies at once.
void AIL_set_sequence_volume(HSEQUENCE h, int32_t volume, int32_t) {
    SequenceHandle* s = sequence_at(h);
    if (s == nullptr) return;
    s->volume = clamp_level(volume);
    if (s->play == Play::Playing) post(AudioCommand::Kind::MusicVolume, int(h - 1), s->volume);
}

uint32_t AIL_sequence_status(HSEQUENCE h) {
    SequenceHandle* s = sequence_at(h);
    if (s == nullptr) return kSoundFree;
    if (s->play == Play::Playing) refresh(audio_report());
    return s->play == Play::Playing ? kSoundPlaying : kSoundDone;
}

int32_t AIL_active_sequence_count(HMDIDRIVER driver) {
    if (!kit().midi || driver != kMidiDriver) return 0;
    // One refresh brings every slot up to date, so the loop compares them against the same report.
    refresh(audio_report());
    int32_t count = 0;
    for (const SequenceHandle& s : kit().sequences) count += s.allocated && s.play == Play::Playing;
    return count;
}

// The timer calls check neither start-up nor a driver, but AIL_shutdown releases every timer.
HTIMER AIL_register_timer(AILTIMERCB callback) {
    return timer_register(callback);
}
void AIL_set_timer_user(HTIMER timer, uint32_t user) {
    timer_set_user(timer, user);
}
void AIL_set_timer_period(HTIMER timer, uint32_t microseconds) {
    timer_set_period(timer, microseconds);
}
void AIL_start_timer(HTIMER timer) {
    timer_start(timer);
}
void AIL_stop_timer(HTIMER timer) {
    timer_stop(timer);
}
void AIL_release_timer_handle(HTIMER timer) {
    timer_release(timer);
}
bool ail_started() {
    return kit().started;
}

} // namespace pc

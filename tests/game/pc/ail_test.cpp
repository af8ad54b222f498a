/*
 * Checks the AIL sound calls on the virtual PC: driver installation, sample and sequence handles,
 * the commands sent to the mixer, and the mixed output. SoundKit starts AIL on top of the base
 * fixture, copies sound images into PC memory and moves the virtual clock, so lengths are measured
 * in virtual time. The calls follow one order: start up, install a driver, allocate a handle, give
 * it data, start it, then let the clock run. Streams and a listening backend show what the mixer
 * asks for and hands out.
 */
#include <gtest/gtest.h>

#include "game/pc/ail.h"
#include "game/pc/audio.h"
#include "game/pc/console.h"
#include "game/pc/headless/headless_backend.h"
#include "game/pc/machine.h"
#include "game/pc/midi_synth.h"
#include "tests/game/fixture.h"
#include "tests/game/pc/sound_images.h"

namespace {

using sound_images::Bytes;

class SoundKit : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        pc::AIL_startup();
    }
    // Resetting the PC undoes the startup done in SetUp, so AIL is started again here. Drivers and
    // handles obtained earlier must not be used afterwards.
    void start_with(const pc::SoundConfig& sound) {
        pc::PcConfig config = small_pc();
        config.sound = sound;
        reset(config);
        pc::AIL_startup();
    }
    // The AIL calls take linear addresses in PC memory, not host pointers, so the image is copied
    // there. The block is not freed here.
    pc::Linear put(const Bytes& bytes) {
        const pc::Linear at = pc::runtime_alloc(uint32_t(bytes.size()));
        std::memcpy(pc::host(at, uint32_t(bytes.size())), bytes.data(), bytes.size());
        return at;
    }
    // Runs the virtual clock on for about `ms` milliseconds.
    void run_for(int ms) {
        // The loop ends at or just after the target, since one idle step may overshoot it. Tests
        // therefore check a little before and a little after an expected end.
        const uint64_t until = pc::now_us() + uint64_t(ms) * 1000;
        while (pc::now_us() < until) pc::idle();
    }
};

TEST_F(SoundKit, DriversInstallAsTheOutputAndTheSoundfontAllow) {
    // Starting from 9 shows that the install call writes the handle itself.
    pc::HDIGDRIVER dig = 9;
    pc::HMDIDRIVER mdi = 9;
    EXPECT_EQ(pc::AIL_install_DIG_INI(&dig), pc::kDriverInstalled);
    EXPECT_NE(dig, 0u);
    // A soundfont depends on the host, so the MIDI driver is checked here only where one is found.
    if (!pc::find_soundfont("").empty()) {
        EXPECT_EQ(pc::AIL_install_MDI_INI(&mdi), pc::kDriverInstalled);
        EXPECT_NE(mdi, 0u);
    }

    start_with({true, "/nowhere/none.sf2"});
    // Clearing the transcript makes the count below cover only what follows: the failed install
    // prints one line, and allocating on the null driver adds none.
    pc::console_clear_transcript();
    EXPECT_EQ(pc::AIL_install_MDI_INI(&mdi), pc::kDriverSetupMissing);
    EXPECT_EQ(mdi, 0u);
    EXPECT_EQ(pc::AIL_allocate_sequence_handle(mdi), 0u);
    const std::string said = pc::console_transcript();
    EXPECT_NE(said.find("soundfont"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // A missing soundfont stops only the MIDI driver; digital sound still installs.
    EXPECT_EQ(pc::AIL_install_DIG_INI(&dig), pc::kDriverInstalled);

    // With sound switched off both drivers fail, which is a different result from the missing
    // soundfont above.
    start_with({false, ""});
    EXPECT_EQ(pc::AIL_install_DIG_INI(&dig), pc::kDriverFailed);
    EXPECT_EQ(dig, 0u);
    EXPECT_EQ(pc::AIL_install_MDI_INI(&mdi), pc::kDriverFailed);
    EXPECT_EQ(pc::AIL_allocate_sample_handle(dig), 0u);

    pc::AIL_shutdown();
    EXPECT_EQ(pc::AIL_install_DIG_INI(&dig), pc::kDriverFailed) << "not started";
}

TEST_F(SoundKit, EightSampleHandlesEachDoneUntilStartedAndDoneWhenTheirLengthHasPassed) {
    pc::HDIGDRIVER dig = 0;
    ASSERT_EQ(pc::AIL_install_DIG_INI(&dig), pc::kDriverInstalled);
    pc::HSAMPLE handles[8];
    for (pc::HSAMPLE& h : handles) {
        h = pc::AIL_allocate_sample_handle(dig);
        ASSERT_NE(h, 0u);
    }
    EXPECT_EQ(pc::AIL_allocate_sample_handle(dig), 0u) << "a ninth";
    const pc::HSAMPLE h = handles[2];
    // Zero is never a valid handle, and asking for its status answers "free".
    EXPECT_EQ(pc::AIL_sample_status(0), pc::kSoundFree);
    pc::AIL_init_sample(h);
    EXPECT_EQ(pc::AIL_sample_status(h), pc::kSoundDone) << "initialised, never started";

    Bytes bad = sound_images::silence(22050, 100);
    // In a plain WAV image the format tag sits at offset 20, after 12 bytes of RIFF header and 8
    // of chunk header.
    bad[20] = 2; // not PCM
    EXPECT_EQ(pc::AIL_set_sample_file(h, put(bad), 0), 0);
    pc::AIL_start_sample(h);
    EXPECT_EQ(pc::AIL_sample_status(h), pc::kSoundDone) << "nothing to start";

    // 2,205 frames at 22,050 Hz: a tenth of a second.
    ASSERT_NE(pc::AIL_set_sample_file(h, put(sound_images::silence(22050, 2205)), 0), 0);
    pc::AIL_start_sample(h);
    EXPECT_EQ(pc::AIL_sample_status(h), pc::kSoundPlaying);
    // The two checks fall at 80 ms and 120 ms, either side of the 100 ms length, leaving 20 ms for
    // the clock's steps.
    run_for(80);
    EXPECT_EQ(pc::AIL_sample_status(h), pc::kSoundPlaying);
    run_for(40);
    EXPECT_EQ(pc::AIL_sample_status(h), pc::kSoundDone);

    pc::AIL_start_sample(h);
    pc::AIL_end_sample(h);
    EXPECT_EQ(pc::AIL_sample_status(h), pc::kSoundDone);
    pc::AIL_release_sample_handle(h);
    EXPECT_EQ(pc::AIL_sample_status(h), pc::kSoundFree);
    // The other seven handles are still taken, so the one just released is the only one that can
    // come back.
    EXPECT_EQ(pc::AIL_allocate_sample_handle(dig), h);
}

TEST_F(SoundKit, VolumesAndPansAreClampedOnTheirWayToTheMixer) {
    pc::HDIGDRIVER dig = 0;
    ASSERT_EQ(pc::AIL_install_DIG_INI(&dig), pc::kDriverInstalled);
    const pc::HSAMPLE h = pc::AIL_allocate_sample_handle(dig);
    // One second of silence, set before recording begins, so that the log holds just the three
    // calls below.
    ASSERT_NE(pc::AIL_set_sample_file(h, put(sound_images::silence(44100, 44100)), 0), 0);
    std::vector<pc::AudioCommand> log;
    pc::audio_record_commands(&log);
    pc::AIL_start_sample(h);
    pc::AIL_set_sample_volume(h, 300);
    pc::AIL_set_sample_pan(h, -4);
    // The recorder writes through a pointer to the local log, so it is switched off before the log
    // goes away.
    pc::audio_record_commands(nullptr);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, pc::AudioCommand::Kind::VoiceStart);
    // Handles count from 1, because 0 means none, while mixer voices count from 0.
    EXPECT_EQ(log[0].index, int(h - 1));
    EXPECT_EQ(log[1].kind, pc::AudioCommand::Kind::VoiceVolume);
    // 300 is cut to 127, the top of the range, and the pan of -4 is raised to 0.
    EXPECT_EQ(log[1].volume, 127);
    EXPECT_EQ(log[2].kind, pc::AudioCommand::Kind::VoicePan);
    EXPECT_EQ(log[2].pan, 0);
}

TEST_F(SoundKit, SequencesInitialiseFromTheFileReaderAndEndAfterTheirLength) {
    pc::HMDIDRIVER mdi = 0;
    if (pc::find_soundfont("").empty()) GTEST_SKIP() << "no soundfont";
    ASSERT_EQ(pc::AIL_install_MDI_INI(&mdi), pc::kDriverInstalled);
    // Half a second of one note.
    write_file("SOUNDS/TUNE.XMI", sound_images::xmidi({{0x90, 60, 100, 60, 0xFF, 0x2F, 0}}));
    // Six bytes, ending inside the chunk length. The reader still loads them, as it doesn't look
    // at the contents; it is AIL_init_sequence that refuses them.
    write_file("SOUNDS/BAD.XMI", {'F', 'O', 'R', 'M', 0, 0});
    EXPECT_EQ(pc::AIL_file_read("SOUNDS\\NONE.XMI", 0), 0u);
    const pc::Linear bad = pc::AIL_file_read("SOUNDS\\BAD.XMI", 0);
    const pc::Linear tune = pc::AIL_file_read("SOUNDS\\TUNE.XMI", 0);
    ASSERT_NE(bad, 0u);
    ASSERT_NE(tune, 0u);

    pc::HSEQUENCE handles[pc::kSequenceHandles];
    // Takes every handle there is, so the next allocation must give 0.
    for (pc::HSEQUENCE& h : handles) ASSERT_NE(h = pc::AIL_allocate_sequence_handle(mdi), 0u);
    EXPECT_EQ(pc::AIL_allocate_sequence_handle(mdi), 0u);
    const pc::HSEQUENCE h = handles[1];
    EXPECT_EQ(pc::AIL_init_sequence(h, bad, 0), 0);
    EXPECT_EQ(pc::AIL_init_sequence(h, tune, 1), 0) << "there is one sequence";
    EXPECT_GT(pc::AIL_init_sequence(h, tune, 0), 0);
    EXPECT_EQ(pc::AIL_sequence_status(h), pc::kSoundDone);
    EXPECT_EQ(pc::AIL_active_sequence_count(mdi), 0);
    pc::AIL_start_sequence(h);
    pc::AIL_set_sequence_volume(h, 64, 0);
    EXPECT_EQ(pc::AIL_sequence_status(h), pc::kSoundPlaying);
    EXPECT_EQ(pc::AIL_active_sequence_count(mdi), 1);
    // The note lasts 500 ms; the checks fall at 450 and 550 ms.
    run_for(450);
    EXPECT_EQ(pc::AIL_sequence_status(h), pc::kSoundPlaying);
    run_for(100);
    EXPECT_EQ(pc::AIL_sequence_status(h), pc::kSoundDone);
    EXPECT_EQ(pc::AIL_active_sequence_count(mdi), 0);
    pc::AIL_start_sequence(h);
    pc::AIL_end_sequence(h);
    EXPECT_EQ(pc::AIL_active_sequence_count(mdi), 0);
    pc::AIL_release_sequence_handle(h);
    EXPECT_EQ(pc::AIL_sequence_status(h), pc::kSoundFree);
    // The file reader's blocks are given back only after the sequence that used one has been
    // released.
    pc::AIL_mem_free_lock(tune);
    pc::AIL_mem_free_lock(bad);
}

// A stream that counts what it was asked for and plays a constant.
struct CountingStream {
    size_t frames = 0;
    size_t heard = 0;
    // The mixer passes a null `mix` when nobody listens, and the frames are counted all the same,
    // so a stream keeps its place in time.
    static void pull(void* user, int32_t* mix, size_t frames) {
        auto* s = static_cast<CountingStream*>(user);
        s->frames += frames;
        if (mix == nullptr) return;
        s->heard += frames;
        // Two interleaved values make a frame. The value is added, not stored, because voices and
        // other streams share the buffer.
        for (size_t i = 0; i < 2 * frames; ++i) mix[i] += 1000;
    }
};

TEST_F(SoundKit, AStreamIsPulledForEveryBlockOfTheVirtualClock) {
    CountingStream stream;
    const int id = pc::audio_add_stream(CountingStream::pull, &stream);
    run_for(1000);
    // One virtual second is 44,100 frames; the slack of 1,024 allows for sound being pulled in
    // whole blocks.
    EXPECT_NEAR(double(stream.frames), 44100.0, 1024.0);
    EXPECT_EQ(stream.heard, 0u) << "nobody listens without a backend";
    pc::audio_remove_stream(id);
    const size_t before = stream.frames;
    run_for(100);
    EXPECT_EQ(stream.frames, before);
}

} // namespace

namespace {

// A headless backend that keeps what it is given to play.
class ListeningBackend : public pc::HeadlessBackend {
  public:
    ListeningBackend() : pc::HeadlessBackend({}) {}
    bool wants_audio() const override { return true; }
    void play_audio(const int16_t* stereo, size_t frames) override {
        // Copies the samples, left and right interleaved, so frame n is found at 2n and 2n + 1.
        heard.insert(heard.end(), stereo, stereo + 2 * frames);
    }
    std::vector<int16_t> heard;
};

TEST_F(SoundKit, TheVirtualMixOfVoicesAndStreamsReachesABackendThatTakesIt) {
    ListeningBackend listener;
    pc::set_backend(&listener);
    reset(small_pc());
    // reset has just detached the backend, so it has to be attached again before any sound is
    // mixed.
    pc::set_backend(&listener);
    pc::AIL_startup();
    pc::HDIGDRIVER dig = 0;
    ASSERT_EQ(pc::AIL_install_DIG_INI(&dig), pc::kDriverInstalled);
    const pc::HSAMPLE h = pc::AIL_allocate_sample_handle(dig);
    // 441 frames of value 2000 at 44,100 Hz last 10 ms.
    ASSERT_NE(pc::AIL_set_sample_file(
                  h, put(sound_images::wave(44100, 1, 16, std::vector<int>(441, 2000))), 0),
              0);
    CountingStream stream;
    pc::audio_add_stream(CountingStream::pull, &stream);
    pc::AIL_start_sample(h);
    // The clock hasn't moved since the start, so the pan already holds for the first frame.
    pc::AIL_set_sample_pan(h, 127);
    run_for(50);
    pc::set_backend(nullptr);
    // 50 ms at 44,100 Hz is 2,205 frames.
    ASSERT_GE(listener.heard.size(), 2u * 2205);
    EXPECT_EQ(stream.heard, stream.frames);
    // The sample's first hundredth of a second on the right only, over the stream everywhere.
    EXPECT_EQ(listener.heard[0], 1000);
    // On the right 2000 from the sample and 1000 from the stream add up to 3000; the left has the
    // stream alone. Frame 440 is the sample's last and 441 the first without it.
    EXPECT_EQ(listener.heard[1], 3000);
    EXPECT_EQ(listener.heard[2 * 440 + 1], 3000);
    EXPECT_EQ(listener.heard[2 * 441 + 1], 1000);
    EXPECT_EQ(listener.heard[2 * 2000], 1000);
}

} // namespace

/*
 * Tests effects, music and sound banks by recording what the game tells the mixer. start_sound
 * allocates the bank buffer, runs init_sound and only then attaches the log, so start-up commands
 * are not in it; the tests then call the game's functions and read the log or the sound globals.
 * Effects go through eight slots that point into the single bank buffer, while music has one
 * sequence and one image. An effect's frame count tells which effect of which bank was played.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/deck/shell/game_state.h"
#include "game/pc/ail.h"
#include "game/pc/audio.h"
#include "game/pc/console.h"
#include "game/pc/machine.h"
#include "game/platform/sound.h"
#include "tests/game/fixture.h"
#include "tests/game/pc/sound_images.h"

namespace {

using sound_images::Bytes;
using Kind = pc::AudioCommand::Kind;

// A bank file of the given sample images.
Bytes bank(const std::vector<Bytes>& effects) {
    Bytes file;
    sound_images::put32(file, uint32_t(effects.size()));
    // Offsets count from the table's first entry, not from the start of the file: with two effects
    // the first is 8, though its image begins at file byte 12.
    uint32_t offset = uint32_t(4 * effects.size());
    for (const Bytes& e : effects) {
        sound_images::put32(file, offset);
        offset += uint32_t(e.size());
    }
    for (const Bytes& e : effects) file.insert(file.end(), e.begin(), e.end());
    return file;
}

// A voice as the mixer was told to play it: the start with the volume and pan that followed.
struct Played {
    int voice = -1;
    int32_t volume = -1, pan = -1;
    uint32_t frames = 0;
};

class Sound : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        start_machine(true);
    }
    void TearDown() override {
        // The recorder holds a pointer to log_, so it is detached before the fixture and its log
        // go away.
        pc::audio_record_commands(nullptr);
        stop_game_timer();
        std::filesystem::remove(soundfont_);
        GameTest::TearDown();
    }

    // A machine with sound (or none) and a soundfont the MIDI driver finds (the music is not
    // heard, so it is never loaded).
    void start_machine(bool sound) {
        pc::PcConfig config = small_pc();
        config.sound.enabled = sound;
        config.sound.soundfont = soundfont_.string();
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // reset starts the machine that looks for it.
        std::ofstream(soundfont_) << "sf2";
        reset(config);
    }

    // Effect e lasts 1,000 × (e + 1) frames at 22,050 Hz; effect 1 is a hundredth of that.
    void write_test_bank(const std::string& name = "PL_HUMAN") {
        // Frame counts serve as identities: 5000 means effect 4 and 6000 effect 5. Effect 1 has
        // just 10 frames, under half a millisecond, for the test that needs a slot to finish
        // quickly.
        std::vector<Bytes> effects;
        for (int e = 0; e < 6; ++e)
            effects.push_back(sound_images::silence(22050, e == 1 ? 10 : 1000 * uint32_t(e + 1)));
        write_file("SOUNDS/" + name + ".QVW", bank(effects));
    }

    void start_sound() {
        // init_sound loads bank 0 into this buffer, so it must exist beforehand.
        g_sound_bank = pc::runtime_alloc(kSoundBankBytes);
        init_sound();
        pc::audio_record_commands(&log_);
    }

    // The last start on the log with what was set on its voice after it.
    Played last_played() const {
        Played p;
        for (const pc::AudioCommand& c : log_) {
            // A start replaces the whole record, which drops settings made for an earlier sound;
            // later volume and pan commands count only when they name the same voice.
            if (c.kind == Kind::VoiceStart) p = {c.index, c.volume, c.pan, c.pcm->frames()};
            if (c.kind == Kind::VoiceVolume && c.index == p.voice) p.volume = c.volume;
            if (c.kind == Kind::VoicePan && c.index == p.voice) p.pan = c.pan;
        }
        return p;
    }
    int starts() const {
        int n = 0;
        for (const pc::AudioCommand& c : log_) n += c.kind == Kind::VoiceStart;
        return n;
    }
    int count(Kind kind) const {
        int n = 0;
        for (const pc::AudioCommand& c : log_) n += c.kind == kind;
        return n;
    }
    void run_for(int ms) {
        const uint64_t until = pc::now_us() + uint64_t(ms) * 1000;
        while (pc::now_us() < until) pc::idle();
    }

    std::vector<pc::AudioCommand> log_;
    // The process id keeps test processes that run side by side from sharing a file, which the
    // TearDown of one would delete under the other.
    const std::filesystem::path soundfont_ =
        std::filesystem::temp_directory_path() /
        ("vant-test-gm-" + std::to_string(::getpid()) + ".sf2");
};

TEST_F(Sound, StartUpInstallsBothDriversTakesEightSlotsLoadsBankZeroAndStartsTheFirstTrack) {
    write_test_bank();
    // XMIDI counts 120 ticks a second, so this note of 120 ticks lasts one second and the sequence
    // is still playing when its status is read.
    write_file("SOUNDS/INTRO.XMI", sound_images::xmidi({{0x90, 60, 100, 120, 0xFF, 0x2F, 0}}));
    start_sound();
    EXPECT_EQ(g_music_install_result, pc::kDriverInstalled);
    EXPECT_EQ(g_digital_install_result, pc::kDriverInstalled);
    EXPECT_TRUE(g_music_on);
    EXPECT_TRUE(g_digital_on);
    EXPECT_EQ(g_sample_slot_count, 8);
    for (const SampleSlot& s : g_sample_slots) {
        EXPECT_NE(s.handle, 0u);
        EXPECT_EQ(s.effect, -1);
        EXPECT_EQ(s.image, 0u);
    }
    EXPECT_EQ(g_effect_count, 6u);
    EXPECT_EQ(g_music_track, 0);
    EXPECT_NE(g_music_sequence, 0u);
    EXPECT_EQ(pc::AIL_sequence_status(g_music_sequence), pc::kSoundPlaying);
    ASSERT_NE(g_sound_timer, -1);
    EXPECT_TRUE(pc::timer_running(g_sound_timer));
}

TEST_F(Sound, WithoutAnOutputBothDriversFailAndNothingPlays) {
    // Replaces the machine with sound that SetUp started; this has to happen before init_sound
    // installs the drivers.
    start_machine(false);
    write_test_bank();
    start_sound();
    EXPECT_EQ(g_digital_install_result, pc::kDriverFailed);
    EXPECT_EQ(g_music_install_result, pc::kDriverFailed);
    EXPECT_FALSE(g_digital_on);
    EXPECT_FALSE(g_music_on);
    play_sound_effect(2);
    play_music(0);
    EXPECT_TRUE(log_.empty());
    EXPECT_NE(g_sound_timer, -1) << "the tick runs all the same";
}

TEST_F(Sound, ThePanFollowsTheDirectionRelativeToTheView) {
    write_test_bank();
    start_sound();
    g_player_x = 1000;
    g_player_y = 1000;
    // A full turn is 0x4000, and k counts sixteenths of it from straight ahead towards the right.
    // 0x3E00 is 0x200 short of a full turn, half a sixteenth, and is rounded to ahead. At k = 2
    // the pan of 96 lies midway between the centre and the right-hand side.
    struct Case {
        int32_t angle, dx, dy, pan;
    } cases[] = {
        {0, 0, 300, 64},      // k = 0: straight ahead
        {0, 300, 0, 127},     // k = 4: to the right
        {0, 0, -300, 64},     // k = 8: behind
        {0, -300, 0, 0},      // k = 12: to the left
        {0, 300, 300, 96},    // k = 2
        {0x1000, 300, 0, 64}, // turned a quarter: +x is ahead
        {0x1000, 0, 300, 0},  // and +y on the left
        {0x3E00, 0, 300, 64}, // nearly a full turn rounds to ahead
    };
    for (const Case& c : cases) {
        g_player_angle = c.angle;
        play_sound_effect_at(3, g_player_x + c.dx, g_player_y + c.dy);
        EXPECT_EQ(last_played().pan, c.pan) << c.angle << " " << c.dx << "," << c.dy;
        stop_all_samples();
    }
}

TEST_F(Sound, TheVolumeFallsWithDistanceToOneButNeverToSilence) {
    write_test_bank();
    start_sound();
    g_player_x = -500;
    g_player_y = 200;
    // The volume is effects volume * (2048 - distance) / 2048, truncated: 64 at distance 1024
    // gives 32, and 100 at distance 1 gives 99. A result of 0, or a distance of 2048 and beyond,
    // becomes 1 unless the effects volume itself is 0.
    struct Case {
        int32_t effects_volume, dx, dy, volume;
    } cases[] = {
        {64, 0, 0, 64}, // the player's own place: centred at full volume
        {64, 1024, 0, 32},
        {64, 0, -1536, 16},
        {64, 1200, 1600, 1}, // 2000: 48 × 64 / 2048 truncates to 1
        {64, 2047, 0, 1},    // 64 / 2048 truncates to 0, which becomes 1
        {64, 2048, 0, 1},
        {64, 0, 2000000000, 1}, // far beyond: no overflow
        {127, -2000000000, -2000000000, 1},
        {0, 2048, 0, 0}, // with the effects volume at 0 it is silent
        {0, 10, 0, 0},
        {100, 0, 1, 99},
    };
    for (const Case& c : cases) {
        set_effects_volume(c.effects_volume);
        play_sound_effect_at(3, g_player_x + c.dx, g_player_y + c.dy);
        EXPECT_EQ(last_played().volume, c.volume) << c.dx << "," << c.dy;
        // Needed with eleven cases and eight slots: effects left playing would fill the slots, and
        // the ninth case would start nothing.
        stop_all_samples();
    }
}

TEST_F(Sound, AnEffectTakesItsPanAndVolumeWithinTheirLimits) {
    write_test_bank();
    start_sound();
    set_effects_volume(50);
    // A pan outside 0 to 127 becomes the centre, 64. A volume below 0 or above the effects volume
    // of 50 becomes 50, while 0 is kept as a valid volume.
    struct Case {
        int32_t pan, volume;
        int32_t heard_pan, heard_volume;
    } cases[] = {
        {200, 20, 64, 20}, {-1, 20, 64, 20}, {127, 127, 127, 50},
        {0, -3, 0, 50},    {30, 50, 30, 50}, {64, 0, 64, 0},
    };
    for (const Case& c : cases) {
        play_sample(4, c.pan, c.volume);
        const Played p = last_played();
        EXPECT_EQ(p.pan, c.heard_pan) << c.pan;
        EXPECT_EQ(p.volume, c.heard_volume) << c.volume;
        EXPECT_EQ(p.frames, 5000u);
        stop_all_samples();
    }
    play_sound_effect(6);
    play_sound_effect(-1);
    EXPECT_EQ(starts(), int(std::size(cases))) << "no effect 6 in a bank of six, nor -1";
}

TEST_F(Sound, TheNinthEffectIsDroppedAndAFinishedSlotIsTakenAgain) {
    write_test_bank();
    start_sound();
    play_sound_effect(1); // finishes at once
    // Effect 5 has 6000 frames, about 272 ms, so these seven still play after the 50 ms below,
    // while the 10 frames of effect 1 have run out and slot 0 can be taken.
    for (int i = 0; i < 7; ++i) play_sound_effect(5);
    EXPECT_EQ(starts(), 8);
    EXPECT_EQ(g_sample_slots[0].effect, 1);
    play_sound_effect(4);
    EXPECT_EQ(starts(), 8) << "all eight busy";
    run_for(50);
    play_sound_effect(4);
    EXPECT_EQ(starts(), 9);
    EXPECT_EQ(last_played().voice, int(g_sample_slots[0].handle - 1));
    EXPECT_EQ(g_sample_slots[0].effect, 4);
    stop_all_samples();
    for (const SampleSlot& s : g_sample_slots) EXPECT_EQ(s.effect, -1);
}

TEST_F(Sound, MusicStopsStartsLoopsAndKeepsItsVolume) {
    write_test_bank();
    // A fifth of a second.
    write_file("SOUNDS/P_EDIT1.XMI", sound_images::xmidi({{0x90, 60, 100, 24, 0xFF, 0x2F, 0}}));
    start_sound();
    EXPECT_EQ(g_music_sequence, 0u) << "no INTRO in this directory";
    play_music(2);
    ASSERT_NE(g_music_sequence, 0u);
    EXPECT_NE(g_music_image, 0u);
    EXPECT_EQ(count(Kind::MusicStart), 1);
    // The note takes 24 of 120 ticks a second, 200 ms, so the sequence has ended by now. It does
    // not loop by itself: update_music finds it done and starts it again.
    run_for(300);
    EXPECT_EQ(pc::AIL_sequence_status(g_music_sequence), pc::kSoundDone);
    update_music();
    EXPECT_EQ(count(Kind::MusicStart), 2) << "started again";
    EXPECT_EQ(pc::AIL_sequence_status(g_music_sequence), pc::kSoundPlaying);

    set_music_volume(200);
    EXPECT_EQ(g_midi_volume, 127);
    EXPECT_EQ(log_.back().kind, Kind::MusicVolume) << "at once";
    EXPECT_EQ(log_.back().volume, 127);
    set_music_volume(-5);
    EXPECT_EQ(g_midi_volume, 0);
    set_effects_volume(300);
    EXPECT_EQ(g_effects_volume, 127);
    set_effects_volume(-5);
    EXPECT_EQ(g_effects_volume, 0);

    play_music(-1);
    EXPECT_EQ(g_music_sequence, 0u);
    EXPECT_EQ(g_music_image, 0u);
    EXPECT_EQ(log_.back().kind, Kind::MusicStop);
    // With no sequence loaded, neither the update nor track number 7 may send anything to the
    // mixer.
    const size_t before = log_.size();
    update_music();
    play_music(7);
    EXPECT_EQ(log_.size(), before);
}

TEST_F(Sound, AMissingTrackIsSilentUntilTheNextAndAnImageWithoutAHandleGoesBack) {
    write_test_bank();
    write_file("SOUNDS/P_EDIT1.XMI", sound_images::xmidi({{0x90, 60, 100, 24, 0xFF, 0x2F, 0}}));
    start_sound();
    play_music(2);
    ASSERT_NE(g_music_sequence, 0u);
    // The track that was playing is given up even though the new one cannot be read, so no
    // sequence stays active.
    play_music(3); // I_EDIT1 is missing
    EXPECT_EQ(g_music_sequence, 0u);
    EXPECT_EQ(g_music_image, 0u);
    EXPECT_EQ(pc::AIL_active_sequence_count(g_midi_driver), 0);
    play_music(2);
    EXPECT_NE(g_music_sequence, 0u);
    // Gives back the game's own sequence handle, as the loop below needs every handle to be free.
    play_music(-1);

    // Every sequence handle taken: the image read for the track is freed again.
    pc::HSEQUENCE taken[pc::kSequenceHandles];
    for (pc::HSEQUENCE& h : taken)
        ASSERT_NE(h = pc::AIL_allocate_sequence_handle(g_midi_driver), 0u);
    uint32_t free_before[12], free_after[12];
    pc::dpmi_get_free_memory_information(free_before);
    play_music(2);
    EXPECT_EQ(g_music_sequence, 0u);
    EXPECT_EQ(g_music_image, 0u);
    pc::dpmi_get_free_memory_information(free_after);
    // The first value DPMI returns is the largest free block in bytes, which an image left
    // allocated could shrink.
    EXPECT_EQ(free_after[0], free_before[0]);
    for (pc::HSEQUENCE h : taken) pc::AIL_release_sequence_handle(h);
}

TEST_F(Sound, TheForgedBankIsRelocatedToTheAddressesOfItsEffects) {
    std::filesystem::create_directories(dir_ / "SOUNDS");
    std::filesystem::copy_file(std::filesystem::path(VANT_GAMEDIR) / "SOUNDS" / "VARGS.QVW",
                               dir_ / "SOUNDS" / "VARGS.QVW");
    start_sound();
    EXPECT_EQ(g_effect_count, 0u) << "bank 0 is not here";
    load_sound_bank(6);
    ASSERT_EQ(g_effect_count, 33u);
    const Bytes file = [&] {
        std::ifstream f(dir_ / "SOUNDS" / "VARGS.QVW", std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }();
    for (uint32_t i = 0; i < g_effect_count; ++i) {
        uint32_t offset;
        std::memcpy(&offset, file.data() + 4 + 4 * i, 4);
        // Loading turns each table offset into a linear address in place, so the entry must equal
        // the buffer's address plus the offset still found in the file.
        const pc::Linear effect = pc::read_u32(g_sound_bank + 4 * i);
        EXPECT_EQ(effect, g_sound_bank + offset) << i;
        EXPECT_EQ(std::memcmp(pc::host(effect, 4), "RIFF", 4), 0) << i;
    }
    // Loading it again reads it afresh: relocated once, not twice.
    load_sound_bank(6);
    // Entry 1 comes from file byte 4 + 4 = 8. Relocated twice, it would have the buffer's address
    // added two times.
    EXPECT_EQ(pc::read_u32(g_sound_bank + 4),
              g_sound_bank + *reinterpret_cast<const uint32_t*>(file.data() + 8));
    play_sound_effect(32);
    EXPECT_EQ(starts(), 1);
}

// The slots point into the bank buffer: a bank change silences every effect first, even when
// the new bank cannot be had, and the effects that follow come from the new bank.
TEST_F(Sound, ChangingTheBankStopsEveryEffectFirst) {
    write_test_bank();
    std::vector<Bytes> longer;
    for (int e = 0; e < 3; ++e) longer.push_back(sound_images::silence(11025, 7000));
    write_file("SOUNDS/VARGS.QVW", bank(longer));
    start_sound();
    // The rows run in order on the same state: the second expects 3 effects only because the first
    // loaded that bank. 7000 or 3000 frames tell which bank effect 2 came from.
    struct Case {
        int bank;
        uint32_t effects_after;
        uint32_t frames_of_effect_2;
    } cases[] = {
        {6, 3, 7000},  // Varg: the new bank's effect
        {4, 3, 7000},  // UPTIME is missing: the Varg bank stays
        {0, 6, 3000},  // back to the first
        {-1, 6, 3000}, // no such bank: only the stop
        {9, 6, 3000},  // the empty tenth name
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) play_sound_effect(2);
        const int stops_before = count(Kind::VoiceStop);
        load_sound_bank(c.bank);
        EXPECT_EQ(count(Kind::VoiceStop) - stops_before, 3) << c.bank;
        for (const SampleSlot& s : g_sample_slots) {
            EXPECT_EQ(s.effect, -1) << c.bank;
            EXPECT_EQ(s.image, 0u) << c.bank;
        }
        EXPECT_EQ(g_effect_count, c.effects_after) << c.bank;
        play_sound_effect(2);
        EXPECT_EQ(last_played().frames, c.frames_of_effect_2) << c.bank;
        stop_all_samples();
    }
}

TEST_F(Sound, ABadBankIsRefusedNamedOnceAndLeavesTheLoadedOneWhole) {
    write_test_bank();
    start_sound();
    ASSERT_EQ(g_effect_count, 6u);
    // Starts 4 bytes before the table, at the count, so a refused load that overwrote the count or
    // the first offsets would show.
    const Bytes loaded(pc::host(g_sound_bank - 4, 64), pc::host(g_sound_bank - 4, 64) + 64);
    auto put32 = [](Bytes& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    // The damage below relies on this layout: count at 0, offsets at 4 and 8, first image at 12.
    // Since offsets count from byte 4, one equal to the file's size points 4 bytes past its end;
    // 0xFFFFFFF0 added to the buffer's address wraps in 32 bits to 16 bytes below it.
    const Bytes good = bank({sound_images::silence(22050, 100), sound_images::silence(11025, 50)});
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"shorter than its count", [](Bytes& b) { b.resize(3); }},
        {"counting more than it holds", [&](Bytes& b) { put32(b, 0, 100000); }},
        {"an offset past its end", [&](Bytes& b) { put32(b, 8, uint32_t(b.size())); }},
        {"an offset that wraps", [&](Bytes& b) { put32(b, 4, 0xFFFFFFF0u); }},
        {"an effect that is no sample", [&](Bytes& b) { b[4 + 8 + 20] = 7; }},
        {"a sample running past the end", [](Bytes& b) { b.resize(b.size() - 10); }},
        {"larger than the buffer", [](Bytes& b) { b.resize(kSoundBankBytes + 1); }},
    };
    for (const Case& c : cases) {
        Bytes file = good;
        c.damage(file);
        write_file("SOUNDS/UPTIME.QVW", file);
        // Cleared for each case, so the text searched below comes from these two loads only. The
        // second load must be refused without naming the file again.
        pc::console_clear_transcript();
        load_sound_bank(4);
        load_sound_bank(4);
        const std::string said = pc::console_transcript();
        EXPECT_EQ(g_effect_count, 6u) << c.what;
        EXPECT_EQ(std::memcmp(pc::host(g_sound_bank - 4, 64), loaded.data(), 64), 0) << c.what;
        EXPECT_NE(said.find("SOUNDS\\UPTIME.QVW"), std::string::npos) << c.what;
        EXPECT_EQ(said.find("UPTIME", said.find("UPTIME") + 1), std::string::npos)
            << c.what << ": named once";
        // Makes the game forget that it has named this bank, so the next case is reported again.
        // The lines after it set up the effect count, digital flag and slots that the later calls
        // rely on.
        reset_sound_state();
        g_effect_count = 6;
        g_digital_on = 1;
        g_sample_slot_count = 8;
        for (int i = 0; i < 8; ++i) g_sample_slots[i] = {pc::HSAMPLE(i + 1), -1, 0};
    }
    std::filesystem::remove(dir_ / "SOUNDS" / "UPTIME.QVW");
    pc::console_clear_transcript();
    load_sound_bank(4);
    load_sound_bank(9); // the table's empty tenth place
    EXPECT_NE(pc::console_transcript().find("UPTIME.QVW is missing"), std::string::npos);
    EXPECT_EQ(g_effect_count, 6u);
    play_sound_effect(5);
    EXPECT_EQ(last_played().frames, 6000u) << "the loaded bank still plays";
}

} // namespace

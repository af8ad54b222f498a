/*
 * Writes music as XMIDI and reads it back with the game's reader, so the writer is judged by the
 * events that come out. A small hand-made piece is compared event by event to fix timing, order
 * and limits. The finished tracks are then parsed and measured for length, balanced notes and
 * variety. Their bytes must also equal the .XMI files under VANT_GAMEDIR, so after a change to the
 * tracks that directory has to be forged again before this test can pass.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "game/pc/xmidi.h"
#include "game/platform/sound.h"
#include "tools/forge/xmidi_writer.h"

namespace {

using forge::Bytes;

TEST(XmidiWriter, APieceBecomesTheEventsTheGameReads) {
    forge::Piece p;
    p.tempo = 120; // 60 intervals a beat
    p.beats = 8;
    p.programs = {{0, 48}, {9, 0}};
    // At 60 intervals a beat, the note at 0.5 lasting 0.25 sounds from 30 to 45. The one at beat 2
    // would last 40 beats and is cut at 480. Velocity 200 is limited to 127, and 0 is raised to 1
    // because MIDI takes a note-on of velocity 0 as a note-off.
    p.notes = {{0, 1, 0, 60, 100}, {0.5, 0.25, 9, 36, 90}, {2, 40, 0, 64, 200}, {7.9, 1, 0, 67, 0}};
    // The extra entry is a controller change: channel 0, controller 7, value 100. It comes out
    // after the programs and before the first note.
    const Bytes file = forge::write_xmidi(p, {{0, 7, 100}});
    pc::XmidiSequence s;
    ASSERT_TRUE(pc::read_xmidi(file.data(), uint32_t(file.size()), 0, &s));
    const std::vector<pc::MidiEvent> expected = {
        {0, 0xC0, 48, 0},   {0, 0xC9, 0, 0},    {0, 0xB0, 7, 100},  {0, 0x90, 60, 100},
        {30, 0x99, 36, 90}, {45, 0x89, 36, 0},  {60, 0x80, 60, 0},  {120, 0x90, 64, 127},
        {474, 0x90, 67, 1}, {480, 0x80, 64, 0}, {480, 0x80, 67, 0},
    };
    EXPECT_EQ(s.events, expected) << "notes past the end are cut there";
    EXPECT_EQ(s.length, 480u);
    ASSERT_EQ(s.timbres.size(), 1u) << "the drums need no timbre";
    EXPECT_EQ(s.timbres[0].first, 48);
}

TEST(MusicTracks, SixTracksOfOverAMinuteThatEndCleanlyEachOfItsOwnKind) {
    const auto& files = forge::music_track_files();
    std::set<std::string> names, wanted;
    for (const char* n : g_music_track_names) wanted.insert(n);
    std::set<std::set<int>> instruments;
    std::set<int> densities;
    for (const auto& [name, bytes] : files) {
        names.insert(name);
        pc::XmidiSequence s;
        ASSERT_TRUE(pc::read_xmidi(bytes.data(), uint32_t(bytes.size()), 0, &s)) << name;
        EXPECT_GE(s.length, 60u * pc::kXmidiIntervalsPerSecond) << name;
        EXPECT_LE(s.length, 90u * pc::kXmidiIntervalsPerSecond) << name;
        std::set<int> programs, channels;
        int notes = 0;
        int sounding = 0;
        for (const pc::MidiEvent& e : s.events) {
            EXPECT_LE(e.time, s.length) << name;
            // Channel and program are joined in one number, so the same program on another channel
            // counts as different: channel 2 with program 5 gives 261.
            if ((e.status & 0xF0) == 0xC0) programs.insert((e.status & 15) * 128 + e.data1);
            if ((e.status & 0xF0) == 0x90) {
                ++notes;
                ++sounding;
                channels.insert(e.status & 15);
            }
            // Note-ons add and note-offs subtract, so a note left hanging at the end leaves a
            // total above 0.
            if ((e.status & 0xF0) == 0x80) --sounding;
        }
        EXPECT_EQ(sounding, 0) << name << ": every note ends before the loop";
        EXPECT_GE(channels.size(), 4u) << name;
        instruments.insert(programs);
        // Whole notes a minute, rounded down: 400 notes in 80 seconds give 300. Two tracks with
        // equal results would merge in the set and fail the size test below.
        densities.insert(notes * 60 * int(pc::kXmidiIntervalsPerSecond) / int(s.length));
        std::ifstream forged(std::filesystem::path(VANT_GAMEDIR) / "SOUNDS" /
                                 (std::string(name) + ".XMI"),
                             std::ios::binary);
        // A file that cannot be opened reads as empty and so fails here too.
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(forged), {}), bytes) << name;
    }
    EXPECT_EQ(names, wanted);
    EXPECT_EQ(instruments.size(), files.size()) << "each its own band";
    EXPECT_EQ(densities.size(), files.size()) << "each its own pace (notes a minute)";
}

} // namespace

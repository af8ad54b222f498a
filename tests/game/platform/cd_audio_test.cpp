/*
 * Runs the game's CD music code and checks it against the state of the drive in pc::, so a test
 * sees what the drive was told as well as what the game's globals say. A test puts a disc in,
 * loads the real-mode module and calls init_cd_audio, which sets g_cd_drive and the track tables;
 * the test of the empty drive leaves out the disc. Tests of position and track end then let time
 * pass with advance_ms and call get_cd_track_position or watch_cd_music, which goes by
 * g_frame_counter and g_cd_track_confirmed.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/deck/shell/run_game.h"
#include "game/pc/cdrom.h"
#include "game/pc/machine.h"
#include "game/platform/cd_audio.h"
#include "game/platform/input_block.h"
#include "tests/game/fixture.h"

namespace {

class CdAudio : public GameTest {
  protected:
    // A disc of `tracks` tracks (track 1 data) of different lengths, in the drive.
    void insert(int tracks) {
        std::vector<uint32_t> frames;
        // The lengths all differ, so playing the wrong track shows in its frame count: track 2 has
        // 674 frames, track 10 has 970.
        for (int t = 2; t <= tracks; ++t) frames.push_back(uint32_t(600 + 37 * t));
        pc::cdrom_insert_disc(pc::make_disc(200, frames));
        load_real_mode_module();
        init_cd_audio();
    }

    // Idles until the clock has moved on by at least ms, so it can overshoot a little and checks
    // after it need some slack.
    static void advance_ms(uint32_t ms) {
        const uint64_t until = pc::now_us() + uint64_t(ms) * 1000;
        while (pc::now_us() < until) pc::idle();
    }
};

TEST_F(CdAudio, TenTracksPlayTwoToTenEachFromItsStartForItsWholeLength) {
    insert(10);
    ASSERT_EQ(g_cd_drive, pc::kCdDriveLetter);
    EXPECT_EQ(g_cd_first_track, 1u);
    EXPECT_EQ(g_cd_last_track, 10u);
    const pc::Disc& disc = *pc::cdrom_disc();
    // The data track's entry is longer than the disc's own count by kCdTrackGapFrames; the audio
    // tracks' entries match exactly.
    for (int t = 1; t <= 10; ++t)
        EXPECT_EQ(g_cd_track_lengths[t],
                  int32_t(disc.tracks[size_t(t) - 1].frames + (t == 1 ? pc::kCdTrackGapFrames : 0)))
            << t;
    std::set<int32_t> played;
    // If the nine tracks are drawn evenly, 200 draws miss one of them less than once in a billion
    // runs, so all nine can be demanded below.
    for (int i = 0; i < 200; ++i) {
        play_random_cd_track();
        const pc::CdDriveState s = pc::cdrom_state();
        ASSERT_TRUE(s.playing);
        ASSERT_GE(g_cd_track, 2);
        ASSERT_LE(g_cd_track, 10);
        const pc::DiscTrack& t = disc.tracks[size_t(g_cd_track) - 1];
        EXPECT_EQ(s.play_start, t.start);
        EXPECT_EQ(s.play_frames, t.frames);
        played.insert(g_cd_track);
    }
    EXPECT_EQ(played.size(), 9u);
}

TEST_F(CdAudio, ADiscWithOneTrackNeverPlays) {
    pc::cdrom_insert_disc(pc::make_disc(200, {}));
    load_real_mode_module();
    init_cd_audio();
    ASSERT_NE(g_cd_drive, 0u);
    for (int i = 0; i < 20; ++i) {
        play_random_cd_track();
        EXPECT_FALSE(pc::cdrom_state().playing);
    }
}

TEST_F(CdAudio, FortyTracksFillTheTablesUpToTrack32AndOnlyThoseArePlayed) {
    insert(40);
    const pc::Disc& disc = *pc::cdrom_disc();
    // The last track keeps the disc's real number although the tables stop at 32, so the random
    // choice has to apply that limit itself.
    EXPECT_EQ(g_cd_last_track, 40u);
    for (int t = 2; t <= 32; ++t) {
        EXPECT_EQ(g_cd_track_lengths[t], int32_t(disc.tracks[size_t(t) - 1].frames)) << t;
        EXPECT_GT(g_cd_track_starts[t], g_cd_track_starts[t - 1]) << t;
    }
    EXPECT_EQ(g_cd_track_lengths[33], 0);
    for (int i = 0; i < 300; ++i) {
        play_random_cd_track();
        ASSERT_LE(g_cd_track, 32);
        ASSERT_EQ(pc::cdrom_state().play_frames, disc.tracks[size_t(g_cd_track) - 1].frames);
    }
}

TEST_F(CdAudio, VolumeKeysClampAndReachTheDrive) {
    insert(3);
    struct Case {
        int32_t from;
        bool raise;
        int32_t to;
    };
    // One key press moves the volume by 16: 128 becomes 144 or 112, 250 + 16 = 266 is held at 255,
    // and 10 - 16 = -6 is held at 0.
    for (const Case c : {Case{250, true, 255}, Case{10, false, 0}, Case{128, true, 144},
                         Case{128, false, 112}, Case{255, true, 255}, Case{0, false, 0}}) {
        g_music_volume = c.from;
        c.raise ? raise_cd_volume() : lower_cd_volume();
        EXPECT_EQ(g_music_volume, c.to) << c.from;
        EXPECT_EQ(pc::cdrom_state().volume[0], c.to);
        EXPECT_EQ(pc::cdrom_state().volume[1], c.to);
    }
}

TEST_F(CdAudio, TheDoorIsLockedWhileTheGameRunsAndThePositionIsPacked) {
    insert(3);
    EXPECT_TRUE(pc::cdrom_state().door_locked);
    play_random_cd_track();
    advance_ms(3000);
    // The lowest byte is the minute, the next the second and the third the frame, so exactly three
    // seconds is 0x000300. Allowing frames 0 to 4 leaves about 66 ms for overshoot.
    const uint32_t p = get_cd_track_position();
    EXPECT_EQ(p & 0xFF, 0u) << "minute";
    EXPECT_EQ(p >> 8 & 0xFF, 3u) << "second";
    EXPECT_LT(p >> 16 & 0xFF, 5u) << "frame";
    stop_cd_audio();
    EXPECT_FALSE(pc::cdrom_state().playing);
    EXPECT_EQ(get_cd_track_position(), 0u) << "the second stop clears";
    unlock_cd_door();
    EXPECT_FALSE(pc::cdrom_state().door_locked);
}

TEST_F(CdAudio, TheWatchdogStartsAnotherTrackWhenOneEnds) {
    insert(4);
    play_random_cd_track();
    const int32_t first = g_cd_track;
    g_frame_counter = 0;
    watch_cd_music();
    EXPECT_EQ(g_cd_track_confirmed, 1u);
    // Lengths are in CD frames, 75 to the second: track 2's 674 frames take 8986 ms, and the extra
    // 100 ms put the clock past the end.
    advance_ms(uint32_t(g_cd_track_lengths[first]) * 1000 / 75 + 100);
    EXPECT_FALSE(pc::cdrom_state().playing);
    g_frame_counter = 32;
    watch_cd_music();
    EXPECT_TRUE(pc::cdrom_state().playing) << "a new track started";
    EXPECT_EQ(pc::cdrom_state().played, 0u);
    EXPECT_EQ(g_cd_track_confirmed, 0u);
}

// The watchdog looks every 32nd frame; a confirmed track that ended or whose time ran
// backwards is replaced, a track never confirmed is not.
TEST_F(CdAudio, TheWatchdogReplacesOnlyAConfirmedTrackAndOnlyEvery32ndFrame) {
    insert(4);
    struct Case {
        const char* what;
        bool confirm_first; // a look while the track has time left
        bool restart_drive; // the drive starts the stretch again behind the game's back
        bool run_out;       // the track plays to its end
        uint32_t frame;
        bool replaced;
    } cases[] = {
        {"ended, confirmed", true, false, true, 64, true},
        {"ended, but not a 32nd frame", true, false, true, 65, false},
        {"time went backwards", true, true, false, 96, true},
        {"ended before it was ever confirmed", false, false, true, 32, false},
        {"still playing", true, false, false, 128, false},
    };
    for (const Case& c : cases) {
        play_random_cd_track();
        const int32_t track = g_cd_track;
        // The confirming look then sees a position near two seconds, so a restarted drive that is
        // only half a second in reads as time going backwards.
        advance_ms(2000);
        if (c.confirm_first) {
            g_frame_counter = 0;
            watch_cd_music();
            ASSERT_EQ(g_cd_track_confirmed, 1u) << c.what;
        }
        if (c.restart_drive) {
            send_cd_request(g_cd_play_request());
            advance_ms(500);
        }
        if (c.run_out) advance_ms(uint32_t(g_cd_track_lengths[track]) * 1000 / 75);
        g_frame_counter = c.frame;
        // Taken before the look, because a track that is not replaced must keep its value: 0 in
        // the unconfirmed case, 1 in the others.
        const uint32_t confirmed = g_cd_track_confirmed;
        watch_cd_music();
        if (c.replaced) {
            EXPECT_TRUE(pc::cdrom_state().playing) << c.what;
            EXPECT_EQ(g_cd_track_confirmed, 0u) << c.what;
            EXPECT_EQ(g_cd_last_position, 0u) << c.what << ": a new play clears it";
        } else {
            EXPECT_EQ(pc::cdrom_state().playing, !c.run_out) << c.what;
            EXPECT_EQ(g_cd_track_confirmed, confirmed) << c.what;
        }
    }
}

TEST_F(CdAudio, WithoutADiscNothingPlaysAndNothingBreaks) {
    load_real_mode_module();
    init_cd_audio();
    EXPECT_EQ(g_cd_drive, 0u);
    play_random_cd_track();
    raise_cd_volume();
    stop_cd_audio();
    EXPECT_EQ(get_cd_track_position(), 0u);
    EXPECT_FALSE(pc::cdrom_state().playing);
}

TEST_F(CdAudio, SeekAndHeadReadsGoThroughTheDrive) {
    insert(2);
    seek_cd(150);
    CdHeadPosition head{};
    for (int i = 0; i < 50; ++i) head = get_cd_head_position();
    EXPECT_EQ(head.sector, 150u);
    EXPECT_TRUE(head.status & pc::kCdStatusDone);
}

} // namespace

/*
 * Drives the virtual CD drive as a DOS program would, through interrupt 2Fh with request blocks in
 * low memory. Discs come either from a directory written by make_disc or from pc::make_disc, which
 * needs only sizes. The helpers stack up: seek, play and ioctl build their fields and pass them to
 * request, which returns the status word, and head goes through ioctl. Request and control block
 * have fixed addresses, so each call overwrites the last one's answer, which must be read first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/pc/audio.h"
#include "game/pc/cd_player.h"
#include "game/pc/cdrom.h"
#include "game/pc/machine.h"
#include "game/pc/memory.h"
#include "tests/game/fixture.h"
#include "tests/game/pc/disc_fixture.h"

namespace {

using disc_fixture::DataFile;

// All three buffers lie below 1 MB, where a real-mode segment and offset can reach them: 0x30100
// becomes 3010h:0000h. Five sectors at 0x31000 end at 0x33800.
constexpr pc::Linear kRequest = 0x30000; // a request header
constexpr pc::Linear kBlock = 0x30100;   // its control block
constexpr pc::Linear kSectors = 0x31000; // absolute reads

class Cdrom : public GameTest {
  protected:
    // The drive finds this directory under the game directory by itself; the tests that call
    // make_disc don't name it.
    std::filesystem::path disc_dir() const { return dir_ / "DISC"; }

    // Two data files and `tracks` audio tracks of one second each.
    void make_disc(int tracks = 2) {
        // With 2,048 bytes to a sector, 3,000 bytes fill two sectors and 5,000 fill three, each
        // with a partly empty last one.
        a_.assign(3000, 0);
        b_.assign(5000, 0);
        // The files start 1, 8, 15 and 5, 18, 31, so one can't be taken for the other.
        for (size_t i = 0; i < a_.size(); ++i) a_[i] = uint8_t(i * 7 + 1);
        for (size_t i = 0; i < b_.size(); ++i) b_[i] = uint8_t(i * 13 + 5);
        disc_fixture::write_data_track(disc_dir(), {{"ANIMS\\A.MPG", a_}, {"ANIMS\\B.MPG", b_}});
        // The data is track 1, so audio starts at 2. Track 2 sounds at 440 Hz, track 3 at 660 Hz.
        for (int t = 2; t < 2 + tracks; ++t)
            disc_fixture::write_track(disc_dir() / disc_fixture::track_name(t), 1.0, 220.0 * t);
    }

    static pc::RealModeRegisters call(uint16_t ax, uint16_t cx = pc::kCdDriveLetter) {
        pc::RealModeRegisters r{};
        r.eax = ax;
        r.ecx = cx;
        pc::dpmi_simulate_real_mode_interrupt(0x2F, r);
        return r;
    }

    // A device request: the header's fixed part, then `fields` from offset 13.
    static uint16_t request(uint8_t command, uint8_t length, const std::vector<uint8_t>& fields) {
        // Byte 0 is the length, byte 2 the command, and bytes 3 and 4 are where the drive puts its
        // status. The fields must fit in length - 13 bytes.
        std::vector<uint8_t> h(length, 0);
        h[0] = length;
        h[2] = command;
        std::copy(fields.begin(), fields.end(), h.begin() + 13);
        std::memcpy(pc::host(kRequest, length), h.data(), length);
        pc::RealModeRegisters r{};
        r.eax = 0x1510;
        r.ecx = pc::kCdDriveLetter;
        r.es = uint16_t(kRequest >> 4);
        r.ebx = kRequest & 15;
        pc::dpmi_simulate_real_mode_interrupt(0x2F, r);
        return pc::read_u16(kRequest + 3);
    }

    static std::vector<uint8_t> le32(uint32_t v) {
        return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }

    static uint16_t ioctl(bool output, const std::vector<uint8_t>& block, uint16_t count = 11) {
        // Clearing the block keeps an earlier answer from being read as a new one. At most 16
        // bytes fit.
        std::memset(pc::host(kBlock, 16), 0, 16);
        std::memcpy(pc::host(kBlock, 16), block.data(), block.size());
        // Media byte, the transfer address as offset:segment, the count.
        const uint16_t segment = uint16_t(kBlock >> 4), offset = uint16_t(kBlock & 15);
        // Command 3 reads from the driver and 12 writes to it. The seven bytes fill offsets 13 to
        // 19, and the rest of the 26 stay zero.
        return request(output ? 12 : 3, 26,
                       {0, uint8_t(offset), uint8_t(offset >> 8), uint8_t(segment),
                        uint8_t(segment >> 8), uint8_t(count), uint8_t(count >> 8)});
    }

    static uint32_t head() {
        // Code 1 asks for the head's place; the zero after it selects plain sector numbers, and
        // the answer starts at byte 2.
        ioctl(false, {1, 0});
        return pc::read_u32(kBlock + 2);
    }

    static void seek(uint32_t sector) {
        // The zeros give plain sector addressing and leave transfer address and count empty. The
        // sector goes at 7, which is offset 20 of the request.
        std::vector<uint8_t> f(11, 0);
        const auto s = le32(sector);
        std::copy(s.begin(), s.end(), f.begin() + 7);
        request(131, 24, f);
    }

    static uint16_t play(uint32_t red_book, uint32_t frames) {
        // The leading 1 says that the start is in minute, second and frame form; the length stays
        // a plain frame count.
        std::vector<uint8_t> f = {1};
        for (uint8_t v : le32(red_book)) f.push_back(v);
        for (uint8_t v : le32(frames)) f.push_back(v);
        return request(132, 22, f);
    }

    static uint32_t red_book(uint32_t frames) {
        // 75 frames make a second and 4,500 a minute. Frame 400 is 5 seconds and 25 frames, so
        // 0x000519. The count includes the 150 frames before the first track.
        return (frames / 4500) << 16 | (frames / 75 % 60) << 8 | frames % 75;
    }

    static void advance_ms(uint32_t ms) {
        const uint64_t until = pc::now_us() + uint64_t(ms) * 1000;
        while (pc::now_us() < until) pc::idle();
    }

    std::vector<uint8_t> a_, b_;
};

TEST_F(Cdrom, TheListingPlacesFilesOnSectorsAndTheTracksFollowTheData) {
    make_disc(3);
    pc::Disc disc;
    std::string problem;
    ASSERT_TRUE(pc::read_disc_directory(disc_dir().string(), &disc, &problem));
    EXPECT_EQ(problem, "");
    // The listing counts as a file itself and takes sector 0, so A starts on sector 1.
    ASSERT_EQ(disc.files.size(), 3u);
    EXPECT_EQ(disc.files[1].first_sector, 1u);
    EXPECT_EQ(disc.files[2].first_sector, 3u); // 3,000 bytes take two sectors
    // B covers sectors 3 to 5, which makes 6 in use, and 8 more follow.
    EXPECT_EQ(disc.data_sectors, 6u + 8) << "with room for a whole read from the last sector";
    ASSERT_EQ(disc.tracks.size(), 4u);
    EXPECT_FALSE(disc.tracks[0].audio);
    EXPECT_EQ(disc.tracks[0].start, 150u);
    // 150 frames of lead-in, 14 data sectors and a gap of 150 put the first audio track at 314.
    // Audio tracks then follow each other without gaps.
    EXPECT_EQ(disc.tracks[1].start, 150u + 14 + 150);
    for (int t = 1; t < 4; ++t) {
        EXPECT_EQ(disc.tracks[size_t(t)].frames, 75u) << t; // one second
        if (t > 1) {
            EXPECT_EQ(disc.tracks[size_t(t)].start,
                      disc.tracks[size_t(t) - 1].start + disc.tracks[size_t(t) - 1].frames);
        }
    }
    EXPECT_EQ(disc.leadout, disc.tracks[3].start + 75);
    // tracks[2] is track 3, and 74 is its last frame. The lead-out belongs to no track, which
    // gives 0.
    EXPECT_EQ(pc::disc_track_at(disc, disc.tracks[2].start + 74), 3);
    EXPECT_EQ(pc::disc_track_at(disc, disc.leadout), 0);
}

TEST_F(Cdrom, SectorReadsThroughTheExtensionGiveTheListedFilesBytes) {
    make_disc();
    pc::RealModeRegisters r = call(0x1500, 0);
    ASSERT_EQ(uint16_t(r.ebx), 1);
    ASSERT_EQ(uint16_t(r.ecx), pc::kCdDriveLetter);
    r = {};
    r.eax = 0x1508;
    r.ecx = pc::kCdDriveLetter;
    // ES:BX points to the buffer, SI:DI holds the first sector and DX the number of sectors.
    r.es = uint16_t(kSectors >> 4);
    r.ebx = 0;
    r.esi = 0;
    r.edi = 1; // sector 1: A.MPG, then B.MPG from sector 3
    r.edx = 5;
    pc::dpmi_simulate_real_mode_interrupt(0x2F, r);
    ASSERT_FALSE(r.flags & pc::kCarryFlag);
    const uint8_t* got = pc::host(kSectors, 5 * 2048);
    EXPECT_EQ(std::memcmp(got, a_.data(), a_.size()), 0);
    EXPECT_EQ(got[a_.size()], 0) << "the rest of A's last sector is empty";
    EXPECT_EQ(std::memcmp(got + 2 * 2048, b_.data(), b_.size()), 0);
    // Past the data track, and to another drive: carry.
    r.edi = 12;
    // Sectors 12 to 14 are asked for, but the data track ends with 13, so one sector too many
    // fails the whole read.
    r.edx = 3;
    pc::dpmi_simulate_real_mode_interrupt(0x2F, r);
    EXPECT_TRUE(r.flags & pc::kCarryFlag);
    // The carry from the last call is cleared, or the next check would pass on the old flag. AX is
    // loaded again because a failed call returns its error there.
    r.flags = 0;
    r.eax = 0x1508;
    r.ecx = 4;
    r.edi = 0;
    r.edx = 1;
    pc::dpmi_simulate_real_mode_interrupt(0x2F, r);
    EXPECT_TRUE(r.flags & pc::kCarryFlag);
    EXPECT_EQ(uint16_t(r.eax), 15);
}

TEST_F(Cdrom, ABadListingLeavesTheDataTrackEmptyAndSaysWhy) {
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>& listing, const std::filesystem::path& dir);
        const char* named;
    };
    // Each case damages one thing, and `named` is what the message must mention. In the overlap,
    // two files claim the same sector. In the second case the data is cut to 4 sectors, though B
    // reaches sector 5. The short file has 100 bytes where the listing promises 3,000.
    const Case cases[] = {
        {"overlap",
         [](std::vector<uint8_t>& l, const std::filesystem::path&) { l[16 + 64 + 24] = 2; },
         "ANIMS\\B.MPG"},
        {"past the end", [](std::vector<uint8_t>& l, const std::filesystem::path&) { l[8] = 4; },
         "ANIMS\\B.MPG"},
        {"short file",
         [](std::vector<uint8_t>&, const std::filesystem::path& d) {
             std::filesystem::resize_file(d / "ANIMS" / "A.MPG", 100);
         },
         "ANIMS\\A.MPG"},
        {"count", [](std::vector<uint8_t>& l, const std::filesystem::path&) { l[4] = 200; },
         "count"},
        {"no header", [](std::vector<uint8_t>& l, const std::filesystem::path&) { l[0] = 'X'; },
         "header"},
        {"first entry", [](std::vector<uint8_t>& l, const std::filesystem::path&) { l[16] = 'X'; },
         "begin"},
    };
    for (const Case& c : cases) {
        // Each case starts from a whole disc, so damage doesn't add up.
        std::filesystem::remove_all(disc_dir());
        make_disc(1);
        std::vector<uint8_t> listing;
        {
            std::ifstream f(disc_dir() / "DISC.LST", std::ios::binary);
            listing.assign(std::istreambuf_iterator<char>(f), {});
        }
        c.spoil(listing, disc_dir());
        disc_fixture::write_bytes(disc_dir() / "DISC.LST", listing);
        pc::Disc disc;
        std::string problem;
        // A bad listing is not a failure of the disc: the call succeeds, drops the files and
        // leaves one data sector.
        ASSERT_TRUE(pc::read_disc_directory(disc_dir().string(), &disc, &problem)) << c.what;
        EXPECT_TRUE(disc.files.empty()) << c.what;
        EXPECT_EQ(disc.data_sectors, 1u) << c.what;
        EXPECT_NE(problem.find(c.named), std::string::npos) << c.what << ": " << problem;
    }
}

TEST_F(Cdrom, WithoutAudioTracksThereIsNoDrive) {
    disc_fixture::write_data_track(disc_dir(), {{"ANIMS\\A.MPG", {1, 2, 3}}});
    EXPECT_EQ(uint16_t(call(0x1500, 0).ebx), 0);
    // A directory that doesn't exist gives no drive either, and a device request then comes back
    // with carry.
    pc::cdrom_use_disc_directory((dir_ / "NOWHERE").string());
    EXPECT_EQ(uint16_t(call(0x1500, 0).ebx), 0);
    EXPECT_TRUE(call(0x1510).flags & pc::kCarryFlag);
}

TEST_F(Cdrom, TheHeadMovesTowardASeekAtASteadySpeedEvenWhileTheClockStands) {
    pc::cdrom_insert_disc(pc::make_disc(40000, {75 * 60}));
    seek(30000);
    uint32_t last = head(), queries = 1;
    EXPECT_LT(last, 30000u);
    // No test code moves the clock here, so the queries themselves must bring the head on. The
    // limit of 1,000 ends the loop if it never arrives.
    while (last != 30000 && queries < 1000) {
        const uint32_t now = head();
        ASSERT_GE(now, last) << "the head never turns back";
        last = now;
        ++queries;
    }
    EXPECT_EQ(last, 30000u);
    EXPECT_GT(queries, 3u) << "a long seek takes a while";
    EXPECT_LT(queries, 200u);
    // A short seek is quick; a read leaves the head behind what it read.
    seek(30010);
    head();
    head();
    EXPECT_EQ(head(), 30010u);
    pc::RealModeRegisters r{};
    r.eax = 0x1508;
    r.ecx = pc::kCdDriveLetter;
    r.es = uint16_t(kSectors >> 4);
    r.edi = 5;
    r.edx = 8;
    pc::dpmi_simulate_real_mode_interrupt(0x2F, r);
    // Eight sectors read from sector 5 leave the head on 13.
    EXPECT_EQ(head(), 13u);
}

TEST_F(Cdrom, PlayRunsOnTheClockAndTheQChannelFollowsItUntilTheTrackEnds) {
    pc::cdrom_insert_disc(pc::make_disc(100, {750, 750})); // two tracks of 10 seconds
    const pc::Disc* disc = pc::cdrom_disc();
    ASSERT_NE(disc, nullptr);
    const uint32_t start = disc->tracks[1].start;
    EXPECT_TRUE(play(red_book(start), 750) & pc::kCdStatusBusy);
    advance_ms(2000);
    // Code 12 reads the Q channel: the track at byte 2, then minute, second and frame within the
    // track at 4 to 6.
    ioctl(false, {12});
    EXPECT_EQ(*pc::host(kBlock + 2), 2) << "track";
    EXPECT_EQ(*pc::host(kBlock + 4), 0) << "minute";
    EXPECT_EQ(*pc::host(kBlock + 5), 2) << "second";
    EXPECT_LT(*pc::host(kBlock + 6), 5) << "frame";
    // The first stop pauses where it was, the second clears.
    EXPECT_EQ(request(133, 13, {}) & pc::kCdStatusBusy, 0);
    // The clock runs on for a second, yet the position stays at 2 seconds, because playing is
    // paused.
    advance_ms(1000);
    ioctl(false, {12});
    EXPECT_EQ(*pc::host(kBlock + 5), 2);
    EXPECT_TRUE(pc::cdrom_state().paused);
    request(133, 13, {});
    ioctl(false, {12});
    EXPECT_EQ(*pc::host(kBlock + 5), 0);
    EXPECT_FALSE(pc::cdrom_state().paused);
    // A stretch never runs into the next track; it ends by itself.
    play(red_book(start + 700), 5000);
    // Only 50 of the 5,000 frames asked for are left in the 750-frame track. They last two thirds
    // of a second, so the second that follows is enough.
    EXPECT_EQ(pc::cdrom_state().play_frames, 50u);
    advance_ms(1000);
    EXPECT_FALSE(pc::cdrom_state().playing);
    ioctl(false, {12});
    EXPECT_EQ(*pc::host(kBlock + 2), 2);
    // The track lasts 10 seconds, so its last frame lies in second 9.
    EXPECT_EQ(*pc::host(kBlock + 5), 9) << "the end of track 2";
    // The data track is not audio.
    play(red_book(150), 10);
    EXPECT_FALSE(pc::cdrom_state().playing);
}

TEST_F(Cdrom, TrackTableDoorAndVolumeThroughIoctl) {
    pc::cdrom_insert_disc(pc::make_disc(100, {750, 300}));
    ioctl(false, {10});
    EXPECT_EQ(*pc::host(kBlock + 1), 1);
    EXPECT_EQ(*pc::host(kBlock + 2), 3);
    // The lead-out is at frame 1,450, which is 19 seconds and 25 frames.
    EXPECT_EQ(pc::read_u32(kBlock + 3), red_book(150 + 100 + 150 + 750 + 300));
    ioctl(false, {11, 2});
    EXPECT_EQ(pc::read_u32(kBlock + 2), red_book(400));
    EXPECT_EQ(*pc::host(kBlock + 6), 0x00);
    ioctl(false, {11, 1});
    EXPECT_EQ(*pc::host(kBlock + 6), 0x40) << "data track";
    EXPECT_TRUE(ioctl(false, {11, 4}) & pc::kCdStatusError);
    ioctl(false, {6});
    EXPECT_EQ(pc::read_u32(kBlock + 1), pc::kCdDoorUnlocked);
    ioctl(true, {1, 1});
    ioctl(false, {6});
    EXPECT_EQ(pc::read_u32(kBlock + 1), 0u);
    EXPECT_TRUE(pc::cdrom_state().door_locked);
    // Pairs of input channel and volume follow the code, one for each of the four outputs, nine
    // bytes in all.
    ioctl(true, {3, 0, 200, 1, 100, 2, 0, 3, 0}, 9);
    EXPECT_EQ(pc::cdrom_state().volume[0], 200);
    EXPECT_EQ(pc::cdrom_state().volume[1], 100);
    EXPECT_TRUE(ioctl(false, {99}) & pc::kCdStatusError);
}

TEST_F(Cdrom, ThePlayedTrackIsHeardAtEachChannelsVolume) {
    make_disc(1);
    const pc::Disc* disc = pc::cdrom_disc();
    ASSERT_NE(disc, nullptr);
    ioctl(true, {3, 0, 255, 1, 0, 2, 0, 3, 0}, 9);
    play(red_book(disc->tracks[1].start), 75);
    std::vector<int32_t> mix(2 * 4410, 0);
    // The player adds into the zeroed buffer when called directly, so a tenth of a second is heard
    // without moving the clock.
    pc::cd_player_mix(mix.data(), 4410, 44100);
    int64_t left = 0, right = 0;
    for (size_t i = 0; i < 4410; ++i) {
        left += std::abs(mix[2 * i]);
        right += std::abs(mix[2 * i + 1]);
    }
    // A half-scale sine peaks near 16,384 and averages about 10,400, so 5,000 leaves room for
    // lossy coding.
    EXPECT_GT(left / 4410, 5000) << "a tone at half scale";
    EXPECT_EQ(right, 0);
    // The same comes out of the mixer, with the effects and music.
    play(red_book(disc->tracks[1].start), 75);
    std::vector<int16_t> out(2 * 4410, 0);
    pc::audio_pull(out.data(), 4410);
    int64_t heard = 0;
    for (size_t i = 0; i < 4410; ++i) heard += std::abs(out[2 * i]) + std::abs(out[2 * i + 1]);
    EXPECT_GT(heard / 4410, 5000);
    // Stopping silences it; a second's track ends by itself.
    request(133, 13, {});
    EXPECT_FALSE(pc::cd_player_sounding());
    play(red_book(disc->tracks[1].start), 75);
    std::vector<int32_t> rest(2 * 48000, 0);
    // 48,000 frames run past the 44,100 of the one-second track, so frame 47,000 must be silent.
    pc::cd_player_mix(rest.data(), 48000, 44100);
    EXPECT_FALSE(pc::cd_player_sounding());
    EXPECT_EQ(rest[2 * 47000], 0);
}

} // namespace

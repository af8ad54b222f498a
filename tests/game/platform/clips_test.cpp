/*
 * Plays clips from a test disc through the game's clip channels and compares the frames shown,
 * byte for byte, with those the clips were encoded from. A clip is asked for with request_clip,
 * which keeps a current and a queued request per channel, or opened directly with open_clip.
 * Setting g_clip_on_show and calling start_clip then puts it on show, and advance_clip both
 * decodes the next frame and reads ahead into the channels' rings. Other tests cover damaged
 * files, the decoders' bounds, the window's place and border, and the heap moving or running out.
 * Clips must be added before insert_disc, which writes the disc from them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/deck/shell/game_state.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/startup.h"
#include "game/pc/console.h"
#include "game/platform/draw.h"
#include "game/platform/maths.h"
#include "game/space/campaign/ships.h"
#include "tests/game/platform/clip_fixture.h"

namespace {

// The first number chooses the start of the file name and the second the rest: action 0 is PLFL
// for 13 and IMSCFL for 0.
constexpr uint32_t kNova = clip_code(13, 19);    // PLNOVA
constexpr uint32_t kStasis = clip_code(13, 20);  // PLSTASIS
constexpr uint32_t kShock = clip_code(12, 21);   // DBBSHOCK
constexpr uint32_t kScoutFly = clip_code(0, 14); // IMSCFLY

class Clips : public ClipTest {
  protected:
    // Shows the channel and plays it to its end; every frame must be the source's.
    void play_and_compare(int32_t channel, const forge::ClipSource& want) {
        // start_clip takes the channel from g_clip_on_show, so this is set first; the value falls
        // back to -1 if the clip cannot be shown.
        g_clip_on_show = channel;
        start_clip();
        ASSERT_EQ(g_clip_on_show, channel);
        ASSERT_EQ(g_clip_frames_left, want.frames.size());
        for (size_t f = 0; f < want.frames.size(); ++f) {
            // The result is 1 while more frames follow, 0 with the last one and 0xFF when nothing
            // is on show. A clip of 24 frames gives 1 for 23 calls and then 0, and its last frame
            // can still be read from the frame buffer after it has ended.
            const uint32_t result = advance_clip();
            ASSERT_EQ(shown_frame(), want.frames[f]) << "frame " << f;
            ASSERT_EQ(result, f + 1 == want.frames.size() ? 0u : 1u) << f;
        }
        EXPECT_EQ(g_clip_on_show, -1);
        EXPECT_EQ(advance_clip(), 0xFFu);
    }
};

TEST_F(Clips, DecodedFramesEqualTheEncodersSourceFrames) {
    add_clip("PLNOVA.MPG", moving_square(320, 200, 24));
    add_clip("DBBSHOCK.MPG", moving_square(64, 40, 30, 0x20));
    insert_disc();
    init_clip_channels(8);
    request_clip(1, kNova, 0);
    request_clip(3, kShock, 0);
    // Prefetched while nothing is on show, then played.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(advance_clip(), 0xFFu);
    // With nothing on show advance_clip still reads ahead, although it returns 0xFF. Either
    // channel may have been served, so one with frames is enough.
    EXPECT_TRUE(g_clip_channels[1].frames > 0 || g_clip_channels[3].frames > 0);
    play_and_compare(1, source("PLNOVA.MPG"));
    // Channel 3's data has to survive the whole of channel 1's clip, which was read through a ring
    // of its own.
    play_and_compare(3, source("DBBSHOCK.MPG"));
    EXPECT_EQ(g_clip_frame_width, 64u);
    EXPECT_EQ(std::memcmp(g_clip_palette, forge::clip_game_palette().data(), 768), 0);
}

TEST_F(Clips, SmallRingsForceWrapMarksAndStalls) {
    add_clip("PLSTASIS.MPG", moving_square(64, 40, 90));
    insert_disc();
    // Leave room for 8 rings of about 20 KB.
    const HeapHandle filler = heap_alloc(g_heap_free - kClipFrameBufferBytes - 8 * 20000);
    ASSERT_NE(filler, 0u);
    // The rings share what the heap has left, so the filler has to be in place first. The 90
    // frames are 64 * 40 * 90 = 230400 bytes unpacked, against rings of about 20000, so the clip
    // has to go round its ring.
    init_clip_channels(8);
    const ClipChannel& c = g_clip_channels[2];
    ASSERT_LT(c.ring_end - c.ring_start, 20100u);
    open_clip(2, kStasis);
    bool stalled = false;
    // Nothing consumes frames yet, so reading ahead must come to a stop when the ring is full; the
    // limit of 200 ends the loop if it never does.
    for (int i = 0; i < 200 && !stalled; ++i) {
        advance_clip();
        stalled = c.flags & kClipStalled;
    }
    EXPECT_TRUE(stalled) << "prefetching fills the ring";
    const forge::ClipSource& want = source("PLSTASIS.MPG");
    g_clip_on_show = 2;
    start_clip();
    int wraps = 0;
    for (size_t f = 0; f < want.frames.size(); ++f) {
        // The write position only falls when it goes back to the start of the ring, so a lower
        // value after the call counts as one wrap.
        const uint32_t before = c.write;
        advance_clip();
        if (c.write < before) ++wraps;
        ASSERT_EQ(shown_frame(), want.frames[f]) << "frame " << f;
    }
    EXPECT_GE(wraps, 2);
    EXPECT_EQ(g_clip_on_show, -1);
}

// A clip whose second chunk's length word starts `split` bytes before the first piece ends.
forge::Bytes clip_with_split_length(uint32_t header_length, uint32_t split,
                                    const forge::ClipSource& frames) {
    // Builds the file by hand: four 16-bit words, the 768-byte palette, another word and the frame
    // count at offset 778, 780 bytes in all. A header length of 781 adds one zero byte, which
    // moves the chunks to odd offsets.
    forge::Bytes f;
    forge::put_u16le(f, uint16_t(header_length));
    forge::put_u16le(f, uint16_t(frames.width));
    forge::put_u16le(f, uint16_t(frames.height));
    forge::put_u16le(f, 0);
    f.insert(f.end(), frames.palette.begin(), frames.palette.end());
    forge::put_u16le(f, 0);
    forge::put_u16le(f, uint16_t(frames.frames.size()));
    f.resize(header_length, 0);
    const size_t pixels = frames.frames[0].size();
    for (size_t n = 0; n < frames.frames.size(); ++n) {
        // The leading 0x80, 0 marks a key frame, so each frame here is complete in itself and does
        // not build on the one before.
        forge::Bytes chunk = {0x80, 0};
        const forge::Bytes codes = forge::encode_key_codes(frames.frames[n].data(), pixels);
        chunk.insert(chunk.end(), codes.begin(), codes.end());
        // Header, length word and first chunk together end `split` bytes before the piece does,
        // which is where the second length word starts. The header length and the split must both
        // be odd or both be even: otherwise the next line adds a byte and moves the split. The
        // codes must also fit in this room, or resize cuts them off.
        if (n == 0) chunk.resize(kClipPieceBytes - split - header_length - 4, 0); // padding
        if (chunk.size() % 2) chunk.push_back(0);
        forge::put_u32le(f, uint32_t(chunk.size()) | 0x5A000000u); // high byte ignored
        f.insert(f.end(), chunk.begin(), chunk.end());
    }
    return f;
}

TEST_F(Clips, AChunkLengthSplitAcrossTwoPiecesIsReadWhole) {
    struct Case {
        uint32_t header_length, split;
        const char* name;
    };
    // A four-byte length word can be cut after its first, second or third byte, and these are the
    // three cases. Splits 1 and 3 need the odd header length because chunks have an even size.
    const Case cases[] = {{781, 1, "IMSCFL.MPG"}, {780, 2, "IMSCFT.MPG"}, {781, 3, "IMSCFM.MPG"}};
    const forge::ClipSource frames = moving_square(64, 40, 3);
    for (const Case& c : cases)
        add_clip_bytes(c.name, clip_with_split_length(c.header_length, c.split, frames));
    insert_disc();
    init_clip_channels(1);
    for (uint32_t action = 0; action < 3; ++action) {
        open_clip(0, clip_code(0, action));
        ASSERT_TRUE(g_clip_channels[0].flags & kClipOpen) << action;
        play_and_compare(0, frames);
    }
}

TEST_F(Clips, RequestsQueueBehindACurrentClipAndEndingPromotesTheQueue) {
    add_clip("PLNOVA.MPG", moving_square(64, 40, 4));
    add_clip("PLSTASIS.MPG", moving_square(64, 40, 4));
    add_clip("DBBSHOCK.MPG", moving_square(64, 40, 4));
    insert_disc();
    init_clip_channels(8);
    // Slot 0 of g_clip_requests is the current clip and slot 1 the queued one, with the owners
    // kept in step in g_clip_owners. With both slots taken, a further request changes nothing.
    request_clip(1, kNova, 11);
    EXPECT_TRUE(g_clip_channels[1].flags & kClipOpen) << "a first request opens at once";
    request_clip(1, kStasis, 22);
    request_clip(1, kShock, 33);
    EXPECT_EQ(g_clip_requests[1][0], kNova);
    EXPECT_EQ(g_clip_requests[1][1], kStasis) << "a third request is dropped";
    EXPECT_EQ(g_clip_owners[1][1], 22u);
    // Ending the clip on show opens the queued one.
    g_clip_on_show = 1;
    start_clip();
    end_clip(1);
    EXPECT_EQ(g_clip_on_show, -1);
    EXPECT_EQ(g_clip_requests[1][0], kStasis);
    EXPECT_EQ(g_clip_requests[1][1], 0u);
    // The promoted clip is open and waiting for its seek, with no other flag left over from the
    // clip that ended.
    EXPECT_EQ(g_clip_channels[1].flags, kClipOpen | kClipSeekWanted);
    // Off show, the promoted request is not opened.
    request_clip(2, kNova, 0);
    request_clip(2, kShock, 0);
    end_clip(2);
    EXPECT_EQ(g_clip_requests[2][0], kShock);
    EXPECT_EQ(g_clip_channels[2].flags, 0u);
    // Stopping the channel on show keeps its current clip.
    request_clip(1, kShock, 0);
    g_clip_on_show = 1;
    start_clip();
    // Only the queued kShock goes; the current kStasis stays until stop_all_clips.
    stop_clip_channel(1);
    EXPECT_EQ(g_clip_requests[1][0], kStasis);
    EXPECT_EQ(g_clip_requests[1][1], 0u);
    stop_all_clips();
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(g_clip_requests[ch][0], 0u) << ch;
    EXPECT_EQ(g_clip_on_show, -1);
}

TEST_F(Clips, ALeavingShipsRequestsGoUnlessItsClipIsOnShow) {
    add_clip("PLNOVA.MPG", moving_square(64, 40, 4));
    add_clip("PLSTASIS.MPG", moving_square(64, 40, 4));
    insert_disc();
    init_clip_channels(8);
    // Owners are only compared with each other here, so any two different numbers will do.
    const uint32_t ship = 0x123456, other = 0x777;
    request_clip(0, kNova, other);
    request_clip(0, kStasis, ship);
    request_clip(3, kNova, ship);
    request_clip(4, kNova, ship);
    g_clip_on_show = 4;
    start_clip();
    // The three channels cover the three outcomes: on channel 0 the ship owns only the queued
    // request, on channel 3 it owns a current clip that is off show, and on channel 4 it owns the
    // clip being shown.
    cancel_ship_clips(ship);
    EXPECT_EQ(g_clip_requests[0][0], kNova);
    EXPECT_EQ(g_clip_requests[0][1], 0u) << "the queued request it owned";
    EXPECT_EQ(g_clip_requests[3][0], 0u) << "ended";
    EXPECT_EQ(g_clip_channels[3].flags, 0u);
    EXPECT_EQ(g_clip_requests[4][0], kNova) << "on show: it plays on";
    EXPECT_EQ(g_clip_on_show, 4);
}

TEST_F(Clips, TheWeaponClipPlaysOnceMoreOrReplacesTheLastWeapon) {
    for (const char* n :
         {"PLFL1.MPG", "PLFL2.MPG", "PLFL3.MPG", "PLFT1.MPG", "PLFT2.MPG", "PLFT3.MPG"})
        add_clip(n, moving_square(64, 40, 3));
    insert_disc();
    init_clip_channels(8);
    ShipRecord* ship = allocate_ship_record();
    ship->type = kShipTypePlayer;
    ship->weapon = 0;
    g_player_ship = ship_address(ship);
    // On an empty channel the weapon's clip fills both slots, so it plays and then plays once
    // more. The same weapon again adds nothing, while another weapon replaces both slots at once.
    request_weapon_clip();
    const uint32_t lasers = clip_code(13, 0), pulse = clip_code(13, 1);
    EXPECT_EQ(g_clip_requests[5][0], lasers);
    EXPECT_EQ(g_clip_requests[5][1], lasers);
    EXPECT_EQ(g_clip_owners[5][0], g_player_ship);
    EXPECT_TRUE(g_clip_channels[5].flags & kClipOpen);
    request_weapon_clip();
    EXPECT_EQ(g_clip_requests[5][0], lasers);
    EXPECT_EQ(g_clip_requests[5][1], lasers) << "queued again, once";
    ship->weapon = 1;
    request_weapon_clip();
    EXPECT_EQ(g_clip_requests[5][0], pulse);
    EXPECT_EQ(g_clip_requests[5][1], pulse);
    // Only the first four letters are compared, because the digit may be that of any of the three
    // PLFT files.
    EXPECT_EQ(std::string(g_clip_channels[5].name).substr(0, 4), "PLFT");
}

TEST_F(Clips, TheWindowLiesWhereTheScreensExpectAndCombatDrawsNoBorder) {
    struct Case {
        const char* name;
        int width, height;
    };
    // The sizes press on the limits. Height 238 leaves 250 - 238 = 12, below the least y of 13, so
    // y must be 13; width 428 leaves x only 17 or 18, as 446 - 428 = 18.
    const Case cases[] = {{"IMSCFL.MPG", 300, 40}, {"IMSCFT.MPG", 64, 238}, {"IMSCFM.MPG", 428, 8}};
    for (const Case& c : cases) add_clip(c.name, moving_square(c.width, c.height, 2));
    insert_disc();
    init_clip_channels(1);
    for (uint32_t action = 0; action < 3; ++action) {
        const Case& c = cases[action];
        uint32_t least = 640, most = 0;
        for (int i = 0; i < 200; ++i) {
            open_clip(0, clip_code(0, action));
            g_clip_on_show = 0;
            g_game_mode = i % 2 ? 3 : 0;
            start_clip();
            ASSERT_EQ(g_clip_on_show, 0);
            EXPECT_EQ((g_clip_frame_offset & kClipNoBorder) != 0, g_game_mode == 3);
            // The border flag shares the word with the offset and must be masked off before the
            // offset is split into x and y.
            const uint32_t offset = g_clip_frame_offset & ~kClipNoBorder;
            const uint32_t x = offset % 640, y = offset / 640;
            least = std::min(least, x);
            most = std::max(most, x);
            ASSERT_GE(y, 13u);
            ASSERT_LE(y, std::max(13u, 250u - uint32_t(c.height)));
            ASSERT_LE(x, 446u - uint32_t(c.width));
            stop_all_clips();
        }
        EXPECT_GE(least, 17u) << c.name;
        EXPECT_LT(least, 25u) << c.name;
        // The width of 300 allows x up to 446 - 300 = 146, so a largest value above 140 shows that
        // the offsets spread over the whole range and do not stay near the left edge.
        if (c.width == 300) {
            EXPECT_GT(most, 140u);
        }
    }
    g_game_mode = 0;
}

TEST_F(Clips, FramesAreDrawnWithABorderOrWithoutOneAtTheMaskedOffset) {
    add_clip("IMSCFLY.MPG", moving_square(64, 40, 2));
    insert_disc();
    init_clip_channels(1);
    for (bool border : {true, false}) {
        open_clip(0, kScoutFly);
        g_clip_on_show = 0;
        start_clip();
        std::memset(back_buffer(), 0, kBackBufferBytes);
        // Set after start_clip, which chooses an offset of its own. The picture covers x 200 to
        // 263 and y 100 to 139, so the border lies just outside it, at x 199 and 264 and y 99 and
        // 140.
        g_clip_frame_offset = (100 * 640 + 200) | (border ? 0 : kClipNoBorder);
        advance_clip();
        const uint8_t* b = back_buffer();
        EXPECT_EQ(std::memcmp(b + 100 * 640 + 200, clip_frame_buffer(), 64), 0);
        EXPECT_EQ(std::memcmp(b + 139 * 640 + 200, clip_frame_buffer() + 39 * 64, 64), 0);
        for (const auto& [x, y] : {std::pair{199, 99},
                                   {264, 99},
                                   {199, 140},
                                   {264, 140},
                                   {230, 99},
                                   {199, 120},
                                   {264, 120},
                                   {230, 140}})
            EXPECT_EQ(b[y * 640 + x], border ? 0x35 : 0) << x << "," << y;
        stop_all_clips();
    }
}

TEST_F(Clips, ADamagedClipLeavesItsChannelClosedAndIsNamedOnce) {
    struct Case {
        const char* name; // IMSCFL, IMSCFT, ... in action order
        void (*spoil)(forge::Bytes& file);
        const char* said;
    };
    // Each entry spoils a valid 64 by 40 clip in one place: bytes 0 and 1 are the header length, 2
    // and 3 the width, 4 and 5 the height, 778 and 779 the frame count, and the first chunk's
    // length word follows the header. All words are little-endian.
    const Case cases[] = {
        {"IMSCFL.MPG",
         [](forge::Bytes& f) {
             f[0] = 0x07;
             f[1] = 0x03;
         },
         "header length"}, // 775
        {"IMSCFT.MPG",
         [](forge::Bytes& f) {
             f[0] = 0x2B;
             f[1] = 0x03;
         },
         "header length"}, // 811
        {"IMSCFM.MPG", [](forge::Bytes& f) { f[2] = 6; }, "width"},
        {"IMSCFD.MPG",
         [](forge::Bytes& f) {
             f[2] = 0xB0;
             f[3] = 1;
         },
         "width"}, // 432
        {"IMSCLM.MPG",
         [](forge::Bytes& f) {
             // Width 0x1AC is 428, which is accepted for a clip 8 high, and height 200 is accepted
             // at width 320. Only the two together are refused, and the height is named.
             f[2] = 0xAC;
             f[3] = 1;
             f[4] = 200;
         },
         "height"},
        {"IMSCTM.MPG",
         [](forge::Bytes& f) {
             f[778] = 0;
             f[779] = 0;
         },
         "no frames"},
        {"IMSCMM.MPG", [](forge::Bytes& f) { f[forge::kClipHeaderBytes] += 1; }, "chunk"}, // odd
        {"IMSCDM.MPG",
         [](forge::Bytes& f) {
             // The fourth byte of the length is ignored, so three 0xFF bytes give the largest
             // length it can state, 16777215, far beyond the end of the file.
             for (size_t i = 0; i < 3; ++i) f[forge::kClipHeaderBytes + i] = 0xFF;
         },
         "chunk"},
    };
    for (const Case& c : cases) {
        forge::Bytes file = forge::encode_clip(moving_square(64, 40, 3));
        c.spoil(file);
        add_clip_bytes(c.name, file);
    }
    insert_disc();
    init_clip_channels(8);
    pc::console_clear_transcript();
    for (uint32_t action = 0; action < 8; ++action) {
        const Case& c = cases[action];
        for (int twice = 0; twice < 2; ++twice) {
            open_clip(0, clip_code(0, action));
            // Opening succeeds even for a damaged file; the damage is found when its data is read,
            // in start_clip or in one of the advances, and that closes the channel.
            ASSERT_TRUE(g_clip_channels[0].flags & kClipOpen) << c.name;
            g_clip_on_show = 0;
            start_clip();
            for (int i = 0; i < 5 && g_clip_on_show == 0; ++i) advance_clip();
            EXPECT_EQ(g_clip_on_show, -1) << c.name;
            EXPECT_EQ(g_clip_channels[0].flags, 0u) << c.name;
        }
        // The transcript is cleared once and grows over all the cases, so the search goes by file
        // name. The second pass must add no further mention, and the reason has to follow the
        // first one.
        const std::string& t = pc::console_transcript();
        const std::string mention = std::string("Clip ") + c.name;
        const size_t first = t.find(mention);
        ASSERT_NE(first, std::string::npos) << c.name << ": " << t;
        EXPECT_EQ(t.find(mention, first + 1), std::string::npos) << "named once: " << c.name;
        EXPECT_NE(t.find(c.said, first), std::string::npos) << c.name << ": " << t;
    }
}

TEST_F(Clips, DecodersStayInsideTheFrameAndTheChunk) {
    struct Case {
        const char* what;
        bool key;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"key literals past the frame", true, {0x80, 0, 127, 1, 2, 3}},
        {"key run past the frame", true, {0x80, 0, 129, 7, 129, 7}},
        {"key data ending early", true, {0x80, 0, 40}},
        {"key run without its byte", true, {0x80, 0, 200}},
        {"delta literals past the frame", false, {0, 0, 129, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"delta run past the frame", false, {0, 0, 0, 5, 127, 9}},
        {"delta long literals ending early", false, {0, 0, 128, 1, 5, 5}},
        {"delta skip without its count", false, {0, 0, 0}},
        {"delta run without its byte", false, {0, 0, 3}},
    };
    for (const Case& c : cases) {
        // The decoders are told of 16 pixels only. The 32 guard bytes behind them must still be
        // 0xAA afterwards, while the pixels themselves may hold anything, as these chunks are
        // malformed.
        std::vector<uint8_t> frame(16 + 32, 0xAA); // 16 pixels and a guard
        // The copy ends with the chunk's last byte, so a read beyond it leaves the vector, where a
        // memory checker can notice it.
        const std::vector<uint8_t> data = c.bytes; // exactly the chunk
        if (c.key)
            unpack_clip_key_frame(data.data(), uint32_t(data.size()), frame.data(), 16);
        else
            unpack_clip_delta_frame(data.data(), uint32_t(data.size()), frame.data(), 16);
        for (size_t i = 16; i < frame.size(); ++i) ASSERT_EQ(frame[i], 0xAA) << c.what;
    }
    std::vector<uint8_t> frame(16, 4);
    const std::vector<uint8_t> nothing = {0, 0, 0, 0};
    unpack_clip_delta_frame(nothing.data(), 4, frame.data(), 16);
    EXPECT_EQ(frame, std::vector<uint8_t>(16, 4)) << "a delta frame of 0, 0 changes nothing";
}

TEST_F(Clips, AHeapCompactionDuringPlaybackMovesTheRingsButNotTheClip) {
    add_clip("PLNOVA.MPG", moving_square(64, 40, 60));
    insert_disc();
    // Allocated before the rings so that freeing it leaves a gap below them, which heap_compact
    // closes by moving them.
    const HeapHandle below = heap_alloc(100000);
    init_clip_channels(2);
    const uint32_t before = heap_address(g_clip_ring_block);
    const forge::ClipSource& want = source("PLNOVA.MPG");
    open_clip(1, kNova);
    g_clip_on_show = 1;
    start_clip();
    for (size_t f = 0; f < want.frames.size(); ++f) {
        // Frame 20 of 60 is in the middle of the clip, so the channel's positions have to follow
        // the block to its new address for the later frames to match.
        if (f == 20) {
            heap_free(below);
            heap_compact();
            ASSERT_NE(heap_address(g_clip_ring_block), before) << "the rings moved";
        }
        advance_clip();
        ASSERT_EQ(shown_frame(), want.frames[f]) << f;
    }
}

TEST_F(Clips, TwoChannelsHaveRingsOneAfterTheOtherOfAtMostAMegabyte) {
    add_clip("PLNOVA.MPG", moving_square(64, 40, 2));
    insert_disc();
    init_clip_channels(2);
    const uint32_t per = g_clip_channels[0].ring_end - g_clip_channels[0].ring_start;
    EXPECT_EQ(per, 1048576u);
    EXPECT_EQ(g_clip_channels[1].ring_start, g_clip_channels[0].ring_start + per);
    EXPECT_EQ(g_clip_channels[1].ring_size_less_4, per - 4);
    // An empty ring starts writing four bytes in, not at ring_start itself.
    EXPECT_EQ(g_clip_channels[1].write, g_clip_channels[1].ring_start + 4);
    free_clip_channels();
    EXPECT_EQ(g_clip_frame_buffer, 0u);
    EXPECT_EQ(g_clip_channels_set_up, 0);
    free_clip_channels(); // nothing when not set up
}

TEST_F(Clips, ChannelsWithoutRoomEndTheGame) {
    insert_disc();
    struct Case {
        const char* what;
        uint32_t left; // bytes of the heap left free
        bool frame_buffer;
    } cases[] = {
        {"no room for the frame buffer", kClipFrameBufferBytes - 1024, false},
        {"no room for a ring", kClipFrameBufferBytes + 64, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh heap, since the one before left it almost full.
        heap_release();
        ASSERT_NE(heap_init(), 0u);
        // Takes all but c.left bytes. The frame buffer is allocated before the rings, so in the
        // second case it exists when the game ends: 64 bytes are left over for eight rings. In
        // neither case do the channels count as set up.
        ASSERT_NE(heap_alloc(g_heap_free - c.left), 0u) << c.what;
        EXPECT_THROW(init_clip_channels(8), ExitGameSignal) << c.what;
        EXPECT_EQ(g_clip_frame_buffer != 0, c.frame_buffer) << c.what;
        EXPECT_EQ(g_clip_channels_set_up, 0) << c.what;
    }
}

TEST_F(Clips, AClipNotOnTheDiscIsNeverShown) {
    add_clip("PLNOVA.MPG", moving_square(64, 40, 2));
    insert_disc();
    init_clip_channels(8);
    request_clip(2, kShock, 0);
    EXPECT_EQ(g_clip_channels[2].flags, 0u);
    g_clip_on_show = 2;
    start_clip();
    EXPECT_EQ(g_clip_on_show, -1);
    EXPECT_EQ(advance_clip(), 0xFFu);
}

} // namespace

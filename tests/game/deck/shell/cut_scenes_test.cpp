/*
 * Plays the deck's picture-and-clip sequences on a simulated PC and judges them by when things
 * happen and by what is left on the screen. start() puts in the disc, shows the picture and
 * registers a timer callback that logs the shared clip state as ticks pass and can press Esc at a
 * chosen one. The sequence under test then runs to its end, and first_tick(), frame_ticks() and
 * elapsed() read the timing back, counted from the end of start(). Clips are added before start()
 * inserts the disc.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/deck/shell/cut_scenes.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/pc/machine.h"
#include "game/pc/scan_codes.h"
#include "game/pc/video.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "tests/game/platform/clip_fixture.h"
#include "tools/forge/iff_writer.h"

namespace {

// What a tick saw.
struct Sample {
    uint64_t tick;
    int32_t on_show;
    uint32_t frames_left;
    bool picture_held;
};
std::vector<Sample> g_samples;
// An absolute machine tick, with 0 meaning no Esc. It is compared for equality, so a tick already
// past never fires; tests set it after start(), once start_tick_ is known.
uint64_t g_escape_at = 0;

class CutScenes : public ClipTest {
  protected:
    void SetUp() override {
        ClipTest::SetUp();
        g_samples.clear();
        g_escape_at = 0;
    }
    void TearDown() override {
        // A test that fails inside start() can get here before the handlers were installed, hence
        // the check.
        if (keyboard_handlers_installed()) restore_keyboard_handlers();
        stop_game_timer();
        ClipTest::TearDown();
    }

    // The disc in, the screen in 640 x 480 with the picture shown, the tick running and
    // watched.
    void start(int picture = 2) {
        // Before the heap takes the rest of extended memory, as at start-up.
        g_pixel_double_block = pc::runtime_alloc(262400);
        ASSERT_NE(g_pixel_double_block, 0u);
        insert_disc();
        std::vector<uint8_t> pixels(640 * 480);
        // The colour depends on the row alone, running from 0x90 to 0x9F and repeating every 16
        // rows.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(0x90 + i / 640 % 16);
        write_file(picture == 2 ? "PACS/GAMEIN.PAC" : "PACS/VIC1.PAC",
                   forge::iff_picture(pixels.data(), 640, 480));
        ASSERT_NE(detect_vesa(), 0u);
        // Rounds up to a 256-byte boundary, which can skip up to 255 bytes; of the 262400
        // allocated, at least 262145 remain from there on.
        g_pixel_double_table = (g_pixel_double_block + 255) & ~255u;
        build_pixel_double_table();
        init_sound();
        install_keyboard_handlers();
        input_block().busy = 0;
        ASSERT_EQ(show_full_screen_picture(picture == 2 ? 2 : 0), 1);
        // The callback captures nothing, so it shares its samples and the Esc tick with the test
        // through globals.
        const int watcher = pc::timer_register([](uint32_t) {
            g_samples.push_back(
                {pc::machine_ticks(), g_clip_on_show, g_clip_frames_left, g_picture_block != 0});
            if (g_escape_at != 0 && pc::machine_ticks() == g_escape_at) {
                pc::InputEvent e(pc::InputEvent::Kind::ScanCode);
                // Scan code 0x01 is Esc going down and 0x81 is its release, so the key does not
                // stay held.
                e.code = 0x01;
                pc::inject_event(e);
                e.code = 0x81;
                pc::inject_event(e);
            }
        });
        pc::timer_start(watcher);
        // Taken last, so that ticks spent on the set-up do not count towards the measured times.
        start_tick_ = pc::machine_ticks();
    }

    uint64_t first_tick(bool (*seen)(const Sample&)) const {
        for (const Sample& s : g_samples)
            if (seen(s)) return s.tick - start_tick_;
        // With no match the huge value fails the upper bound a test puts on it, where 0 could pass
        // for an early tick.
        return UINT64_MAX;
    }

    // The ticks (from the start) at which a new frame was taken.
    std::vector<uint64_t> frame_ticks() const {
        std::vector<uint64_t> ticks;
        // No real count is expected to equal this, so the first sample with the clip on show
        // counts as a frame. After that a tick is kept when frames_left changes: samples 12, 12,
        // 12, 11 give two entries, three ticks apart.
        uint32_t last = UINT32_MAX;
        for (const Sample& s : g_samples)
            if (s.on_show == 0 && s.frames_left != last) {
                ticks.push_back(s.tick - start_tick_);
                last = s.frames_left;
            }
        return ticks;
    }

    uint64_t elapsed() const { return pc::machine_ticks() - start_tick_; }

    uint64_t start_tick_ = 0;
};

TEST_F(CutScenes, TheOpeningHoldsThePicture300TicksPlaysAFrameEvery3TicksAndHolds120After) {
    struct Case {
        const char* clip;
        void (*play)();
        int picture;
    };
    for (const Case& c : {Case{"PLINTRO.MPG", play_opening_sequence, 2},
                          Case{"PLEXTRO.MPG", play_closing_sequence, 0}}) {
        // Each round needs a fresh machine and an empty log, or the second sequence would be
        // measured against the first one's samples.
        reset(small_pc());
        clips_.clear();
        g_samples.clear();
        add_clip(c.clip, moving_square(320, 200, 12));
        start(c.picture);
        c.play();
        const uint64_t clip_start = first_tick([](const Sample& s) { return s.on_show == 0; });
        EXPECT_GE(clip_start, 300u + 16 * 2) << c.clip << ": the picture, then its fade";
        EXPECT_LT(clip_start, 300u + 16 * 2 + 8) << c.clip;
        const std::vector<uint64_t> frames = frame_ticks();
        ASSERT_GE(frames.size(), 11u) << c.clip;
        // Starts at 2, so the gap between the first two entries is not held to the steady pace.
        for (size_t i = 2; i < frames.size(); ++i)
            EXPECT_EQ(frames[i] - frames[i - 1], 3u) << c.clip << " frame " << i;
        // The last frame is due its three ticks as well.
        const uint64_t clip_end = frames.back() + 3;
        // The fade of the clip's palette, the picture again, then 120 ticks.
        uint64_t shown_again = 0;
        // Looks for the first tick after the clip at which the picture's block is gone, taken as
        // the moment the picture is back on screen. If there is none, shown_again stays 0 and the
        // next check fails.
        for (const Sample& s : g_samples)
            if (s.tick - start_tick_ > clip_end && !s.picture_held && shown_again == 0)
                shown_again = s.tick - start_tick_;
        EXPECT_GE(shown_again, clip_end + 16 * 2) << c.clip;
        EXPECT_GE(elapsed(), shown_again + 119) << c.clip;
        EXPECT_LE(elapsed(), shown_again + 122) << c.clip;
        EXPECT_EQ(g_picture_block, 0u);
        EXPECT_EQ(g_clip_channels_set_up, 0) << "the channels are freed";
        EXPECT_EQ(g_game_mode, 0) << "the deck's mode again";
        stop_game_timer();
    }
}

TEST_F(CutScenes, EscapeDuringThePrefetchEndsTheOpeningAtOnce) {
    add_clip("PLINTRO.MPG", moving_square(320, 200, 12));
    start();
    uint8_t title[768];
    // Copied before the sequence runs, so that even one step of a fade would show up as a
    // difference.
    std::memcpy(title, pc::dac_palette(), 768);
    pc::InputEvent e(pc::InputEvent::Kind::ScanCode);
    e.code = 0x01;
    pc::inject_event(e);
    play_opening_sequence();
    EXPECT_LT(elapsed(), 5u);
    EXPECT_EQ(std::memcmp(pc::dac_palette(), title, 768), 0) << "no fade";
    EXPECT_EQ(g_picture_block, 0u);
    EXPECT_EQ(g_clip_channels_set_up, 0);
}

TEST_F(CutScenes, EscapeDuringTheClipEndsItWithoutTheFadeOrThePictureAgain) {
    add_clip("PLINTRO.MPG", moving_square(320, 200, 60));
    start();
    // The clip starts about 332 ticks in, after 300 of picture and 32 of fade. Tick 380 is then
    // some 48 ticks or 16 frames into a clip of 60, well clear of both ends.
    g_escape_at = start_tick_ + 380;
    play_opening_sequence();
    EXPECT_GE(elapsed(), 380u);
    EXPECT_LE(elapsed(), 384u);
    EXPECT_EQ(std::memcmp(pc::dac_palette(), g_clip_palette, 768), 0) << "still the clip's colours";
    EXPECT_EQ(g_picture_block, 0u);
    EXPECT_EQ(g_clip_channels_set_up, 0);
    EXPECT_LT(frame_ticks().size(), 30u);
}

TEST_F(CutScenes, WithoutItsClipTheOpeningStillShowsThePictureTwice) {
    start();
    play_opening_sequence();
    EXPECT_GE(elapsed(), 300u + 120);
    // The 80 ticks above the two holds leave room for fades.
    EXPECT_LT(elapsed(), 300u + 120 + 80);
    EXPECT_EQ(g_picture_block, 0u);
    EXPECT_EQ(pc::display_kind(), pc::DisplayKind::Vesa640x480);
}

TEST_F(CutScenes, TheDoubledFrameFillsEveryOtherRowFrom40To439) {
    add_clip("PLINTRO.MPG", moving_square(320, 200, 2));
    start();
    init_clip_channels(1);
    reset_graphics_screen();
    std::vector<uint8_t> frame(320 * 200);
    // Going one column right changes the value by 1 or 2 within a row, and one row down by 7, so a
    // copy shifted by a pixel or a row does not match.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 7 / 320 + i % 320);
    std::memcpy(clip_frame_buffer(), frame.data(), frame.size());
    std::memset(pc::video_memory_mutable(), 0xEE, 640 * 480);
    std::memset(pc::host(pc::kVideoWindow, 65536), 0xEE, 65536); // the bank seen through it
    pc::vesa_set_window(0, 1);                                   // whatever was mapped before
    show_clip_frame_doubled();
    pc::vesa_set_window(0, 0);
    const uint8_t* vram = pc::video_memory();
    for (int row = 0; row < 480; ++row) {
        // An odd step samples both even and odd columns, and so both halves of doubled pixels.
        for (int x = 0; x < 640; x += 37) {
            const uint8_t got = vram[row * 640 + x];
            const bool clip_row = row >= 40 && row < 440 && (row - 40) % 2 == 0;
            // Row 42, x 37 must show frame row 1, column 18, whose value is 338 * 7 / 320 + 18 =
            // 25. Row 439 is an odd distance from 40 and keeps 0xEE.
            const uint8_t want =
                clip_row ? frame[size_t((row - 40) / 2) * 320 + size_t(x / 2)] : 0xEE;
            ASSERT_EQ(got, want) << row << "," << x;
        }
    }
}

TEST_F(CutScenes, TheSpaceDeathClipPlaysInMode13hAt4TicksAndAlwaysEndsInDefeat) {
    add_clip("PLEXPL1.MPG", moving_square(340, 191, 10));
    add_clip("PLEXPL2.MPG", moving_square(340, 191, 10, 0x10));
    start();
    g_escape_at = start_tick_ + 60; // keys are not looked at
    // Defeat leaves the sequence as an exception, so the checks below see the state it left
    // behind.
    EXPECT_THROW(play_space_death_sequence(), LoseGameSignal);
    EXPECT_EQ(pc::display_kind(), pc::DisplayKind::Mode13h);
    const std::vector<uint64_t> frames = frame_ticks();
    ASSERT_GE(frames.size(), 9u);
    EXPECT_GE(frames.front(), 16u * 2 + 40) << "the fade, then 40 ticks of prefetch";
    for (size_t i = 2; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 4u) << i;
    EXPECT_EQ(g_clip_channels_set_up, 0);
    // The last frame shown is in VGA memory: 191 rows of 320 from byte 8, rows 340 apart.
    const uint8_t* screen = pc::host(pc::kVideoWindow, 64000);
    bool matches_one = false;
    // Either clip may have been played, so matching one of them is enough.
    for (const forge::ClipSource* s : {&source("PLEXPL1.MPG"), &source("PLEXPL2.MPG")}) {
        const std::vector<uint8_t>& last = s->frames[8];
        bool same = true;
        for (int row = 0; row < 191 && same; ++row)
            same = std::memcmp(screen + 1280 + row * 320, last.data() + 8 + row * 340, 320) == 0;
        matches_one |= same;
    }
    EXPECT_TRUE(matches_one) << "the frame before the last, as the loop leaves before showing it";
    EXPECT_EQ(screen[0], 0) << "rows 0..3 stay";
}

TEST_F(CutScenes, WithoutItsClipTheSpaceDeathStillEndsInDefeat) {
    start();
    EXPECT_THROW(play_space_death_sequence(), LoseGameSignal);
    // Two fades of 32 ticks, the 40 of prefetch and 10 to spare make 114.
    EXPECT_LT(elapsed(), 16u * 2 * 2 + 40 + 10);
}

} // namespace

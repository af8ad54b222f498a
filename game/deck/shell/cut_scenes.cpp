/*
 * Plays full-screen clips on clip channel 0, stepping them with advance_clip and pacing them with
 * the input block's countdown. The opening and closing share one routine that draws doubled frames
 * through a banked 64 KB window; the space death clip runs in VGA mode 13h and ends in
 * lose_game_and_restart. Both hold g_clip_on_show at -1 while they read ahead, set it to 0 before
 * start_clip, and take a return to -1 as the end of the clip.
 */
#include "game/deck/shell/cut_scenes.h"

#include <cstring>

#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/run_game.h"
#include "game/pc/machine.h"
#include "game/platform/clips.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/palette.h"
#include "game/platform/sound.h"
#include "game/platform/video_present.h"

namespace {

constexpr uint8_t kEscape = 0x01;
constexpr uint32_t kWindowBytes = 65536;
// Row 40 of the 640-wide screen: 200 frame rows spread over 400 leave 40 rows free above and 40
// below.
constexpr uint32_t kDoubledFirstByte = 40 * 640;
constexpr int kPrefetchPasses = 400;
constexpr uint32_t kPrefetchReadLimit = 1000000;

bool escape_pressed() {
    return input_block().last_key == kEscape;
}

// Clearing the handle lets a sequence call this twice, once after the second showing and again on
// the common way out.
void free_picture_block() {
    if (g_picture_block != 0) heap_free(g_picture_block);
    g_picture_block = 0;
}

// Needs a picture block to be loaded, which the callers test first.
uint32_t picture_size() {
    return heap_entry(g_picture_block)->size & kHeapSizeMask;
}

// The number is stored before the call because the routine takes no argument. With no routine set,
// only the number changes.
void map_bank(uint16_t bank) {
    input_block().current_bank = bank;
    if (g_set_bank_routine) g_set_bank_routine();
}

// The opening and closing sequences: the picture already on screen, the clip between two
// showings of it; Esc ends it at once, without the fades and the second showing.
void play_picture_sequence(uint32_t action) {
    // The clip plays in mode 2 (its frames are not drawn into the back buffer); the caller
    // gets its own mode back, so the deck after the victory is a deck again.
    const int32_t mode = g_game_mode;
    InputTimerBlock& b = input_block();
    // Started before the read-ahead, so that the time spent reading counts toward how long the
    // picture stays up. The wait_countdown after the loop waits out the rest.
    b.countdown = 300;
    // Forgets an Esc pressed earlier, which would otherwise end the sequence on its first check.
    b.last_key = 0;
    init_clip_channels(1);
    stop_all_clips();
    open_clip(0, clip_code(kClipScenePlayer, action));
    g_clip_on_show = -1;
    bool escaped = false;
    for (int pass = 0; pass < kPrefetchPasses && !escaped; ++pass) {
        // The higher read limit holds for this one call and is put back at once, so that playback
        // later runs with the usual limit.
        const uint32_t limit = g_clip_read_limit;
        g_clip_read_limit = kPrefetchReadLimit;
        advance_clip();
        g_clip_read_limit = limit;
        escaped = escape_pressed();
    }
    if (!escaped) {
        wait_countdown();
        if (g_picture_block != 0) {
            parse_iff_picture(heap_pointer(g_picture_block), picture_size());
            fade_out_palette(g_cmap_pointer);
        }
        reset_graphics_screen();
        load_dac_palette(g_clip_palette);
        g_clip_on_show = 0;
        g_game_mode = 2;
        start_clip();
        // With the countdown at 0 the first frame need not wait; from then on each pass sets it to
        // 3.
        b.countdown = 0;
        b.last_key = 0;
        do {
            wait_countdown();
            escaped = escape_pressed();
            if (escaped) break;
            b.countdown = 3;
            advance_clip();
            show_clip_frame_doubled();
        } while (g_clip_on_show != -1);
    }
    if (!escaped) {
        fade_out_dac_palette(g_clip_palette);
        if (g_picture_block != 0) {
            show_iff_picture(heap_pointer(g_picture_block), picture_size());
            free_picture_block();
        }
        // Holds the picture until the countdown ends or Esc is pressed. By now Esc just shortens
        // the hold, and the clean-up below runs either way.
        b.countdown = 120;
        while (b.countdown != 0 && !escape_pressed()) pc::idle();
    }
    free_picture_block();
    free_clip_channels();
    g_game_mode = mode;
}

} // namespace

void play_opening_sequence() {
    play_picture_sequence(kClipActionIntro);
}

void play_closing_sequence() {
    play_picture_sequence(kClipActionExtro);
}

void play_space_death_sequence() {
    play_music(-1);
    free_clip_channels();
    init_clip_channels(1);
    stop_all_clips();
    open_clip(0, clip_code(kClipScenePlayer, kClipActionExplosion));
    g_clip_on_show = -1;
    apply_game_palette();
    fade_out_palette(g_cmap_pointer);
    pc::RealModeRegisters r{};
    r.eax = 0x0013;
    pc::dpmi_simulate_real_mode_interrupt(0x10, r);
    apply_game_palette();
    InputTimerBlock& b = input_block();
    b.busy = 0xFF;
    // Here the read-ahead lasts as long as the countdown, not for a fixed number of passes as in
    // the picture sequences.
    b.countdown = 40;
    while (b.countdown != 0) {
        advance_clip();
        pc::idle();
    }
    g_clip_on_show = 0;
    g_game_mode = 2;
    start_clip();
    for (;;) {
        wait_countdown();
        b.countdown = 4;
        advance_clip();
        // Tested before drawing, so nothing is drawn once advance_clip has reported the end.
        if (g_clip_on_show == -1) break;
        show_clip_frame_vga();
    }
    free_clip_channels();
    apply_game_palette();
    fade_out_palette(g_cmap_pointer);
    lose_game_and_restart();
}

void reset_graphics_screen() {
    set_graphics_mode();
    reset_display_page();
}

void show_clip_frame_doubled() {
    if (g_clip_frame_buffer == 0 || g_pixel_double_table == 0) return;
    const uint32_t* table =
        reinterpret_cast<const uint32_t*>(pc::host(g_pixel_double_table, 65536 * 4));
    const uint8_t* frame = clip_frame_buffer();
    uint8_t* window = pc::host(g_video_window, kWindowBytes);
    uint16_t bank = 0;
    map_bank(bank);
    uint32_t offset = kDoubledFirstByte;
    for (int row = 0; row < 200; ++row) {
        const uint8_t* line = frame + row * 320;
        for (int pair = 0; pair < 160; ++pair) {
            // Two neighbouring pixels form the index, the left one in the low byte, and the entry
            // holds the four bytes to write. 160 pairs thus fill a row of 640.
            const uint32_t quad = table[line[2 * pair] | line[2 * pair + 1] << 8];
            std::memcpy(window + offset, &quad, 4);
            offset += 4;
            // Testing for equality is enough: the offset is a multiple of 4 throughout, so it
            // cannot step over the end of the window.
            if (offset == kWindowBytes) {
                offset = 0;
                map_bank(++bank);
            }
        }
        offset += 640; // the row between stays as it was
        // The skipped row can cross into the next bank, and the excess carries over. Row 133 ends
        // at offset 65,408 of bank 2; adding 640 gives 66,048, so the next row starts at 512 in
        // bank 3.
        if (offset >= kWindowBytes) {
            offset -= kWindowBytes;
            map_bank(++bank);
        }
    }
}

void show_clip_frame_vga() {
    if (g_clip_frame_buffer == 0) return;
    const uint8_t* frame = clip_frame_buffer();
    uint8_t* screen = pc::host(pc::kVideoWindow, 64000);
    // Source rows are 340 bytes apart and 320 are copied, so 20 bytes are passed over between
    // rows. The last one lands on screen row 194.
    for (int row = 0; row < 191; ++row)
        std::memcpy(screen + 1280 + row * 320, frame + 8 + row * 340, 320);
}

#include "game/deck/shell/cut_scenes.h"

#include "game/deck/shell/run_game.h"
#include "game/pc/machine.h"
#include "game/platform/clips.h"
#include "game/platform/heap.h"
#include "game/platform/input_block.h"
#include "game/platform/palette.h"

namespace {

constexpr uint8_t kEscape = 0x01;

bool escape_pressed() {
    return input_block().last_key == kEscape;
}

void free_picture_block() {
    if (g_picture_block != 0) heap_free(g_picture_block);
    g_picture_block = 0;
}

uint32_t picture_size() {
    return heap_entry(g_picture_block)->size & kHeapSizeMask;
}

// The opening and closing sequences: the picture already on screen, the clip between two
// showings of it. Without a clip on the disc the clip part ends at once.
void play_picture_sequence() {
    InputTimerBlock& b = input_block();
    b.countdown = 300;
    b.last_key = 0;
    for (int pass = 0; pass < 400; ++pass) {
        advance_clip();
        if (escape_pressed()) {
            free_picture_block();
            free_clip_channels();
            return;
        }
    }
    wait_countdown();
    if (g_picture_block != 0) {
        parse_iff_picture(heap_pointer(g_picture_block), picture_size());
        fade_out_palette(g_cmap_pointer);
        show_iff_picture(heap_pointer(g_picture_block), picture_size());
        free_picture_block();
    }
    b.countdown = 120;
    while (b.countdown != 0 && !escape_pressed()) pc::idle();
    free_picture_block();
    free_clip_channels();
}

} // namespace

void play_opening_sequence() {
    play_picture_sequence();
}
void play_closing_sequence() {
    play_picture_sequence();
}

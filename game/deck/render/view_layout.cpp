/*
 * Switches the deck view between three stored layouts and moves its horizon for looking up and
 * down. Copying a stored layout into g_view_layout loses the look, so set_view_layout first turns
 * it into a number of steps and replays them through look_down or look_up. The render pitch and
 * row offsets are refilled on each switch and must match the layout in use.
 */
#include "game/deck/render/view_layout.h"

#include "game/deck/shell/run_game.h"
#include "game/pc/memory.h"
#include "game/platform/input_block.h"
#include "game/platform/palette.h"
#include "game/platform/video_present.h"

const ViewLayout g_stored_layouts[3] = {
    {0, 640, 0, 400, 40, 400, 200, 200, 640, 320, 200, 320, 200, 0},
    {0, 320, 0, 200, 20, 200, 100, 100, 320, 160, 100, 160, 100, 0},
    {0, 320, 0, 160, 8, 160, 80, 80, 320, 160, 80, 160, 80, 0},
};

ViewLayout g_view_layout = g_stored_layouts[0];
int32_t g_display_mode = 0;
int32_t g_effective_display_mode = 0;
int32_t g_render_pitch = 640;
uint32_t g_row_offsets[480];
int32_t g_saved_view_width = 0;

namespace {
// Modes 0 and 1 share the 640-wide layout, but mode 1 counts as mode 2, 320 wide, while
// g_view_moved is set.
const int kLayoutOfMode[4] = {0, 0, 1, 2};
}

void reset_view_layout() {
    g_view_layout = g_stored_layouts[0];
    g_display_mode = g_effective_display_mode = 0;
    g_render_pitch = 640;
    g_saved_view_width = 0;
    for (int r = 0; r < 480; ++r) g_row_offsets[r] = uint32_t(r) * 640;
}

void set_view_layout() {
    g_effective_display_mode = g_display_mode == 1 && g_view_moved ? 2 : g_display_mode;
    int32_t horizon = g_view_layout.horizon;
    // look_down stops one row short of the height, which would cost a step in the division. In the
    // 400-row layout five steps down end at 399: (399 - 200) / 40 is 4, but with 400 it is 5.
    if (horizon == g_view_layout.height - 1) horizon = g_view_layout.height;
    int32_t look = g_view_layout.look_step
                       ? (horizon - g_view_layout.level_horizon) / g_view_layout.look_step
                       : 0;
    g_view_layout = g_stored_layouts[kLayoutOfMode[g_effective_display_mode & 3]];
    // Steps carry over between layouts, rows do not: a horizon of 280 in the first layout is two
    // steps, which gives 100 + 2 * 20 = 140 in the second.
    for (; look > 0; --look) look_down();
    for (; look < 0; ++look) look_up();
    g_render_pitch = g_view_layout.pitch;
    for (int r = 0; r < 480; ++r) g_row_offsets[r] = uint32_t(r) * uint32_t(g_render_pitch);
    g_frame_counter = 1;
    if (input_block_loaded()) input_block().tick_count = 0;
}

void level_view() {
    g_view_layout.horizon = g_view_layout.level_horizon;
    g_view_layout.rows_above = g_view_layout.level_horizon;
    g_view_layout.rows_below = g_view_layout.height - g_view_layout.level_horizon;
}

void look_up() {
    int32_t horizon = g_view_layout.horizon - g_view_layout.look_step;
    if (horizon < 0) horizon = 0;
    // The distance really moved after the clamp, so that rows_above and rows_below still add up to
    // the height. From horizon 20 with a step of 40, d is 20.
    int32_t d = g_view_layout.horizon - horizon;
    g_view_layout.horizon -= d;
    g_view_layout.rows_above -= d;
    g_view_layout.rows_below += d;
}

void look_down() {
    int32_t horizon = g_view_layout.horizon + g_view_layout.look_step;
    if (horizon > g_view_layout.height - 1) horizon = g_view_layout.height - 1;
    int32_t d = horizon - g_view_layout.horizon;
    g_view_layout.horizon += d;
    g_view_layout.rows_above += d;
    g_view_layout.rows_below -= d;
}

int32_t enter_full_view_mode() {
    const int32_t mode = g_display_mode;
    if (mode == 3) {
        set_graphics_mode();
        apply_game_palette();
    }
    g_display_mode = 0;
    set_view_layout();
    return mode;
}

void restore_display_mode(int32_t mode) {
    g_display_mode = mode;
    if (mode == 3) {
        pc::RealModeRegisters r{};
        // BIOS video function 0 with mode 13h. Setting the mode loads the default colours, so the
        // game palette has to be applied after it.
        r.eax = 0x0013;
        pc::dpmi_simulate_real_mode_interrupt(0x10, r);
        apply_game_palette();
    }
    set_view_layout();
}

// The deck view's layout: the three stored layouts, the display modes and the look.
#pragma once

#include <cstdint>

struct ViewLayout {
    int32_t left;
    int32_t width;
    int32_t top;
    int32_t height;
    int32_t look_step;
    int32_t view_height;
    int32_t rows_above;
    int32_t rows_below;
    int32_t pitch;
    int32_t half_width;
    int32_t level_horizon;
    int32_t centre_column;
    int32_t horizon;
    int32_t top_left;
};
static_assert(sizeof(ViewLayout) == 56);

extern ViewLayout g_view_layout;
extern const ViewLayout g_stored_layouts[3];
extern int32_t g_display_mode;
extern int32_t g_effective_display_mode;
extern int32_t g_render_pitch;
extern uint32_t g_row_offsets[480];
extern int32_t g_saved_view_width;

void set_view_layout();
void level_view();
void look_up();
void look_down();
void reset_view_layout();
// Deck dialogs draw in the full 640-wide mode: leaves VGA mode 13h when it is in use, sets
// display mode 0 and returns the player's mode.
int32_t enter_full_view_mode();
// Back to the player's display mode, in VGA mode 13h again for mode 3.
void restore_display_mode(int32_t mode);

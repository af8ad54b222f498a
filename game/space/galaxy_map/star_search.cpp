// Finding a system by its name as the player types it, on the galaxy map and in the editor.
#include <algorithm>
#include <cstring>

#include "game/deck/shell/game_state.h"
#include "game/platform/input_block.h"
#include "game/platform/video_present.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/galaxy_map/galaxy_map.h"
#include "game/space/galaxy_map/line_editor.h"

namespace {

// Scores each system name against the text typed so far and moves g_star_cursor to the best match.
// find_star_by_name installs redraw_after_search_key as the line editor's callback, so the map and
// description follow the typing, and removes it after the edit. If edit_text_line returns false,
// the earlier cursor is put back.
constexpr int32_t kNameChars = 15;
constexpr int32_t kGoalX = 36, kGoalY = 435, kGoalWidth = 224, kGoalHeight = 21;

// Characters up to the last non-blank among the first 15.
int32_t text_length(const char* text) {
    int32_t n = kNameChars;
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == 0)) --n;
    return n;
}

// Early letters weigh more, from 15 downwards, and a letter found one place off earns about three
// quarters. Setting bit 0x20 makes letters match in either case. Typing "slo" against "Sol" gives
// 15 + 10 + 9 = 34.
int32_t name_score(const char* name, const char* typed, int32_t typed_length) {
    const int32_t n = std::min(text_length(name), typed_length);
    int32_t score = 0;
    for (int32_t p = 0; p < n; ++p) {
        const char letter = char(name[p] | 0x20);
        const int32_t weight = 15 - p;
        if (letter == char(typed[p] | 0x20))
            score += weight;
        else if ((p > 0 && letter == char(typed[p - 1] | 0x20)) ||
                 letter == char(typed[p + 1] | 0x20))
            score += weight / 2 + weight / 4;
    }
    return score;
}

void clear_goal_area() {
    uint8_t* screen = back_buffer();
    for (int32_t y = kGoalY; y < kGoalY + kGoalHeight; ++y)
        std::memset(screen + y * 640 + kGoalX, 0, kGoalWidth);
}

} // namespace

void match_star_name() {
    const int32_t typed = text_length(g_edit_buffer);
    const uint32_t count = star_count_in_table();
    // A score must exceed 1 to count, and a tie keeps the earlier system. With nothing typed the
    // scores are 0, so the cursor falls back to the current system.
    int32_t best = 1;
    int32_t found = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t score = name_score(g_star_systems[i].name, g_edit_buffer, typed);
        if (score > best) {
            best = score;
            found = int32_t(i);
        }
    }
    g_star_cursor = found >= 0 ? found : g_current_system;
}

void redraw_after_search_key() {
    match_star_name();
    clear_map_area();
    draw_map_view();
    draw_system_description();
}

void find_star_by_name(int32_t, int32_t) {
    clear_goal_area();
    g_font = g_font_large;
    g_text_colour = 79;
    g_text_background = 0;
    uint8_t* field = draw_text("??:", back_buffer() + kGoalY * 640 + kGoalX + 1);
    // Blanks at the end do not count as typed text, so the search starts out empty.
    std::memset(g_edit_buffer, ' ', sizeof g_edit_buffer);
    g_edit_callback = redraw_after_search_key;
    const int32_t remembered = g_star_cursor;
    if (!edit_text_line(field, kNameChars)) g_star_cursor = remembered;
    g_edit_callback = nullptr;
    clear_goal_area();
    flush_input();
    draw_goal_status();
}

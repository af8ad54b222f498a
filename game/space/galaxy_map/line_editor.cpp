/*
 * Two modal tools that hold the program until the user has answered: both draw into the back
 * buffer, present it and then poll for input themselves. edit_text_line repeats one cycle of
 * drawing the field, calling the callback, presenting, waiting for a key and applying it to the
 * shared g_edit_ values, which the callback can read as they change. The caller fills
 * g_edit_buffer before the call and finds the result there after it. pick_number draws its grid
 * once and turns the click's position into the value.
 */
#include "game/space/galaxy_map/line_editor.h"

#include <cstring>

#include "game/deck/shell/startup.h"
#include "game/pc/machine.h"
#include "game/pc/memory.h"
#include "game/platform/draw.h"
#include "game/platform/input_block.h"
#include "game/platform/mouse_pointer.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"

char g_edit_buffer[kEditBufferBytes] = {};
int32_t g_edit_length = 15;
int32_t g_edit_cursor = 0;
uint32_t g_edit_field = 0;
uint32_t g_edit_case = 0;
int32_t g_edit_overwrite = 0;
void (*g_edit_callback)() = nullptr;

namespace {

constexpr int32_t kFieldWidth = 192;
constexpr uint8_t kEditColour = 124;

enum class EditAction : uint8_t {
    Ignore,
    Character,
    Cancel,
    Backspace,
    Accept,
    CapsLock,
    Home,
    Left,
    Right,
    End,
    Insert,
    Delete,
};

struct EditKey {
    EditAction action;
    char character;
};

EditKey in_row(uint8_t code, uint8_t first, const char* row) {
    const size_t n = std::strlen(row);
    // Neighbouring codes stand for neighbouring characters: in the row that starts at 0x10, code
    // 0x12 gives the third one, 'E'.
    if (code >= first && code < first + n) return {EditAction::Character, row[code - first]};
    return {EditAction::Ignore, 0};
}

// The meaning of a make code; only its low seven bits count.
EditKey edit_key(uint8_t make_code) {
    const uint8_t code = make_code & 0x7F;
    switch (code) {
    case 0x01:
        return {EditAction::Cancel, 0};
    case 0x0E:
        return {EditAction::Backspace, 0};
    case 0x1C:
    case 0x72:
        return {EditAction::Accept, 0};
    case 0x3A:
        return {EditAction::CapsLock, 0};
    case 0x47:
        return {EditAction::Home, 0};
    case 0x4B:
        return {EditAction::Left, 0};
    case 0x4D:
        return {EditAction::Right, 0};
    case 0x4F:
        return {EditAction::End, 0};
    case 0x52:
        return {EditAction::Insert, 0};
    case 0x53:
        return {EditAction::Delete, 0};
    default:
        break;
    }
    static const struct {
        uint8_t first;
        const char* row;
    } kRows[] = {
        {0x02, "1234567890_="},
        {0x10, "QWERTYUIOP[]"},
        {0x1E, "ASDFGHJKL;'`"},
        {0x2B, "#ZXCVBNM,.?"},
        {0x39, " "},
        {0x4A, "-"},
        {0x4E, "+"},
        {0x56, "\\"},
        {0x63, "()/*"},
        {0x71, "."},
    };
    for (const auto& r : kRows) {
        const EditKey k = in_row(code, r.first, r.row);
        if (k.action == EditAction::Character) return k;
    }
    return {EditAction::Ignore, 0};
}

// The position after the last non-blank, 0 for a blank line.
int32_t text_end() {
    // Zero bytes count as text here, so the unused part of the field must hold blanks. After
    // reset_line_editor the buffer is all zeros and has to be filled before an edit.
    int32_t t = g_edit_length;
    while (t > 0 && g_edit_buffer[t - 1] == ' ') --t;
    return t;
}

void delete_at(int32_t at) {
    if (at >= g_edit_length) return;
    // The tail moves one place left and a blank fills the end: with length 5, deleting at 1 moves
    // 3 bytes and turns "ABCDE" into "ACDE ". The terminator behind the field stays put.
    std::memmove(g_edit_buffer + at, g_edit_buffer + at + 1, size_t(g_edit_length - at - 1));
    g_edit_buffer[g_edit_length - 1] = ' ';
}

void type_character(char c) {
    // The key table yields capitals. XOR with 0x20 makes 'a' (0x61) of 'A' (0x41), and XOR with 0
    // leaves it; digits and signs stay as they are.
    if (c >= 'A' && c <= 'Z') c = char(c ^ g_edit_case);
    const int32_t t = text_end();
    // Inserting needs a free place behind the text and a cursor inside it. In "ACD  " with the
    // cursor at 1, B moves two characters and gives "ABCD ".
    if (g_edit_overwrite == 0 && t < g_edit_length && g_edit_cursor < t) {
        std::memmove(g_edit_buffer + g_edit_cursor + 1, g_edit_buffer + g_edit_cursor,
                     size_t(t - g_edit_cursor));
        g_edit_buffer[g_edit_cursor++] = c;
        return;
    }
    // Reached in overwrite mode, at or behind the end of the text, and in insert mode when the
    // line is full: the character then replaces the one under the cursor. At the end of the field
    // it is dropped.
    if (g_edit_cursor < g_edit_length) g_edit_buffer[g_edit_cursor++] = c;
}

enum class EditResult { Going, Accepted, Cancelled };

EditResult apply_key(uint8_t make_code) {
    const EditKey key = edit_key(make_code);
    switch (key.action) {
    case EditAction::Accept:
        return EditResult::Accepted;
    case EditAction::Cancel:
        // Esc on a line with text only blanks it; it takes Esc on a blank line to cancel.
        if (text_end() == 0) return EditResult::Cancelled;
        std::memset(g_edit_buffer, ' ', size_t(g_edit_length));
        g_edit_cursor = 0;
        break;
    case EditAction::Backspace:
        if (g_edit_cursor > 0) delete_at(--g_edit_cursor);
        break;
    case EditAction::Delete:
        delete_at(g_edit_cursor);
        break;
    case EditAction::Left:
        if (g_edit_cursor > 0) --g_edit_cursor;
        break;
    case EditAction::Right:
        if (g_edit_cursor < g_edit_length) ++g_edit_cursor;
        break;
    case EditAction::Home:
        g_edit_cursor = 0;
        break;
    case EditAction::End:
        g_edit_cursor = text_end();
        break;
    case EditAction::Insert:
        g_edit_overwrite = ~g_edit_overwrite;
        break;
    case EditAction::CapsLock:
        g_edit_case ^= 0x20;
        break;
    case EditAction::Character:
        type_character(key.character);
        break;
    case EditAction::Ignore:
        break;
    }
    return EditResult::Going;
}

int32_t font_height() {
    return g_font != 0 ? int32_t(pc::read_u16(g_font)) : 0;
}

// One column less than the measured width, for the cursor block; draw_field adds it back when it
// sums the characters before the cursor.
int32_t glyph_width(char c) {
    const char text[2] = {c, 0};
    return measure_text(text).width - 1;
}

void draw_field(pc::Linear font) {
    // Set again on each pass, because the callback may have drawn in another font.
    g_font = font;
    g_text_colour = kEditColour;
    g_text_background = 0;
    uint8_t* field = back_buffer() + g_edit_field;
    const int32_t height = font_height();
    for (int32_t row = 0; row < height; ++row) std::memset(field + row * 640, 0, kFieldWidth);
    draw_text(g_edit_buffer, field);
    int32_t x = 0;
    for (int32_t i = 0; i < g_edit_cursor; ++i) x += glyph_width(g_edit_buffer[i]) + 1;
    const int32_t width =
        glyph_width(g_edit_cursor < g_edit_length ? g_edit_buffer[g_edit_cursor] : ' ');
    for (int32_t row = 0; row < height; ++row)
        for (int32_t col = 0; col < width; ++col) {
            const uint32_t at = g_edit_field + uint32_t(row * 640 + x + col);
            // The block recolours what is under it but keeps the low four bits, so the character
            // stays readable: background 0 becomes 0x38 and a text pixel of 124 (0x7C) becomes
            // 0x3C. The bounds test matters for a field near the end of the buffer.
            if (at < kBackBufferBytes) back_buffer()[at] = uint8_t((back_buffer()[at] & 15) | 0x38);
        }
}

void present_and_flip() {
    present_screen();
    input_block().flip_request = 0xFFFF;
}

template <typename Ready> void wait_until(Ready ready) {
    while (!ready()) {
        if (pc::quit_requested()) exit_game();
        pc::idle();
    }
}

} // namespace

bool edit_text_line(uint8_t* field, int32_t length) {
    const pc::Linear font = g_font;
    // Cut to 0..15, which leaves a byte for the terminator: a request for 20 edits 15.
    g_edit_length = length < 0 ? 0 : length >= kEditBufferBytes ? kEditBufferBytes - 1 : length;
    g_edit_buffer[g_edit_length] = 0;
    g_edit_cursor = 0;
    g_edit_case = 0;
    g_edit_field = uint32_t(field - back_buffer());
    for (;;) {
        draw_field(font);
        // Called before presenting, so what it draws appears together with the field; it also runs
        // once before the first key.
        if (g_edit_callback != nullptr) g_edit_callback();
        present_and_flip();
        uint8_t code = 0;
        wait_until([&] { return (code = get_key()) != 0; });
        const EditResult result = apply_key(code);
        if (result != EditResult::Going) {
            g_font = font;
            return result == EditResult::Accepted;
        }
    }
}

int32_t pick_number() {
    uint8_t* screen = back_buffer();
    for (int32_t y = 0; y < 320; ++y) std::memset(screen + y * 640, 0, 320);
    g_clip_window = {0, 0, 639, 479};
    g_line_colour = 44;
    for (int32_t i = 0; i <= 16; ++i) {
        const int32_t at = i < 16 ? 20 * i : 319;
        draw_horizontal_line(0, at, 319);
        draw_vertical_line(at, 0, 319);
    }
    g_font = g_font_small;
    g_text_colour = 61;
    g_text_background = 0;
    if (g_font != 0)
        for (int32_t v = 0; v < 256; ++v) {
            const int32_t column = v & 15, row = v >> 4;
            char digits[3] = {"0123456789ABCDEF"[v >> 4], "0123456789ABCDEF"[v & 15], 0};
            const int32_t left = 20 * column + (22 - measure_text(digits).width) / 2;
            draw_hex8(uint32_t(v), screen + (20 * row + 7) * 640 + left);
        }
    present_and_flip();
    InputTimerBlock& b = input_block();
    // Clicks are not polled until the flip request has been cleared.
    wait_until([&] { return b.flip_request == 0; });
    ClickPoint click{};
    // A click outside the 320 x 320 grid is taken and ignored.
    wait_until([&] { return get_click(&click) && click.x < 320 && click.y < 320; });
    g_line_colour = 58;
    draw_horizontal_line(0, 0, 319);
    draw_horizontal_line(0, 319, 319);
    // Row times 16 plus column: a click at (205, 47) is column 10 of row 2, so 42 or 0x2A. The
    // last cell gives 255.
    return (click.y / 20) * 16 + click.x / 20;
}

void reset_line_editor() {
    std::memset(g_edit_buffer, 0, sizeof g_edit_buffer);
    g_edit_length = 15;
    g_edit_cursor = 0;
    g_edit_field = 0;
    g_edit_case = 0;
    g_edit_overwrite = 0;
    g_edit_callback = nullptr;
}

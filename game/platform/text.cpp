/*
 * Draws text into the back buffer with the font at g_font, and also checks fonts, formats numbers,
 * runs the timed message line and finds hit rectangles. The cursor lives in g_text_window while
 * the drawing functions pass a matching pixel address along, so the two must move together.
 * Wrapped text is measured a word at a time and then drawn by draw_char; numbers and hex digits
 * skip the word wrap. Font, colours and window are shared globals, so each user sets what it needs
 * before drawing.
 */
#include "game/platform/text.h"

#include <cstdio>
#include <cstring>

#include "game/deck/render/view_layout.h"
#include "game/deck/shell/startup.h"
#include "game/pc/console.h"
#include "game/platform/files.h"
#include "game/platform/video_present.h"

pc::Linear g_font_large = 0;
pc::Linear g_font_medium = 0;
pc::Linear g_font_small = 0;
pc::Linear g_font = 0;
uint8_t g_text_colour = 0;
uint8_t g_text_background = 0;
TextWindow g_text_window = {};
MessageLine g_message_line = {};
char g_text_buffer[128] = {};
uint8_t* g_scratch_value = nullptr;

namespace {

struct Glyph {
    const uint8_t* data;
    uint32_t width;
};

// Fonts are checked when loaded, so their table and glyphs lie inside the file.
const uint8_t* font_bytes() {
    return pc::host(g_font, kFontTableEnd);
}
uint32_t font_height() {
    uint16_t h;
    std::memcpy(&h, font_bytes(), 2);
    return h;
}
Glyph glyph_of(uint8_t character) {
    const uint8_t* font = font_bytes();
    // The table starts at the blank, and the cast wraps characters below 32 to its upper end: 10
    // becomes entry 234.
    const uint32_t entry = uint8_t(character - 32);
    uint16_t offset, width;
    // After the 2-byte height, each entry is a 16-bit offset from the font's start and a 16-bit
    // width.
    std::memcpy(&offset, font + 2 + 4 * entry, 2);
    std::memcpy(&width, font + 4 + 4 * entry, 2);
    return {pc::host(g_font + offset, width * font_height() + 1), width};
}

uint32_t row_step() {
    return uint32_t(g_view_layout.width);
}

// Host address of a text address; texts are zero-terminated game strings.
const char* text_at(uint32_t address) {
    return reinterpret_cast<const char*>(pc::host(address));
}

// The character's pixels, each written only when it lies inside the back buffer.
void put_glyph(const Glyph& g, uint8_t* address) {
    uint8_t* const begin = back_buffer();
    uint8_t* const end = begin + kBackBufferBytes;
    const uint32_t h = font_height();
    const uint32_t step = row_step();
    // With a background colour, the one-pixel gap after the character is filled too, so text drawn
    // over old text leaves no stripes. Background 0 means transparent.
    const uint32_t columns = g_text_background ? g.width + 1 : g.width;
    for (uint32_t row = 0; row < h; ++row) {
        uint8_t* line = address + size_t(row) * step;
        if (line >= end) return;
        for (uint32_t col = 0; col < columns; ++col) {
            uint8_t* p = line + col;
            if (p < begin || p >= end) continue;
            // A glyph byte is only a mask: any non-zero value is drawn in g_text_colour.
            const uint8_t ink = col < g.width ? g.data[row * g.width + col] : 0;
            if (ink) {
                *p = g_text_colour;
            } else if (g_text_background) {
                *p = g_text_background;
            }
        }
    }
}

// The word at `text` with its leading blanks: how many characters to draw, or -1 when it
// does not fit and the cursor moved to the next line.
int32_t measure_word(const char* text, uint8_t** address) {
    const uint32_t blank = glyph_of(' ').width + 1;
    int32_t total = 0, count = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    while (*p == ' ') {
        total += int32_t(blank);
        ++count;
        ++p;
    }
    while (*p > ' ') {
        total += int32_t(glyph_of(*p).width + 1);
        ++count;
        ++p;
    }
    // A control character is drawn as a word of its own, so the text always moves on.
    if (count == 0 && *p != 0) {
        total = int32_t(glyph_of(*p).width + 1);
        count = 1;
    }
    if (int64_t(g_text_window.text_x) + total > g_text_window.text_right) {
        g_text_window.text_x = g_text_window.text_left;
        g_text_window.text_y += int32_t(font_height()) + 1;
        *address =
            back_buffer() + int64_t(row_step()) * g_text_window.text_y + g_text_window.text_x;
        return -1;
    }
    return count;
}

// Goes from the highest digit asked for to the lowest and ignores the bits above: two digits of
// 0x1234 show 34.
uint8_t* draw_hex(uint32_t value, int digits, uint8_t* address) {
    for (int i = digits - 1; i >= 0; --i)
        address =
            draw_char_unwrapped(uint8_t("0123456789ABCDEF"[(value >> (4 * i)) & 15]), address);
    return address;
}

} // namespace

uint8_t* draw_string_unwrapped(const char* text, uint8_t* address) {
    while (*text) address = draw_char_unwrapped(uint8_t(*text++), address);
    return address;
}

// The three loaded font addresses survive; only the current choice is cleared, so a font must be
// selected again before drawing.
void reset_text() {
    g_font = 0;
    g_text_colour = g_text_background = 0;
    g_text_window = {};
    g_message_line = {};
    g_scratch_value = nullptr;
    std::memset(g_text_buffer, 0, sizeof g_text_buffer);
}

std::string check_font(const uint8_t* font, uint32_t size) {
    if (size < kFontTableEnd) return "shorter than its character table";
    uint16_t height;
    std::memcpy(&height, font, 2);
    if (height == 0 || height > kFontMaxHeight) return "glyph height out of range";
    for (uint32_t i = 0; i < kFontEntries; ++i) {
        uint16_t offset, width;
        std::memcpy(&offset, font + 2 + 4 * i, 2);
        std::memcpy(&width, font + 4 + 4 * i, 2);
        if (width > kFontMaxWidth)
            return "the glyph of character " + std::to_string(32 + i) + " is too wide";
        // Glyphs take one byte per pixel, so width times height is their size. A width of 0
        // passes.
        if (uint64_t(offset) + uint64_t(width) * height > size)
            return "the glyph of character " + std::to_string(32 + i) + " lies outside the file";
    }
    return "";
}

// Run it after the fonts are in memory: each file is opened just to learn its size, and the check
// reads the loaded copy. The first bad font ends the program through ProcessEnd.
void check_fonts() {
    const struct {
        pc::Linear font;
        const char* path;
    } fonts[] = {{g_font_large, "PACS\\F_12X22.PRF"},
                 {g_font_medium, "PACS\\F_7X12.PRF"},
                 {g_font_small, "PACS\\F_SMALL.PRF"}};
    for (const auto& f : fonts) {
        uint32_t size = 0;
        const int32_t handle = open_read_sized(f.path, &size);
        if (handle >= 0) close_file(uint16_t(handle));
        const std::string fault =
            handle < 0 ? "cannot be opened" : check_font(pc::host(f.font, size), size);
        if (fault.empty()) continue;
        pc::console_printf("\nThe font file '%s' cannot be used: %s.\n", f.path, fault.c_str());
        throw ProcessEnd{1};
    }
}

uint8_t* draw_char(uint8_t character, uint8_t* address) {
    const Glyph g = glyph_of(character);
    // A last guard at the buffer's right edge, apart from the window's word wrap: the cursor goes
    // to column 0 and down a fixed 23 rows, whatever the font.
    if (uint32_t(g_text_window.text_x) + g.width >= row_step()) {
        g_text_window.text_x = 0;
        g_text_window.text_y += 23;
        address = back_buffer() + int64_t(row_step()) * g_text_window.text_y;
    }
    put_glyph(g, address);
    g_text_window.text_x += int32_t(g.width + 1);
    return address + g.width + 1;
}

uint8_t* draw_char_unwrapped(uint8_t character, uint8_t* address) {
    // Holding the cursor at column 0 keeps draw_char from wrapping, so the position comes from
    // `address` alone. The caller's text_x is lost.
    g_text_window.text_x = 0;
    return draw_char(character, address);
}

uint8_t* draw_text(const char* text, uint8_t* address) {
    // Wrapping is counted from column 1 wherever `address` lies.
    g_text_window.text_x = 1;
    return draw_text_continue(text, address);
}

uint8_t* draw_text_continue(const char* text, uint8_t* address) {
    if (g_font == 0) return address;
    const int64_t last_row = kBackBufferBytes / row_step();
    while (*text) {
        // Blanks at the left edge are dropped, which also removes those that stood before a word
        // that has just wrapped.
        if (*text == ' ' && g_text_window.text_x == g_text_window.text_left) {
            ++text;
            continue;
        }
        const int32_t count = measure_word(text, &address);
        // A word wider than the window wraps again and again; each wrap moves text_y down, so the
        // test below ends the loop.
        if (count < 0) {
            // Below the window, or below the buffer, nothing more is drawn.
            if (uint32_t(g_text_window.text_y) >= uint32_t(g_text_window.text_bottom) ||
                g_text_window.text_y >= last_row)
                break;
            continue;
        }
        for (int32_t i = 0; i < count; ++i) address = draw_char(uint8_t(*text++), address);
    }
    return address;
}

// Takes its start from the cursor and leaves it after the last character, so successive calls run
// on as one text.
void draw_text_at_cursor(const char* text) {
    uint8_t* address =
        back_buffer() + int64_t(row_step()) * g_text_window.text_y + g_text_window.text_x;
    g_scratch_value = draw_text_continue(text, address);
}

TextMeasure measure_text(const char* text) {
    // The count starts at 1 and so includes the terminating zero: "AB" gives 3. Without a font the
    // width stays 0.
    TextMeasure m{0, 1};
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p; ++p) {
        if (g_font) m.width += int32_t(glyph_of(*p).width + 1);
        ++m.count;
    }
    return m;
}

// Digits come out lowest first and are then copied in reverse. The buffer needs 11 bytes for the
// largest value, 0 gives "0", and the result points at the terminator, from which draw_number
// takes the length.
char* format_number(uint32_t value, char* buffer) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) *buffer++ = digits[--n];
    *buffer = 0;
    return buffer;
}

uint8_t* draw_number(uint32_t value, uint8_t* address) {
    char* end = format_number(value, g_text_buffer);
    int32_t length = int32_t(end - g_text_buffer);
    // Commas go in from the right, three digits apart.
    for (int32_t mark = length - 3; mark > 0; mark -= 3) {
        // The moved bytes include the terminator. 1234567 becomes 1234,567 at mark 4 and then
        // 1,234,567 at mark 1.
        std::memmove(g_text_buffer + mark + 1, g_text_buffer + mark, size_t(length - mark + 1));
        g_text_buffer[mark] = ',';
        ++length;
    }
    g_hud_dirty = 1;
    if (g_font == 0) return address;
    return draw_string_unwrapped(g_text_buffer, address);
}

uint8_t* draw_hex_digit(uint32_t value, uint8_t* address) {
    return g_font ? draw_hex(value, 1, address) : address;
}
uint8_t* draw_hex8(uint32_t value, uint8_t* address) {
    return g_font ? draw_hex(value, 2, address) : address;
}
uint8_t* draw_hex16(uint32_t value, uint8_t* address) {
    return g_font ? draw_hex(value, 4, address) : address;
}
uint8_t* draw_hex32(uint32_t value, uint8_t* address) {
    return g_font ? draw_hex(value, 8, address) : address;
}

// Call it once per frame, since each call uses up one of message_frames. It replaces the current
// font, colours and text window and does not put them back.
void draw_timed_message() {
    if (g_message_line.message_frames == 0 || g_message_line.message_text == 0) return;
    TextWindow& w = g_text_window;
    if (g_view_layout.width == 640) {
        g_font = g_font_large;
        w.text_right = 638;
        w.text_bottom = 120;
    } else {
        g_font = g_font_small;
        w.text_right = 318;
        w.text_bottom = 60;
    }
    w.text_x = w.text_left = 3;
    w.text_y = w.text_top = 2;
    // The colour holds at 0x2F until fewer than 12 frames are left, then drops by one a frame to
    // 0x24 on the last.
    const uint32_t fade = g_message_line.message_frames < 12 ? g_message_line.message_frames : 12;
    g_text_colour = uint8_t(0x20 + 3 + fade);
    g_text_background = 0;
    if (g_font != 0) {
        draw_text_at_cursor(text_at(g_message_line.message_text));
        if (g_message_line.message_text2 != 0) {
            draw_text_at_cursor(" ");
            draw_text_at_cursor(text_at(g_message_line.message_text2));
        }
    }
    // The count goes down even when there is no font to draw with, so a message still expires.
    if (--g_message_line.message_frames == 0) g_message_line.message_text = 0;
}

// Returns a block that lasts between calls, known by a mark stored just past its `bytes`. A zero
// address, one outside memory or one without the mark gets a fresh block, and *block is updated.
// Keep marks under 15 characters: 15 bytes are copied, and a shorter mark brings its terminator
// with it.
char* message_text_block(pc::Linear* block, uint32_t bytes, const char* mark) {
    constexpr uint32_t kMarkBytes = 16;
    if (*block == 0 || !pc::is_inside(*block, bytes + kMarkBytes) ||
        std::strncmp(reinterpret_cast<const char*>(pc::host(*block + bytes, kMarkBytes)), mark,
                     kMarkBytes) != 0) {
        *block = pc::reserve_program_data(bytes + kMarkBytes);
        std::strncpy(reinterpret_cast<char*>(pc::host(*block + bytes, kMarkBytes)), mark,
                     kMarkBytes - 1);
    }
    return reinterpret_cast<char*>(pc::host(*block, bytes));
}

// `last` is the index of the final entry, not a count, and -1 finds nothing. The search runs
// backwards, so where rectangles overlap the later entry wins; all four edges belong to the
// rectangle.
int32_t find_hit_rectangle(const ButtonRect* table, int32_t last, uint16_t x, uint16_t y) {
    // The top bit of y is not part of the position: 0x8010 is tested as row 0x10.
    const uint16_t row = y & 0x7FFF;
    for (int32_t i = last; i >= 0; --i) {
        const ButtonRect& r = table[i];
        if (r.x0 <= x && x <= r.x1 && r.y0 <= row && row <= r.y1) return i;
    }
    return -1;
}

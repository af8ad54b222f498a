/*
 * Keeps an 80x25 character screen for text output, together with a transcript and an optional copy
 * on standard output. console_printf formats into console_write, which passes each character to
 * put_char; that moves the cursor and scrolls. console_render turns the grid into pixels without
 * changing it, and the key reads take their keys from the BIOS keyboard functions.
 */
#include "game/pc/console.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "game/pc/keyboard.h"
#include "game/pc/machine.h"

namespace pc {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

struct ConsoleState {
    char screen[kRows][kColumns];
    int row = 0, column = 0;
    bool mirror = true;
    std::string transcript;
    std::vector<uint8_t> font; // 256 glyphs of 16 rows, bit 7 leftmost
    bool font_tried = false;
};

ConsoleState& cs() {
    static ConsoleState s = [] {
        ConsoleState c;
        std::memset(c.screen, ' ', sizeof c.screen);
        return c;
    }();
    return s;
}

void scroll() {
    auto& s = cs();
    std::memmove(s.screen[0], s.screen[1], sizeof(s.screen) - kColumns);
    std::memset(s.screen[kRows - 1], ' ', kColumns);
    s.row = kRows - 1;
}

// After each call row and column lie inside the grid, which console_render relies on for the
// cursor. A full line wraps at once, so 80 characters followed by a newline leave an empty row
// below them.
void put_char(char c) {
    auto& s = cs();
    if (c == '\n') {
        s.column = 0;
        if (++s.row == kRows) scroll();
        return;
    }
    if (c == '\r') {
        s.column = 0;
        return;
    }
    s.screen[s.row][s.column] = c;
    if (++s.column == kColumns) {
        s.column = 0;
        if (++s.row == kRows) scroll();
    }
}

void load_font() {
    auto& s = cs();
    if (s.font_tried) return;
    s.font_tried = true;
    std::ifstream f("CONSOLE.FNT", std::ios::binary);
    std::vector<uint8_t> bytes(4096);
    // A file shorter than 4,096 bytes leaves the font empty, and it isn't tried again.
    if (f.read(reinterpret_cast<char*>(bytes.data()), 4096)) s.font = std::move(bytes);
}

} // namespace

// The mirror setting and the font outlast a reset.
void reset_console() {
    auto& s = cs();
    std::memset(s.screen, ' ', sizeof s.screen);
    s.row = s.column = 0;
    s.transcript.clear();
}

void console_set_mirror(bool to_stdout) {
    cs().mirror = to_stdout;
}

void console_write(const char* text) {
    auto& s = cs();
    s.transcript += text;
    for (const char* p = text; *p; ++p) put_char(*p);
    if (s.mirror) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

int console_printf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    console_write(buffer);
    // The length before any cut: text beyond 1,023 characters is dropped, yet still counted here.
    return n;
}

const std::string& console_transcript() {
    return cs().transcript;
}
void console_clear_transcript() {
    cs().transcript.clear();
}

bool console_kbhit() {
    pump();
    return bios_key_available();
}

int console_getch() {
    while (!bios_key_available()) idle();
    // Only the low byte of the key is kept, so keys that differ just in the upper byte look alike.
    return bios_read_key() & 0xFF;
}

void console_clear_screen() {
    auto& s = cs();
    std::memset(s.screen, ' ', sizeof s.screen);
    s.row = s.column = 0;
}

void console_render(Picture& out) {
    auto& s = cs();
    load_font();
    out.width = kColumns * 8;
    out.height = kRows * 16;
    out.display_width = 640;
    out.display_height = 480;
    out.pixels.assign(size_t(out.width) * out.height, 0);
    const uint32_t ink = 0xAAAAAA;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            uint8_t ch = uint8_t(s.screen[r][c]);
            if (ch == ' ') continue;
            for (int y = 0; y < 16; ++y) {
                // Without a font each character but the space becomes a block six pixels wide and
                // ten rows high (rows 3 to 12).
                uint8_t bits = s.font.empty() ? (y > 2 && y < 13 ? 0x7E : 0) : s.font[ch * 16 + y];
                for (int x = 0; x < 8; ++x)
                    if (bits & (0x80 >> x))
                        out.pixels[size_t(r * 16 + y) * out.width + c * 8 + x] = ink;
            }
        }
    // The cursor.
    for (int x = 0; x < 8; ++x)
        out.pixels[size_t(s.row * 16 + 14) * out.width + s.column * 8 + x] = ink;
}

} // namespace pc

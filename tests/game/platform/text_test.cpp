/*
 * Checks text drawing by writing characters into the back buffer with a tiny made-up font and
 * reading the pixels back. The fixture copies the font into the machine's heap, where g_font names
 * it, and keeps a second copy in font_ for the font check. Drawing works on shared globals:
 * g_text_window holds the pen position and the limits, g_text_colour and g_text_background the two
 * colours. The pixel address given to a call and the window's text_x are separate inputs, so
 * several tests set them apart on purpose.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/deck/render/view_layout.h"
#include "game/platform/heap.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"
#include "tests/game/fixture.h"

namespace {

// A font of height 3: every character 2 pixels wide and all ink, except the blank (2 wide,
// all paper), 'W' (4 wide) and '1' (1 wide, a single ink pixel at its top).
std::vector<uint8_t> small_font() {
    // The layout is a 16-bit height, then four bytes for each character from 32 up (offset at 2 +
    // 4i, width at 4 + 4i), then the pixels. 'W' is entry 55, so its offset lies at byte 222 and
    // its width at 224.
    std::vector<uint8_t> f(kFontTableEnd);
    const uint16_t height = 3;
    std::memcpy(f.data(), &height, 2);
    auto glyph = [&](const std::vector<uint8_t>& pixels) {
        // Taken before the pixels are appended, and counted from the start of the font. The vector
        // may move as it grows, so a pointer would not last.
        const uint16_t offset = uint16_t(f.size());
        f.insert(f.end(), pixels.begin(), pixels.end());
        return offset;
    };
    const uint16_t ink = glyph({1, 1, 1, 1, 1, 1});
    const uint16_t blank = glyph({0, 0, 0, 0, 0, 0});
    const uint16_t wide = glyph(std::vector<uint8_t>(12, 1));
    const uint16_t one = glyph({1, 0, 0});
    for (uint32_t i = 0; i < kFontEntries; ++i) {
        const char c = char(32 + i);
        const uint16_t offset = c == ' ' ? blank : c == 'W' ? wide : c == '1' ? one : ink;
        const uint16_t width = c == 'W' ? 4 : c == '1' ? 1 : 2;
        std::memcpy(f.data() + 2 + 4 * i, &offset, 2);
        std::memcpy(f.data() + 4 + 4 * i, &width, 2);
    }
    return f;
}

class Text : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        g_back_buffer = allocate_dos_memory(kBackBufferBlockBytes);
        font_ = small_font();
        g_font = pc::runtime_alloc(uint32_t(font_.size()));
        std::memcpy(pc::host(g_font, uint32_t(font_.size())), font_.data(), font_.size());
        // at() assumes rows of 640 bytes, so the layout has to have the same width.
        g_view_layout.width = 640;
        g_text_colour = 0x3F;
        g_text_background = 0;
        g_text_window = {0, 0, 0, 100, 0, 100};
    }
    uint8_t* at(int x, int y) { return back_buffer() + y * 640 + x; }
    // The columns of row y holding ink, as a string of '#' and '.'.
    std::string row(int y, int width) {
        // Paper and untouched pixels both come out as '.', so a test that must tell them apart
        // reads the pixel itself.
        std::string s;
        for (int x = 0; x < width; ++x) s += *at(x, y) == 0x3F ? '#' : '.';
        return s;
    }
    std::vector<uint8_t> font_;
};

TEST_F(Text, CharactersAdvanceByWidthPlusOneAndKeepPaperZeroTransparent) {
    // A fill other than 0 makes transparency visible: paper 0 must leave 0x11 in place.
    std::memset(back_buffer(), 0x11, 640 * 4);
    g_text_window.text_x = 0;
    uint8_t* end = draw_char('A', at(0, 0));
    end = draw_char(' ', end);
    draw_char('W', end);
    EXPECT_EQ(row(0, 12), "##....####..");
    EXPECT_EQ(*at(2, 0), 0x11) << "the spacing column keeps what was under it";
    EXPECT_EQ(g_text_window.text_x, 3 + 3 + 5);
    // With paper other than 0 the whole cell is painted: '1' has one ink pixel, so the column
    // beside it and the row below it turn 0x20.
    g_text_background = 0x20;
    g_text_window.text_x = 0;
    draw_char('1', at(0, 3));
    EXPECT_EQ(*at(0, 3), 0x3F);
    EXPECT_EQ(*at(1, 3), 0x20) << "paper fills the spacing column";
    EXPECT_EQ(*at(0, 4), 0x20);
}

TEST_F(Text, WordsWrapAtTheRightEdgeAndStopAtTheBottom) {
    // "AA AA": 3 + 3, then " AA" = 3 + 3 + 3 = 9 more: ends at exactly x = 1 + 15 = 16.
    g_text_window = {0, 0, 1, 16, 0, 100};
    draw_text("AA AA", at(0, 0));
    EXPECT_EQ(g_text_window.text_y, 0) << "a word ending exactly on text_right stays";
    EXPECT_EQ(row(0, 17), "##.##....##.##...") << "the address, not text_x, places the first";
    std::memset(back_buffer(), 0, 640 * 20);
    // The text ends at x 16 again, now past the edge of 15. The second word goes to the left edge,
    // x 1, and 4 rows down, the height of 3 plus one.
    g_text_window = {0, 0, 1, 15, 0, 100};
    draw_text("AA AA", at(0, 0));
    EXPECT_EQ(g_text_window.text_y, 4) << "one pixel more wraps it";
    EXPECT_EQ(row(0, 8), "##.##...");
    EXPECT_EQ(row(4, 8), ".##.##..") << "the blank before a wrapped word is dropped";
    std::memset(back_buffer(), 0, 640 * 20);
    // BB starts at y 4, inside the bottom of 5; CC would start at y 8, so drawing ends there.
    g_text_window = {0, 0, 1, 8, 0, 5};
    draw_text("AA BB CC DD", at(0, 0));
    EXPECT_EQ(row(4, 8), ".##.##..");
    EXPECT_EQ(row(8, 8), "........") << "nothing below the window";
}

TEST_F(Text, MeasureCountsWidthsAndCharacters) {
    const TextMeasure m = measure_text("A W1");
    // Each width includes the spacing column: 2 + 1, 2 + 1, 4 + 1 and 1 + 1. The count is one more
    // than the four characters.
    EXPECT_EQ(m.width, 3 + 3 + 5 + 2);
    EXPECT_EQ(m.count, 5);
}

TEST_F(Text, NumbersGetCommasEveryThreeDigits) {
    const struct {
        uint32_t value;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1234567, "1,234,567"},
                 {4294967295u, "4,294,967,295"}};
    for (const auto& c : cases) {
        g_hud_dirty = 0;
        draw_number(c.value, at(0, 10));
        EXPECT_STREQ(g_text_buffer, c.text);
        EXPECT_EQ(g_hud_dirty, 1u);
    }
    char buffer[16];
    char* end = format_number(4294967295u, buffer);
    EXPECT_STREQ(buffer, "4294967295");
    EXPECT_EQ(end, buffer + 10);
    // Hex digits are drawn unwrapped, most significant first: 0, A, 3, F are all 2 wide, so
    // four characters take 12 pixels.
    g_text_window.text_x = 600;
    // The pen at 600 is far past the right edge of 100, so wrapping would have moved the digits.
    uint8_t* after = draw_hex16(0x0A3F, at(0, 20));
    EXPECT_EQ(after, at(12, 20));
}

TEST_F(Text, GlyphsNeverLeaveTheBackBuffer) {
    g_text_background = 0x20;
    // The window says y 470 while the address below lies in row 479, so text_y alone cannot tell
    // where the buffer ends.
    g_text_window = {630, 470, 0, 640, 0, 480};
    // The last row: the glyph's lower rows would lie past the buffer's end.
    draw_char('W', back_buffer() + 479 * 640 + 630);
    EXPECT_EQ(*at(630, 479), 0x3F);
    // A bottom of 100000 takes the window's own limit out of play. Each word needs 12 pixels where
    // the line has 10, and the next line would start at y 482, past the last row, 479.
    g_text_window = {0, 478, 0, 10, 0, 100000};
    draw_text("AAAA BBBB CCCC DDDD EEEE", at(0, 478)); // wraps below the buffer: stops
    SUCCEED();
}

TEST_F(Text, FontCheckFindsBadHeightsOffsetsAndWidths) {
    // An empty string means the font passed; otherwise the result is a message.
    EXPECT_EQ(check_font(font_.data(), uint32_t(font_.size())), "");
    EXPECT_NE(check_font(font_.data(), kFontTableEnd - 1), "");
    std::vector<uint8_t> f = font_;
    f[0] = 0;
    EXPECT_NE(check_font(f.data(), uint32_t(f.size())), "") << "zero height";
    f = font_;
    // 'W' needs 4 * 3 = 12 bytes, so starting 2 before the end leaves it 10 short.
    const uint16_t far = uint16_t(f.size() - 2);
    std::memcpy(f.data() + 2 + 4 * ('W' - 32), &far, 2);
    EXPECT_NE(check_font(f.data(), uint32_t(f.size())), "") << "glyph past the end";
    f = font_;
    const uint16_t wide = 300;
    // Entry 5 at a width of 300 and height 3 asks for 900 bytes, and 27 follow the table.
    std::memcpy(f.data() + 4 + 4 * 5, &wide, 2);
    EXPECT_NE(check_font(f.data(), uint32_t(f.size())), "");
}

TEST_F(Text, TimedMessageFadesAndEnds) {
    g_font_large = g_font;
    const pc::Linear text = pc::runtime_alloc(3);
    std::memcpy(pc::host(text, 3), "AA", 3);
    g_message_line = {text, 0, 13};
    draw_timed_message();
    EXPECT_EQ(*at(4, 2), 0x2F) << "12 or more frames left: the brightest ink";
    EXPECT_EQ(g_message_line.message_frames, 12u);
    // On the last frame the ink is down from 0x2F to 0x24, and the message ends by having its text
    // cleared.
    g_message_line.message_frames = 1;
    draw_timed_message();
    EXPECT_EQ(*at(4, 2), 0x24);
    EXPECT_EQ(g_message_line.message_text, 0u);
}

TEST_F(Text, HitTestPrefersTheHighestIndexAndIgnoresTheRightButtonMark) {
    // A rectangle is left, right, top, bottom, with its edges inside: (60, 60) still hits entry 1.
    // Entries 0 and 1 overlap at (55, 55), where the higher index wins. Bit 15 of y is ignored,
    // and -1 means no hit.
    const ButtonRect table[] = {{0, 100, 0, 100}, {50, 60, 50, 60}, {200, 210, 0, 5}};
    const struct {
        uint16_t x, y;
        int32_t hit;
    } cases[] = {{55, 55, 1},   {10, 10, 0}, {60, 60, 1},          {100, 100, 0},
                 {101, 50, -1}, {210, 5, 2}, {55, 55 | 0x8000, 1}, {300, 300, -1}};
    // The second argument is the last index to look at, not a count.
    for (const auto& c : cases)
        EXPECT_EQ(find_hit_rectangle(table, 2, c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(find_hit_rectangle(table, 0, 55, 55), 0) << "entries above the last are not seen";
}

} // namespace

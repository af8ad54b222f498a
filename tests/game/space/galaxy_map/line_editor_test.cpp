// The line editor's keys (insert and overwrite, the cursor at the end of the field, End,
// Caps Lock, the two-step Esc, the mode kept from one use to the next, a field longer than
// the buffer) and the number picker's grid.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/space/galaxy_map/line_editor.h"
#include "tests/game/space/galaxy_map/galaxy_screen_fixture.h"

namespace galaxy_test {
namespace {

// Runs the line editor and the number picker against scripted input and checks the text, value or
// pixels they leave. Each test queues its keys or clicks first and then makes one blocking call;
// while that call runs, the fixture's timer hands over one action every four ticks. Each key list
// therefore has to end with a code that closes the editor. Results are read back from the shared
// edit buffer, its length and the back buffer.
constexpr uint8_t kEsc = 0x01, kBackspace = 0x0E, kEnter = 0x1C, kCaps = 0x3A, kHome = 0x47,
                  kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F, kIns = 0x52, kDel = 0x53;
constexpr uint8_t kA = 0x1E, kB = 0x30, kX = 0x2D, kZ = 0x2C, kQ = 0x10, kOne = 0x02, kDot = 0x34,
                  kPadStar = 0x66;

class LineEditor : public GalaxyScreenTest {
  protected:
    void SetUp() override {
        GalaxyScreenTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested again
        // here before the fonts are used.
        if (IsSkipped()) return;
        g_font = g_font_large;
    }
    // Edits `start` with the keys; the text as it stands after them, or "cancelled".
    std::string edit(const char* start, const std::vector<uint8_t>& keys, int32_t length = 15) {
        // Blanks go over the whole buffer first because the text is copied without its terminator
        // and the previous case's letters would otherwise follow it.
        std::memset(g_edit_buffer, ' ', kEditBufferBytes);
        std::memcpy(g_edit_buffer, start, std::strlen(start));
        for (uint8_t k : keys) press(k);
        const bool accepted = edit_text_line(back_buffer() + 100 * 640 + 100, length);
        if (!accepted) return "cancelled";
        // Trailing blanks are padding and are trimmed, while inner ones stay, so "AB  CD" with X
        // typed at 6 gives "AB  CDX".
        std::string text(g_edit_buffer, size_t(g_edit_length));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
};

// No case presses Ins, so the table relies on insert mode being in force at the start. In the row
// with raw codes, 0x9E & 0x7F is 0x1E, the code of A, and 0x72 closes the line as Enter does.
TEST_F(LineEditor, KeysEditTheLineInPlace) {
    const struct {
        const char* start;
        std::vector<uint8_t> keys;
        const char* result;
        const char* what;
    } cases[] = {
        {"ABC", {kRight, kX, kEnter}, "AXBC", "insert pushes the rest right"},
        {"ABCDEFGHIJKLMNO",
         {kRight, kX, kEnter},
         "AXCDEFGHIJKLMNO",
         "a full line is overwritten, nothing pushed out"},
        {"ABCDEFGHIJKLMNO",
         {kEnd, kZ, kBackspace, kEnter},
         "ABCDEFGHIJKLMN",
         "at the end of the field letters are ignored, Backspace works"},
        {"", {kEnd, kQ, kEnter}, "Q", "End on a blank line goes to 0"},
        {"AB  CD", {kEnd, kX, kEnter}, "AB  CDX", "End goes after the last non-blank"},
        {"", {kCaps, kA, kOne, kDot, kCaps, kB, kEnter}, "a1.B", "Caps Lock: letters only"},
        {"ABC", {kDel, kEnter}, "BC", "Delete at the cursor"},
        {"ABC", {kBackspace, kEnter}, "ABC", "Backspace at 0 does nothing"},
        {"ABC", {kRight, kRight, kLeft, kBackspace, kEnter}, "BC", "Left, then Backspace"},
        {"ABC", {kHome, 0x9E, kPadStar, 0x72}, "A*ABC", "low seven bits; pad keys; accept"},
        {"ABC", {kEsc, kX, kEnter}, "X", "Esc clears a line with text"},
        {"ABC", {kEsc, kEsc}, "cancelled", "Esc on a blank line cancels"},
    };
    for (const auto& c : cases) EXPECT_EQ(edit(c.start, c.keys), c.result) << c.what;
}

// Ins is pressed in the first and third use, so the mode is back at insert when the test ends.
TEST_F(LineEditor, TheModeChosenInOneUseHoldsInTheNext) {
    EXPECT_EQ(edit("ABC", {kIns, kX, kEnter}), "XBC") << "overwrite";
    EXPECT_EQ(g_edit_overwrite, -1);
    EXPECT_EQ(edit("ABC", {kX, kEnter}), "XBC") << "still overwrite";
    EXPECT_EQ(edit("ABC", {kIns, kX, kEnter}), "XABC") << "insert again";
    EXPECT_EQ(g_edit_case, 0u) << "the case flag starts at capitals each time";
}

// Twenty letters are typed into a field of 40, but only 15 are kept, since byte 15 holds the
// terminator.
TEST_F(LineEditor, AFieldLongerThanTheBufferStopsAtIt) {
    std::vector<uint8_t> keys(20, kA);
    keys.push_back(kEnter);
    EXPECT_EQ(edit("", keys, 40), std::string(15, 'A'));
    EXPECT_EQ(g_edit_length, 15);
    EXPECT_EQ(g_edit_buffer[15], 0);
}

TEST_F(LineEditor, TheCursorCellIsLitInTheField) {
    std::memcpy(g_edit_buffer, "AB             ", 16);
    clear_screen();
    press(kEnter);
    edit_text_line(back_buffer() + 100 * 640 + 100, 15);
    int lit = 0;
    // The area starts at the field's top left corner, where the cursor stands on entry; colours
    // 0x30 to 0x3F count as lit.
    for (int y = 100; y < 122; ++y)
        for (int x = 100; x < 140; ++x) lit += (pixel(x, y) & 0xF0) == 0x30;
    EXPECT_GT(lit, 20);
}

TEST_F(LineEditor, ThePickerGivesTheValueOfTheCellClicked) {
    // Cells are 20 pixels square, 16 to a row, so the value is y / 20 * 16 + x / 20: (45, 25)
    // gives 1 * 16 + 2 = 0x12.
    const struct {
        uint16_t x, y;
        int32_t value;
    } cases[] = {{0, 0, 0}, {319, 5, 15}, {5, 300, 240}, {319, 319, 255}, {45, 25, 0x12}};
    for (const auto& c : cases) {
        // x = 320 is the first column past the grid, so the picker must go on waiting for the
        // second click.
        click(320, 10); // beside the grid: ignored
        click(c.x, c.y);
        EXPECT_EQ(pick_number(), c.value) << c.x << "," << c.y;
    }
    EXPECT_EQ(pixel(100, 0), 58) << "the top view's edge is drawn again";
    EXPECT_EQ(pixel(100, 319), 58);
    EXPECT_EQ(pixel(20, 100), 44) << "the grid";
}

} // namespace
} // namespace galaxy_test

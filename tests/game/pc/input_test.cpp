/*
 * Drives the input side of the emulated PC from raw scan codes and host events to what a game
 * reads: the keyboard handler, the console, a timer callback and the mouse button counts. The
 * fixture tests queue input first and then call pc::pump or pc::idle, the poll points at which it
 * is delivered; pc::idle also moves the virtual clock on. The script tests use no machine: they
 * parse text into timed events and turn recorded scan codes back into text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/pc/input_script.h"
#include "game/pc/keyboard.h"
#include "game/pc/machine.h"
#include "game/pc/memory.h"
#include "game/pc/mouse.h"
#include "game/pc/ports.h"
#include "tests/game/fixture.h"

namespace {

// The handler is installed as a plain function and can carry no state, so the bytes it reads go to
// a global, which a test has to clear before it installs the handler.
std::vector<uint8_t> g_seen;
void recording_handler() {
    // Port 0x60 is the keyboard's data port; a real handler for interrupt 9 reads its scan code
    // there too.
    g_seen.push_back(pc::port_in(0x60));
}

class PcInput : public GameTest {};

TEST_F(PcInput, KeysReachTheHandlerAtPollPointsAndAHeldKeyRepeats) {
    g_seen.clear();
    pc::dpmi_set_protected_mode_vector(9, recording_handler);
    pc::keyboard_queue_byte(0x11);
    EXPECT_TRUE(g_seen.empty()) << "nothing before a poll point";
    pc::pump();
    ASSERT_EQ(g_seen, std::vector<uint8_t>{0x11});
    // Held past the typematic delay, the make code comes again.
    for (int i = 0; i < 40; ++i) pc::idle();
    EXPECT_GT(g_seen.size(), 2u);
    EXPECT_EQ(g_seen.back(), 0x11);
    // How many repeats came is left open, so the count is taken just before the release. The
    // release code is 0x11 with the top bit set, 0x91, and must be the one byte that follows.
    size_t before = g_seen.size();
    pc::keyboard_queue_byte(0x91);
    pc::pump();
    for (int i = 0; i < 40; ++i) pc::idle();
    EXPECT_EQ(g_seen.size(), before + 1) << "a released key stops repeating";
}

TEST_F(PcInput, WithoutAHandlerTheBiosBuffersCharacters) {
    // Shift down, Y down and up, Shift up, Y down and up, Enter down. Only the presses of Y and
    // Enter give characters, and Shift decides between 'Y' and 'y'.
    for (uint8_t b : {0x2A, 0x15, 0x95, 0xAA, 0x15, 0x95, 0x1C}) pc::keyboard_queue_byte(b);
    pc::pump();
    EXPECT_EQ(pc::console_getch(), 'Y');
    EXPECT_EQ(pc::console_getch(), 'y');
    EXPECT_EQ(pc::console_getch(), 13);
}

TEST_F(PcInput, TicksAreDeliveredByTheVirtualClock) {
    // Static so that the lambda can reach it without a capture. It is set to 0 separately because
    // a static keeps its value if the test runs again in the same process.
    static int ticks = 0;
    ticks = 0;
    int timer = pc::timer_register([](uint32_t) { ++ticks; });
    // One idle moves the clock by about 21.8 ms (14 of them make 306 ms), so this period gives one
    // tick per idle.
    pc::timer_set_period(timer, 21845);
    pc::timer_start(timer);
    for (int i = 0; i < 10; ++i) pc::idle();
    EXPECT_EQ(ticks, 10);
    pc::timer_stop(timer);
    pc::idle();
    EXPECT_EQ(ticks, 10);
}

pc::InputEvent button_event(int button, bool down) {
    pc::InputEvent e(pc::InputEvent::Kind::MouseButton);
    e.code = uint8_t(button);
    e.down = down;
    return e;
}

// Returns the mask of buttons now down, bit 0 for left and bit 1 for right, and stores the presses
// of the left button since the last such read. The read has an effect of its own: it lets a
// release that was held back go through at a later pump.
uint16_t read_buttons(uint16_t* presses) {
    uint16_t x = 0, y = 0;
    return pc::mouse_button_press_data(0, presses, &x, &y);
}

// A quick click arrives as a press and a release in one batch of host events: the game, which
// samples the buttons, must still see the button down once.
TEST_F(PcInput, AClickWithinOneBatchIsSeenDownBeforeItsRelease) {
    uint16_t presses = 0;
    pc::inject_event(button_event(0, true));
    pc::inject_event(button_event(0, false));
    pc::inject_event(button_event(1, true));
    pc::pump();
    // The left release was queued before the right press, yet it is held back without holding up
    // the other button: 1 | 2 = 3.
    EXPECT_EQ(read_buttons(&presses), 3) << "left still down, right pressed alongside";
    EXPECT_EQ(presses, 1);
    pc::pump();
    EXPECT_EQ(read_buttons(&presses), 2) << "the release follows the read";
    EXPECT_EQ(presses, 0);
    // Two clicks in one batch: the second waits behind the first's release.
    pc::inject_event(button_event(0, true));
    pc::inject_event(button_event(0, false));
    pc::inject_event(button_event(0, true));
    pc::inject_event(button_event(0, false));
    int seen_down = 0;
    // Four rounds leave room for press, release, press, release. The right button is still down
    // from above, so only bit 0 is added up.
    for (int i = 0; i < 4; ++i) {
        pc::pump();
        seen_down += read_buttons(&presses) & 1;
    }
    EXPECT_EQ(seen_down, 2) << "each click seen down once";
    EXPECT_EQ(read_buttons(&presses) & 1, 0);
}

TEST_F(PcInput, AnUnreadPressIsReleasedAfterAQuarterSecond) {
    uint16_t presses = 0;
    pc::inject_event(button_event(0, true));
    pc::inject_event(button_event(0, false));
    for (int i = 0; i < 14; ++i) pc::idle(); // 306 ms of virtual time, nobody reading
    // 306 ms is past the quarter second, so the release no longer waits for a read. The press
    // count is separate from the button state and stays until it is read.
    EXPECT_EQ(read_buttons(&presses), 0) << "the game not reading holds no button down";
    EXPECT_EQ(presses, 1) << "the press still counted";
}

TEST(InputScript, ParsesEveryCommandAndNamesTheBadLine) {
    std::vector<pc::ScriptEvent> events;
    std::string error;
    // A bare number is an absolute tick and "+n" counts on from what came before. "key UP" without
    // down or up is a whole keystroke, and the arrow key has an 0xE0 prefix, so that line alone
    // makes four events; the other five commands make one each, 9 in all.
    ASSERT_TRUE(pc::parse_input_script("# c\n10 key UP\n+5 mouse move 3 -4\n+1 mouse down left\n"
                                       "+1 capture a.png\n+1 joystick axes 40 50\n+0 quit\n",
                                       &events, &error))
        << error;
    ASSERT_EQ(events.size(), 9u); // E0 48 at 10, E0 C8 at 12, and five more
    EXPECT_EQ(events[0].event.code, 0xE0);
    EXPECT_EQ(events[1].event.code, 0x48);
    EXPECT_EQ(events[1].tick, 10u);
    EXPECT_EQ(events[2].tick, 12u);
    EXPECT_EQ(events[3].event.code, 0xC8);
    EXPECT_EQ(events.back().event.kind, pc::InputEvent::Kind::Quit);
    events.clear();
    EXPECT_FALSE(pc::parse_input_script("5 key down NOSUCHKEY\n", &events, &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    // Ticks may not run backwards: 3 after 9 is refused.
    EXPECT_FALSE(pc::parse_input_script("9 quit\n3 quit\n", &events, &error));
}

// A capture name must be a bare file name, with no directory part and not a dot name. Motion must
// fit 16 signed bits, and the check must come before any narrowing: 4294967296 is 2^32 and would
// turn into 0 in 32 bits, while the twenty-digit number does not fit even in 64.
TEST(InputScript, CapturesStayInTheCaptureDirectoryAndMotionFitsTheDriver) {
    struct Case {
        const char* line;
        bool accepted;
    } cases[] = {
        {"+1 capture deck.png", true},
        {"+1 capture ../deck.png", false},
        {"+1 capture /tmp/deck.png", false},
        {"+1 capture shots/deck.png", false},
        {"+1 capture ..", false},
        {"+1 capture .", false},
        {"+1 mouse move 32767 -32768", true},
        {"+1 mouse move 32768 0", false},
        {"+1 mouse move 0 -32769", false},
        {"+1 mouse move 4294967296 0", false},
        {"+1 mouse move 99999999999999999999 0", false},
    };
    for (const Case& c : cases) {
        std::vector<pc::ScriptEvent> events;
        std::string error;
        const std::string script = std::string("1 quit\n# a comment\n") + c.line + "\n";
        EXPECT_EQ(pc::parse_input_script(script, &events, &error), c.accepted) << c.line;
        if (!c.accepted) {
            EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << c.line << ": " << error;
        }
    }
}

TEST(InputScript, RecorderJoinsPrefixesSoRecordingsReplay) {
    pc::ScriptRecorder recorder;
    pc::InputEvent prefix(pc::InputEvent::Kind::ScanCode);
    prefix.code = 0xE0;
    pc::InputEvent up(pc::InputEvent::Kind::ScanCode);
    up.code = 0x48;
    // A prefix means nothing until the next byte, so the recorder keeps it and returns an empty
    // line.
    EXPECT_EQ(recorder.record(7, prefix), "");
    std::string line = recorder.record(7, up);
    EXPECT_EQ(line, "7 key down UP");
    std::vector<pc::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(pc::parse_input_script(line + "\n", &events, &error));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].event.code, 0x48);
}

} // namespace

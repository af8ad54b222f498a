/*
 * Turns script text into tick-stamped events, and events back into script lines. The parser reads
 * line by line, keeps the last stamp for relative times, and expands a key or typed text into the
 * scan bytes a keyboard would send. Since those releases can fall after the stamps of later lines,
 * a final stable sort puts the list in delivery order. In the other direction the recorder joins a
 * prefix byte to its key and passes other kinds of event to the plain formatter.
 */
#include "game/pc/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <strings.h>

#include "game/pc/scan_codes.h"

namespace pc {
namespace {

bool same(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// Base 0 lets strtoll take 0x1C as hexadecimal and 010 as octal 8. The whole word must be a number
// that fits, so 12x fails, and *v is written only on success. The empty word needs its own test
// because strtoll would leave end at the terminator, as after a good number.
bool parse_int(const std::string& s, int64_t* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long x = std::strtoll(s.c_str(), &end, 0);
    if (*end != 0 || errno == ERANGE) return false;
    *v = x;
    return true;
}

// The mouse driver counts motion in 16 bits.
bool parse_motion(const std::string& s, int64_t* v) {
    return parse_int(s, v) && *v >= INT16_MIN && *v <= INT16_MAX;
}

// A plain file name: captures land in the capture directory and nowhere else.
bool is_capture_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Appends the bytes of one press or release. An extended key takes two events at the same tick, so
// code 0x48 released gives E0 and then C8; bit 7 marks the release.
void add_key(std::vector<ScriptEvent>* out, uint64_t tick, ScanKey key, bool down) {
    if (key.extended) {
        InputEvent prefix{InputEvent::Kind::ScanCode};
        prefix.code = 0xE0;
        out->push_back({tick, prefix});
    }
    InputEvent e{InputEvent::Kind::ScanCode};
    e.code = uint8_t(key.code | (down ? 0 : 0x80));
    e.down = down;
    out->push_back({tick, e});
}

std::optional<ScanKey> key_for_character(char c) {
    if (c == ' ') return scan_key_by_name("SPACE");
    if (c == '\n' || c == '\r') return scan_key_by_name("ENTER");
    std::string name(1, c);
    return scan_key_by_name(name);
}

// These numbers become the event's code, and format_script_event maps them back to the same words.
int button_number(const std::string& name) {
    if (same(name, "left")) return 0;
    if (same(name, "right")) return 1;
    if (same(name, "middle")) return 2;
    return -1;
}

} // namespace

// Events are appended to what the list already holds, and the sort covers all of it. On an error
// the events of earlier lines stay in the list, unsorted.
bool parse_input_script(const std::string& text, std::vector<ScriptEvent>* events,
                        std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    uint64_t last_tick = 0;
    auto bad = [&](const std::string& why) {
        *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // The cut comes before the line is split, so a # also ends the text of a type command.
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        int64_t stamp = 0;
        // A relative stamp counts from the stamp of the last line that had one, not from releases
        // that line produced: after "10 key A", "+1" means 11 although A is released at 12. A lone
        // + leaves an empty word, which parse_int refuses.
        bool relative = w[0][0] == '+';
        if (!parse_int(relative ? w[0].substr(1) : w[0], &stamp) || stamp < 0)
            return bad("a tick number comes first");
        uint64_t tick = relative ? last_tick + uint64_t(stamp) : uint64_t(stamp);
        // Equal ticks are allowed. A relative sum that wraps past 64 bits comes out smaller than
        // last_tick and is caught here too.
        if (tick < last_tick) return bad("ticks must not go backwards");
        last_tick = tick;
        if (w.size() < 2) return bad("missing command");
        const std::string& command = w[1];
        if (same(command, "key")) {
            // Three words are the short form, a press with its release two ticks later, so here
            // the third word is taken as a key name and not as a direction.
            if (w.size() == 3) {
                auto key = scan_key_by_name(w[2]);
                if (!key) return bad("unknown key " + w[2]);
                add_key(events, tick, *key, true);
                add_key(events, tick + 2, *key, false);
                continue;
            }
            if (w.size() != 4 || !(same(w[2], "down") || same(w[2], "up")))
                return bad("key down|up NAME, or key NAME");
            auto key = scan_key_by_name(w[3]);
            if (!key) return bad("unknown key " + w[3]);
            add_key(events, tick, *key, same(w[2], "down"));
        } else if (same(command, "type")) {
            // Typed text comes from the raw line because splitting into words would lose its
            // spacing. Spaces before the text are dropped, those inside it and after it are typed.
            std::string rest = line.substr(line.find(w[1]) + w[1].size());
            rest.erase(0, rest.find_first_not_of(' '));
            uint64_t t = tick;
            // Each character takes two ticks: "type ab" at 10 presses a at 10, releases it at 11,
            // presses b at 12 and releases it at 13.
            for (char c : rest) {
                auto key = key_for_character(c);
                if (!key) return bad(std::string("no key for character ") + c);
                add_key(events, t, *key, true);
                add_key(events, t + 1, *key, false);
                t += 2;
            }
        } else if (same(command, "mouse")) {
            if (w.size() == 5 && same(w[2], "move")) {
                int64_t dx = 0, dy = 0;
                if (!parse_motion(w[3], &dx) || !parse_motion(w[4], &dy))
                    return bad("mouse move DX DY, each from -32768 to 32767");
                InputEvent e{InputEvent::Kind::MouseMotion};
                e.dx = int32_t(dx);
                e.dy = int32_t(dy);
                events->push_back({tick, e});
            } else if (w.size() == 4 && (same(w[2], "down") || same(w[2], "up"))) {
                int b = button_number(w[3]);
                if (b < 0) return bad("mouse button left|right|middle");
                InputEvent e{InputEvent::Kind::MouseButton};
                e.code = uint8_t(b);
                e.down = same(w[2], "down");
                events->push_back({tick, e});
            } else {
                return bad("mouse move DX DY | mouse down|up BUTTON");
            }
        } else if (same(command, "joystick")) {
            if (w.size() >= 5 && same(w[2], "axes")) {
                // Axes the line leaves out keep 128: "joystick axes 10 20" gives 10, 20, 128, 128.
                int64_t v[4] = {128, 128, 128, 128};
                for (size_t i = 3; i < w.size() && i < 7; ++i)
                    if (!parse_int(w[i], &v[i - 3])) return bad("joystick axes X Y [X2 Y2]");
                InputEvent e{InputEvent::Kind::JoystickAxes};
                e.dx = int32_t(v[0]);
                e.dy = int32_t(v[1]);
                e.ax2 = int32_t(v[2]);
                e.ay2 = int32_t(v[3]);
                events->push_back({tick, e});
            } else if (w.size() == 4 && same(w[2], "buttons")) {
                int64_t mask = 0;
                if (!parse_int(w[3], &mask)) return bad("joystick buttons MASK");
                InputEvent e{InputEvent::Kind::JoystickButtons};
                // Just the four button bits are kept, so 0x1F becomes 15.
                e.code = uint8_t(mask & 15);
                events->push_back({tick, e});
            } else {
                return bad("joystick axes X Y | joystick buttons MASK");
            }
        } else if (same(command, "capture")) {
            if (w.size() != 3) return bad("capture FILE.png");
            if (!is_capture_name(w[2]))
                return bad("capture " + w[2] + ": a file name in the capture directory");
            InputEvent e{InputEvent::Kind::Capture};
            e.text.assign(w[2].begin(), w[2].end());
            events->push_back({tick, e});
        } else if (same(command, "quit")) {
            events->push_back({tick, InputEvent{InputEvent::Kind::Quit}});
        } else {
            return bad("unknown command " + command);
        }
    }
    // "10 key A" followed by "+1 key B" is stored as ticks 10, 12, 11, 13 and must become 10, 11,
    // 12, 13. The sort has to be stable: events of one tick keep their script order, and an E0
    // prefix stays ahead of its code byte.
    std::stable_sort(events->begin(), events->end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.tick < b.tick; });
    return true;
}

// An E0 is remembered and gives no line; the next scan byte uses it up, so the line carries that
// byte's tick. Bytes must therefore come in the order they were sent, through one recorder. Events
// of other kinds leave a waiting prefix alone.
std::string ScriptRecorder::record(uint64_t tick, const InputEvent& event) {
    if (event.kind == InputEvent::Kind::ScanCode) {
        if (event.code == 0xE0) {
            prefix_ = true;
            return "";
        }
        ScanKey key{uint8_t(event.code & 0x7F), prefix_};
        prefix_ = false;
        // The direction is read from bit 7 of the byte, not from event.down.
        return std::to_string(tick) + ((event.code & 0x80) ? " key up " : " key down ") +
               scan_key_name(key);
    }
    return format_script_event({tick, event});
}

// Sees a single event and no prefix, so a scan code is named as a key that is not extended. This
// is why ScriptRecorder formats scan codes itself. The line has no newline at its end.
std::string format_script_event(const ScriptEvent& s) {
    std::ostringstream out;
    out << s.tick << ' ';
    const InputEvent& e = s.event;
    switch (e.kind) {
    case InputEvent::Kind::ScanCode:
        out << "key " << ((e.code & 0x80) ? "up " : "down ")
            << scan_key_name(ScanKey{uint8_t(e.code & 0x7F), false});
        break;
    case InputEvent::Kind::MouseMotion:
        out << "mouse move " << e.dx << ' ' << e.dy;
        break;
    case InputEvent::Kind::MouseButton:
        out << "mouse " << (e.down ? "down " : "up ")
            << (e.code == 0   ? "left"
                : e.code == 1 ? "right"
                              : "middle");
        break;
    case InputEvent::Kind::JoystickAxes:
        out << "joystick axes " << e.dx << ' ' << e.dy << ' ' << e.ax2 << ' ' << e.ay2;
        break;
    case InputEvent::Kind::JoystickButtons:
        // The cast makes the stream print a number where a byte would come out as a character.
        out << "joystick buttons " << int(e.code);
        break;
    case InputEvent::Kind::Capture:
        out << "capture " << std::string(e.text.begin(), e.text.end());
        break;
    case InputEvent::Kind::Quit:
        out << "quit";
        break;
    }
    return out.str();
}

} // namespace pc

/*
 * Scan bytes wait in a queue until keyboard_deliver passes them on one at a time. Each is placed
 * in port 60h and announced to the program's own interrupt 9 handler; without one, a small BIOS
 * routine turns presses into entries that bios_read_key takes out. Delivery also notes which key
 * is down and repeats it as time passes. All of this shares the state behind kb().
 */
#include "game/pc/keyboard.h"

#include <deque>

#include "game/pc/memory.h"

namespace pc {
namespace {

constexpr uint64_t kTypematicDelayUs = 500000;
constexpr uint64_t kTypematicPeriodUs = 91000; // about 11 repeats a second

struct KeyboardState {
    std::deque<uint8_t> queue;
    uint8_t port60 = 0;
    uint8_t port61 = 0;
    uint32_t eoi_count = 0;
    bool pending_prefix = false;
    // The key that repeats: its make code and whether it came with the E0 prefix.
    uint8_t held_code = 0;
    // The held fields and next_repeat_us count only while repeating is true.
    bool held_extended = false;
    uint64_t next_repeat_us = 0;
    bool repeating = false;
    bool shift = false;
    std::deque<uint16_t> bios_buffer;
};

KeyboardState& kb() {
    static KeyboardState s;
    return s;
}

// Characters of set-1 make codes, without and with Shift.
const char kPlain[0x3A] = {0,   27,  '1', '2', '3',  '4', '5', '6',  '7', '8', '9', '0',
                           '-', '=', 8,   9,   'q',  'w', 'e', 'r',  't', 'y', 'u', 'i',
                           'o', 'p', '[', ']', 13,   0,   'a', 's',  'd', 'f', 'g', 'h',
                           'j', 'k', 'l', ';', '\'', '`', 0,   '\\', 'z', 'x', 'c', 'v',
                           'b', 'n', 'm', ',', '.',  '/', 0,   '*',  0,   ' '};
const char kShifted[0x3A] = {0,   27,  '!', '@', '#', '$', '%', '^', '&', '*', '(', ')',
                             '_', '+', 8,   9,   'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I',
                             'O', 'P', '{', '}', 13,  0,   'A', 'S', 'D', 'F', 'G', 'H',
                             'J', 'K', 'L', ':', '"', '~', 0,   '|', 'Z', 'X', 'C', 'V',
                             'B', 'N', 'M', '<', '>', '?', 0,   '*', 0,   ' '};

// What the BIOS does with a byte when the program has no handler of its own.
void bios_keyboard_handler(uint8_t byte) {
    auto& s = kb();
    // Prefixes are dropped, so E0 48 is stored like a plain 48, as 0x4800.
    if (byte == 0xE0 || byte == 0xE1) return;
    uint8_t code = byte & 0x7F;
    bool release = byte & 0x80;
    if (code == 0x2A || code == 0x36) {
        s.shift = !release;
        return;
    }
    if (release) return;
    // Codes past the table have character 0. With Shift, code 0x1E gives 'A' and the entry 0x1E41.
    char c = code < sizeof(kPlain) ? (s.shift ? kShifted[code] : kPlain[code]) : 0;
    // A full buffer drops the new key and keeps the older ones.
    if (s.bios_buffer.size() < 15) s.bios_buffer.push_back(uint16_t(code << 8 | uint8_t(c)));
}

// The port is set before the handler runs, since that is where the handler finds its byte.
void raise_irq1(uint8_t byte) {
    auto& s = kb();
    s.port60 = byte;
    InterruptHandler handler = dpmi_get_protected_mode_vector(9);
    if (handler != nullptr) {
        handler();
    } else {
        bios_keyboard_handler(byte);
    }
}

// The key pressed last is the one that repeats. Its own release stops it, while releasing another
// key does not. The prefix is part of the comparison, because two keys can share a code and differ
// only by E0.
void track_typematic(uint8_t byte, uint64_t now) {
    auto& s = kb();
    if (byte == 0xE0) {
        s.pending_prefix = true;
        return;
    }
    bool extended = s.pending_prefix;
    s.pending_prefix = false;
    uint8_t code = byte & 0x7F;
    if (byte & 0x80) {
        if (s.repeating && code == s.held_code && extended == s.held_extended) s.repeating = false;
        return;
    }
    // A further make code of the key already repeating does not restart the delay.
    if (!s.repeating || code != s.held_code || extended != s.held_extended) {
        s.held_code = code;
        s.held_extended = extended;
        s.repeating = true;
        s.next_repeat_us = now + kTypematicDelayUs;
    }
}

} // namespace

void reset_keyboard() {
    kb() = KeyboardState{};
}

void keyboard_queue_byte(uint8_t scan_byte) {
    kb().queue.push_back(scan_byte);
}

void keyboard_deliver(uint64_t now_us) {
    auto& s = kb();
    // The queue is emptied first, so a release waiting in it stops the repeat before the loop
    // below can add one.
    while (!s.queue.empty()) {
        uint8_t byte = s.queue.front();
        s.queue.pop_front();
        track_typematic(byte, now_us);
        raise_irq1(byte);
    }
    // Catches up on each period that has passed: for a key pressed at 0, a call at 600000 sends
    // the repeats due at 500000 and 591000. They bypass track_typematic, so they cannot disturb
    // what it tracks.
    while (s.repeating && now_us >= s.next_repeat_us) {
        s.next_repeat_us += kTypematicPeriodUs;
        if (s.held_extended) raise_irq1(0xE0);
        raise_irq1(s.held_code);
    }
}

uint8_t keyboard_read_port60() {
    return kb().port60;
}
uint8_t keyboard_read_port61() {
    return kb().port61;
}
void keyboard_write_port61(uint8_t value) {
    // Bit 7, the strobe that acknowledges a key, is not kept and reads back as 0.
    kb().port61 = value & 0x7F;
}
void interrupt_controller_write(uint8_t value) {
    if (value == 0x20) ++kb().eoi_count;
}
uint32_t interrupt_controller_eoi_count() {
    return kb().eoi_count;
}

bool bios_key_available() {
    return !kb().bios_buffer.empty();
}

// Scan code in the high byte, character in the low one. An empty buffer gives 0 at once without
// waiting for a key.
uint16_t bios_read_key() {
    auto& s = kb();
    if (s.bios_buffer.empty()) return 0;
    uint16_t key = s.bios_buffer.front();
    s.bios_buffer.pop_front();
    return key;
}

} // namespace pc

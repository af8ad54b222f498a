/*
 * Translates between key names and set-1 scan codes by searching one table, kKeys, in either
 * direction. A plain make code without a name is written as a hexadecimal number, which the name
 * lookup also accepts, so scripts can still use such keys.
 */
#include "game/pc/scan_codes.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace pc {
namespace {

struct Named {
    const char* name;
    ScanKey key;
};

// The flag tells apart keys that share a make code: ENTER and KPENTER are both 0x1C, the latter
// after the prefix. Each pair of code and flag appears once, so the search by key has a single
// answer; a new entry must keep that so.
const Named kKeys[] = {
    {"ESC", {0x01, false}},        {"1", {0x02, false}},         {"2", {0x03, false}},
    {"3", {0x04, false}},          {"4", {0x05, false}},         {"5", {0x06, false}},
    {"6", {0x07, false}},          {"7", {0x08, false}},         {"8", {0x09, false}},
    {"9", {0x0A, false}},          {"0", {0x0B, false}},         {"MINUS", {0x0C, false}},
    {"EQUALS", {0x0D, false}},     {"BACKSPACE", {0x0E, false}}, {"TAB", {0x0F, false}},
    {"Q", {0x10, false}},          {"W", {0x11, false}},         {"E", {0x12, false}},
    {"R", {0x13, false}},          {"T", {0x14, false}},         {"Y", {0x15, false}},
    {"U", {0x16, false}},          {"I", {0x17, false}},         {"O", {0x18, false}},
    {"P", {0x19, false}},          {"LBRACKET", {0x1A, false}},  {"RBRACKET", {0x1B, false}},
    {"ENTER", {0x1C, false}},      {"LCTRL", {0x1D, false}},     {"A", {0x1E, false}},
    {"S", {0x1F, false}},          {"D", {0x20, false}},         {"F", {0x21, false}},
    {"G", {0x22, false}},          {"H", {0x23, false}},         {"J", {0x24, false}},
    {"K", {0x25, false}},          {"L", {0x26, false}},         {"SEMICOLON", {0x27, false}},
    {"APOSTROPHE", {0x28, false}}, {"GRAVE", {0x29, false}},     {"LSHIFT", {0x2A, false}},
    {"BACKSLASH", {0x2B, false}},  {"Z", {0x2C, false}},         {"X", {0x2D, false}},
    {"C", {0x2E, false}},          {"V", {0x2F, false}},         {"B", {0x30, false}},
    {"N", {0x31, false}},          {"M", {0x32, false}},         {"COMMA", {0x33, false}},
    {"PERIOD", {0x34, false}},     {"SLASH", {0x35, false}},     {"RSHIFT", {0x36, false}},
    {"KPSTAR", {0x37, false}},     {"LALT", {0x38, false}},      {"SPACE", {0x39, false}},
    {"CAPSLOCK", {0x3A, false}},   {"F1", {0x3B, false}},        {"F2", {0x3C, false}},
    {"F3", {0x3D, false}},         {"F4", {0x3E, false}},        {"F5", {0x3F, false}},
    {"F6", {0x40, false}},         {"F7", {0x41, false}},        {"F8", {0x42, false}},
    {"F9", {0x43, false}},         {"F10", {0x44, false}},       {"NUMLOCK", {0x45, false}},
    {"SCROLLLOCK", {0x46, false}}, {"KP7", {0x47, false}},       {"KP8", {0x48, false}},
    {"KP9", {0x49, false}},        {"KPMINUS", {0x4A, false}},   {"KP4", {0x4B, false}},
    {"KP5", {0x4C, false}},        {"KP6", {0x4D, false}},       {"KPPLUS", {0x4E, false}},
    {"KP1", {0x4F, false}},        {"KP2", {0x50, false}},       {"KP3", {0x51, false}},
    {"KP0", {0x52, false}},        {"KPPERIOD", {0x53, false}},  {"F11", {0x57, false}},
    {"F12", {0x58, false}},        {"KPENTER", {0x1C, true}},    {"RCTRL", {0x1D, true}},
    {"KPSLASH", {0x35, true}},     {"RALT", {0x38, true}},       {"HOME", {0x47, true}},
    {"UP", {0x48, true}},          {"PGUP", {0x49, true}},       {"LEFT", {0x4B, true}},
    {"RIGHT", {0x4D, true}},       {"END", {0x4F, true}},        {"DOWN", {0x50, true}},
    {"PGDN", {0x51, true}},        {"INSERT", {0x52, true}},     {"DELETE", {0x53, true}},
};

} // namespace

std::optional<ScanKey> scan_key_by_name(const std::string& name) {
    // Names are tried before numbers, so "1" is the digit key with code 0x02 and not scan code 1.
    for (const Named& n : kKeys)
        if (strcasecmp(n.name, name.c_str()) == 0) return n.key;
    // The length test demands at least one character after the prefix, so a bare "0x" is no key.
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        char* end = nullptr;
        unsigned long v = std::strtoul(name.c_str() + 2, &end, 16);
        // The whole text must parse: "0x1G" stops at the G and is refused. Zero is no key, and
        // 0x80 upwards is refused because bit 7 marks a release.
        if (*end == 0 && v > 0 && v < 0x80) return ScanKey{uint8_t(v), false};
    }
    return std::nullopt;
}

std::string scan_key_name(ScanKey key) {
    // Both fields must match: 0x48 is "UP" with the prefix and "KP8" without it.
    for (const Named& n : kKeys)
        if (n.key.code == key.code && n.key.extended == key.extended) return n.name;
    // The code is one byte, so the text is four characters and its terminator, which fits.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02X", key.code);
    return buffer;
}

} // namespace pc

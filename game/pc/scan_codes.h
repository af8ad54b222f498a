// Set-1 scan codes by name, for input scripts and the host keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

struct ScanKey {
    uint8_t code;  // make code
    bool extended; // sent after an E0 prefix
};

// "ESC", "A", "UP", "KP5", "F2", "0x1C" (a plain make code) ... ; case-insensitive.
std::optional<ScanKey> scan_key_by_name(const std::string& name);
// The name scripts use for a key (the inverse of the above).
std::string scan_key_name(ScanKey key);

} // namespace pc

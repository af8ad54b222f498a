// The game files of an end-to-end run's own directory as a test sets them up (a deck whose
// start lies elsewhere, ships listed in the start system) and the saves it reads back.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace e2e {

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Replaces the file (the work directory's files are links to the forged ones).
inline void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

template <typename T> T read_at(const std::vector<uint8_t>& bytes, size_t at) {
    T value{};
    if (at + sizeof(T) <= bytes.size()) std::memcpy(&value, &bytes[at], sizeof(T));
    return value;
}

// A copy of a deck under another name with its start moved to (x, y), facing `direction`
// (eighths of a turn); false when the deck has no start record.
inline bool write_deck_with_start(const std::filesystem::path& from,
                                  const std::filesystem::path& to, int16_t x, int16_t y,
                                  uint16_t direction) {
    std::vector<uint8_t> deck = read_bytes(from);
    const uint32_t start = read_at<uint32_t>(deck, 60);
    if (deck.size() < 64 || start + 8 > deck.size()) return false;
    std::memcpy(&deck[start], &x, 2);
    std::memcpy(&deck[start + 2], &y, 2);
    std::memcpy(&deck[start + 6], &direction, 2);
    write_bytes(to, deck);
    return true;
}

// The start system (94) lists these ship types (up to seven).
inline bool list_start_system_ships(const std::filesystem::path& work,
                                    const std::vector<uint32_t>& types) {
    const std::filesystem::path file = work / "PACS" / "STARS.DAT";
    std::vector<uint8_t> stars = read_bytes(file);
    const size_t ships = 4 + 94 * 44 + 16;
    if (ships + 4 > stars.size() || types.size() > 7) return false;
    uint32_t list = uint32_t(types.size());
    for (size_t k = 0; k < types.size(); ++k) list |= types[k] << (4 * (k + 1));
    std::memcpy(&stars[ships], &list, 4);
    write_bytes(file, stars);
    return true;
}

// F1, slot 0 or 1 of the top row, Save and its confirmation, back to the deck.
inline std::string save_to_slot(int slot) {
    const int x = slot == 0 ? 50 : 140;
    return "+30 key F1\n+50 mouse move -600 -600\n+10 mouse move " + std::to_string(x) +
           " 35\n+5 mouse down left\n+2 mouse up left\n+10 mouse move " + std::to_string(280 - x) +
           " 40\n+5 mouse down left\n+2 mouse up left\n+30 mouse move 20 0\n"
           "+5 mouse down left\n+2 mouse up left\n+60 key ESC\n";
}
inline const std::string kSaveToFirstSlot = save_to_slot(0);
// Where the game-state block lies in a save file.
inline constexpr size_t kSaveStateOffset = 16004;

} // namespace e2e

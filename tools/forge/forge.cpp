/*
 * Supplies what the forge steps share: mapping DOS paths into the game directory, writing files,
 * finding the sources and appending fixed-order integers to a byte buffer. A step builds its whole
 * file in memory with the put functions and passes it to Output::write once.
 */
#include "tools/forge/forge.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace forge {

std::filesystem::path Output::host_path(const std::string& dos_path) const {
    std::filesystem::path p = root_;
    std::string part;
    for (char c : dos_path) {
        if (c == '\\' || c == '/') {
            // Skipping empty parts lets leading or doubled separators pass without changing the
            // result.
            if (!part.empty()) p /= part;
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) p /= part;
    return p;
}

void Output::write(const std::string& dos_path, const Bytes& bytes) const {
    std::filesystem::path p = host_path(dos_path);
    std::filesystem::create_directories(p.parent_path());
    {
        // The inner scope closes the old file before the rename below; an unchanged file keeps its
        // modification time.
        std::ifstream old(p, std::ios::binary);
        if (old) {
            Bytes existing((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
            if (existing == bytes) return;
        }
    }
    // The bytes go to a neighbour file first, so a failed open or write throws with the old file
    // still in place.
    std::filesystem::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) throw std::runtime_error("cannot write " + tmp.string());
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f) throw std::runtime_error("cannot write " + tmp.string());
    }
    std::filesystem::rename(tmp, p);
}

// The environment variable, when set, overrides the path built into the program.
std::filesystem::path content_dir() {
    if (const char* env = std::getenv("VANT_CONTENT_DIR")) return env;
    return VANT_CONTENT_DIR;
}

void put_u16le(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Low half first: 0x12345678 becomes 78 56 34 12.
void put_u32le(Bytes& b, uint32_t v) {
    put_u16le(b, uint16_t(v));
    put_u16le(b, uint16_t(v >> 16));
}
void put_u16be(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void put_u32be(Bytes& b, uint32_t v) {
    put_u16be(b, uint16_t(v >> 16));
    put_u16be(b, uint16_t(v));
}
// Copies exactly four characters, with no terminating zero.
void put_tag(Bytes& b, const char tag[4]) {
    b.insert(b.end(), tag, tag + 4);
}

} // namespace forge

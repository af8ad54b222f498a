// The forged game directory the benchmarks read, and its files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace bench {

// Beside the benchmark's build directory, or $VANT_GAMEDIR.
inline std::filesystem::path game_directory() {
    if (const char* dir = std::getenv("VANT_GAMEDIR")) return dir;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "gamedir";
}

inline std::vector<uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), {});
}

} // namespace bench

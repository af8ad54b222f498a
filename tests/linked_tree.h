// The forged files in a test's own game directory. The game follows no symbolic link out of
// its directory, so the files are hard links to the forged ones (copies where the two lie
// on different file systems).
#pragma once

#include <filesystem>
#include <functional>
#include <system_error>

namespace tests {

// `from` (a file, or a directory with all it holds) placed at `to`; entries for which `skip`
// says yes are left out at every level.
inline void link_forged(const std::filesystem::path& from, const std::filesystem::path& to,
                        const std::function<bool(const std::filesystem::path&)>& skip = {}) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(from)) {
        std::error_code linked;
        fs::create_hard_link(from, to, linked);
        if (linked) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        return;
    }
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (!skip || !skip(entry.path()))
            link_forged(entry.path(), to / entry.path().filename(), skip);
}

} // namespace tests

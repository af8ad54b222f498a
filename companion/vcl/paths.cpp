/*
 * Turns paths with backslashes and any letter case into host paths. ProgramPath puts the program
 * directory, or its override, in front and hands the result to HostPath, which resolves one
 * component at a time against the directory found so far. FileExists looks up its path the same
 * way.
 */
#include "companion/vcl/paths.h"

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace vcl {
namespace {

// Empty means no override; otherwise it already ends in a slash, added by SetProgramDirectory.
std::string g_program_directory_override;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char above 127 may have,
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string WithSeparator(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

} // namespace

std::string ProgramDirectory() {
    if (!g_program_directory_override.empty()) return g_program_directory_override;
    return WithSeparator(QCoreApplication::applicationDirPath().toStdString());
}

void SetProgramDirectory(const std::string& dir) {
    g_program_directory_override = dir.empty() ? std::string() : WithSeparator(dir);
}

std::string ProgramPath(const std::string& relative) {
    return HostPath(ProgramDirectory() + relative);
}

std::string HostPath(const std::string& path) {
    std::string unified = path;
    std::replace(unified.begin(), unified.end(), '\\', '/');
    const bool absolute = !unified.empty() && unified.front() == '/';
    const bool trailing = !unified.empty() && unified.back() == '/';

    namespace fs = std::filesystem;
    fs::path result = absolute ? fs::path("/") : fs::path();
    std::string part;
    // Appends one component to result. The exact name wins; otherwise the directory is searched
    // without regard to case, so "MP3\Music1.mp3" finds mp3/music1.mp3. With no match the name
    // stays as written, which lets paths of files yet to be created through.
    auto add = [&](const std::string& name) {
        if (name.empty() || name == ".") return;
        fs::path exact = result / name;
        std::error_code ec;
        if (!fs::exists(exact, ec) && fs::is_directory(result.empty() ? "." : result, ec)) {
            for (const auto& entry : fs::directory_iterator(result.empty() ? "." : result, ec)) {
                if (SameIgnoringCase(entry.path().filename().string(), name)) {
                    result /= entry.path().filename();
                    return;
                }
            }
        }
        result = exact;
    };
    for (char c : unified) {
        if (c == '/') {
            add(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last component has no slash after it; after a trailing slash part is empty and add
    // ignores it.
    add(part);
    std::string out = result.string();
    // Splitting drops a trailing slash, so it is put back.
    if (trailing && (out.empty() || out.back() != '/')) out += '/';
    return out;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(HostPath(path), ec);
}

} // namespace vcl

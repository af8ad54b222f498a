/*
 * Maps DOS file calls onto host files under one game directory. Names go through resolve_dos_path,
 * which matches them ignoring case and accepts only what lies inside that directory. open_regular
 * then opens plain files, and open_host gives the descriptor a DOS handle number. Reading,
 * writing, seeking and closing look the descriptor up by that handle in the shared DosState.
 * Outcomes come back as a DosReply: a failure flag with either an error code or the result.
 */
#include "game/pc/dos.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {
namespace {

struct DosState {
    std::string root = ".";
    std::map<uint16_t, int> handles; // DOS handle -> host descriptor
    // UINT64_MAX stands for no limit.
    uint64_t disk_free = UINT64_MAX;
};

DosState& ds() {
    static DosState s;
    return s;
}

bool equal_ignoring_case(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The entry of `dir` whose name matches `name` ignoring case, preferring an exact match.
bool find_entry(const std::string& dir, const std::string& name, std::string* found) {
    struct stat st;
    std::string exact = dir + "/" + name;
    // lstat finds a link even when its target is gone; resolve_dos_path checks afterwards where it
    // leads.
    if (lstat(exact.c_str(), &st) == 0) {
        *found = name;
        return true;
    }
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return false;
    bool ok = false;
    while (dirent* e = readdir(d)) {
        // When several names differ only in case, the first one readdir returns wins.
        if (equal_ignoring_case(name, e->d_name)) {
            *found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(d);
    return ok;
}

DosReply fail(uint16_t code) {
    return {true, code};
}

uint16_t error_from_errno() {
    switch (errno) {
    case ENOENT:
        return kDosFileNotFound;
    case ENOTDIR:
        return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
        return kDosTooManyFiles;
    default:
        return kDosAccessDenied;
    }
}

// The real path of `path` with every link followed, or "" when it leads nowhere.
std::string real_path(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return "";
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// True when the real path `real` lies under the real directory `root` (or is it).
bool within(const std::string& real, const std::string& root, bool root_itself) {
    if (real.empty() || root.empty()) return false;
    // The slash test at the end keeps /game2 from counting as inside /game. The root / is handled
    // before it, because no second slash follows that one.
    if (real == root) return root_itself;
    if (root == "/") return true;
    return real.compare(0, root.size(), root) == 0 && real[root.size()] == '/';
}

// A host descriptor of a regular file, or -1 with the DOS error in `error`. Writes never go
// through a link (O_NOFOLLOW) and nothing waits on a pipe or a device (O_NONBLOCK, then the
// file's kind is checked before it is truncated).
int open_regular(const char* name, int flags, bool create, uint16_t* error) {
    std::string path;
    if (!resolve_dos_path(name, &path, !create)) {
        *error = kDosFileNotFound;
        return -1;
    }
    // A link with a missing target gets through resolve_dos_path when the name is to be created;
    // O_NOFOLLOW then makes the open fail.
    const bool writes = (flags & O_ACCMODE) != O_RDONLY;
    const int fd =
        ::open(path.c_str(),
               (flags & ~O_TRUNC) | O_CLOEXEC | O_NONBLOCK | (writes ? O_NOFOLLOW : 0), 0644);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Anything that is not a plain file reads as missing and cannot be made.
        *error = fd < 0 && (errno == EMFILE || errno == ENFILE) ? kDosTooManyFiles
                 : create                                       ? kDosAccessDenied
                                                                : kDosFileNotFound;
        if (fd >= 0) ::close(fd);
        return -1;
    }
    if (((flags & O_TRUNC) && ftruncate(fd, 0) != 0) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        *error = kDosAccessDenied;
        ::close(fd);
        return -1;
    }
    return fd;
}

DosReply open_host(const char* name, int flags, bool create) {
    uint16_t error = 0;
    const int fd = open_regular(name, flags, create, &error);
    if (fd < 0) return fail(error);
    auto& s = ds();
    // DOS keeps handles 0 to 4 for its standard devices, so files begin at 5. The lowest free
    // number is taken: with 5 and 7 in use, the next file gets 6.
    uint16_t handle = 5;
    while (s.handles.count(handle)) ++handle;
    if (handle > 255) {
        ::close(fd);
        return fail(kDosTooManyFiles);
    }
    s.handles[handle] = fd;
    return {false, handle};
}

int host_fd(uint16_t handle) {
    auto it = ds().handles.find(handle);
    return it == ds().handles.end() ? -1 : it->second;
}

} // namespace

void set_game_directory(const std::string& host_dir) {
    ds().root = host_dir;
}
const std::string& game_directory() {
    return ds().root;
}

// Closes the host descriptors behind all handles and lifts the disk limit, but keeps the game
// directory.
void reset_dos() {
    for (auto& [h, fd] : ds().handles) ::close(fd);
    ds().handles.clear();
    ds().disk_free = UINT64_MAX;
}

void set_disk_free_bytes(uint64_t bytes) {
    ds().disk_free = bytes;
}

// Sets *host_path only on success. With must_exist false the last part alone may be missing; the
// directories before it must be there.
bool resolve_dos_path(const char* dos_path, std::string* host_path, bool must_exist) {
    if (dos_path == nullptr || *dos_path == 0) return false;
    std::string text(dos_path);
    if (text.size() >= 2 && text[1] == ':') return false; // no drive letters
    std::vector<std::string> parts;
    std::string part;
    // `..` is resolved on the text alone: `A\..\B` becomes `B` without a look at `A`, and a `..`
    // above the top fails. Empty parts are dropped, so a leading backslash means the game
    // directory.
    auto flush = [&]() -> bool {
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
        part.clear();
        return true;
    };
    for (char c : text) {
        if (c == '\\' || c == '/') {
            if (!flush()) return false;
        } else {
            part += c;
        }
    }
    // A name that comes down to the game directory itself is refused.
    if (!flush() || parts.empty()) return false;
    std::string path = ds().root;
    std::string directory;
    for (size_t i = 0; i < parts.size(); ++i) {
        directory = path;
        std::string found;
        if (find_entry(path, parts[i], &found)) {
            path += "/" + found;
        } else if (!must_exist && i + 1 == parts.size()) {
            path += "/" + parts[i];
        } else {
            return false;
        }
    }
    // Links may lead anywhere on the host: what the name really reaches must lie inside the
    // game directory; a name still to be made, in a directory inside it.
    const std::string root = real_path(ds().root);
    // Empty when the last part doesn't exist yet, which moves the test to its parent directory.
    const std::string reached = real_path(path);
    if (!reached.empty()) {
        if (!within(reached, root, false)) return false;
    } else if (must_exist || !within(real_path(directory), root, true)) {
        return false;
    }
    *host_path = path;
    return true;
}

// Returns a raw host descriptor, or -1. It gets no DOS handle, so the caller has to close it and
// reset_dos doesn't know of it.
int open_for_reading(const char* dos_path) {
    uint16_t error = 0;
    return open_regular(dos_path, O_RDONLY, false, &error);
}

DosReply dos_create(const char* name, uint16_t) {
    return open_host(name, O_RDWR | O_CREAT | O_TRUNC, true);
}

DosReply dos_open(const char* name, uint8_t mode) {
    // Only the two low bits choose the access: 0 reads, 1 writes, 2 and 3 do both.
    int flags = (mode & 3) == 0 ? O_RDONLY : (mode & 3) == 1 ? O_WRONLY : O_RDWR;
    return open_host(name, flags, false);
}

DosReply dos_close(uint16_t handle) {
    int fd = host_fd(handle);
    if (fd < 0) return fail(kDosBadHandle);
    ::close(fd);
    ds().handles.erase(handle);
    return {false, 0};
}

DosReply dos_read(uint16_t handle, uint32_t count, void* buffer) {
    int fd = host_fd(handle);
    if (fd < 0) return fail(kDosBadHandle);
    uint32_t done = 0;
    // The host may return fewer bytes than asked, so reading goes on until the count is met or the
    // file ends. A successful short count thus means the end of the file.
    while (done < count) {
        ssize_t n = ::read(fd, static_cast<uint8_t*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(kDosAccessDenied);
        }
        if (n == 0) break;
        done += uint32_t(n);
    }
    return {false, done};
}

DosReply dos_write(uint16_t handle, uint32_t count, const void* buffer) {
    int fd = host_fd(handle);
    if (fd < 0) return fail(kDosBadHandle);
    auto& s = ds();
    // With 100 bytes free, a write of 300 stores at most 100 and reports what it stored, as on a
    // full disk.
    const uint32_t room = uint32_t(std::min<uint64_t>(count, s.disk_free));
    uint32_t done = 0;
    while (done < room) {
        ssize_t n = ::write(fd, static_cast<const uint8_t*>(buffer) + done, room - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A full disk is a short count, not an error.
            if (errno == ENOSPC || errno == EFBIG) break;
            return fail(kDosAccessDenied);
        }
        done += uint32_t(n);
    }
    // Bytes written over old contents count too, and deleting a file gives nothing back. The
    // unlimited value must not be lowered, or it would turn into a real limit.
    if (s.disk_free != UINT64_MAX) s.disk_free -= done;
    return {false, done};
}

DosReply dos_delete(const char* name) {
    std::string path;
    if (!resolve_dos_path(name, &path, true)) return fail(kDosFileNotFound);
    if (::unlink(path.c_str()) != 0) return fail(error_from_errno());
    return {false, 0};
}

DosReply dos_seek(uint16_t handle, uint8_t mode, int32_t offset) {
    int fd = host_fd(handle);
    if (fd < 0) return fail(kDosBadHandle);
    int whence = mode == 0 ? SEEK_SET : mode == 1 ? SEEK_CUR : SEEK_END;
    // A position before the start of the file makes lseek fail and leaves the old position in
    // place.
    off_t pos = ::lseek(fd, offset, whence);
    if (pos < 0) return fail(1);
    return {false, uint32_t(pos)};
}

DosReply dos_get_file_date_time(uint16_t handle) {
    int fd = host_fd(handle);
    if (fd < 0) return fail(kDosBadHandle);
    struct stat st;
    if (fstat(fd, &st) != 0) return fail(kDosBadHandle);
    std::tm tm{};
    time_t t = st.st_mtime;
    localtime_r(&t, &tm);
    // DOS packs a time as hours, minutes and two-second steps: 13:45:30 gives 13 << 11 | 45 << 5 |
    // 15 = 0x6DAF.
    uint16_t time = uint16_t(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    // tm_year counts from 1900 and DOS from 1980, so 80 comes off; earlier years are stored as
    // 1980.
    uint16_t date =
        uint16_t((std::max(tm.tm_year - 80, 0)) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    return {false, uint32_t(date) << 16 | time};
}

DosReply dos_rename(const char* from, const char* to) {
    std::string a, b;
    if (!resolve_dos_path(from, &a, true)) return fail(kDosFileNotFound);
    // The new name needn't exist but its directory must, hence the different error code.
    if (!resolve_dos_path(to, &b, false)) return fail(kDosPathNotFound);
    if (::rename(a.c_str(), b.c_str()) != 0) return fail(error_from_errno());
    return {false, 0};
}

int dos_open_handle_count() {
    return int(ds().handles.size());
}

} // namespace pc

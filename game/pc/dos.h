// DOS file services (int 21h) over the host file system. DOS paths (`PACS\F_7X12.PRF`) map
// to host paths under the game directory: `\` to `/`, case-insensitive per component. A
// name whose real path (every symbolic link followed) is not inside the game directory's
// real path, and anything that is not a regular file, fails like a missing file; nothing is
// written through a link.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

inline constexpr uint16_t kDosFileNotFound = 2;
inline constexpr uint16_t kDosPathNotFound = 3;
inline constexpr uint16_t kDosTooManyFiles = 4;
inline constexpr uint16_t kDosAccessDenied = 5;
inline constexpr uint16_t kDosBadHandle = 6;

struct DosReply {
    bool carry;
    uint32_t value; // AX (or DX:AX for a seek); the error code on carry
};

// The game directory (the program's current directory); "." by default.
void set_game_directory(const std::string& host_dir);
const std::string& game_directory();
void reset_dos(); // closes every handle

// Resolves a DOS path to a host path. For a name that does not exist yet (create), the last
// component keeps its spelling. False when the path is malformed or leaves the directory.
bool resolve_dos_path(const char* dos_path, std::string* host_path, bool must_exist);
// A host descriptor of a regular file opened for reading (for the standard library's
// files), or -1 as for a missing file.
int open_for_reading(const char* dos_path);

DosReply dos_create(const char* name, uint16_t attributes);              // 3Ch
DosReply dos_open(const char* name, uint8_t mode);                       // 3Dh
DosReply dos_close(uint16_t handle);                                     // 3Eh
DosReply dos_read(uint16_t handle, uint32_t count, void* buffer);        // 3Fh
DosReply dos_write(uint16_t handle, uint32_t count, const void* buffer); // 40h
DosReply dos_delete(const char* name);                                   // 41h
DosReply dos_seek(uint16_t handle, uint8_t mode, int32_t offset);        // 42h
DosReply dos_get_file_date_time(uint16_t handle);                        // 5700h: DX << 16 | CX
DosReply dos_rename(const char* from, const char* to);                   // 56h
int dos_open_handle_count();

// Room left on the game's disk; writes past it come back short, as on a full disk.
// Unlimited after reset_dos.
void set_disk_free_bytes(uint64_t bytes);

} // namespace pc

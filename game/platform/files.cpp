/*
 * Reads whole files through standard library streams and offers DOS handle calls whose failures
 * come back in a DosResult. The stream routines open, measure, read and close within one call, so
 * no stream outlives them. The sized open and the buffer loaders are built on the DOS wrappers;
 * only open_read_sized leaves its caller a handle to close.
 */
#include "game/platform/files.h"

#include <cstdio>
#include <string>

#include <unistd.h>

#include "game/pc/dos.h"

namespace {

// The standard library's files, opened by DOS name under the game directory.
FILE* open_stdio(const char* path) {
    const int fd = pc::open_for_reading(path);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "rb");
    // Once fdopen succeeds, the stream owns the descriptor and fclose closes it; only on failure
    // is it still ours to close.
    if (f == nullptr) close(fd);
    return f;
}

// Size by seeking to the end and back to where it was.
long stdio_size(FILE* f) {
    // The position is restored so that the read that follows starts where the stream stood.
    long here = std::ftell(f);
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return size;
}

DosResult from(pc::DosReply r) {
    return DosResult{r.carry, r.value};
}

} // namespace

// The result tells only whether the file could be opened. No capacity is taken, so the buffer must
// hold the entire file.
int read_file_whole(const char* path, void* buffer) {
    FILE* f = open_stdio(path);
    if (f == nullptr) return 0;
    long size = stdio_size(f);
    if (size > 0) std::fread(buffer, 1, size_t(size), f);
    std::fclose(f);
    return 1;
}

int read_file_whole_bounded(const char* path, void* buffer, uint32_t capacity, uint32_t* size) {
    FILE* f = open_stdio(path);
    if (f == nullptr) return 0;
    long n = stdio_size(f);
    // Stored before the capacity test, so a refused caller still learns how much room is needed.
    if (size) *size = n < 0 ? 0 : uint32_t(n);
    if (n < 0 || uint64_t(n) > capacity) {
        std::fclose(f);
        return 0;
    }
    size_t got = n > 0 ? std::fread(buffer, 1, size_t(n), f) : 0;
    std::fclose(f);
    // An empty file counts as success, while a short read does not.
    return got == size_t(n) ? 1 : 0;
}

pc::Linear read_file_alloc(const char* path, uint32_t* size) {
    FILE* f = open_stdio(path);
    if (f == nullptr) return 0;
    long n = stdio_size(f);
    pc::Linear block = n >= 0 ? pc::runtime_alloc(uint32_t(n)) : 0;
    if (block == 0) {
        std::fclose(f);
        return 0;
    }
    size_t got = n > 0 ? std::fread(pc::host(block, uint32_t(n)), 1, size_t(n), f) : 0;
    std::fclose(f);
    // A partly filled block is freed, not returned, and size stays unset. On success the block
    // belongs to the caller.
    if (got != size_t(n)) {
        pc::runtime_free(block);
        return 0;
    }
    if (size) *size = uint32_t(n);
    return block;
}

int file_exists(const char* path) {
    FILE* f = open_stdio(path);
    if (f == nullptr) return 0;
    std::fclose(f);
    return 1;
}

DosResult open_file_read(const char* name) {
    return from(pc::dos_open(name, 0));
}
DosResult open_file_update(const char* name) {
    return from(pc::dos_open(name, 2));
}
DosResult create_file(const char* name) {
    return from(pc::dos_create(name, 0));
}
DosResult read_from_file(uint16_t handle, uint32_t count, void* buffer) {
    return from(pc::dos_read(handle, count, buffer));
}
DosResult write_to_file(uint16_t handle, uint32_t count, const void* buffer) {
    return from(pc::dos_write(handle, count, buffer));
}
DosResult seek_file(uint16_t handle, uint8_t mode, int32_t offset) {
    return from(pc::dos_seek(handle, mode, offset));
}
void close_file(uint16_t handle) {
    pc::dos_close(handle);
}
DosResult get_file_date_time(uint16_t handle) {
    return from(pc::dos_get_file_date_time(handle));
}

int32_t open_read_sized(const char* name, uint32_t* size) {
    DosResult open = open_file_read(name);
    if (open.failed) return -1;
    uint16_t handle = uint16_t(open.value);
    // Seeking to the end yields the position there, which is the size; the second seek goes back
    // for reading.
    DosResult end = seek_file(handle, 2, 0);
    seek_file(handle, 0, 0);
    if (size) *size = end.failed ? 0 : end.value;
    return handle;
}

// On success value is the number of bytes read, which a caller can compare with size.
DosResult load_file_to_buffer_bounded(const char* name, void* buffer, uint32_t capacity,
                                      uint32_t* size) {
    DosResult open = open_file_read(name);
    if (open.failed) return open;
    uint16_t handle = uint16_t(open.value);
    DosResult end = seek_file(handle, 2, 0);
    seek_file(handle, 0, 0);
    uint32_t n = end.failed ? 0 : end.value;
    if (size) *size = n;
    if (n > capacity) {
        close_file(handle);
        return DosResult{true, pc::kDosAccessDenied};
    }
    DosResult read = read_from_file(handle, n, buffer);
    close_file(handle);
    return read;
}

DosResult load_file_to_buffer(const char* name, void* buffer, uint32_t* size) {
    // No 32-bit size exceeds this capacity, so nothing is refused and the buffer must be large
    // enough.
    return load_file_to_buffer_bounded(name, buffer, UINT32_MAX, size);
}

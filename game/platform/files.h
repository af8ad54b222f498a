// File access: whole-file routines over the standard library, and thin wrappers over the
// DOS file services that report failure by a flag beside the result.
#pragma once

#include <cstdint>

#include "game/pc/memory.h"

// The result of one DOS call: `failed` is the carry flag.
struct DosResult {
    bool failed;
    uint32_t value; // handle, byte count or position; the error code when failed
};

// Whole-file routines (paths are the game's relative DOS names).
int read_file_whole(const char* path, void* buffer);
// The same, but only when the file fits: 0 when it cannot be opened or is larger than
// `capacity`. `size` (optional) receives the file's size.
int read_file_whole_bounded(const char* path, void* buffer, uint32_t capacity, uint32_t* size);
// A new block of the program's run-time allocator holding the whole file; 0 when the file
// cannot be opened or the allocation fails. `size` (optional) receives the file's size.
pc::Linear read_file_alloc(const char* path, uint32_t* size = nullptr);
int file_exists(const char* path);

// DOS wrappers.
DosResult open_file_read(const char* name);   // 3Dh mode 0
DosResult open_file_update(const char* name); // 3Dh mode 2
DosResult create_file(const char* name);      // 3Ch, attributes 0
DosResult read_from_file(uint16_t handle, uint32_t count, void* buffer);
DosResult write_to_file(uint16_t handle, uint32_t count, const void* buffer);
DosResult seek_file(uint16_t handle, uint8_t mode, int32_t offset); // 42h
void close_file(uint16_t handle);
DosResult get_file_date_time(uint16_t handle); // 5700h: value = date << 16 | time

// Opens read-only and takes the size; returns the handle, or -1 when it cannot be opened.
int32_t open_read_sized(const char* name, uint32_t* size);
// Reads the whole file into `buffer`; fails when the open or the read fails. `size`
// receives the file's size.
DosResult load_file_to_buffer(const char* name, void* buffer, uint32_t* size);
// The same, refusing (failed, nothing read) a file larger than `capacity`.
DosResult load_file_to_buffer_bounded(const char* name, void* buffer, uint32_t capacity,
                                      uint32_t* size);

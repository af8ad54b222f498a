// IFF pictures with one byte a pixel, ByteRun1, and the screenshot writer.
#pragma once

#include <cstdint>

// The worst case of one packed row: 640 literals take 5 control bytes.
inline constexpr uint32_t kPackedRowWorstCase = 645;
inline constexpr uint32_t kScreenshotBufferBytes = 480 * kPackedRowWorstCase + 1;

extern char g_screenshot_name[13];
extern int32_t g_screenshot_number;

void save_screenshot();
uint8_t* pack_byterun1_row(const uint8_t* source, uint8_t* destination, uint32_t width);
uint32_t pack_byterun1_rows(const uint8_t* source, uint8_t* destination, uint32_t width,
                            uint32_t rows);
// Unpacks `rows` rows of `width` bytes; 1 when a row's codes run past its width or the data
// ends early (decoding stops there), else 0. Never writes past `destination_size` nor reads
// past `source_size`.
int unpack_byterun1(const uint8_t* source, uint32_t source_size, uint8_t* destination,
                    uint32_t destination_size, uint32_t width, uint32_t rows);
// Patches the stored palette header for a width x height picture with `packed_length` bytes
// of BODY and writes header and data. False (after the message) when the file cannot be
// created; false when it cannot be written whole, the file removed and the message line
// saying so.
bool write_iff_file(const char* name, const uint8_t* packed, uint32_t packed_length, uint16_t width,
                    uint16_t height);
char* format_decimal_padded(uint32_t value, int digits, char* buffer);
char* format_decimal(uint32_t value, char* buffer);
char* append_string(char* destination, const char* source);
void reset_screenshots();

/*
 * Packs and unpacks ByteRun1 rows and saves the screen as an IFF picture with one byte a pixel. A
 * save first settles on an unused file name, then packs the screen into a temporary heap block,
 * and finally writes the stored palette header followed by the packed rows. That header is shared
 * state: it is patched in place for each picture, so its size fields describe the latest one. The
 * name and number also persist between saves, which lets the search go on from where it stopped.
 */
#include "game/platform/iff.h"

#include <cstdio>
#include <cstring>

#include "game/deck/render/view_layout.h"
#include "game/pc/console.h"
#include "game/pc/dos.h"
#include "game/pc/memory.h"
#include "game/platform/files.h"
#include "game/platform/heap.h"
#include "game/platform/maths.h"
#include "game/platform/palette.h"
#include "game/platform/text.h"
#include "game/platform/video_present.h"

// Thirteen bytes hold an 8.3 name and its terminator. The five digits start at offset 3, where
// save_screenshot rewrites them.
char g_screenshot_name[13] = "ZUL00001.LBM";
int32_t g_screenshot_number = 1;

namespace {

// IFF stores its numbers high byte first, the reverse of the PC's order, so fields are written
// byte by byte.
void put_be16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

void put_be32(uint8_t* p, uint32_t v) {
    put_be16(p, uint16_t(v >> 16));
    put_be16(p + 2, uint16_t(v));
}

constexpr uint32_t kFailureTextBytes = 48;
constexpr char kFailureMark[] = "screenshot";
pc::Linear g_failure_text = 0;

void report_unwritten_screenshot(const char* name) {
    std::snprintf(message_text_block(&g_failure_text, kFailureTextBytes, kFailureMark),
                  kFailureTextBytes, "Cannot write screenshot %s", name);
    g_message_line.message_text = g_failure_text;
    g_message_line.message_text2 = 0;
    g_message_line.message_frames = 100;
}

} // namespace

void reset_screenshots() {
    std::strcpy(g_screenshot_name, "ZUL00001.LBM");
    g_screenshot_number = 1;
}

// Writes no terminator; it returns the position after the last digit so that the caller can append
// or end the text. Value 42 with 5 digits gives 00042, while a longer number is never cut.
char* format_decimal_padded(uint32_t value, int digits, char* buffer) {
    // A 32-bit value has at most 10 digits, and the padding stops at 11, so the array cannot
    // overflow.
    char reversed[12];
    int n = 0;
    do {
        reversed[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < digits && n < 11) reversed[n++] = '0';
    while (n > 0) *buffer++ = reversed[--n];
    return buffer;
}

char* format_decimal(uint32_t value, char* buffer) {
    return format_decimal_padded(value, 0, buffer);
}

// Returns the position of the copied terminator, so a further call can continue the text there.
char* append_string(char* destination, const char* source) {
    while ((*destination = *source++) != 0) ++destination;
    return destination;
}

// A row is packed on its own, so no code crosses into the next. The six bytes A A A B C C become
// FE A (three times A), then 02 B C C (three literals).
uint8_t* pack_byterun1_row(const uint8_t* source, uint8_t* destination, uint32_t width) {
    uint32_t i = 0;
    while (i < width) {
        uint32_t left = width - i;
        if (left >= 2 && source[i] == source[i + 1]) {
            // A run stops at 128 bytes, which gives control -127. The value -128 is thus never
            // produced; unpack_byterun1 treats it as a no-op.
            uint32_t run = 2;
            while (i + run < width && source[i + run] == source[i] && run < 128) ++run;
            *destination++ = uint8_t(int8_t(1 - int(run)));
            *destination++ = source[i];
            i += run;
            continue;
        }
        uint8_t* control = destination++;
        *control = 0;
        *destination++ = source[i++];
        uint32_t stretch = 1;
        while (i < width && stretch < 128) {
            // Only three equal bytes end a literal stretch. A pair is cheaper left inside, since
            // breaking off would cost another control byte.
            if (width - i > 2 && source[i] == source[i + 1] && source[i] == source[i + 2]) break;
            *destination++ = source[i++];
            ++*control;
            ++stretch;
        }
    }
    return destination;
}

uint32_t pack_byterun1_rows(const uint8_t* source, uint8_t* destination, uint32_t width,
                            uint32_t rows) {
    uint8_t* out = destination;
    for (uint32_t r = 0; r < rows; ++r) out = pack_byterun1_row(source + r * width, out, width);
    uint32_t length = uint32_t(out - destination);
    // IFF chunks are padded to an even length. The pad byte is counted in the result, so the BODY
    // size and the bytes written agree.
    if (length & 1) {
        *out = 0;
        ++length;
    }
    return length;
}

int unpack_byterun1(const uint8_t* source, uint32_t source_size, uint8_t* destination,
                    uint32_t destination_size, uint32_t width, uint32_t rows) {
    uint32_t in = 0, out = 0;
    for (uint32_t r = 0; r < rows; ++r) {
        int64_t count = width;
        while (count > 0) {
            if (in >= source_size) return 1;
            int8_t c = int8_t(source[in++]);
            // The no-op takes one source byte and leaves the row's count alone.
            if (c == -128) continue;
            // Control 2 means three literal bytes follow; control -2 means the next byte is
            // repeated three times.
            uint32_t n = c >= 0 ? uint32_t(c) + 1 : uint32_t(1 - c);
            // Codes must end exactly at the row's end. The limits are tested before copying, so a
            // refused code writes nothing, though earlier output remains.
            if (int64_t(n) > count) return 1;
            if (out + n > destination_size) return 1;
            if (c >= 0) {
                if (in + n > source_size) return 1;
                std::memcpy(destination + out, source + in, n);
                in += n;
            } else {
                if (in >= source_size) return 1;
                std::memset(destination + out, source[in++], n);
            }
            out += n;
            count -= n;
        }
    }
    return 0;
}

bool write_iff_file(const char* name, const uint8_t* packed, uint32_t packed_length, uint16_t width,
                    uint16_t height) {
    IffChunks chunks;
    if (!find_iff_chunks(g_palette_header, kPaletteHeaderBytes, &chunks)) return false;
    uint8_t* header = g_palette_header;
    // Rebuilt as an offset into g_palette_header, so the changes below go into the stored header
    // itself.
    uint8_t* bmhd = header + (chunks.bmhd - header);
    uint8_t* body = header + (chunks.body - header);
    put_be16(bmhd + 0, width);
    put_be16(bmhd + 2, height);
    // Byte 10 of BMHD is the compression field; 1 stands for ByteRun1.
    bmhd[10] = 1;
    put_be16(bmhd + 16, width);
    put_be16(bmhd + 18, height);
    // A chunk's size sits in the four bytes just before its data.
    put_be32(body - 4, packed_length);
    uint32_t header_length = uint32_t(body - header);
    // The FORM size leaves out its own 8-byte id and size. A 900-byte header with 1000 packed
    // bytes gives 1892.
    put_be32(header + 4, header_length + packed_length - 8);
    DosResult file = create_file(name);
    if (file.failed) {
        pc::console_printf("\nError! Unable to open iff %s file on disk\n", name);
        return false;
    }
    const uint16_t handle = uint16_t(file.value);
    const DosResult header_written = write_to_file(handle, header_length, header);
    const DosResult data_written = write_to_file(handle, packed_length, packed);
    // Closed before the results are examined, so the handle is released on every path and a failed
    // file can be deleted.
    close_file(handle);
    // A full disk: no truncated picture is left behind.
    if (header_written.failed || header_written.value != header_length || data_written.failed ||
        data_written.value != packed_length) {
        pc::dos_delete(name);
        report_unwritten_screenshot(name);
        return false;
    }
    return true;
}

void save_screenshot() {
    // The number does not advance after a save; the next call finds the file present and moves on.
    // Number 2 gives ZUL00002.LBM.
    while (file_exists(g_screenshot_name)) {
        ++g_screenshot_number;
        char* end = format_decimal_padded(uint32_t(g_screenshot_number), 5, g_screenshot_name + 3);
        std::strcpy(end, ".LBM");
    }
    HeapHandle block = heap_alloc(kScreenshotBufferBytes);
    // Without memory for the packed rows the save is dropped silently, before a file is created.
    if (block == 0) return;
    uint32_t length;
    uint16_t width, height;
    // Mode 3 is read from the video window, the other modes from the back buffer.
    if (g_display_mode == 3) {
        width = 320;
        height = 200;
        length =
            pack_byterun1_rows(pc::host(pc::kVideoWindow, 64000), heap_pointer(block), 320, 200);
    } else {
        width = 640;
        height = 480;
        length = pack_byterun1_rows(back_buffer(), heap_pointer(block), 640, 480);
    }
    write_iff_file(g_screenshot_name, heap_pointer(block), length, width, height);
    // The block is released whether or not the file could be written.
    heap_free(block);
}

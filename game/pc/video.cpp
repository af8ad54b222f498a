/*
 * Plays the part of a VGA card with a VESA BIOS: it answers int 10h, switches banks, keeps the
 * palette and turns the displayed bytes into a picture. The functions share one static state,
 * which reset_video sets up before it installs int10_service. In the VESA mode pixels live in two
 * places, the vram vector and the 64 KB window in the game's memory, and the window holds the
 * newest bytes of its bank. Moving the window, leaving for a BIOS mode and rendering therefore
 * begin with write_back_window.
 */
#include "game/pc/video.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/pc/console.h"
#include "game/pc/interrupts.h"
#include "game/pc/memory.h"

namespace pc {
namespace {

constexpr Linear kModeList = kVideoBiosRom + 0x100;
constexpr Linear kOemString = kVideoBiosRom + 0x140;

struct VideoState {
    VideoConfig config;
    uint8_t bios_mode = kBiosTextMode;
    bool vesa_mode = false;
    std::vector<uint8_t> vram = std::vector<uint8_t>(kVideoMemorySize);
    uint32_t window_offset = 0;
    uint32_t display_start = 0;
    uint8_t dac[768] = {};
    uint8_t dac_index = 0;
    uint8_t dac_component = 0;
    bool dac_reading = false;
    uint32_t status_reads = 0;
    // What the last picture handed to the window was made of (render_display_if_changed).
    bool shown_valid = false;
    DisplayKind shown_kind = DisplayKind::Text;
    std::vector<uint8_t> shown, seen;
    Picture text_picture;
};

VideoState& vs() {
    static VideoState s;
    return s;
}

uint8_t* window() {
    return host(kVideoWindow, kVideoWindowSize);
}

// Does nothing outside the VESA mode: in mode 13h the window itself is the pixel store, and
// copying it here would overwrite the bank last mapped in vram.
void write_back_window() {
    auto& s = vs();
    if (!s.vesa_mode) return;
    std::memcpy(s.vram.data() + s.window_offset, window(), kVideoWindowSize);
}

// Offsets wrap at 1 MB and are then pulled back so that a whole window fits: 0xFF000 becomes
// 0xF0000.
void map_window(uint32_t offset) {
    auto& s = vs();
    offset %= kVideoMemorySize;
    if (offset + kVideoWindowSize > kVideoMemorySize) offset = kVideoMemorySize - kVideoWindowSize;
    if (offset == s.window_offset) return;
    // The old bank must be saved while window_offset still names it; after the change its bytes
    // would land in the new bank.
    write_back_window();
    s.window_offset = offset;
    std::memcpy(window(), s.vram.data() + offset, kVideoWindowSize);
}

void put16(Linear a, uint16_t v) {
    std::memcpy(host(a, 2), &v, 2);
}
void put32(Linear a, uint32_t v) {
    std::memcpy(host(a, 4), &v, 4);
}

Linear real_mode_address(uint16_t segment, uint16_t offset) {
    return (Linear(segment) << 4) + offset;
}

// Functions not handled here leave the registers as they were and still count as served.
bool int10_service(RealModeRegisters& r) {
    uint16_t ax = uint16_t(r.eax);
    Linear buffer = real_mode_address(r.es, uint16_t(r.edi));
    switch (ax >> 8) {
    case 0x0F:
        // AH returns the column count, 80, and AL the mode; clearing BH below reports page 0.
        r.eax = (r.eax & 0xFFFF0000u) | (80u << 8) | bios_get_video_mode();
        r.ebx &= 0xFFFF00FFu;
        return true;
    case 0x00:
        bios_set_video_mode(uint8_t(ax));
        return true;
    case 0x4F:
        break;
    default:
        return true;
    }
    // VESA calls answer in AX: AL = 4Fh means the function is supported, and AH = 0 that it
    // succeeded. This default, supported but failed, stands for the subfunctions the switch
    // doesn't know.
    uint16_t status = 0x014F;
    switch (ax) {
    case 0x4F00:
        status = vesa_get_controller_info(buffer);
        break;
    case 0x4F01:
        status = vesa_get_mode_info(uint16_t(r.ecx), buffer);
        break;
    case 0x4F02:
        status = vesa_set_mode(uint16_t(r.ebx));
        break;
    case 0x4F05:
        if ((r.ebx >> 8 & 0xFF) == 0) {
            status = vesa_set_window(uint8_t(r.ebx), uint16_t(r.edx));
        } else {
            // A non-zero BH asks for the position instead of setting it. The offset goes back to
            // granularity units: 0x30000 at 4 KB gives 48.
            uint32_t gran = uint32_t(vs().config.window_granularity_kb) << 10;
            r.edx = vs().window_offset / gran;
            status = 0x004F;
        }
        break;
    case 0x4F07:
        status = vesa_set_display_start(uint16_t(r.ecx), uint16_t(r.edx));
        break;
    }
    r.eax = (r.eax & 0xFFFF0000u) | status;
    return true;
}

// Repeats the top two bits at the bottom so that the full range is reached: 63 gives 252 | 3 =
// 255, where a plain shift would stop at 252.
uint8_t expand6(uint8_t v) {
    return uint8_t((v << 2) | (v >> 4));
}

uint32_t dac_rgb(uint8_t index) {
    const uint8_t* p = vs().dac + index * 3;
    return uint32_t(expand6(p[0])) << 16 | uint32_t(expand6(p[1])) << 8 | expand6(p[2]);
}

// The displayed page of the 640x480 mode: up to two runs of video memory, as it wraps.
struct DisplayedBytes {
    const uint8_t* first;
    uint32_t first_count;
    const uint8_t* second;
    uint32_t second_count;
};

// For the graphics modes only. With the start at 0xC0000, the first run has 262144 bytes up to the
// end of video memory and the second the other 45056 from offset 0. Without a wrap the second
// count is 0. Going through video_memory brings in what the game has just written to the window.
DisplayedBytes displayed_bytes() {
    auto& s = vs();
    if (display_kind() == DisplayKind::Mode13h) return {window(), 320 * 200, nullptr, 0};
    const uint8_t* vram = video_memory();
    const uint32_t start = s.display_start % kVideoMemorySize;
    const uint32_t first = std::min<uint32_t>(640 * 480, kVideoMemorySize - start);
    return {vram + start, first, vram, 640 * 480 - first};
}

} // namespace

void reset_video(const VideoConfig& config) {
    auto& s = vs();
    s.config = config;
    s.bios_mode = kBiosTextMode;
    s.vesa_mode = false;
    std::fill(s.vram.begin(), s.vram.end(), 0);
    s.window_offset = 0;
    s.display_start = 0;
    std::memset(s.dac, 0, sizeof s.dac);
    s.dac_index = 0;
    s.dac_component = 0;
    s.dac_reading = false;
    s.status_reads = 0;
    s.shown_valid = false;
    // The BIOS's tables: the mode list and an OEM string.
    uint16_t modes[] = {0x100, kVesaMode640x480, 0x103, 0xFFFF};
    // Mode 0x100 is repeated in place of the missing one, so the list keeps its length and its
    // 0xFFFF terminator.
    if (!config.mode_101_listed) modes[1] = 0x100;
    for (int i = 0; i < 4; ++i) put16(kModeList + 2 * i, modes[i]);
    std::memcpy(host(kOemString, 16), "VIRTUAL PC VBE", 15);
    install_real_mode_interrupt_service(0x10, int10_service);
}

const VideoConfig& video_config() {
    return vs().config;
}

uint8_t bios_get_video_mode() {
    return vs().bios_mode;
}

void bios_set_video_mode(uint8_t mode) {
    auto& s = vs();
    // Must come before vesa_mode is cleared, since write_back_window does nothing once it is
    // false.
    write_back_window();
    s.vesa_mode = false;
    s.bios_mode = mode & 0x7F;
    s.display_start = 0;
    // Bit 7 of the mode number asks to keep the memory: 0x93 selects mode 13h with the old pixels,
    // 0x13 clears the 64000 bytes of 320x200.
    if (s.bios_mode == kBiosMode13h && !(mode & 0x80)) std::memset(window(), 0, 64000);
    if (s.bios_mode == kBiosTextMode) console_clear_screen();
}

uint16_t vesa_get_controller_info(Linear buffer) {
    auto& s = vs();
    if (!s.config.vesa_present) return 0x0100;
    uint8_t* b = host(buffer, 256);
    std::memset(b, 0, 256);
    std::memcpy(b, "VESA", 4);
    put16(buffer + 4, 0x0102);
    // A real-mode far pointer, with the segment in the high word and an offset below 16 in the low
    // word. The mode list's pointer is written the same way, as two separate words.
    put32(buffer + 6, (kOemString >> 4) << 16 | (kOemString & 15));
    put32(buffer + 0x0A, 0);
    put16(buffer + 0x0E, uint16_t(kModeList & 15));
    put16(buffer + 0x10, uint16_t(kModeList >> 4));
    // Memory size in 64 KB blocks, here 16.
    put16(buffer + 0x12, uint16_t(kVideoMemorySize >> 16));
    return 0x004F;
}

uint16_t vesa_get_mode_info(uint16_t mode, Linear buffer) {
    auto& s = vs();
    if (!s.config.vesa_present) return 0x0100;
    // The low nine bits are the mode number; the bits above are flags and don't matter for the
    // match.
    if ((mode & 0x1FF) != kVesaMode640x480 || !s.config.mode_101_listed) return 0x014F;
    // Fields not set below stay zero, including the window function pointer at 0Ch, so the game
    // has to switch banks through 4F05h.
    std::memset(host(buffer, 256), 0, 256);
    put16(buffer + 0x00, 0x009B);
    *host(buffer + 0x02) = 0x07;
    *host(buffer + 0x03) = 0x07;
    put16(buffer + 0x04, s.config.window_granularity_kb);
    put16(buffer + 0x06, 64);
    put16(buffer + 0x08, uint16_t(kVideoWindow >> 4));
    put16(buffer + 0x0A, uint16_t(kVideoWindow >> 4));
    // Bytes per line, equal to the width at one byte per pixel. vesa_set_display_start and
    // displayed_bytes count on lines following each other without a gap.
    put16(buffer + 0x10, 640);
    put16(buffer + 0x12, 640);
    put16(buffer + 0x14, 480);
    *host(buffer + 0x18) = 1;
    *host(buffer + 0x19) = 8;
    *host(buffer + 0x1B) = 4;
    return 0x004F;
}

uint16_t vesa_set_mode(uint16_t mode) {
    auto& s = vs();
    if (!s.config.vesa_present) return 0x0100;
    if ((mode & 0x1FF) != kVesaMode640x480 || !s.config.mode_101_listed) return 0x014F;
    s.bios_mode = 0x7F; // not a BIOS mode number the game knows
    s.vesa_mode = true;
    s.display_start = 0;
    s.window_offset = 0;
    // Bit 15 asks to keep video memory.
    if (!(mode & 0x8000)) std::fill(s.vram.begin(), s.vram.end(), 0);
    // Loads bank 0 directly, after any clearing; map_window would return at once because
    // window_offset is already 0.
    std::memcpy(window(), s.vram.data(), kVideoWindowSize);
    return 0x004F;
}

// The position counts granularity units: 3 at 64 KB and 48 at 4 KB both map offset 0x30000.
uint16_t vesa_set_window(uint8_t window_number, uint16_t position) {
    auto& s = vs();
    if (!s.vesa_mode || window_number > 1) return 0x014F;
    // Windows A and B share the one window at 0xA0000.
    map_window(uint32_t(position) * (uint32_t(s.config.window_granularity_kb) << 10));
    return 0x004F;
}

uint16_t vesa_set_display_start(uint16_t first_pixel, uint16_t line) {
    auto& s = vs();
    if (!s.vesa_mode) return 0x014F;
    s.display_start = (uint32_t(line) * 640 + first_pixel) % kVideoMemorySize;
    return 0x004F;
}

DisplayKind display_kind() {
    auto& s = vs();
    if (s.vesa_mode) return DisplayKind::Vesa640x480;
    if (s.bios_mode == kBiosMode13h) return DisplayKind::Mode13h;
    return DisplayKind::Text;
}

uint32_t display_start_offset() {
    return vs().display_start;
}
uint32_t window_offset() {
    return vs().window_offset;
}

// Later writes to the window show up in this memory only after another write-back, so call this
// again for each new look.
const uint8_t* video_memory() {
    write_back_window();
    return vs().vram.data();
}

uint8_t* video_memory_mutable() {
    write_back_window();
    return vs().vram.data();
}

void dac_write_index(uint8_t index) {
    auto& s = vs();
    s.dac_index = index;
    s.dac_component = 0;
    s.dac_reading = false;
}

void dac_read_index(uint8_t index) {
    auto& s = vs();
    s.dac_index = index;
    s.dac_component = 0;
    s.dac_reading = true;
}

// The DAC's data port steps through red, green and blue, then on to the next colour.
static uint8_t& next_dac_component() {
    auto& s = vs();
    // The reference is taken before the step below, so the caller gets the component that was
    // current on entry.
    uint8_t& component = s.dac[s.dac_index * 3 + s.dac_component];
    if (++s.dac_component == 3) {
        s.dac_component = 0;
        // The 8-bit index wraps from 255 to 0, which keeps the access above within the 768 bytes.
        ++s.dac_index;
    }
    return component;
}

void dac_write_data(uint8_t value) {
    // Keeps six bits, the range expand6 needs for its result to fit a byte.
    next_dac_component() = value & 0x3F;
}

uint8_t dac_read_data() {
    return next_dac_component();
}

const uint8_t* dac_palette() {
    return vs().dac;
}

uint8_t read_input_status() {
    // The vertical retrace bit (3) turns on and off every two reads, so that waits for the
    // start of a retrace end at once whatever the clock.
    uint32_t n = vs().status_reads++;
    // Reads 0 and 1 return 0x00, reads 2 and 3 return 0x09, then the pattern repeats.
    return (n >> 1 & 1) ? 0x09 : 0x00;
}

void dac_colour_table(uint32_t table[256]) {
    for (uint32_t i = 0; i < 256; ++i) table[i] = dac_rgb(uint8_t(i));
}

// A count of 0 touches neither pointer, so the null second run of mode 13h can be passed as it is.
void convert_pixels(const uint8_t* pixels, uint32_t count, const uint32_t* table, uint32_t* out) {
    for (uint32_t i = 0; i < count; ++i) out[i] = table[pixels[i]];
}

void render_display(Picture& out) {
    const DisplayKind kind = display_kind();
    if (kind == DisplayKind::Text) {
        console_render(out);
        return;
    }
    const bool vesa = kind == DisplayKind::Vesa640x480;
    out.width = vesa ? 640 : 320;
    out.height = vesa ? 480 : 200;
    // Both modes fill the same 4:3 area, so 320x200 pixels are shown taller than wide.
    out.display_width = 640;
    out.display_height = 480;
    out.pixels.resize(size_t(out.width) * out.height);
    uint32_t table[256];
    dac_colour_table(table);
    const DisplayedBytes bytes = displayed_bytes();
    convert_pixels(bytes.first, bytes.first_count, table, out.pixels.data());
    convert_pixels(bytes.second, bytes.second_count, table, out.pixels.data() + bytes.first_count);
}

// Compares source bytes rather than finished colours, so an unchanged frame skips the conversion.
// In the VESA mode that is 768 palette bytes plus 307200 pixels. A palette change alone counts as
// a change, while a new display start showing identical bytes does not.
bool render_display_if_changed(Picture& out) {
    auto& s = vs();
    const DisplayKind kind = display_kind();
    // The bytes the picture is made of: the console's picture, or the palette and the pixels.
    if (kind == DisplayKind::Text) {
        console_render(s.text_picture);
        const auto* p = reinterpret_cast<const uint8_t*>(s.text_picture.pixels.data());
        s.seen.assign(p, p + s.text_picture.pixels.size() * 4);
    } else {
        const DisplayedBytes bytes = displayed_bytes();
        s.seen.resize(sizeof s.dac + bytes.first_count + bytes.second_count);
        std::memcpy(s.seen.data(), s.dac, sizeof s.dac);
        std::memcpy(s.seen.data() + sizeof s.dac, bytes.first, bytes.first_count);
        if (bytes.second_count)
            std::memcpy(s.seen.data() + sizeof s.dac + bytes.first_count, bytes.second,
                        bytes.second_count);
    }
    // The kind is compared as well as the bytes, and shown_valid is false after reset_video, so
    // the first call draws.
    if (s.shown_valid && s.shown_kind == kind && s.seen == s.shown) return false;
    // Swapping instead of copying keeps both buffers allocated for the next frame.
    s.shown.swap(s.seen);
    s.shown_kind = kind;
    s.shown_valid = true;
    if (kind == DisplayKind::Text)
        out = s.text_picture;
    else
        render_display(out);
    return true;
}

} // namespace pc

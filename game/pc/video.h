// The video BIOS (int 10h), its VESA extension over 1 MB of video memory seen through a
// banked 64 KB window at 0xA0000, mode 13h, the VGA DAC and the input status port.
#pragma once

#include <cstdint>

#include "game/pc/backend.h"
#include "game/pc/memory.h"

namespace pc {

struct VideoConfig {
    bool vesa_present = true;
    bool mode_101_listed = true;         // off: the mode list lacks 640x480x256
    uint16_t window_granularity_kb = 64; // 4 gives bank 3 at position 48
};

inline constexpr uint32_t kVideoMemorySize = 1u << 20;
inline constexpr uint16_t kVesaMode640x480 = 0x101;
inline constexpr uint8_t kBiosTextMode = 0x03;
inline constexpr uint8_t kBiosMode13h = 0x13;

void reset_video(const VideoConfig& config = {});
const VideoConfig& video_config();

// int 10h, AH=0Fh and AH=00h.
uint8_t bios_get_video_mode();
void bios_set_video_mode(uint8_t mode);

// VESA functions; each returns the status (004Fh on success). Buffers are linear addresses.
uint16_t vesa_get_controller_info(Linear buffer);                     // 4F00h
uint16_t vesa_get_mode_info(uint16_t mode, Linear buffer);            // 4F01h
uint16_t vesa_set_mode(uint16_t mode);                                // 4F02h
uint16_t vesa_set_window(uint8_t window, uint16_t position);          // 4F05h
uint16_t vesa_set_display_start(uint16_t first_pixel, uint16_t line); // 4F07h

// What the display shows now.
enum class DisplayKind { Text, Mode13h, Vesa640x480 };
DisplayKind display_kind();
uint32_t display_start_offset();
uint32_t window_offset(); // video memory offset mapped at the window

// Video memory as the card holds it (the window's contents written back first).
const uint8_t* video_memory();
uint8_t* video_memory_mutable();

// DAC and status ports.
void dac_write_index(uint8_t index);
void dac_read_index(uint8_t index);
void dac_write_data(uint8_t value);
uint8_t dac_read_data();
const uint8_t* dac_palette(); // 768 bytes of 6-bit components
uint8_t read_input_status();

// The displayed picture through the DAC.
void render_display(Picture& out);
// The same, only when what is displayed (the mode, its pixels, the palette) differs from the
// last call: otherwise false, and `out` is left alone.
bool render_display_if_changed(Picture& out);
// The DAC's 256 colours as 0x00RRGGBB, and 8-bit pixels turned into colours through it.
void dac_colour_table(uint32_t table[256]);
void convert_pixels(const uint8_t* pixels, uint32_t count, const uint32_t* table, uint32_t* out);

} // namespace pc

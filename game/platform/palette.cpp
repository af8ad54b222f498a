/*
 * Reads palettes out of IFF pictures, writes them to the VGA DAC through ports 0x3C8 and 0x3C9,
 * fades them to black and fills the table that maps a level and a colour to a shaded colour. The
 * pointers found by the chunk walk stay in globals, and the table built from a palette reads its
 * colours through them, so a picture must have been parsed first. CMAP components shift right by 2
 * for the DAC, and fades work on a 6-bit copy in g_scratch_c. Both table builders need
 * g_shade_table set beforehand.
 */
#include "game/platform/palette.h"

#include <cstdlib>
#include <cstring>

#include "game/pc/machine.h"
#include "game/pc/ports.h"
#include "game/platform/clips.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"
#include "game/platform/video_present.h"

const uint8_t* g_iff_picture = nullptr;
const uint8_t* g_bmhd_pointer = nullptr;
const uint8_t* g_body_pointer = nullptr;
const uint8_t* g_cmap_pointer = nullptr;
uint32_t g_body_available = 0;
pc::Linear g_shade_table = 0;
uint32_t g_shade_model = 0;
uint8_t g_scratch_c[768];

namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void set_colour0(uint8_t r, uint8_t g, uint8_t b) {
    pc::port_out(0x3C8, 0);
    pc::port_out(0x3C9, r);
    pc::port_out(0x3C9, g);
    pc::port_out(0x3C9, b);
}

// Sixteen steps of 4 take off up to 64, enough for the largest 6-bit component: 63 is down to 3
// after fifteen steps and 0 after the sixteenth.
void fade(uint8_t* copy) {
    for (int step = 0; step < 16; ++step) {
        // Set before the DAC load and the clip advance, so the wait at the bottom is on a count
        // begun ahead of that work.
        input_block().countdown = 2;
        darken_palette_step(copy);
        load_dac_palette(copy);
        advance_clip();
        wait_countdown();
    }
}

} // namespace

void reset_palette_state() {
    g_iff_picture = g_bmhd_pointer = g_body_pointer = g_cmap_pointer = nullptr;
    g_body_available = 0;
    g_shade_table = 0;
    g_shade_model = 0;
}

bool find_iff_chunks(const uint8_t* image, uint32_t size, IffChunks* chunks) {
    *chunks = IffChunks{};
    if (size < 12 || std::memcmp(image, "FORM", 4) != 0) return false;
    uint32_t end = size;
    // The FORM length leaves out its own 8-byte header; the walk stops at the smaller of this and
    // the image size.
    uint32_t form_end = be32(image + 4) + 8;
    if (form_end < end) end = form_end;
    uint32_t at = 12;
    while (at + 8 <= end) {
        const uint8_t* tag = image + at;
        uint32_t length = be32(tag + 4);
        const uint8_t* data = tag + 8;
        uint32_t available = end - (at + 8);
        if (std::memcmp(tag, "BMHD", 4) == 0) {
            if (length < 20 || length > available) return false;
            chunks->bmhd = data;
            chunks->bmhd_length = length;
        } else if (std::memcmp(tag, "CMAP", 4) == 0) {
            if (length > 768 || length % 3 != 0 || length > available) return false;
            chunks->cmap = data;
            chunks->cmap_length = length;
        } else if (std::memcmp(tag, "BODY", 4) == 0) {
            // A palette header carries only the head of its BODY.
            chunks->body = data;
            chunks->body_length = length;
            chunks->body_available = length < available ? length : available;
        }
        // Chunks are padded to an even length, so one of 5 bytes is followed by a pad byte. The
        // sum is 64-bit so that a huge length cannot wrap and send the walk backwards.
        uint64_t next = uint64_t(at) + 8 + length + (length & 1);
        if (next > end) break;
        at = uint32_t(next);
    }
    return chunks->bmhd && chunks->cmap && chunks->body;
}

// A failed search returns before any global or DAC entry changes. On success the globals point
// into `image`, which must outlive their use.
bool parse_iff_picture(const uint8_t* image, uint32_t size) {
    IffChunks chunks;
    if (!find_iff_chunks(image, size, &chunks)) return false;
    g_iff_picture = image;
    g_bmhd_pointer = chunks.bmhd;
    g_body_pointer = chunks.body;
    g_cmap_pointer = chunks.cmap;
    g_body_available = chunks.body_available;
    for (uint32_t colour = 0; colour * 3 < chunks.cmap_length; ++colour) {
        pc::port_out(0x3C8, uint8_t(colour));
        for (int c = 0; c < 3; ++c) pc::port_out(0x3C9, uint8_t(chunks.cmap[colour * 3 + c] >> 2));
    }
    return true;
}

void apply_game_palette() {
    parse_iff_picture(g_palette_header, kPaletteHeaderBytes);
}

void load_dac_palette(const uint8_t* palette) {
    wait_vertical_retrace();
    for (int colour = 0; colour < 256; ++colour) {
        pc::port_out(0x3C8, uint8_t(colour));
        for (int c = 0; c < 3; ++c) pc::port_out(0x3C9, palette[colour * 3 + c]);
    }
}

void fade_out_palette(const uint8_t* cmap) {
    for (int i = 0; i < 768; ++i) g_scratch_c[i] = uint8_t(cmap[i] >> 2);
    fade(g_scratch_c);
}

void fade_out_dac_palette(const uint8_t* palette) {
    std::memcpy(g_scratch_c, palette, 768);
    fade(g_scratch_c);
}

// Values of 4 or less go to 0, which keeps the unsigned bytes from wrapping round to bright.
void darken_palette_step(uint8_t* palette) {
    for (int i = 0; i < 768; ++i) palette[i] = palette[i] > 4 ? uint8_t(palette[i] - 4) : 0;
}

void build_shade_table() {
    // Each call switches the model, so the first build after a reset uses model 1 and the next
    // model 0.
    g_shade_model ^= 1;
    uint8_t* table = shade_table();
    for (int level = 0; level < 16; ++level) {
        uint32_t s = uint32_t(256 * level / 15);
        for (int c = 0; c < 256; ++c) {
            int row = c & 0xF0, shade = c & 0x0F;
            uint8_t entry;
            if (g_shade_model == 0) {
                if (shade < level) {
                    entry = 0;
                } else {
                    entry = uint8_t(row | (shade - level));
                    // Index 0 is kept for colour 0 and for shades below the level: colour 5 at
                    // level 5 would come out as 0 and becomes 1.
                    if (entry == 0 && c != 0) entry = 1;
                }
            } else {
                // The loss grows with the shade: at level 8, s is 136, so shade 15 loses 16 * 136
                // / 256 = 8 and becomes 7. At level 15 the loss is shade + 1, which sends the
                // whole row to 0.
                uint8_t r = uint8_t((uint32_t(shade + 1) * s) / 256);
                entry = shade < r ? 0 : uint8_t(row | (shade - r));
            }
            table[level * 256 + c] = entry;
        }
    }
}

// Level k moves each colour k fifteenths of the way to colour 63, then takes the nearest palette
// entry. A component of 100 against 40 in colour 63 gives 80 at k = 5. All 256 CMAP entries are
// read.
void build_shade_table_from_palette() {
    const uint8_t* p = g_cmap_pointer;
    uint8_t* table = shade_table();
    for (int c = 0; c < 256; ++c) {
        for (int k = 15; k >= 0; --k) {
            int target[3];
            for (int i = 0; i < 3; ++i)
                target[i] = p[c * 3 + i] + ((p[63 * 3 + i] - p[c * 3 + i]) * k) / 15;
            int best = 0;
            int best_distance = -1;
            for (int candidate = 0; candidate < 256; ++candidate) {
                int distance = 0;
                for (int i = 0; i < 3; ++i) {
                    int d = std::abs(p[candidate * 3 + i] - target[i]);
                    distance += d * d;
                }
                // The strict comparison gives ties to the lowest index; -1 means no candidate has
                // been measured yet.
                if (best_distance < 0 || distance < best_distance) {
                    best = candidate;
                    best_distance = distance;
                }
            }
            table[k * 256 + c] = uint8_t(best);
        }
    }
}

void set_colour0_red() {
    set_colour0(63, 0, 0);
}
void set_colour0_green() {
    set_colour0(0, 63, 0);
}
void set_colour0_blue() {
    set_colour0(0, 0, 63);
}
void set_colour0_black() {
    set_colour0(0, 0, 0);
}

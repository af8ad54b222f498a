// Palettes: IFF picture headers, the VGA DAC, the shade table and fades to black.
#pragma once

#include <cstdint>

#include "game/pc/memory.h"

// Where the chunks of an IFF picture lie; each pointer is 8 bytes past its tag.
struct IffChunks {
    const uint8_t* bmhd = nullptr;
    const uint8_t* cmap = nullptr;
    const uint8_t* body = nullptr;
    uint32_t bmhd_length = 0;
    uint32_t cmap_length = 0;
    uint32_t body_length = 0;    // as the chunk says
    uint32_t body_available = 0; // bytes of it inside the image
};

extern const uint8_t* g_iff_picture;
extern const uint8_t* g_bmhd_pointer;
extern const uint8_t* g_body_pointer;
extern const uint8_t* g_cmap_pointer;
extern uint32_t g_body_available;
extern pc::Linear g_shade_table; // 16 x 256 bytes, behind the back buffer's pixels
extern uint32_t g_shade_model;
extern uint8_t g_scratch_c[768];

// Walks the chunk list of a FORM ILBM image of `size` bytes; false when it is malformed or
// lacks one of the three chunks (a CMAP over 768 bytes or not a multiple of 3 is malformed).
bool find_iff_chunks(const uint8_t* image, uint32_t size, IffChunks* chunks);

// Finds the chunks, keeps them as the last parsed picture and loads the CMAP into the DAC.
bool parse_iff_picture(const uint8_t* image, uint32_t size);
void apply_game_palette();
void load_dac_palette(const uint8_t* palette);
void fade_out_palette(const uint8_t* cmap);
void fade_out_dac_palette(const uint8_t* palette);
void darken_palette_step(uint8_t* palette);
void build_shade_table();
void build_shade_table_from_palette();
inline uint8_t* shade_table() {
    return pc::host(g_shade_table, 16 * 256);
}
void set_colour0_red();
void set_colour0_green();
void set_colour0_blue();
void set_colour0_black();
void reset_palette_state();

// Shared maths: 14-bit angles with a quarter-wave sine table, integer square roots, the
// vector angle, direction quantisers and the random generators.
#pragma once

#include <cstdint>

#include "game/pc/memory.h"

inline constexpr uint32_t kSineEntries = 4097;
inline constexpr uint32_t kSineTableBytes = kSineEntries * 4; // 16,388
inline constexpr uint32_t kPaletteHeaderBytes = 824;
inline constexpr uint32_t kSineFileBytes = kSineTableBytes + kPaletteHeaderBytes; // 17,212

// The buffer `PACS\DUM_SINE.BIN` is read into: the table, then the palette header.
extern pc::Linear g_sine_file_buffer;
extern int32_t* g_sine_table;
extern uint8_t* g_palette_header;

extern int32_t g_trig_angle;
extern int32_t g_trig_sin;
extern int32_t g_trig_cos;
extern uint8_t g_random_state;
extern uint8_t g_system_random_state;

// Lays the sine buffer into the program data (once per machine reset).
void maths_reserve_records();

void compute_sin_cos();
uint32_t compute_square_root64(uint64_t value);
uint32_t compute_square_root32(uint32_t value);
uint32_t compute_square_root_floor(uint32_t value);
uint32_t compute_square_root_halves(uint16_t high, uint16_t low);
uint32_t compute_vector_angle(int32_t dx, int32_t dy);
int get_direction_16(int32_t dx, int32_t dy);
int get_direction_8(int32_t dx, int32_t dy);
uint8_t get_random_byte();
uint8_t get_system_random_byte();

// The standard library's random number: one fixed 15-bit generator, never seeded.
int game_rand();
void reset_game_rand();

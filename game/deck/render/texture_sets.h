// The deck's texture set (.TEX): a headerless run of 128x128 textures of palette indices,
// texture n at byte n * 16,384, loaded whole into the texture entry of the deck packs.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kTextureSide = 128;
inline constexpr uint32_t kTextureBytes = kTextureSide * kTextureSide;
inline constexpr int kTexturesPerSet = 70;      // numbers 0..69 can be addressed
inline constexpr uint8_t kTextureNotDrawn = 70; // the texture byte 'F': no surface
inline constexpr uint8_t kTextureNumberMask = 0x7F;
inline constexpr uint8_t kTextureTransparent = 0x80; // colour 0 is a hole (walls only)

// The set bound for the frame being drawn: its texels and how many whole textures it holds.
extern const uint8_t* g_texture_texels;
extern uint32_t g_texture_count;

// Binds the set now in the deck's texture slot (the heap may have moved it since).
void bind_deck_texture_set();
void reset_texture_sets();
// The texels a texture byte selects: numbers of 70 and above, and numbers past the end of
// the loaded set, select texture 0. Null when no set is loaded.
const uint8_t* texture_texels(uint8_t texture_byte);
// The first fault of a texture set file of `size` bytes, or "": it must hold every texture
// a texture byte can select.
std::string check_texture_set(uint32_t size);

// The game palette: 256 colours in 16 rows of 16 shades, designed once for the whole game.
// Every forge step that draws (textures, sprites, pictures, fonts) uses these colours.
//
// Row layout (index = row * 16 + shade; shade 0 is the darkest, 15 the brightest; every row is
// a smooth ramp from near-black up, so the deck renderer can darken by subtracting shade):
//
// | Row  | Name        | Meaning in the game                                                  |
// |------|-------------|----------------------------------------------------------------------|
// | 0x00 | grey        | neutral grey ramp, colour 0 is pure black (clears, outlines); shades |
// |      |             | 1 and 2 are dark reds (kept from the sprite viewer's table)          |
// | 0x10 | earth       | browns: soil, wood, rock; automap pod lines 0x13                     |
// | 0x20 | green       | "Green" key 0x27; message fade ink 0x24..0x2F; glow row of buttons   |
// |      |             | (jump, quit, time compression); readout ink 0x28/0x29/0x2A           |
// | 0x30 | red         | "Red" key 0x37; "INTRUDER ALERT" pulse 0x30..0x3F; clip border 0x35; |
// |      |             | highlight / selected text 0x3F (white-hot top), warnings 0x3D        |
// | 0x40 | blue        | "Blue" key 0x47; Imperial colours (automap 0x42/0x4E, links 0x44)    |
// | 0x50 | yellow      | "Yellow" key 0x57; the player's marks (0x5F dot), lit buttons        |
// | 0x60 | purple      | "Purple" key 0x67; Pirate automap 0x62/0x6C                          |
// | 0x70 | gold        | "Gold" key 0x77; amber: missiles 0x7F, current-game frame 0x7C       |
// | 0x80 | tan         | skin and sand; ship type names 0x8C, cargo outlines 0x8B             |
// | 0x90 | steel       | key row: unlit key indicators (recoloured to a key's row when held); |
// |      |             | empty save slots 0x98, grids 0x94                                    |
// | 0xA0 | rust        | corroded metal, dried blood; device-detail rules 0xA6/0xA8           |
// | 0xB0 | cyan        | "Cyan" key 0xB7; cargo texts 0xBA/0xBB                               |
// | 0xC0 | moss        | olive and moss greens for organic textures                          |
// | 0xD0 | molten      | tint row (spell tint over the view): ember red through orange to     |
// |      |             | yellow-white; pointer 0xD3..0xDF; laser beams 0xDF down; lamps       |
// | 0xE0 | azure       | sky and ice blues; electronic-warfare frame lines 0xE5/0xE7          |
// | 0xF0 | dim         | grey-blue: panel background 0xF0 (text 0x3F on 0xF0), "Grey" key     |
// |      |             | 0xF7, cloaked ships (tinted into this row), links 0xF5, rings 0xFC   |
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace forge {

constexpr int kPaletteRowGrey = 0x00, kPaletteRowEarth = 0x10, kPaletteRowGreen = 0x20,
              kPaletteRowRed = 0x30, kPaletteRowBlue = 0x40, kPaletteRowYellow = 0x50,
              kPaletteRowPurple = 0x60, kPaletteRowGold = 0x70, kPaletteRowTan = 0x80,
              kPaletteRowSteel = 0x90, kPaletteRowRust = 0xA0, kPaletteRowCyan = 0xB0,
              kPaletteRowMoss = 0xC0, kPaletteRowMolten = 0xD0, kPaletteRowAzure = 0xE0,
              kPaletteRowDim = 0xF0;

struct Rgb8 {
    uint8_t r, g, b;
};

// The 768 bytes of the palette: 256 triples of 8-bit red, green, blue (a CMAP chunk's data).
// Every component is 0 or 4v + 3 (v = 1..63): a 6-bit DAC palette widened to eight bits.
const std::array<uint8_t, 768>& game_palette();
inline Rgb8 palette_colour(int index) {
    const auto& p = game_palette();
    return {p[size_t(index) * 3], p[size_t(index) * 3 + 1], p[size_t(index) * 3 + 2]};
}

// The index of the palette colour nearest to (r, g, b) (weighted squared distance; ties go to
// the lowest index). Components outside 0..255 are clamped. Memoised, so cheap per pixel.
uint8_t nearest_colour(int r, int g, int b);
// The shade 0..15 of a row nearest to (r, g, b): returns row | shade.
uint8_t nearest_in_row(int row, int r, int g, int b);

} // namespace forge

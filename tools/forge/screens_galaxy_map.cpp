// The galaxy map and the galaxy editor.
#include "tools/forge/pack_pix.h"

namespace forge {

std::vector<uint8_t> draw_galaxy_map() {
    Pix s = panel_ground(21, kPaletteRowDim);
    sunk(s, 10, 22, 396, 327);
    stars(s, 10, 22, 396, 327, 22);
    // The icon strip the map cuts at set-up: 24 icons from (16, 48), 17 from (16, 64).
    for (int k = 0; k < 41; ++k) {
        const int x = 16 + 16 * (k < 24 ? k : k - 24), y = k < 24 ? 48 : 64;
        s.fill(x, y, 16, 16, 0);
        if (k < 4) {
            s.disc(float(x) + 8, float(y) + 8, 2.0f + float(k), kPaletteRowYellow);
        } else if (k < 8) {
            s.disc(float(x) + 8, float(y) + 8, 2.0f + float(k - 4), kPaletteRowPurple);
        } else if (k < 24) {
            s.disc(float(x) + 8, float(y) + 8, 5.5f, k == 8 ? kPaletteRowGold : (k - 8) * 16);
        } else if (k < 40) {
            s.disc(float(x) + 8, float(y) + 8, 3.0f + float(k % 4), ((k - 24) * 16) | 0);
        } else {
            s.line(x + 2, y + 8, x + 13, y + 8, kPaletteRowGreen | 15);
            s.line(x + 8, y + 2, x + 8, y + 13, kPaletteRowGreen | 15);
        }
    }
    s.fill(16, 48, 1, 1, 0);
    // The owner marker and the hidden-links icon.
    s.bevel(608, 464, 16, 16, kPaletteRowBlue, 9);
    s.bevel(624, 464, 16, 16, kPaletteRowGrey, 5);
    s.bevel(420, 22, 206, 200, kPaletteRowDim, 3);
    return s.p;
}

std::vector<uint8_t> draw_galaxy_editor() {
    std::vector<uint8_t> p = draw_galaxy_map();
    Pix s(kScreenWidth, kScreenHeight);
    s.p = p;
    s.fill(390, 392, 16, 64, 20);
    s.fill(509, 384, 20, 12, 20);
    s.bevel(600, 20, 32, 24, kPaletteRowGreen, 6);
    return s.p;
}

} // namespace forge

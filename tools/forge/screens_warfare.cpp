// The electronic-warfare screen.
#include "tools/forge/pack_pix.h"

namespace forge {

std::vector<uint8_t> draw_scan_screen() {
    Pix s = panel_ground(31, kPaletteRowAzure);
    draw_buttons(s,
                 {{208, 259, 340, 359},
                  {381, 431, 340, 359},
                  {560, 615, 400, 459},
                  {100, 304, 404, 456},
                  {336, 540, 404, 456},
                  {32, 180, 36, 355},
                  {460, 603, 68, 195},
                  {460, 603, 228, 355},
                  {24, 79, 400, 459}},
                 kPaletteRowSteel);
    sunk(s, 204, 244, 229, 93);
    stars(s, 204, 244, 229, 93, 32);
    sunk(s, 200, 24, 240, 136);
    return s.p;
}

} // namespace forge

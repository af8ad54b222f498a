// The in-system flight screen.
#include "tools/forge/pack_pix.h"

namespace forge {

std::vector<uint8_t> draw_flight_screen() {
    Pix s = panel_ground(11, kPaletteRowSteel);
    sunk(s, 40, 49, 561, 240);
    stars(s, 40, 49, 561, 240, 12);
    draw_buttons(s, {{24, 79, 400, 479}, {88, 143, 400, 479}, {152, 207, 400, 479}},
                 kPaletteRowRed);
    s.bevel(468, 348, 140, 37, kPaletteRowGold, 6);
    sunk(s, 224, 356, 100, 100);
    s.bevel(324, 434, 125, 30, kPaletteRowAzure, 5);
    s.bevel(452, 440, 165, 21, kPaletteRowGreen, 6);
    s.bevel(456, 408, 160, 20, kPaletteRowYellow, 5);
    // The Stasis and Nova piece plates.
    s.bevel(352, 348, 48, 44, kPaletteRowDim, 6);
    return s.p;
}

} // namespace forge

// The cargo screen.
#include "tools/forge/pack_pix.h"

namespace forge {

std::vector<uint8_t> draw_pod_screen() {
    Pix s = panel_ground(61, kPaletteRowTan);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) sunk(s, 360 + 66 * col + 2, 12 + 96 * row + 2, 62, 92);
    draw_buttons(s,
                 {{366, 442, 431, 451},
                  {450, 534, 431, 451},
                  {542, 618, 431, 451},
                  {365, 490, 454, 465},
                  {493, 618, 454, 465},
                  {135, 223, 434, 467}},
                 kPaletteRowGold);
    // The ship's 18 device places around the plan.
    const int places[18][2] = {{16, 259},  {308, 331}, {16, 223},  {16, 331},  {308, 295},
                               {308, 259}, {308, 223}, {16, 295},  {128, 327}, {200, 327},
                               {164, 327}, {144, 119}, {180, 119}, {164, 391}, {164, 239},
                               {164, 203}, {164, 167}, {164, 275}};
    for (const auto& pl : places) s.bevel(pl[0], pl[1], 36, 26, kPaletteRowSteel, 6);
    return s.p;
}

} // namespace forge

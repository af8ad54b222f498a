// The combat cockpit.
#include "tools/forge/pack_pix.h"

namespace forge {

std::vector<uint8_t> draw_combat_screen() {
    Pix s = panel_ground(41, kPaletteRowSteel);
    sunk(s, 16, 12, 432, 329);
    stars(s, 16, 12, 432, 329, 42);
    draw_buttons(s,
                 {{474, 506, 155, 184},
                  {510, 542, 155, 184},
                  {546, 578, 155, 184},
                  {582, 614, 155, 184},
                  {485, 639, 79, 91},
                  {485, 639, 97, 109},
                  {485, 639, 115, 127},
                  {456, 639, 224, 239},
                  {460, 484, 64, 136},
                  {24, 79, 404, 463},
                  {88, 143, 404, 463},
                  {464, 624, 244, 265},
                  {464, 624, 268, 290},
                  {168, 431, 406, 460},
                  {516, 571, 187, 216},
                  {474, 515, 191, 216},
                  {572, 615, 191, 216}},
                 kPaletteRowRust);
    return s.p;
}

} // namespace forge

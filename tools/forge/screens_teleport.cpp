// The teleport target screen.
#include "tools/forge/pack_pix.h"

namespace forge {

std::vector<uint8_t> draw_teleport_screen() {
    Pix s = panel_ground(51, kPaletteRowCyan);
    sunk(s, 8, 8, 624, 112);
    sunk(s, 40, 140, 260, 200);
    sunk(s, 340, 140, 260, 200);
    draw_buttons(s, {{24, 79, 400, 459}, {560, 615, 400, 459}}, kPaletteRowGreen);
    return s.p;
}

} // namespace forge

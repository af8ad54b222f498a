// The electronic-warfare screen, and the device images of the icon bank that every space
// screen names: the symbols, the small marks of running, hacked and jammed devices, the big
// icons of the hack and jam panels, their results, and the level marks.
#include "tools/forge/pack_pix.h"

namespace forge {

namespace {

constexpr uint8_t kInk = kPaletteRowGrey | 15;
constexpr uint8_t kEdge = kPaletteRowGrey | 1;

constexpr const char* kAbbreviations[18] = {"CLK", "DMT", "DCL", "TRB", "FLR", "DIV",
                                            "EXP", "IMP", "HCK", "JAM", "SHD", "SCN",
                                            "CPU", "RCT", "LSR", "MAG", "MSL", "DSR"};

// A box of `row` with a short text on it, filling the image.
void face(Pix& s, int row, int shade, const std::string& text, int size) {
    s.bevel(0, 0, s.w, s.h, row, shade);
    label(s, {0, s.w - 1, 0, s.h - 1}, text, size, kInk, kEdge);
}

// An outline of `colour` one pixel inside the image's edge; the rest stays transparent.
void outline(Pix& s, int inset, uint8_t colour) {
    for (int x = inset; x < s.w - inset; ++x) {
        s.set(x, inset, colour);
        s.set(x, s.h - 1 - inset, colour);
    }
    for (int y = inset; y < s.h - inset; ++y) {
        s.set(inset, y, colour);
        s.set(s.w - 1 - inset, y, colour);
    }
}

void arrow_left(Pix& s, uint8_t colour) {
    for (int d = 0; d <= 6; ++d)
        for (int w = -d; w <= d; ++w) s.set(7 + d, 12 + w, colour);
    s.fill(13, 10, 6, 5, colour);
}

void arrow_right(Pix& s, uint8_t colour) {
    for (int d = 0; d <= 7; ++d)
        for (int w = -d; w <= d; ++w) s.set(17 - d, 12 + w, colour);
}

// Four red dashes on the edge of a 24 x 24 place, a step further round for each phase.
void damage_mark(Pix& s, int phase) {
    const int perimeter = 4 * 23;
    for (int k = 0; k < 4; ++k)
        for (int t = 0; t < 6; ++t) {
            int p = (phase * 3 + k * perimeter / 4 + t) % perimeter;
            int x, y;
            if (p < 23) {
                x = p, y = 0;
            } else if (p < 46) {
                x = 23, y = p - 23;
            } else if (p < 69) {
                x = 23 - (p - 46), y = 23;
            } else {
                x = 0, y = 23 - (p - 69);
            }
            s.set(x, y, kPaletteRowRed | 13);
        }
}

} // namespace

const char* device_abbreviation(int device) {
    return device >= 0 && device < 18 ? kAbbreviations[device] : "";
}

// Stealth purple, combat aids gold, warfare azure, the ship's basics green, weapons red.
int device_row(int device) {
    if (device == 0 || device == 1 || device == 2 || device == 7) return kPaletteRowPurple;
    if (device >= 3 && device <= 6) return kPaletteRowGold;
    if (device == 8 || device == 9) return kPaletteRowAzure;
    if (device >= 10 && device <= 13) return kPaletteRowGreen;
    return kPaletteRowRed;
}

bool device_icon_size(int i, int* w, int* h) {
    if (i >= 10 && i < 20) {
        *w = *h = 16;
    } else if (i == 84) {
        *w = *h = 24;
    } else if (i >= 149 && i < 164) {
        *w = 10;
        *h = 22;
    } else {
        return false;
    }
    return true;
}

bool draw_device_icon(int i, Pix& s) {
    if (i >= 10 && i < 18) {
        // A device of 0..7 running: its letters on a lit face.
        face(s, device_row(i - 10), 12, kAbbreviations[i - 10], 6);
    } else if (i == 18) {
        face(s, kPaletteRowRed, 10, "HCK", 6); // hacked, or a Hacker running
    } else if (i == 19) {
        face(s, kPaletteRowMolten, 10, "JAM", 6); // jammed, or a Jammer running
    } else if (i >= 20 && i < 38) {
        face(s, device_row(i - 20), 6, kAbbreviations[i - 20], 8);
    } else if (i == 38) {
        s.bevel(0, 0, s.w, s.h, kPaletteRowSteel, 7); // back, cancel, release
        arrow_left(s, kInk);
    } else if (i == 39) {
        s.bevel(0, 0, s.w, s.h, kPaletteRowGreen, 9); // start
        arrow_right(s, kInk);
    } else if (i == 40) {
        face(s, kPaletteRowTan, 5, "W", 8); // wear
    } else if (i == 41) {
        face(s, kPaletteRowYellow, 6, "C", 8); // charge
    } else if (i == 42) {
        outline(s, 0, kPaletteRowYellow | 12); // the heading's frame over a symbol
    } else if (i == 84) {
        outline(s, 0, kPaletteRowAzure | 11); // the frame of a device that is not idle
        outline(s, 1, kPaletteRowAzure | 6);
    } else if (i >= 85 && i < 93) {
        damage_mark(s, i - 85);
    } else if (i >= 93 && i < 103) {
        // The big icon of a device 0..9: its letters over its name's colour.
        s.bevel(0, 0, s.w, s.h, device_row(i - 93), 5);
        label(s, {0, 47, 4, 30}, kAbbreviations[i - 93], 15, kInk, kEdge);
        label(s, {0, 47, 30, 44}, "ready", 9, kPaletteRowGrey | 13, kEdge);
    } else if (i == 103 || i == 104) {
        // The Hacker or the Jammer at work.
        s.bevel(0, 0, s.w, s.h, kPaletteRowAzure, 11);
        label(s, {0, 47, 4, 30}, kAbbreviations[i - 95], 15, kInk, kEdge);
        label(s, {0, 47, 30, 44}, "at work", 9, kInk, kEdge);
    } else if (i == 105) {
        face(s, kPaletteRowRed, 7, "FAILED", 10);
    } else if (i == 106) {
        face(s, kPaletteRowGreen, 8, "HACKED", 9);
    } else if (i >= 149 && i < 164) {
        // Level marks: a gap of two columns, then the level's digit on a dark strip.
        const int level = i - 148;
        s.fill(2, 0, 8, 22, kPaletteRowGrey | 3);
        label(s, {2, 9, 0, 21}, level < 10 ? std::string(1, char('0' + level)) : "+", 11,
              kPaletteRowYellow | 14);
    } else {
        return false;
    }
    return true;
}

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

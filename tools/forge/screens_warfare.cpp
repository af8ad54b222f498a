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

// The hacked and jammed marks are only 16 pixels wide, too small for a font: hand-drawn letters
// 7 rows tall, one column apart, white on a dark plate between two bands of the mark's colour.
struct MarkLetter {
    char letter;
    const char* rows[7];
};
constexpr MarkLetter kMarkLetters[] = {
    {'H', {"#..#", "#..#", "#..#", "####", "#..#", "#..#", "#..#"}},
    {'C', {".##", "#..", "#..", "#..", "#..", "#..", ".##"}},
    {'K', {"#..#", "#..#", "#.#.", "##..", "#.#.", "#..#", "#..#"}},
    {'J', {"..#", "..#", "..#", "..#", "..#", "#.#", ".#."}},
    {'A', {".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
};

const MarkLetter* mark_letter(char c) {
    for (const MarkLetter& l : kMarkLetters)
        if (l.letter == c) return &l;
    return nullptr;
}

void state_mark(Pix& s, int row, int band_shade, const std::string& text) {
    s.fill(0, 0, s.w, s.h, uint8_t(row | 2));
    s.fill(0, 0, s.w, 2, uint8_t(row | band_shade));
    s.fill(0, s.h - 2, s.w, 2, uint8_t(row | band_shade));
    int width = -1;
    for (char c : text) width += int(std::string(mark_letter(c)->rows[0]).size()) + 1;
    int x = (s.w - width) / 2;
    const int y = (s.h - 7) / 2;
    for (char c : text) {
        const MarkLetter& l = *mark_letter(c);
        const int w = int(std::string(l.rows[0]).size());
        for (int j = 0; j < 7; ++j)
            for (int i = 0; i < w; ++i)
                if (l.rows[j][i] == '#') s.set(x + i, y + j, kInk);
        x += w + 1;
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

// A raised button with one line of text, or two one above the other.
void button(Pix& s, Rect r, int row, const std::string& first, const std::string& second) {
    s.bevel(r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1, row, 7);
    if (second.empty()) {
        label(s, r, first, 10, kInk, kEdge);
        return;
    }
    const int middle = (r.y0 + r.y1) / 2;
    label(s, {r.x0, r.x1, middle - 16, middle}, first, 11, kInk, kEdge);
    label(s, {r.x0, r.x1, middle + 2, middle + 16}, second, 10, kInk, kEdge);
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
    } else if (i >= 103 && i < 107) {
        *w = 96; // the race track, the jam's work and the two results, over the panel
        *h = 48;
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
        state_mark(s, kPaletteRowRed, 11, "HCK"); // hacked, or a Hacker running
    } else if (i == 19) {
        state_mark(s, kPaletteRowMolten, 13, "JAM"); // jammed, or a Jammer running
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
    } else if (i == 103) {
        // The hack race's track: the player's bars grow from the left, the defence's from
        // the right, on eight rows 4 apart from row 14.
        s.bevel(0, 0, s.w, s.h, kPaletteRowDim, 2);
        for (int slot = 0; slot < 8; ++slot) s.fill(6, 14 + 4 * slot, 80, 2, kPaletteRowGrey | 3);
        label(s, {0, 95, 1, 12}, "HACKING", 9, kPaletteRowAzure | 14, kEdge);
    } else if (i == 104) {
        s.bevel(0, 0, s.w, s.h, kPaletteRowDim, 2);
        label(s, {0, 95, 1, 12}, "JAMMING", 9, kPaletteRowMolten | 13, kEdge);
        s.fill(32, 16, 28, 28, kPaletteRowGrey | 2); // the device's place
    } else if (i == 105) {
        face(s, kPaletteRowRed, 7, "HACK FAILED", 11);
    } else if (i == 106) {
        face(s, kPaletteRowGreen, 8, "HACKED!", 13);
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
    const uint8_t caption = kPaletteRowYellow | 14, hint = kPaletteRowGrey | 13;
    // The target's devices: the list on the left, systems and weapons on the right; a click
    // on a row chooses the device for the hack or jam panel waiting for one.
    // The wells reach past the rows' text fields (116 pixels from 32 right of each icon),
    // which are cleared every frame, so their right edges stay whole.
    label(s, {32, 180, 20, 34}, "DEVICES", 11, caption, kEdge);
    sunk(s, 32, 36, 152, 320);
    label(s, {460, 603, 52, 66}, "SYSTEMS", 11, caption, kEdge);
    sunk(s, 460, 68, 148, 128);
    label(s, {460, 603, 212, 226}, "WEAPONS", 11, caption, kEdge);
    sunk(s, 460, 228, 148, 128);
    // The picture area, the type name under it, and the system's map.
    sunk(s, 200, 24, 240, 136);
    label(s, {200, 439, 162, 178}, "click the picture to watch it", 10, hint, kEdge);
    sunk(s, 204, 182, 232, 22);
    sunk(s, 204, 228, 233, 136);
    stars(s, 204, 228, 233, 136, 32);
    button(s, {208, 259, 340, 359}, kPaletteRowSteel, "< PREV", "");
    button(s, {381, 431, 340, 359}, kPaletteRowSteel, "NEXT >", "");
    label(s, {204, 436, 364, 378}, "click a ship on the map to scan it", 10, hint, kEdge);
    // The back button to flight, kept beside the map where the game takes it from.
    button(s, {212, 267, 236, 295}, kPaletteRowGreen, "BACK", "FLIGHT");
    // The hack and jam panels; a panel whose device the ship lacks stays as drawn here.
    label(s, {100, 304, 388, 402}, "HACK", 11, caption, kEdge);
    sunk(s, 100, 404, 204, 52);
    label(s, {100, 304, 404, 456}, "no Hacker aboard", 10, kPaletteRowGrey | 8);
    label(s, {336, 540, 388, 402}, "JAM", 11, caption, kEdge);
    sunk(s, 336, 404, 204, 52);
    label(s, {336, 540, 404, 456}, "no Jammer aboard", 10, kPaletteRowGrey | 8);
    // The back button to combat, and the own ship.
    button(s, {24, 79, 400, 459}, kPaletteRowRed, "BACK", "COMBAT");
    button(s, {560, 615, 400, 459}, kPaletteRowBlue, "OWN", "SHIP");
    label(s, {460, 639, 462, 476}, "Left, Right: next  Esc: back", 9, hint, kEdge);
    return s.p;
}

} // namespace forge

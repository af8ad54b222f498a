#include "tools/forge/pack_art.h"

#include <algorithm>
#include <cmath>

#include "tools/forge/canvas.h"
#include "tools/forge/pack_pix.h"
#include "tools/forge/palette.h"

namespace forge {

namespace {

// The deck's status panel below the 400-row view, with the spell and hand places.
std::vector<uint8_t> draw_play_console() {
    Pix s(kScreenWidth, kScreenHeight);
    for (int y = 400; y < 480; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            s.set(
                x, y,
                uint8_t(kPaletteRowSteel |
                        std::clamp(3 + int(fbm2(float(x) / 40, float(y) / 40, 3, 71) * 5), 1, 8)));
    s.bevel(0, 400, 640, 80, kPaletteRowSteel, 5);
    sunk(s, 72, 408, 48, 48);
    sunk(s, 520, 408, 48, 48);
    sunk(s, 36, 434, 36, 19);
    sunk(s, 572, 434, 36, 19);
    sunk(s, 36, 461, 88, 12);
    sunk(s, 518, 461, 88, 12);
    sunk(s, 288, 407, 48, 48);
    sunk(s, 240, 461, 148, 12);
    sunk(s, 436, 448, 53, 20);
    for (const auto& t : {std::pair{144, 406}, {184, 410}, {140, 442}, {180, 446}})
        sunk(s, t.first, t.second, 32, 28);
    return s.p;
}

// The options screen: the places the game draws into (slot and current thumbnails, the
// information box and its digits, the sliders) and the green faces its glows brighten
// (shades low enough for eight steps up).
std::vector<uint8_t> draw_options_screen() {
    Pix s = panel_ground(81, kPaletteRowDim);
    const int slot_x[2] = {24, 196}, slot_y[4] = {20, 132, 244, 356};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col) {
            s.bevel(slot_x[col] + 1, slot_y[row] + 1, 166, 106, kPaletteRowSteel, 5);
            sunk(s, slot_x[col] + 4, slot_y[row] + 4, 160, 100);
        }
    s.bevel(425, 25, 166, 106, kPaletteRowSteel, 5);
    sunk(s, 428, 28, 160, 100);
    // Load and Save, the information box with its two digits.
    s.bevel(404, 140, 97, 21, kPaletteRowSteel, 6);
    s.fill(426, 142, 55, 17, kPaletteRowGreen | 4);
    s.bevel(512, 140, 101, 21, kPaletteRowSteel, 6);
    s.fill(534, 142, 55, 17, kPaletteRowGreen | 4);
    sunk(s, 404, 178, 144, 25);
    for (int y : {178, 192}) sunk(s, 598, y - 1, 14, 13);
    // The four display modes: a full view, a doubled one, a smaller one and the low mode.
    const Rect modes[4] = {
        {408, 495, 292, 355}, {516, 603, 292, 355}, {408, 495, 368, 431}, {516, 603, 368, 431}};
    for (int m = 0; m < 4; ++m) {
        const Rect& r = modes[m];
        s.bevel(r.x0 + 1, r.y0 + 1, r.x1 - r.x0 - 1, r.y1 - r.y0 - 1, kPaletteRowBlue, 4);
        const int w = m == 3 ? 40 : 64, h = m == 3 ? 25 : 40;
        const int x = (r.x0 + r.x1 - w) / 2, y = (r.y0 + r.y1 - h) / 2;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const int cell = m == 1 || m == 2 ? 4 : 1;
                s.set(x + i, y + j, uint8_t(kPaletteRowCyan | (6 + ((i / cell + j / cell) % 3))));
            }
    }
    // The two volume sliders and the two difficulty lights.
    for (int y : {239, 263}) {
        s.bevel(440, y, 126, 21, kPaletteRowDim, 8);
        sunk(s, 475, y + 5, 82, 11);
        s.bevel(569, y, 49, 21, kPaletteRowSteel, 6);
        s.fill(578, y + 6, 31, 10, kPaletteRowGreen | 3);
    }
    // Quit.
    draw_buttons(s, {{392, 624, 440, 464}}, kPaletteRowRed);
    s.fill(430, 442, 151, 19, kPaletteRowGreen | 4);
    return s.p;
}

// Icons of the main bank: sizes by the places the screens draw them.
std::pair<int, int> icon_size(int i) {
    if (int w, h; device_icon_size(i, &w, &h)) return {w, h};
    if (i < 18) return {40, 40};
    if (i < 40) return {24, 24};
    if (i < 42) return {10, 10};
    if (i < 48) return {24, 20};
    if (i < 64) return {48, 24};
    if (i < 66) return {24, 24};
    if (i < 68) return {40, 40};
    if (i < 84) return {8, 8};
    if (i == 84) return {40, 40};
    if (i < 93) return {24, 24};
    if (i < 113) return {48, 48};
    if (i == 114) return {140, 37};
    if (i < 121) return {24, 24};
    if (i < 132) return {48, 36};
    if (i < 148) return {24, 12};
    if (i == 157) return {360, 96};
    return {12, 10};
}

IndexedImage icon(int i, int w, int h) {
    Pix s(w, h);
    if (draw_device_icon(i, s)) return s.image();
    const int row = (i * 5 % 15 + 1) * 16;
    if (i >= 68 && i < 84) {
        s.disc(float(w) / 2, float(h) / 2, float(w) / 2 - 0.5f, kPaletteRowGreen);
    } else if (i >= 132 && i < 148) {
        // Ship markers: a small arrowhead in the race's colour.
        const int kRaceRows[4] = {kPaletteRowBlue, kPaletteRowMoss, kPaletteRowRust,
                                  kPaletteRowPurple};
        const int r = i - 132 < 12 ? kRaceRows[((i - 132) & 12) / 4] : kPaletteRowYellow;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::abs(y - h / 2) * w < x * h / 2 + 2)
                    s.set(x, y, shade_of(r, 0.4f + 0.5f * float(x) / float(w)));
    } else {
        s.bevel(0, 0, w, h, row, 7);
        if (w >= 16 && h >= 16)
            s.disc(float(w) / 2, float(h) / 2, float(std::min(w, h)) / 3, (row + 0x50) & 0xF0);
    }
    return s.image();
}

std::vector<IndexedImage> ship_pictures(int w, int h) {
    std::vector<IndexedImage> out;
    for (int t = 0; t < 16; ++t) {
        Pix s(w, h);
        const int row = t < 12 ? kRaceRows[t / 4] : t == 12 ? kPaletteRowGrey : kPaletteRowGold;
        const float len = float(w) * (0.45f + 0.12f * float(t % 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float u = (float(x) - float(w) / 2) / (len / 2),
                            v = (float(y) - float(h) / 2) / (float(h) * 0.3f);
                if (std::abs(u) > 1 || std::abs(v) > 1 - 0.6f * std::abs(u) * (u > 0 ? 1 : 0.3f))
                    continue;
                s.set(x, y, shade_of(row, 0.35f + 0.5f * (1 - std::abs(v))));
            }
        out.push_back(s.image());
    }
    return out;
}

std::vector<IndexedImage> planet_pictures(int size) {
    std::vector<IndexedImage> out;
    const int rows[8] = {kPaletteRowEarth, kPaletteRowAzure, kPaletteRowMoss,   kPaletteRowRust,
                         kPaletteRowTan,   kPaletteRowCyan,  kPaletteRowPurple, kPaletteRowGold};
    for (int v = 0; v < 16; ++v) {
        Pix s(size, size);
        s.disc(float(size) / 2, float(size) / 2, float(size) / 2 - 1, rows[v % 8]);
        out.push_back(s.image());
    }
    return out;
}

std::vector<IndexedImage> icon_bank() {
    std::vector<IndexedImage> out;
    for (int i = 0; i < 164; ++i) {
        const auto [w, h] = icon_size(i);
        out.push_back(icon(i, w, h));
    }
    return out;
}
std::vector<IndexedImage> all_ships() {
    return ship_pictures(112, 80);
}
std::vector<IndexedImage> all_half() {
    return ship_pictures(56, 40);
}
std::vector<IndexedImage> planets() {
    return planet_pictures(96);
}
std::vector<IndexedImage> planets_half() {
    return planet_pictures(48);
}

std::vector<IndexedImage> spell_stuff() {
    std::vector<IndexedImage> out;
    for (int size : {48, 24})
        for (int sp = 0; sp < 15; ++sp) {
            Pix s(size, size);
            s.fill(0, 0, size, size, kPaletteRowGrey | 1);
            s.disc(float(size) / 2, float(size) / 2, float(size) / 2 - 2, ((sp * 7 % 15) + 1) * 16);
            out.push_back(s.image());
        }
    for (int g = 0; g < 17; ++g) {
        Pix s(32, 28, kPaletteRowGrey | 1);
        const int quarter = g == 0 ? -1 : (g - 1) / 4;
        for (int q = 0; q <= quarter; ++q)
            s.fill(4 + 6 * q, 6, 5, 16, kPaletteRowMolten | uint8_t(9 + q));
        out.push_back(s.image());
    }
    return out;
}

// A sprite frame: a figure of `row` on transparency, moved by the walk phase and turned by
// the facing (0 seen from behind, 4 from the front).
// A figure of its race: dark beings float as hooded wraiths, the Varg are squat and broad,
// imperials wear a crested helmet, pirates a shoulder sash. `down` lies it on the floor.
std::vector<uint8_t> figure_frame(int w, int h, int row, int race, int facing, int phase,
                                  bool down) {
    Pix s(w, h);
    const float cx = float(w) / 2, swing = std::sin(float(phase) * 0.785f) * float(w) * 0.12f;
    const float turn = std::cos(float(facing) * 0.785f);
    // Seen from the side the figure narrows; the cheek toward the viewer shifts with it.
    const float side = std::sin(float(facing) * 0.785f) * float(w) * 0.06f;
    if (down) {
        s.disc(cx, float(h) - float(h) * 0.12f, float(w) * 0.4f, row, 0.5f);
        return s.p;
    }
    const float broad = race == 1 ? 0.34f : 0.26f, head_y = race == 1 ? 0.32f : 0.2f;
    if (race == 0) {
        for (int k = 0; k < 5; ++k)
            s.disc(cx + swing * 0.3f, float(h) * (0.62f + 0.07f * float(k)),
                   float(w) * (0.22f - 0.035f * float(k)), row, turn * 0.6f);
    } else {
        const float leg_top = race == 1 ? 0.7f : 0.6f;
        for (int leg = -1; leg <= 1; leg += 2)
            s.fill(int(cx + float(leg) * float(w) * 0.13f + float(leg) * swing) - 2,
                   int(float(h) * leg_top), 5, int(float(h) * (1.0f - leg_top)),
                   shade_of(row, 0.35f));
    }
    s.disc(cx, float(h) * 0.45f, float(w) * broad, row, turn);
    s.disc(cx + side, float(h) * head_y, float(w) * 0.14f, row, turn);
    if (race == 2)
        s.fill(int(cx + side) - 1, int(float(h) * (head_y - 0.16f)), 3, 8, shade_of(row, 0.9f));
    if (race == 3)
        for (int k = 0; k < 10; ++k)
            s.fill(int(cx) - 10 + 2 * k, int(float(h) * 0.34f) + k, 3, 2, kPaletteRowRed | 10);
    if (turn < 0) {
        s.set(int(cx + side) - 3, int(float(h) * (head_y - 0.01f)), kPaletteRowMolten | 15);
        s.set(int(cx + side) + 3, int(float(h) * (head_y - 0.01f)), kPaletteRowMolten | 15);
    }
    return s.p;
}

// Where each state's frames lie in a set (first frame, frames per direction, directions),
// as the game's animation records read them; dying falls over in its last four frames.
struct FrameRange {
    int first, length, directions;
    bool dying;
};

std::vector<FrameRange> frame_ranges(int set) {
    struct Layout {
        int ranged, ranged_length, melee, melee_length, dying, stand, pain;
    };
    Layout l{64, 2, 0, 0, 80, 88, 96};
    switch (set) {
    case 0:
    case 11:
    case 12:
    case 18:
        l = {64, 2, 80, 3, 104, 112, 120};
        break;
    case 1:
    case 3:
        l = {64, 4, 96, 4, 128, 136, 144};
        break;
    case 2:
        l = {64, 2, 80, 4, 112, 120, 128};
        break;
    case 5:
        l = {0, 0, 64, 3, 88, 96, 104};
        break;
    case 6:
        l = {96, 1, 64, 3, 88, 96, 104};
        break;
    case 7:
        l = {80, 2, 64, 2, 96, 104, 112};
        break;
    case 17:
        l = {0, 0, 64, 6, 112, 120, 128};
        break;
    default:
        break;
    }
    std::vector<FrameRange> r = {
        {0, 8, 8, false}, {l.stand, 1, 8, false}, {l.pain, 1, 8, false}, {l.dying, 8, 1, true}};
    if (l.ranged_length) r.push_back({l.ranged, l.ranged_length, 8, false});
    if (l.melee_length) r.push_back({l.melee, l.melee_length, 8, false});
    return r;
}

const int kSetRow[20] = {kPaletteRowPurple, kPaletteRowPurple, kPaletteRowPurple, kPaletteRowPurple,
                         kPaletteRowMoss,   kPaletteRowMoss,   kPaletteRowMoss,   kPaletteRowMoss,
                         kPaletteRowBlue,   kPaletteRowBlue,   kPaletteRowBlue,   kPaletteRowBlue,
                         kPaletteRowBlue,   kPaletteRowBlue,   kPaletteRowRust,   kPaletteRowRust,
                         kPaletteRowRust,   kPaletteRowRust,   kPaletteRowRust,   kPaletteRowRust};

} // namespace

const std::vector<ScreenSpec>& screen_backgrounds() {
    static const std::vector<ScreenSpec> list = {
        {"PACS\\LNAV.PAC", draw_flight_screen},      {"PACS\\GALED.PAC", draw_galaxy_editor},
        {"PACS\\GNAV.PAC", draw_galaxy_map},         {"PACS\\SCANSCR.PAC", draw_scan_screen},
        {"PACS\\COMBASCR.PAC", draw_combat_screen},  {"PACS\\TELEPORT.PAC", draw_teleport_screen},
        {"PACS\\PODSCRN.PAC", draw_pod_screen},      {"PACS\\PLAY_CON.PAC", draw_play_console},
        {"PACS\\OPTIONSC.PAC", draw_options_screen},
    };
    return list;
}

std::vector<IndexedImage> icon_bank_images() {
    return icon_bank();
}

const std::vector<BankSpec>& image_banks() {
    static const std::vector<BankSpec> list = {
        {"PACS\\IMPOSHIP.BIF", icon_bank},    {"PACS\\ALLSHIPS.BIF", all_ships},
        {"PACS\\ALLHALF.BIF", all_half},      {"PACS\\PLANETS.BIF", planets},
        {"PACS\\PLNTHALF.BIF", planets_half}, {"PACS\\PODULES.BIF", pod_images},
        {"PACS\\SPELSTUF.BIF", spell_stuff},
    };
    return list;
}

int monster_frame_count(int set) {
    switch (set) {
    case 1:
    case 3:
        return 152;
    case 2:
    case 17:
        return 136;
    case 5:
    case 6:
        return 112;
    case 7:
        return 120;
    case 0:
    case 11:
    case 12:
    case 18:
        return 128;
    default:
        return 104;
    }
}

Bytes make_monster_sprites(int set) {
    const int w = 48, h = 80, frames = monster_frame_count(set);
    const int race = set < 4 ? 0 : set < 8 ? 1 : set < 14 ? 2 : 3;
    const std::vector<FrameRange> ranges = frame_ranges(set);
    std::vector<std::vector<uint8_t>> out;
    for (int f = 0; f < frames; ++f) {
        int facing = 0, phase = 0;
        bool down = false;
        for (const FrameRange& r : ranges)
            if (f >= r.first && f < r.first + r.length * r.directions) {
                facing = (f - r.first) / r.length;
                phase = (f - r.first) % r.length;
                down = r.dying && phase >= 4;
            }
        // Direction 0 shows the back (walking away), direction 4 the face.
        out.push_back(figure_frame(w, h, kSetRow[set], race, facing, phase, down));
    }
    return make_lif_sprite(w, h, out);
}

Bytes make_object_archive(int race) {
    const int key_rows[8] = {kPaletteRowGreen,  kPaletteRowRed,  kPaletteRowBlue, kPaletteRowYellow,
                             kPaletteRowPurple, kPaletteRowGold, kPaletteRowCyan, kPaletteRowDim};
    std::vector<Bytes> entries;
    for (int e = 0; e < 69; ++e) {
        int frames = 1;
        if (e < 25)
            frames = 16;
        else if (e < 30)
            frames = 8;
        else if (e >= 51 && e <= 53)
            frames = 4;
        else if (e == 54 || e == 55 || (e >= 58 && e <= 60))
            frames = 32;
        else if (e == 56 || e == 57)
            frames = 4;
        else if (e == 61 || e == 62 || e >= 63)
            frames = 8;
        const int size = e < 24 ? 24 : e < 49 ? 32 : e < 63 ? 16 : 48;
        const int row = e < 24   ? key_rows[e & 7]
                        : e < 30 ? kPaletteRowAzure
                        : e < 34 ? kPaletteRowGold
                        : e < 49 ? kPaletteRowGreen
                                 : kPaletteRowMolten;
        std::vector<std::vector<uint8_t>> fr;
        for (int f = 0; f < frames; ++f) {
            Pix s(size, size);
            const float r = float(size) / 2 - 1;
            const float pulse = e >= 63 ? r * (0.3f + 0.7f * float(f + 1) / float(frames))
                                        : r * (0.75f + 0.2f * std::sin(float(f) * 0.4f));
            s.disc(float(size) / 2, float(size) / 2, pulse,
                   (row + 16 * race * (e >= 34 && e < 49)) & 0xF0);
            fr.push_back(s.p);
        }
        entries.push_back(make_lif_sprite(size, size, fr));
    }
    return make_sprite_archive(entries);
}

Bytes make_overlay_archive() {
    std::vector<Bytes> entries;
    for (int e = 0; e < 24; ++e) {
        const int look = e / 8, w = 128, h = 96;
        Pix s(w, h);
        const int row = look == 0   ? kPaletteRowAzure
                        : look == 2 ? kPaletteRowMolten
                                    : kPaletteRowTan;
        // The hand reaches up from the sprite's top rows: the view shows only those.
        const int lift = (e % 8) * 2;
        for (int y = lift; y < h; ++y)
            for (int x = 30; x < 100; ++x)
                if (std::abs(x - 65) < 12 + (y - lift) / 3)
                    s.set(x, y, shade_of(row, 0.3f + 0.5f * float(x - 30) / 70));
        entries.push_back(make_lif_sprite(w, h, {s.p}));
    }
    return make_sprite_archive(entries);
}

Bytes make_turnies_archive() {
    std::vector<Bytes> entries;
    for (int t = 0; t < 16; ++t) {
        const int size = 48;
        const int row = t < 12 ? kRaceRows[t / 4] : t == 12 ? kPaletteRowGrey : kPaletteRowGold;
        std::vector<std::vector<uint8_t>> frames;
        for (int f = 0; f < 64; ++f) {
            Pix s(size, size);
            const float a = float(f) * 6.2831853f / 64.0f, c = std::cos(a), sn = std::sin(a);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const float dx = float(x) - 23.5f, dy = float(y) - 23.5f;
                    const float u = (dx * sn - dy * c) / 20.0f, v = (dx * c + dy * sn) / 9.0f;
                    if (u < -1 || u > 1 || std::abs(v) > 1 - 0.5f * (u + 1)) continue;
                    s.set(x, y, shade_of(row, 0.4f + 0.4f * (1 - std::abs(v))));
                }
            frames.push_back(s.p);
        }
        entries.push_back(make_lif_sprite(size, size, frames));
    }
    return make_sprite_archive(entries);
}

Bytes make_uplifts_archive() {
    std::vector<Bytes> entries;
    for (int e = 0; e < 2; ++e) {
        const int size = e == 0 ? 48 : 64, count = e == 0 ? 16 : 24;
        std::vector<std::vector<uint8_t>> frames;
        for (int f = 0; f < count; ++f) {
            Pix s(size, size);
            const float r = float(size) / 2 - 1;
            s.disc(float(size) / 2, float(size) / 2,
                   r * (0.2f + 0.8f * float(f + 1) / float(count)),
                   e == 0 ? kPaletteRowMolten : kPaletteRowAzure);
            frames.push_back(s.p);
        }
        entries.push_back(make_lif_sprite(size, size, frames));
    }
    return make_sprite_archive(entries);
}

Bytes make_map_sides_archive() {
    std::vector<Bytes> entries;
    const int rows[3] = {kPaletteRowBlue, kPaletteRowMoss, kPaletteRowRust};
    for (int race = 0; race < 3; ++race) {
        Pix s(kScreenWidth, kScreenHeight);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                const bool edge = x < 32 || x >= 608;
                s.set(x, y, edge ? uint8_t(rows[race] | (3 + ((x / 4 + y / 4) & 3))) : 0);
            }
        entries.push_back(make_packed_screen(s.p));
    }
    return make_sprite_archive(entries);
}

void forge_pack_art(const Output& out) {
    for (const ScreenSpec& s : screen_backgrounds())
        out.write(s.dos_path, make_packed_screen(s.draw()));
    for (const BankSpec& b : image_banks()) out.write(b.dos_path, make_image_bank(b.images()));
    const char* object_files[4] = {"PACS\\OBJECTS.WSP", "PACS\\OBJI.WSP", "PACS\\OBJV.WSP",
                                   "PACS\\OBJP.WSP"};
    for (int race = 0; race < 4; ++race) out.write(object_files[race], make_object_archive(race));
    out.write("PACS\\OVERLAYS.WSP", make_overlay_archive());
    out.write("PACS\\TURNIES.WAC", make_turnies_archive());
    out.write("PACS\\UPLIFS.WIF", make_uplifts_archive());
    out.write("PACS\\MAPSIDES.WAC", make_map_sides_archive());
    const char* monster_files[20] = {
        "MONS\\D_DK.LIF",    "MONS\\D_DL.LIF",    "MONS\\D_DLW.LIF",   "MONS\\D_SN.LIF",
        "MONS\\V_GR.LIF",    "MONS\\V_NUT.LIF",   "MONS\\V_VA.LIF",    "MONS\\V_VC.LIF",
        "MONS\\I_CENTL.LIF", "MONS\\I_CENTM.LIF", "MONS\\I_CENTR.LIF", "MONS\\I_IMC.LIF",
        "MONS\\I_IMP.LIF",   "MONS\\I_MAR.LIF",   "MONS\\P_CORL.LIF",  "MONS\\P_CORM.LIF",
        "MONS\\P_CORR.LIF",  "MONS\\P_CUT.LIF",   "MONS\\P_PC.LIF",    "MONS\\P_PIR.LIF"};
    for (int set = 0; set < 20; ++set) out.write(monster_files[set], make_monster_sprites(set));
}

} // namespace forge

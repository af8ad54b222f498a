/*
 * Builds the graphics packs and hands them to an Output as bytes under their DOS paths. Screens
 * and image banks come from two tables that pair a path with a drawing function, so nothing is
 * drawn until forge_pack_art walks them and passes each result to its encoder. Sprite archives are
 * encoded entry by entry and then wrapped. The icon bank is a fallback chain: specially drawn
 * icons win, and plain shapes fill the remaining numbers.
 */
#include "tools/forge/pack_art.h"

#include <algorithm>
#include <cmath>

#include "tools/forge/canvas.h"
#include "tools/forge/creatures.h"
#include "tools/forge/deck_art.h"
#include "tools/forge/pack_pix.h"
#include "tools/forge/palette.h"
#include "tools/forge/screens_flight.h"

namespace forge {

namespace {

// Icons of the main bank: sizes by the places the screens draw them.
std::pair<int, int> icon_size(int i) {
    // Device sizes come first and override the ranges below, whose limits are exclusive and must
    // stay in ascending order.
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
    // Has to precede the test for 121, which would otherwise take it; 113 does fall through to
    // there and gets 24x24.
    if (i == 114) return {140, 37};
    if (i < 121) return {24, 24};
    if (i < 132) return {48, 36};
    if (i < 148) return {24, 12};
    if (i == 157) return {360, 96};
    return {12, 10};
}

IndexedImage icon(int i, int w, int h) {
    // A dialog icon is returned as drawn, whatever w and h ask for.
    if (IndexedImage dialog; deck_dialog_icon(i, &dialog)) return dialog;
    Pix s(w, h);
    if (draw_device_icon(i, s)) return s.image();
    // The row lands in the high four bits and is never 0: icon 20 gives 100 % 15 = 10, then 11 *
    // 16 = 0xB0.
    const int row = (i * 5 % 15 + 1) * 16;
    if (i >= 68 && i < 84) {
        s.disc(float(w) / 2, float(h) / 2, float(w) / 2 - 0.5f, kPaletteRowGreen);
    } else if (i >= 132 && i < 148) {
        // Ship markers: a small arrowhead in the race's colour.
        const int r = i - 132 < 12 ? kRaceRows[((i - 132) & 12) / 4] : kPaletteRowYellow;
        // Markers come four to a race: 137 gives (5 & 12) / 4 = 1, and 144 to 147 are yellow. The
        // tip is at the left: with 24x12, the + 2 lets only y = 6 pass at x = 0, while x = 23
        // passes y from 1 to 11. The rest stays index 0.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::abs(y - h / 2) * w < x * h / 2 + 2)
                    s.set(x, y, shade_of(r, 0.4f + 0.5f * float(x) / float(w)));
    } else {
        // A raised tile for numbers without a picture of their own; the disc is added only where
        // both sides reach 16, so a 12x10 icon stays a bare tile.
        s.bevel(0, 0, w, h, row, 7);
        if (w >= 16 && h >= 16)
            s.disc(float(w) / 2, float(h) / 2, float(std::min(w, h)) / 3, (row + 0x50) & 0xF0);
    }
    return s.image();
}

std::vector<IndexedImage> ship_pictures(int w, int h, bool labelled) {
    std::vector<IndexedImage> out;
    for (int t = 0; t < 16; ++t) out.push_back(ship_picture(t, w, h, labelled));
    return out;
}

std::vector<IndexedImage> planet_pictures(int size) {
    std::vector<IndexedImage> out;
    for (int v = 0; v < 16; ++v) out.push_back(planet_picture(v, size));
    return out;
}

// An image's position in the result is its icon number, so each turn of the loop must push exactly
// one image.
std::vector<IndexedImage> icon_bank() {
    std::vector<IndexedImage> out;
    for (int i = 0; i < 164; ++i) {
        // Combat's own icons first, then flight's, then the others'.
        IndexedImage image;
        // The empty body is deliberate: combat_icon has already filled the image, and the later
        // sources must not replace it.
        if (combat_icon(i, &image)) {
        } else if (std::optional<IndexedImage> drawn = flight_icon(i)) {
            image = *drawn;
        } else {
            const auto [w, h] = icon_size(i);
            image = icon(i, w, h);
        }
        out.push_back(image);
    }
    return out;
}
std::vector<IndexedImage> all_ships() {
    return ship_pictures(120, 68, true);
}
std::vector<IndexedImage> all_half() {
    return ship_pictures(60, 34, false);
}
std::vector<IndexedImage> planets() {
    return planet_pictures(120);
}
std::vector<IndexedImage> planets_half() {
    return planet_pictures(60);
}

std::vector<IndexedImage> spell_stuff() {
    return spell_stuff_images();
}

} // namespace

// Built on the first call and kept, so the returned reference stays valid for later callers.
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

// Each object becomes one sprite entry holding its frames, in the order object_sprites gives them.
Bytes make_object_archive(int race) {
    std::vector<Bytes> entries;
    for (const SpriteFrames& e : object_sprites(race))
        entries.push_back(make_lif_sprite(e.width, e.height, e.frames));
    return make_sprite_archive(entries);
}

// Each hand is a sprite with a single frame.
Bytes make_overlay_archive() {
    std::vector<Bytes> entries;
    for (const IndexedImage& hand : hand_images())
        entries.push_back(make_lif_sprite(hand.width, hand.height, {hand.pixels}));
    return make_sprite_archive(entries);
}

Bytes make_map_sides_archive() {
    std::vector<Bytes> entries;
    const int rows[3] = {kPaletteRowBlue, kPaletteRowMoss, kPaletteRowRust};
    for (int race = 0; race < 3; ++race) {
        Pix s(kScreenWidth, kScreenHeight);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                // Only the outer 32 columns on either side are painted; the middle stays index 0.
                const bool edge = x < 32 || x >= 608;
                // Blocks of 4x4 pixels step through shades 3 to 6 along diagonals: x = 4, y = 8
                // gives 3 + ((1 + 2) & 3) = 6.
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
    // The race number picks both the file name and the sprites, so the names must keep this order.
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
    // A name's place in the list is the set number passed on; moving one would put another set's
    // sprites in that file.
    for (int set = 0; set < 20; ++set) out.write(monster_files[set], make_monster_sprites(set));
}

} // namespace forge

/*
 * Paints sets of 128 by 128 deck textures from code and writes each set as one run of palette
 * bytes. For each entry of the texture_sets table, forge_texture_sets calls make_deck_texture_set,
 * which clears a shared canvas for each number and lets paint choose a recipe. A recipe first lays
 * grain or plating over every texel, then draws details on top, later steps overwriting earlier
 * ones. Randomness comes only from hashed coordinates and seeds, so the same table gives the same
 * bytes. Brightness stays a float until the end, where it becomes a shade.
 */
#include "tools/forge/texture_sets.h"

#include <algorithm>
#include <cmath>

#include "tools/forge/freetype_raster.h"
#include "tools/forge/palette.h"

namespace forge {

namespace {

// Must stay a power of two: the masks with 127 below wrap coordinates by it.
constexpr int kSide = 128;

// One texture being painted: a brightness and a palette row per texel; colour 0 is a hole.
struct Tex {
    // Nominally 0..1, but details may push it past either end; it is clamped only when the bytes
    // are made.
    float value[kSide * kSide];
    // The shade is ORed into this, so a row's low four bits must be zero.
    int row[kSide * kSide];
    bool hole[kSide * kSide] = {};
    // The mask wraps both ways, 128 to 0 and -1 to 127, so a detail that runs over an edge comes
    // back on the opposite one and still tiles.
    float& v(int x, int y) { return value[(y & 127) * kSide + (x & 127)]; }
    void set_row(int x, int y, int r) { row[(y & 127) * kSide + (x & 127)] = r; }
    void hole_at(int x, int y) { hole[(y & 127) * kSide + (x & 127)] = true; }
    // A row_ of -1 changes brightness alone and leaves the colours already painted.
    void fill(int x0, int y0, int w, int h, float value_, int row_ = -1) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                v(x, y) = value_;
                if (row_ >= 0) set_row(x, y, row_);
            }
    }
    // A raised panel: bright top and left edges, dark bottom and right.
    void panel(int x0, int y0, int w, int h, float face, int row_ = -1) {
        fill(x0, y0, w, h, face, row_);
        // The edges go over the face, and the columns below go last, so they own the corners. A
        // face of 0.55 gets 0.75 on top, 0.30 below, 0.70 left and 0.35 right.
        for (int x = x0; x < x0 + w; ++x) v(x, y0) = face + 0.2f, v(x, y0 + h - 1) = face - 0.25f;
        for (int y = y0; y < y0 + h; ++y) v(x0, y) = face + 0.15f, v(x0 + w - 1, y) = face - 0.2f;
    }
};

// Unsigned overflow is part of the mixing. The last shift folds high bits into the low ones, which
// are the bits the callers keep.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Value noise on a lattice that wraps at the texture's edge, so textures tile seamlessly.
float tiling_noise(int x, int y, int cell, uint32_t seed) {
    // The cell must divide 128 for the seam to close: with cell 16 there are 8 cells, and at x =
    // 120 the right-hand lattice point is 8 % 8 = 0, the one the left edge uses.
    const int cells = kSide / cell;
    const float fx = float(x) / float(cell), fy = float(y) / float(cell);
    const int ix = int(fx), iy = int(fy);
    const float tx = fx - float(ix), ty = fy - float(iy);
    auto at = [&](int i, int j) {
        return float(hash(uint32_t(i % cells), uint32_t(j % cells), seed) & 0xFFFF) / 65535.0f;
    };
    // Smoothed weights have no slope at the lattice points, so cell borders don't show as creases.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    // Centred on zero, -0.5..0.5, so adding noise leaves the average brightness about where it
    // was.
    return a + (b - a) * sy - 0.5f;
}

// Overwrites brightness and row of the whole texture, so it has to come before any detail. The two
// layers sum to at most 0.75 either way: an amount of 0.12 strays up to 0.09 from the base.
void grain(Tex& t, float base, float amount, uint32_t seed, int row) {
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            t.v(x, y) = base + amount * (tiling_noise(x, y, 16, seed) +
                                         0.5f * tiling_noise(x, y, 4, seed + 1));
            t.set_row(x, y, row);
        }
}

void rivets(Tex& t, int spacing_x, int spacing_y, int inset) {
    for (int y = inset; y < kSide; y += spacing_y)
        for (int x = inset; x < kSide; x += spacing_x) {
            // Added rather than set, so the surface below still shows through; the darker texel
            // down and right reads as the rivet's shadow.
            t.v(x, y) += 0.3f;
            t.v(x + 1, y + 1) -= 0.25f;
        }
}

// Plate sizes must divide 128, or the last plates would wrap over the first.
void plating(Tex& t, const TextureSetSpec& s, uint32_t seed, int w, int h) {
    grain(t, 0.55f, 0.12f, seed, s.main_row);
    for (int y = 0; y < kSide; y += h)
        for (int x = 0; x < kSide; x += w) {
            // One noise sample a plate, taken at its corner, gives each plate its own tone,
            // 0.46..0.54; the grain is then shifted by the difference from its 0.55 base.
            const float face = 0.5f + 0.08f * tiling_noise(x, y, 32, seed + 9);
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) t.v(x + i, y + j) += face - 0.55f;
            // The seams replace the grain instead of adding to it, so they stay equally sharp on
            // light and dark plates.
            for (int i = 0; i < w; ++i) t.v(x + i, y) = 0.78f, t.v(x + i, y + h - 1) = 0.25f;
            for (int j = 0; j < h; ++j) t.v(x, y + j) = 0.72f, t.v(x + w - 1, y + j) = 0.3f;
        }
    // Half a plate apart: a plate 64 wide has rivet columns at 4 and 36, clear of its seams.
    rivets(t, w / 2, h / 2, 4);
}

// The name of the screen a console opens, on a dark plate under its lights. The console
// alcoves are 80 wide and their walls start at texel 0, so the plate keeps to columns 2..77.
void console_caption(Tex& t, int number) {
    // In the order of the texture numbers, which must run on without gaps from
    // kTexConsoleGalaxyMap; the number is an unchecked index, so callers test captioned_console
    // first.
    static const char* const names[] = {"GALAXY", "FLIGHT",   "COMBAT",
                                        "CARGO",  "TELEPORT", "AUTOMAP"};
    // Loaded on the first caption and kept for the later ones.
    static const FontFace face(dejavu_font("DejaVuSans-Bold.ttf"), 12);
    const TextMask text = render_text(face, names[number - kTexConsoleGalaxyMap]);
    t.panel(2, 102, 76, 20, 0.15f, kPaletteRowDim);
    // Centres the text on column 40, row 112, the middle of the plate: a text 40 wide starts at
    // column 20.
    const int x0 = 40 - text.width / 2, y0 = 112 - text.height / 2;
    // The mask is cut at half coverage, so letters have hard edges and no blend with the plate's
    // row.
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x)
            if (text.at(x, y) >= 128) t.fill(x0 + x, y0 + y, 1, 1, 0.95f, kPaletteRowYellow);
}

bool captioned_console(int number) {
    return number >= kTexConsoleGalaxyMap && number <= kTexConsoleAutomap;
}

// A pod stands alike on every deck, whatever the deck is built of: a dark pedestal whose
// faces carry the capsule the cargo screen shows a pod as, ringed in cyan, and a level column
// of cyan bands. A side shows its texture from its corner and two rows a unit from its top,
// so every 64 columns hold a whole capsule and each band of the column is one level (8 units).
void pod_stand(Tex& t, int number) {
    // A fixed seed and fixed rows, with no TextureSetSpec passed in, make these textures identical
    // in every set.
    constexpr uint32_t kPodSeed = 0x90D;
    constexpr int kGlow = kPaletteRowCyan, kBody = kPaletteRowSteel, kGround = kPaletteRowDim;
    grain(t, 0.28f, 0.06f, kPodSeed + uint32_t(number), kGround);
    if (number == kTexColumn) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool band = (y & 15) >= 3 && (y & 15) < 13;
                // Half a sine wave across 16 columns, dark at the sides and bright in the middle,
                // makes the flat texture look round.
                const float round = std::sin(float(x & 15) / 15.0f * 3.14159f);
                t.v(x, y) = band ? 0.6f + 0.35f * round : 0.18f;
                if (band) t.set_row(x, y, kGlow);
            }
        return;
    }
    if (number == kTexPedestalTop) {
        // A lattice of glints, whole wherever the top's corner falls.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Lines run along each 16-texel cell's edge, and a 3 by 3 glint sits at texels
                // 7..9 inside it.
                if ((x & 15) == 0 || (y & 15) == 0) t.v(x, y) = 0.45f, t.set_row(x, y, kBody);
                if ((x & 15) >= 7 && (x & 15) < 10 && (y & 15) >= 7 && (y & 15) < 10)
                    t.v(x, y) = 0.95f, t.set_row(x, y, kGlow);
            }
        return;
    }
    // The face: a cyan rim along the top, then the capsule standing in each 64 columns.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Offsets from the middle of each 64 columns, -31.5..31.5, and rows halved to units,
            // so the distances below are in one measure and the capsule isn't stretched.
            const float ux = float(x & 63) + 0.5f - 32.0f, uy = float(y) / 2.0f;
            if (y < 6) {
                t.v(x, y) = 0.92f, t.set_row(x, y, kGlow);
                continue;
            }
            if (y >= kSide - 4) t.v(x, y) = 0.12f;
            // A capsule 26 units across, straight from 22 to 42 units down, rounded ends.
            constexpr float r = 13.0f, top = 22.0f, bottom = 42.0f;
            // Clamping finds the nearest point of the capsule's axis, which rounds the ends
            // without a separate case: at uy = 15 the centre is 22, so on the axis d is 7.
            const float cy = std::clamp(uy, top, bottom);
            const float d = std::sqrt(ux * ux + (uy - cy) * (uy - cy));
            // Beyond one unit outside the capsule the ground stays; the unit between becomes a
            // dark outline.
            if (d > r + 1.0f) continue;
            if (d > r) {
                t.v(x, y) = 0.08f;
                continue;
            }
            // The height of a round body's surface, 1 on the axis and 0 at the sides. At ux = 6.5
            // it is 0.87, and with the right side's extra shading the brightness comes to about
            // 0.73.
            const float lit = std::sqrt(std::max(0.0f, 1.0f - (ux * ux) / (r * r)));
            t.v(x, y) = 0.35f + 0.5f * lit - (ux > 0 ? 0.1f * ux / r : 0.0f);
            t.set_row(x, y, kBody);
            // The cyan goes on after the body: a wide band at unit 32, halfway along the straight
            // part, and thin rings where the rounded ends begin.
            const float band = std::fabs(uy - 32.0f);
            if (band < 3.0f || std::fabs(uy - top) < 1.0f || std::fabs(uy - bottom) < 1.0f)
                t.v(x, y) = 0.7f + 0.25f * lit, t.set_row(x, y, kGlow);
        }
    // The grain differs between the halves, so the left one is copied to make both capsules match
    // texel for texel.
    for (int y = 0; y < kSide; ++y)
        for (int x = 64; x < kSide; ++x)
            t.v(x, y) = t.v(x - 64, y), t.set_row(x, y, t.row[y * kSide + x - 64]);
}

// Relies on a cleared canvas. The seed joins set and number, so one number has different grain in
// each set: set seed 2 with number 5 gives 267.
void paint(Tex& t, int number, const TextureSetSpec& s) {
    // The captioned consoles are the plain console's face under their captions.
    const uint32_t seed =
        s.seed * 131u + uint32_t(captioned_console(number) ? int(kTexConsole) : number);
    const int m = s.main_row, a = s.accent_row, l = s.light_row;
    switch (number) {
    case kTexFloorPlate:
        plating(t, s, seed, 64, 64);
        // Diagonals every 8 texels, held to texels 9..55 of each 64 so they stop short of the
        // plate seams.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (((x + y) & 7) == 0 && (x & 63) > 8 && (x & 63) < 56 && (y & 63) > 8 &&
                    (y & 63) < 56)
                    t.v(x, y) += 0.12f; // tread
        break;
    case kTexFloorGrating:
        grain(t, 0.3f, 0.06f, seed, m);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // The gaps keep the dark grain and are not holes, so nothing shows through this
                // floor.
                const bool bar = (x & 7) < 2 || (y & 15) < 3;
                if (bar)
                    t.v(x, y) =
                        0.65f + 0.1f * tiling_noise(x, y, 8, seed) - ((x & 7) == 1 ? 0.15f : 0);
            }
        break;
    case kTexFloorTiles:
        grain(t, 0.5f, 0.08f, seed, m);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // The parity of the tile's column and row makes the checker. The joints follow in
                // the main row, so they also cut across the accent tiles.
                if (((x >> 5) + (y >> 5)) & 1) t.v(x, y) += 0.15f, t.set_row(x, y, a);
                if ((x & 31) == 0 || (y & 31) == 0) t.v(x, y) = 0.2f, t.set_row(x, y, m);
            }
        break;
    case kTexCeiling:
    case kTexPodCeiling:
        plating(t, s, seed, 32, 32);
        break;
    case kTexCeilingLights:
        plating(t, s, seed, 64, 64);
        // Both lamps are centred on their plates, the two on the diagonal.
        t.fill(24, 24, 16, 16, 0.95f, l);
        t.fill(88, 88, 16, 16, 0.95f, l);
        break;
    case kTexWallPlating:
        plating(t, s, seed, 64, 32);
        break;
    case kTexWallRibbed:
        grain(t, 0.5f, 0.08f, seed, m);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // A whole sine wave fits in 16 columns, so the eight ribs meet across the
                // texture's edge.
                const float phase = float(x & 15) / 16.0f;
                t.v(x, y) += 0.25f * std::sin(phase * 6.2831853f);
            }
        for (int x = 0; x < kSide; ++x) t.v(x, 0) = 0.2f, t.v(x, 64) = 0.2f;
        break;
    case kTexWallPipes:
        plating(t, s, seed, 64, 64);
        for (int p = 0; p < 3; ++p)
            for (int j = 0; j < 12; ++j)
                for (int x = 0; x < kSide; ++x) {
                    const int y = 20 + 40 * p + j;
                    // The pipe's height as -1..0.83 across its 12 rows; squared, it takes the
                    // brightness from 0.25 at the upper edge to 0.85 in the middle.
                    const float c = float(j - 6) / 6.0f;
                    t.v(x, y) = 0.85f - 0.6f * c * c - (x % 32 == 0 ? 0.3f : 0);
                    t.set_row(x, y, p == 1 ? a : m);
                }
        break;
    case kTexTrim:
        grain(t, 0.45f, 0.08f, seed, m);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                if ((y & 31) < 6) t.v(x, y) = 0.7f, t.set_row(x, y, a);
                if ((y & 31) == 6) t.v(x, y) = 0.2f;
            }
        break;
    case kTexDoor:
    case kTexLockedDoor:
        grain(t, 0.5f, 0.06f, seed, m);
        // No row is given, so both leaves keep the main row; the dark right edge of one beside the
        // bright left edge of the other draws the middle gap.
        t.panel(0, 0, 64, 128, 0.55f);
        t.panel(64, 0, 64, 128, 0.55f);
        for (int y = 16; y < kSide; y += 32) t.fill(8, y, 112, 4, 0.3f);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (number == kTexLockedDoor && ((x + y) & 31) < 12 && (y & 63) > 40)
                    t.v(x, y) = 0.8f, t.set_row(x, y, kPaletteRowGold);
        // Painted last because the locked door's stripes also cover rows 56..63, where the lamp
        // starts.
        t.fill(60, 56, 8, 16, 0.95f, number == kTexLockedDoor ? kPaletteRowRed : l);
        break;
    case kTexLiftWall:
        plating(t, s, seed, 32, 128);
        for (int y = 0; y < kSide; ++y) t.fill(14, y, 4, 1, (y & 7) < 4 ? 0.8f : 0.35f, a);
        break;
    case kTexLiftPlatform:
        grain(t, 0.5f, 0.08f, seed, m);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Measured from the middle of each 64 by 64 square, so the rings repeat four times
                // over the texture.
                const float dx = float((x & 63) - 32), dy = float((y & 63) - 32);
                const float r = std::sqrt(dx * dx + dy * dy);
                if (std::fmod(r, 10.0f) < 2.5f) t.v(x, y) = 0.85f, t.set_row(x, y, l);
            }
        break;
    case kTexGrille:
    case kTexWindow:
        grain(t, 0.55f, 0.08f, seed, m);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // The bars lie on the low texels of each period: 4 wide around holes of 12 for the
                // grille, 8 around holes of 56 for the window.
                const bool open = number == kTexGrille ? (x & 15) >= 4 && (y & 15) >= 4
                                                       : (x & 63) >= 8 && (y & 63) >= 8;
                if (open) t.hole_at(x, y);
            }
        break;
    case kTexConsole:
    case kTexConsoleGalaxyMap:
    case kTexConsoleFlight:
    case kTexConsoleCombat:
    case kTexConsoleCargo:
    case kTexConsoleTeleport:
    case kTexConsoleAutomap:
        grain(t, 0.35f, 0.06f, seed, m);
        t.panel(8, 16, 112, 56, 0.2f, kPaletteRowDim);
        for (int y = 20; y < 68; ++y)
            for (int x = 12; x < 116; ++x) {
                // Cells of 6 by 4 share one hash, so about a quarter of them light up as short
                // dashes, and each fourth row stays dark to part the lines.
                const bool trace =
                    ((hash(uint32_t(x / 6), uint32_t(y / 4), seed) & 3) == 0) && (y & 3) != 0;
                t.v(x, y) = trace ? 0.9f : 0.3f;
                t.set_row(x, y, trace ? kPaletteRowGreen : kPaletteRowAzure);
            }
        for (int k = 0; k < 6; ++k)
            t.panel(12 + 18 * k, 88, 12, 10, 0.8f, k & 1 ? l : kPaletteRowRed);
        // Drawn over the finished face; its plate starts at row 102, below the buttons, which end
        // at 97.
        if (captioned_console(number)) console_caption(t, number);
        break;
    case kTexConsoleUpper:
        plating(t, s, seed, 128, 32);
        for (int x = 0; x < kSide; ++x) t.v(x, 100) = 0.9f, t.set_row(x, 100, l);
        break;
    case kTexConsoleTop:
        grain(t, 0.3f, 0.05f, seed, kPaletteRowDim);
        // Sixteen keys, four to a row and 30 texels apart. The remainder is zero just when k
        // divides by 3, so keys 0, 3, 6, 9, 12 and 15 take the light row and the rest the accent.
        for (int k = 0; k < 16; ++k)
            t.panel(8 + (k % 4) * 30, 8 + (k / 4) * 30, 20, 20, 0.75f, (k * 7) % 3 ? a : l);
        break;
    case kTexPodFloor:
        plating(t, s, seed, 32, 32);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if ((x & 31) == 16 || (y & 31) == 16) t.v(x, y) = 0.85f, t.set_row(x, y, l);
        break;
    case kTexPodWall:
        plating(t, s, seed, 32, 64);
        break;
    case kTexPedestalTop:
    case kTexPedestalWall:
    case kTexColumn:
        pod_stand(t, number);
        break;
    case kTexPadFloor:
        grain(t, 0.3f, 0.06f, seed, kPaletteRowDim);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Rings start at 0, 16, 32 and 48 from the centre and dim outwards; the limit of
                // 62 leaves out the next one, at 64, which the edge would cut.
                const float dx = float(x - 64), dy = float(y - 64);
                const float r = std::sqrt(dx * dx + dy * dy);
                if (std::fmod(r, 16.0f) < 5.0f && r < 62)
                    t.v(x, y) = 0.95f - r / 160.0f, t.set_row(x, y, kPaletteRowMolten);
            }
        break;
    case kTexPadWall:
        plating(t, s, seed, 32, 128);
        // A stripe down the middle of each plate, brightening from 0.6 to 0.95 over 16 rows and
        // then dropping back.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if ((x & 31) >= 12 && (x & 31) < 20)
                    t.v(x, y) = 0.6f + 0.35f * float(y & 15) / 15.0f,
                           t.set_row(x, y, kPaletteRowMolten);
        break;
    case kTexSwitch:
        plating(t, s, seed, 32, 128);
        // Four strips of 32 columns, off and on in turn. The lever sits at row 44 when on and 68
        // when off, both within the slot's rows 40..87.
        for (int half = 0; half < 4; ++half) {
            const int x0 = half * 32;
            const bool on = (half & 1) != 0;
            t.panel(x0 + 8, 40, 16, 48, 0.3f, kPaletteRowDim);
            t.panel(x0 + 10, on ? 44 : 68, 12, 16, 0.75f, m); // the lever
            t.fill(x0 + 12, 24, 8, 8, 0.95f, on ? kPaletteRowGreen : kPaletteRowRed);
        }
        // Both pairs of states alike, wherever the side's origin starts.
        for (int y = 0; y < kSide; ++y)
            for (int x = 64; x < kSide; ++x)
                t.v(x, y) = t.v(x - 64, y), t.set_row(x, y, t.row[y * kSide + x - 64]);
        break;
    default: {
        // The rest of the numbers: plating of varied cuts in the set's two rows.
        static const int cuts[][2] = {{64, 64}, {32, 64}, {128, 32}, {64, 16}, {16, 16}, {32, 32}};
        // The number alone picks the cut, so it is the same in every set: 40 % 6 = 4 would give 16
        // by 16 plates.
        const auto& cut = cuts[size_t(number) % 6];
        plating(t, s, seed, cut[0], cut[1]);
        // Only the row changes, so seams and rivets still show in the accent stripe. A remainder
        // of 1 by 3 means 1 or 4 by 6, so just the 32 by 64 and 16 by 16 cuts get it.
        if (number % 3 == 1)
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    if ((y & 63) >= 28 && (y & 63) < 36) t.set_row(x, y, a);
        break;
    }
    }
}

} // namespace

// No set paints in the grey row: its shades 1 and 2 are dark reds, so a grey surface would
// turn red in dim light and in the distance before it went black.
const std::vector<TextureSetSpec>& texture_sets() {
    // Built on the first call and kept, so the returned reference stays valid. The last value of
    // an entry is its seed; each differs, so sets that share colours still differ in grain.
    static const std::vector<TextureSetSpec> sets = {
        // The own ship: the game starts it in TEMPTEX but a new game and the home pads bring it
        // back in SHAALTEX, so the two sets share their colours and the ship looks the same.
        {"TEXAS\\TEMPTEX.TEX", kPaletteRowSteel, kPaletteRowAzure, kPaletteRowCyan, 1},
        {"TEXAS\\SHAALTEX.TEX", kPaletteRowSteel, kPaletteRowAzure, kPaletteRowCyan, 2},
        {"TEXAS\\IMPTEX.TEX", kPaletteRowBlue, kPaletteRowSteel, kPaletteRowYellow, 3},
        {"TEXAS\\VARGTEX.TEX", kPaletteRowRust, kPaletteRowEarth, kPaletteRowMolten, 4},
        {"TEXAS\\PSCUTEX.TEX", kPaletteRowPurple, kPaletteRowGold, kPaletteRowYellow, 5},
        {"TEXAS\\PIROTEX.TEX", kPaletteRowPurple, kPaletteRowRust, kPaletteRowRed, 6},
        {"TEXAS\\DARKTEX.TEX", kPaletteRowMoss, kPaletteRowDim, kPaletteRowMolten, 7},
        {"TEXAS\\BASETEX.TEX", kPaletteRowDim, kPaletteRowCyan, kPaletteRowYellow, 8},
        {"TEXAS\\PBASETEX.TEX", kPaletteRowTan, kPaletteRowPurple, kPaletteRowGold, 9},
        {"TEXAS\\VBASETEX.TEX", kPaletteRowEarth, kPaletteRowRed, kPaletteRowMolten, 10},
    };
    return sets;
}

Bytes make_deck_texture_set(const TextureSetSpec& spec) {
    Bytes out;
    out.reserve(size_t(kTextureSetSize) * kSide * kSide);
    // Shared by all calls, so two must not run at once.
    static Tex t;
    for (int number = 0; number < kTextureSetSize; ++number) {
        // Holes are only ever set while painting; without this reset a window's would show up in
        // the textures after it.
        t = Tex{};
        paint(t, number, spec);
        for (int i = 0; i < kSide * kSide; ++i) {
            // Tested before the shade, because colour 0 must come out whatever brightness and row
            // were painted there.
            if (t.hole[i]) {
                out.push_back(0);
                continue;
            }
            // Shades 2..14 keep both distance darkening and colour 0 (a hole) apart.
            const int shade = std::clamp(int(t.value[i] * 15.0f + 0.5f), 2, 14);
            // Row and shade share one byte. A brightness of 0.55 gives int(8.75), shade 8; 1.1
            // gives 17, held to 14, and anything negative ends at 2.
            out.push_back(uint8_t(t.row[i] | shade));
        }
    }
    return out;
}

void forge_texture_sets(const Output& out) {
    for (const TextureSetSpec& spec : texture_sets())
        out.write(spec.dos_path, make_deck_texture_set(spec));
}

} // namespace forge

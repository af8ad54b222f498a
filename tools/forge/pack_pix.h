// The few shapes the screen backgrounds are made of: an indexed picture with boxes, discs and
// lines, the panel ground, buttons, sunk windows and star fields. Shared by the screens'
// art files (screens_*.cpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/forge/canvas.h"
#include "tools/forge/freetype_raster.h"
#include "tools/forge/image_encoders.h"
#include "tools/forge/pack_art.h"
#include "tools/forge/palette.h"

namespace forge {

// An indexed picture with the few shapes the pack art is made of.
struct Pix {
    int w, h;
    std::vector<uint8_t> p;
    Pix(int width, int height, uint8_t fill = 0)
        : w(width), h(height), p(size_t(width) * size_t(height), fill) {}
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) p[size_t(y) * size_t(w) + size_t(x)] = c;
    }
    uint8_t get(int x, int y) const { return p[size_t(y) * size_t(w) + size_t(x)]; }
    void fill(int x, int y, int fw, int fh, uint8_t c) {
        for (int j = y; j < y + fh; ++j)
            for (int i = x; i < x + fw; ++i) set(i, j, c);
    }
    // A raised box: light top-left edges, dark bottom-right, face of `row` at `shade`.
    void bevel(int x, int y, int bw, int bh, int row, int shade) {
        fill(x, y, bw, bh, uint8_t(row | shade));
        for (int i = x; i < x + bw; ++i) {
            set(i, y, uint8_t(row | std::min(15, shade + 5)));
            set(i, y + bh - 1, uint8_t(row | std::max(0, shade - 5)));
        }
        for (int j = y; j < y + bh; ++j) {
            set(x, j, uint8_t(row | std::min(15, shade + 4)));
            set(x + bw - 1, j, uint8_t(row | std::max(0, shade - 6)));
        }
    }
    void disc(float cx, float cy, float r, int row, float light = 1.0f) {
        for (int j = int(cy - r) - 1; j <= int(cy + r) + 1; ++j)
            for (int i = int(cx - r) - 1; i <= int(cx + r) + 1; ++i) {
                const float dx = (float(i) + 0.5f - cx) / r, dy = (float(j) + 0.5f - cy) / r;
                const float d = dx * dx + dy * dy;
                if (d > 1) continue;
                const float lit = std::clamp(
                    0.55f - 0.45f * (dx + dy) * light + 0.35f * std::sqrt(1 - d), 0.0f, 1.0f);
                set(i, j, uint8_t(row | std::clamp(int(lit * 14) + 1, 1, 15)));
            }
    }
    void line(int x0, int y0, int x1, int y1, uint8_t c) {
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i)
            set(x0 + (n ? (x1 - x0) * i / n : 0), y0 + (n ? (y1 - y0) * i / n : 0), c);
    }
    IndexedImage image() const { return {w, h, p}; }
};

// Never 0 inside art that must stay opaque.
inline uint8_t shade_of(int row, float t) {
    return uint8_t(row | std::clamp(int(t * 15.0f + 0.5f), 1, 15));
}

// The races' colours, the same on ships, crews, flags and the encyclopedia's pages: Imperial
// blue, Varg red, Pirate green, Dark Beings purple.
inline const int kRaceRows[4] = {kPaletteRowBlue, kPaletteRowRust, kPaletteRowMoss,
                                 kPaletteRowPurple};

struct Rect {
    int x0, x1, y0, y1;
};

// A brushed-metal panel ground with a faint noise grain.
inline Pix panel_ground(uint32_t seed, int row) {
    Pix s(kScreenWidth, kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const float n = fbm2(float(x) / 90.0f, float(y) / 90.0f, 3, seed);
            s.set(x, y, uint8_t(row | std::clamp(int(2 + n * 4), 1, 6)));
        }
    return s;
}

inline void draw_buttons(Pix& s, const std::vector<Rect>& rects, int row) {
    for (const Rect& r : rects) s.bevel(r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1, row, 7);
}

// A dark window (a view or a readout) sunk into the panel.
inline void sunk(Pix& s, int x, int y, int w, int h) {
    s.fill(x - 2, y - 2, w + 4, h + 4, kPaletteRowDim | 9);
    s.fill(x, y, w, h, 0);
}

inline void stars(Pix& s, int x, int y, int w, int h, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < w * h / 180; ++i)
        s.set(x + int(rng.next() % uint32_t(w)), y + int(rng.next() % uint32_t(h)),
              uint8_t(rng.next() % 3 == 0 ? (kPaletteRowAzure | 14)
                                          : (kPaletteRowGrey | (9 + rng.next() % 7))));
}

// A caption centred in a box (a button's face, a panel's title): DejaVu Sans Bold of
// `pixel_size`, ink of palette index `colour`, a dark edge of `edge` where it would be lost
// on a light face. Faces are cached by size.
inline void label(Pix& s, Rect box, const std::string& text, int pixel_size, uint8_t colour,
                  int edge = -1) {
    static std::vector<std::pair<int, std::unique_ptr<FontFace>>> faces;
    const FontFace* face = nullptr;
    for (const auto& f : faces)
        if (f.first == pixel_size) face = f.second.get();
    if (face == nullptr) {
        faces.emplace_back(
            pixel_size, std::make_unique<FontFace>(dejavu_font("DejaVuSans-Bold.ttf"), pixel_size));
        face = faces.back().second.get();
    }
    const TextMask m = render_text(*face, text);
    const int x0 = (box.x0 + box.x1 + 1 - m.width) / 2, y0 = (box.y0 + box.y1 + 1 - m.height) / 2;
    if (edge >= 0)
        for (int y = -1; y <= m.height; ++y)
            for (int x = -1; x <= m.width; ++x) {
                if (m.at(x, y) >= 128) continue;
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) near = near || m.at(x + dx, y + dy) >= 128;
                if (near) s.set(x0 + x, y0 + y, uint8_t(edge));
            }
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y) >= 128) s.set(x0 + x, y0 + y, colour);
}

// The backgrounds of the space screens, one file a family of screens.
std::vector<uint8_t> draw_flight_screen(); // PACS\LNAV.PAC
std::vector<uint8_t> draw_galaxy_map();    // PACS\GNAV.PAC
std::vector<uint8_t> draw_galaxy_editor(); // PACS\GALED.PAC
std::vector<uint8_t> draw_scan_screen();   // PACS\SCANSCR.PAC
std::vector<uint8_t> draw_combat_screen(); // PACS\COMBASCR.PAC
// The icons of PACS\IMPOSHIP.BIF only the combat screens draw; false for any other.
bool combat_icon(int index, IndexedImage* out);
std::vector<uint8_t> draw_teleport_screen(); // PACS\TELEPORT.PAC
std::vector<uint8_t> draw_pod_screen();      // PACS\PODSCRN.PAC

// The devices as every space screen names them: a short name and the colour row of its kind.
const char* device_abbreviation(int device);
int device_row(int device);
// The icon bank's images of the device symbols, level marks and warfare marks: true when image
// `i` is one of them, then drawn into `s`; their sizes, where they are not the bank's default.
bool draw_device_icon(int i, Pix& s);
bool device_icon_size(int i, int* w, int* h);
std::vector<IndexedImage> pod_images(); // PACS\PODULES.BIF

} // namespace forge

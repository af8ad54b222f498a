/*
 * Turns scalable font outlines into one-bit bitmap fonts and hands them to Output as files. For a
 * game font, make_prf opens the face, fixes one baseline for the whole font, cuts each distinct
 * character into a cell and appends its pixels behind an offset table. The console font takes its
 * own path, with fixed 8x16 cells packed one bit per pixel. Both paths map codes to characters
 * through code_point, so they agree on which codes are blank.
 */
#include "tools/forge/fonts.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "tools/forge/freetype_raster.h"

namespace forge {
namespace {

// The Unicode character drawn for a code of the game's texts: ASCII, and Latin-1 above 159;
// 127..159 and the codes past 255 are blanks.
uint32_t code_point(int code) {
    if (code >= 32 && code < 127) return uint32_t(code);
    if (code >= 160 && code < 256) return uint32_t(code);
    return 32;
}

// Pixels hold one byte each, 0 or 1, which is the file's own layout, so make_prf appends them
// unchanged.
struct Cell {
    int width = 0;
    std::vector<uint8_t> pixels; // height x width
};

// Thresholds the glyph into a cell of the font's height with the baseline at `baseline`.
Cell rasterise(const FontFace& face, uint32_t cp, int height, int baseline, int threshold) {
    GlyphMask g = face.glyph(cp);
    if (!g.present && cp != 32) g = face.glyph('?');
    // A negative left bearing moves the glyph right until its ink starts at column 0. With left
    // -1, width 9 and advance 8, shift is 1 and ink_right 9, so the cell is 9 wide and the column
    // index below needs no bounds test.
    int shift = std::max(0, -g.left);
    int ink_right = g.left + shift + g.width;
    Cell c;
    c.width = std::max({g.advance - 1 + shift, ink_right, 1});
    if (cp == 32) c.width = std::max(c.width, height / 4); // a blank wide enough to read
    c.pixels.assign(size_t(c.width) * size_t(height), 0);
    for (int y = 0; y < g.rows; ++y) {
        int ty = baseline - g.top + y;
        if (ty < 0 || ty >= height) continue;
        for (int x = 0; x < g.width; ++x)
            if (g.coverage[size_t(y * g.width + x)] >= threshold)
                c.pixels[size_t(ty * c.width + g.left + shift + x)] = 1;
    }
    return c;
}

// The baseline row: room for the descenders of ASCII below, the rest above (accents).
int baseline_for(const FontFace& face, int height) {
    int ascent = 0, descent = 0;
    for (int c = 33; c < 127; ++c) {
        GlyphMask g = face.glyph(uint32_t(c));
        if (g.rows == 0) continue;
        ascent = std::max(ascent, g.top);
        descent = std::max(descent, g.rows - g.top);
    }
    // With height 22, ascent 14 and descent 4, spare is 4 and the result 17: descenders fill rows
    // 17..20 and row 21 stays empty.
    int spare = height - ascent - descent;
    if (spare < 0) return height - descent; // too big a size: keep descenders, clip the tops
    return ascent + spare - std::min(spare, 1);
}

} // namespace

const PrfSpec& prf_large() {
    static const PrfSpec s{"PACS\\F_12X22.PRF", "DejaVuSans-Bold.ttf", 17, 22, 112, false};
    return s;
}
const PrfSpec& prf_medium() {
    static const PrfSpec s{"PACS\\F_7X12.PRF", "DejaVuSans-Bold.ttf", 10, 12, 96, false};
    return s;
}
// Mono coverage is only 0 or 255, so any threshold from 1 to 255 would give the same pixels.
const PrfSpec& prf_small() {
    static const PrfSpec s{"PACS\\F_SMALL.PRF", "DejaVuSans-Bold.ttf", 7, 8, 128, true};
    return s;
}

Bytes make_prf(const PrfSpec& spec) {
    FontFace face(dejavu_font(spec.font_file), spec.pixel_size,
                  spec.mono_hinting ? FontFace::Mode::mono : FontFace::Mode::hinted);
    int baseline = baseline_for(face, spec.height);
    Bytes b;
    put_u16le(b, uint16_t(spec.height));
    // The table's room is taken first, so glyph data starts at 1026 and offsets are final when
    // recorded.
    b.resize(2 + 4 * kPrfEntries);
    std::map<std::pair<int, std::vector<uint8_t>>, uint16_t> shared;
    // Spares rasterising the blank again for its 66 entries; `shared` instead catches different
    // characters whose cells come out equal.
    std::map<uint32_t, std::pair<uint16_t, uint16_t>> by_code_point;
    for (int i = 0; i < kPrfEntries; ++i) {
        uint32_t cp = code_point(32 + i);
        auto known = by_code_point.find(cp);
        std::pair<uint16_t, uint16_t> entry;
        if (known != by_code_point.end()) {
            entry = known->second;
        } else {
            Cell c = rasterise(face, cp, spec.height, baseline, spec.threshold);
            auto key = std::make_pair(c.width, c.pixels);
            auto s = shared.find(key);
            if (s == shared.end()) {
                // Offsets are 16 bits wide, so the size is tested before the glyph is appended.
                if (b.size() + c.pixels.size() > 0xFFFF)
                    throw std::runtime_error(std::string(spec.dos_path) + ": glyphs past 64 KB");
                // The offset is the size before the append, so it must be recorded ahead of the
                // insert.
                s = shared.emplace(key, uint16_t(b.size())).first;
                b.insert(b.end(), c.pixels.begin(), c.pixels.end());
            }
            entry = {s->second, uint16_t(c.width)};
            by_code_point[cp] = entry;
        }
        size_t at = 2 + 4 * size_t(i);
        b[at] = uint8_t(entry.first);
        b[at + 1] = uint8_t(entry.first >> 8);
        b[at + 2] = uint8_t(entry.second);
        b[at + 3] = uint8_t(entry.second >> 8);
    }
    return b;
}

Bytes make_console_font() {
    const int size = 13, rows = 16, baseline = 12;
    FontFace face(dejavu_font("DejaVuSansMono.ttf"), size);
    Bytes b(kConsoleFontSize, 0);
    for (int code = 0; code < 256; ++code) {
        uint32_t cp = code_point(code);
        if (cp == 32) continue;
        GlyphMask g = face.glyph(cp);
        if (!g.present) g = face.glyph('?');
        // Centre the ink in the 8-pixel cell when the bearing would push it off.
        int x0 = g.left;
        // Left 3 and width 6 would end at column 9, so the ink starts at 1 instead; ink wider than
        // 8 starts at 0 and loses its right edge.
        if (x0 < 0 || x0 + g.width > 8) x0 = std::max(0, (8 - g.width) / 2);
        for (int y = 0; y < g.rows; ++y) {
            int ty = baseline - g.top + y;
            if (ty < 0 || ty >= rows) continue;
            for (int x = 0; x < g.width; ++x) {
                int tx = x0 + x;
                if (tx < 0 || tx >= 8 || g.coverage[size_t(y * g.width + x)] < 100) continue;
                // Each code owns 16 consecutive bytes: row 3 of code 65 is byte 1043, and column 2
                // sets bit 0x20.
                b[size_t(code * rows + ty)] |= uint8_t(0x80 >> tx);
            }
        }
    }
    return b;
}

void forge_fonts(const Output& out) {
    for (const PrfSpec* s : {&prf_large(), &prf_medium(), &prf_small()})
        out.write(s->dos_path, make_prf(*s));
    out.write("CONSOLE.FNT", make_console_font());
}

} // namespace forge

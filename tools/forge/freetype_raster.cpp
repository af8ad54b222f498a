/*
 * Wraps FreeType so that callers get plain coverage masks and never see its types. A FontFace
 * opens and sizes a font once, then glyph() copies one character's bitmap out as 0..255 coverage
 * whatever pixel format FreeType produced. render_text builds on glyph() and kerning(): it places
 * the letters along a pen, measures their ink, then merges them into one cropped mask.
 */
#include "tools/forge/freetype_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <filesystem>
#include <stdexcept>

namespace forge {
namespace {

// One library handle serves every face and is started on first use. FreeType calls return nonzero
// on error, here and below.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) throw std::runtime_error("FreeType cannot start");
        return l;
    }();
    return lib;
}

} // namespace

std::string dejavu_font(const std::string& file) {
    // The first directory that holds the file wins.
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                            "/usr/share/fonts/TTF/"}) {
        std::string p = std::string(dir) + file;
        if (std::filesystem::exists(p)) return p;
    }
    throw std::runtime_error("font " + file + " not found (install fonts-dejavu-core)");
}

struct FontFace::Impl {
    FT_Face face = nullptr;
    FT_Int32 load_flags = 0;
};

FontFace::FontFace(const std::string& path, int pixel_size, Mode mode) : impl_(new Impl) {
    if (FT_New_Face(library(), path.c_str(), 0, &impl_->face))
        throw std::runtime_error("cannot open font " + path);
    // A width of 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(impl_->face, 0, FT_UInt(pixel_size)))
        throw std::runtime_error("cannot size font " + path);
    impl_->load_flags = FT_LOAD_RENDER | (mode == Mode::hinted ? FT_LOAD_TARGET_NORMAL
                                          : mode == Mode::mono ? FT_LOAD_TARGET_MONO
                                                               : FT_LOAD_NO_HINTING);
}

FontFace::~FontFace() {
    if (impl_->face) FT_Done_Face(impl_->face);
}

GlyphMask FontFace::glyph(uint32_t code) const {
    GlyphMask g;
    FT_UInt index = FT_Get_Char_Index(impl_->face, code);
    // Index 0 means the font lacks the character; the mask then goes back with present false and
    // no pixels, as it does when loading fails.
    if (index == 0) return g;
    if (FT_Load_Glyph(impl_->face, index, impl_->load_flags)) return g;
    // The slot belongs to the face and the next load overwrites it, which is why the pixels are
    // copied into the mask.
    FT_GlyphSlot slot = impl_->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
        return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.present = true;
    g.width = int(bm.width);
    g.rows = int(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Advances are in 64ths of a pixel; adding 32 rounds to nearest, so 480 (7.5 pixels) gives 8.
    g.advance = int((slot->advance.x + 32) >> 6);
    g.coverage.resize(size_t(g.width) * size_t(g.rows));
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x) {
            // Mono bitmaps pack eight pixels a byte, leftmost in the top bit: x 10 is bit 5 of
            // byte 1. Rows are pitch bytes apart, which can exceed the width.
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                            ? ((bm.buffer[y * bm.pitch + x / 8] >> (7 - x % 8)) & 1 ? 255 : 0)
                            : bm.buffer[y * bm.pitch + x];
            g.coverage[size_t(y * g.width + x)] = v;
        }
    return g;
}

int FontFace::kerning(uint32_t left, uint32_t right) const {
    if (!FT_HAS_KERNING(impl_->face)) return 0;
    FT_Vector k{};
    FT_Get_Kerning(impl_->face, FT_Get_Char_Index(impl_->face, left),
                   FT_Get_Char_Index(impl_->face, right), FT_KERNING_DEFAULT, &k);
    return int((k.x + 32) >> 6);
}

// Takes each byte of the text as a character code, so it reads Latin-1, not UTF-8.
TextMask render_text(const FontFace& face, const std::string& text, int spacing) {
    struct Placed {
        GlyphMask g;
        int x;
    };
    std::vector<Placed> placed;
    int pen = 0, top = INT_MIN, bottom = INT_MIN, minx = INT_MAX, maxx = INT_MIN;
    uint32_t prev = 0;
    for (unsigned char c : text) {
        if (prev) pen += face.kerning(prev, c);
        GlyphMask g = face.glyph(c);
        // Glyphs without ink, such as a space, move the pen but do not widen the crop.
        if (g.width > 0 && g.rows > 0) {
            top = std::max(top, g.top);
            bottom = std::max(bottom, g.rows - g.top);
            minx = std::min(minx, pen + g.left);
            maxx = std::max(maxx, pen + g.left + g.width);
        }
        int advance = g.advance;
        placed.push_back({std::move(g), pen});
        pen += advance + spacing;
        prev = c;
    }
    TextMask m;
    // No glyph had ink, so the mask stays empty; the sums below would overflow on the sentinels.
    if (top == INT_MIN) return m;
    m.width = maxx - minx;
    m.height = top + bottom;
    m.baseline = top;
    m.alpha.assign(size_t(m.width) * size_t(m.height), 0);
    for (const Placed& p : placed)
        for (int y = 0; y < p.g.rows; ++y)
            for (int x = 0; x < p.g.width; ++x) {
                int tx = p.x + p.g.left + x - minx, ty = top - p.g.top + y;
                uint8_t& d = m.alpha[size_t(ty * m.width + tx)];
                // Neighbouring letters can overlap, so the stronger coverage wins instead of the
                // later letter erasing the earlier.
                d = std::max(d, p.g.coverage[size_t(y * p.g.width + x)]);
            }
    return m;
}

} // namespace forge

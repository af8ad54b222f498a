// FreeType rasterising for the forge: glyph coverage masks from the DejaVu fonts of Debian's
// fonts-dejavu-core, for the bitmap fonts and for text drawn into pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace forge {

// The path of a DejaVu font file ("DejaVuSans-Bold.ttf").
std::string dejavu_font(const std::string& file);

struct GlyphMask {
    int width = 0, rows = 0; // size of the coverage bitmap
    int left = 0, top = 0;   // bitmap origin relative to the pen: left bearing, rows above baseline
    int advance = 0;         // pen advance in whole pixels
    std::vector<uint8_t> coverage; // rows x width, 0..255
    bool present = false;          // the font has a glyph for the code
};

class FontFace {
  public:
    enum class Mode { hinted, unhinted, mono };
    // pixel_size is the em size in pixels. `mono` renders with the font's one-bit hinting
    // (coverage is then 0 or 255).
    FontFace(const std::string& path, int pixel_size, Mode mode = Mode::hinted);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    GlyphMask glyph(uint32_t code) const;
    // Kerning between two codes in whole pixels (0 when the font has none).
    int kerning(uint32_t left, uint32_t right) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A line of text rendered as one coverage mask (0..255), tightly cropped to its ink, with
// `spacing` extra pixels between letters.
struct TextMask {
    int width = 0, height = 0;
    int baseline = 0; // row of the baseline within the mask
    std::vector<uint8_t> alpha;
    uint8_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : alpha[size_t(y * width + x)];
    }
};
TextMask render_text(const FontFace& face, const std::string& text, int spacing = 0);

} // namespace forge

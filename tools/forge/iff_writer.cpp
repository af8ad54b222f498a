#include "tools/forge/iff_writer.h"

#include <stdexcept>

#include "tools/forge/palette.h"

namespace forge {

void pack_byterun1_row(const uint8_t* row, size_t width, Bytes& out) {
    size_t i = 0;
    while (i < width) {
        if (width - i >= 2 && row[i] == row[i + 1]) {
            // A run of 2..128 equal bytes: control byte -1..-127.
            size_t n = 2;
            while (i + n < width && row[i + n] == row[i] && n < 128) ++n;
            out.push_back(uint8_t(int8_t(1 - int(n))));
            out.push_back(row[i]);
            i += n;
        } else {
            // A literal stretch of 1..128 bytes: control byte 0..127; it stops before a byte
            // that begins three equal bytes (tested only while more than two bytes remain).
            size_t control_at = out.size();
            out.push_back(0);
            out.push_back(row[i++]);
            size_t n = 1;
            while (i < width && n < 128) {
                if (width - i > 2 && row[i] == row[i + 1] && row[i] == row[i + 2]) break;
                out.push_back(row[i++]);
                ++n;
            }
            out[control_at] = uint8_t(n - 1);
        }
    }
}

Bytes pack_byterun1_rows(const uint8_t* pixels, size_t width, size_t rows) {
    Bytes out;
    out.reserve(width * rows / 2);
    for (size_t y = 0; y < rows; ++y) pack_byterun1_row(pixels + y * width, width, out);
    if (out.size() % 2) out.push_back(0);
    return out;
}

Bytes iff_header(uint16_t width, uint16_t height, uint32_t body_length) {
    Bytes b;
    b.reserve(kIffHeaderSize);
    put_tag(b, "FORM");
    put_u32be(b, uint32_t(kIffHeaderSize + body_length - 8));
    put_tag(b, "ILBM");
    put_tag(b, "BMHD");
    put_u32be(b, 20);
    put_u16be(b, width);
    put_u16be(b, height);
    put_u16be(b, 0); // x
    put_u16be(b, 0); // y
    b.push_back(8);  // planes
    b.push_back(0);  // masking
    b.push_back(1);  // compression: ByteRun1
    b.push_back(0);  // pad
    put_u16be(b, 0); // transparent colour
    b.push_back(1);  // x aspect (square pixels)
    b.push_back(1);  // y aspect
    put_u16be(b, width);
    put_u16be(b, height);
    put_tag(b, "CMAP");
    put_u32be(b, 768);
    const auto& p = game_palette();
    b.insert(b.end(), p.begin(), p.end());
    put_tag(b, "BODY");
    put_u32be(b, body_length);
    if (b.size() != kIffHeaderSize) throw std::logic_error("IFF header size");
    return b;
}

Bytes iff_picture(const uint8_t* pixels, uint16_t width, uint16_t height) {
    Bytes body = pack_byterun1_rows(pixels, width, height);
    Bytes b = iff_header(width, height, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

} // namespace forge

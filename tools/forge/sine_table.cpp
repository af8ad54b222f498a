// PACS\DUM_SINE.BIN: the quarter-wave sine table followed by the game's palette
// header (the IFF header of a 640x480 picture, the template of every screenshot).
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "tools/forge/forge.h"
#include "tools/forge/iff_writer.h"
#include "tools/forge/sine_table.h"

namespace forge {

std::vector<int32_t> sine_table() {
    std::vector<int32_t> t(kSineEntries);
    // Entry i = sin(i/4096 of a quarter turn) in fixed point 2^30, rounded to nearest.
    const long double quarter = 1.5707963267948966192313216916397514L;
    for (int i = 0; i < kSineEntries; ++i)
        t[size_t(i)] = int32_t(std::llround(std::sin(quarter * i / 4096.0L) * 1073741824.0L));
    t[0] = 0;
    t[4096] = 0x40000000;
    return t;
}

Bytes dum_sine_bin() {
    Bytes b;
    b.reserve(kDumSineSize);
    for (int32_t v : sine_table()) put_u32le(b, uint32_t(v));
    Bytes header = iff_header(640, 480, 640u * 480u);
    b.insert(b.end(), header.begin(), header.end());
    if (b.size() != kDumSineSize) throw std::logic_error("DUM_SINE.BIN size");
    // The game finds the chunks by scanning from the start of the header; no tag may show up
    // in the bytes before its own chunk.
    std::string_view all(reinterpret_cast<const char*>(b.data()), b.size());
    const size_t header_at = size_t(kSineEntries) * 4;
    const std::pair<const char*, size_t> tags[] = {
        {"BMHD", header_at + 12}, {"CMAP", header_at + 40}, {"BODY", header_at + 816}};
    for (const auto& [tag, own] : tags)
        if (all.find(tag) != own)
            throw std::logic_error(std::string("DUM_SINE.BIN: stray tag ") + tag);
    return b;
}

void forge_sine_table(const Output& out) {
    out.write("PACS\\DUM_SINE.BIN", dum_sine_bin());
}

} // namespace forge

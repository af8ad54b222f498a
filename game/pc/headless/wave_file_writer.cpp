/*
 * Samples stream to disk behind a 44-byte header whose lengths start at zero, and closing rewrites
 * that header with the real count. A successful open must come first, since write and close do
 * nothing while no file is open.
 */
#include "game/pc/headless/wave_file_writer.h"

#include "game/pc/mixer.h"

namespace pc {
namespace {

void put32(std::ofstream& f, uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    f.write(b, 4);
}
void put16(std::ofstream& f, uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    f.write(b, 2);
}

void header(std::ofstream& f, uint32_t data_bytes) {
    f.write("RIFF", 4);
    // Counts what follows the first 8 bytes. At the cap set in close the sum is 0xFFFFFFF4, which
    // still fits 32 bits.
    put32(f, 36 + data_bytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 2);
    put32(f, kMixRate);
    put32(f, kMixRate * 4);
    put16(f, 4);
    put16(f, 16);
    f.write("data", 4);
    put32(f, data_bytes);
}

} // namespace

bool WaveFileWriter::open(const std::string& path) {
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) return false;
    data_bytes_ = 0;
    header(file_, 0);
    return bool(file_);
}

void WaveFileWriter::write(const int16_t* stereo, size_t frames) {
    if (!file_.is_open()) return;
    bytes_.resize(frames * 4);
    // Low byte first whatever the host's order: -2 is 0xFFFE and becomes FE FF.
    for (size_t i = 0; i < 2 * frames; ++i) {
        bytes_[2 * i] = char(uint16_t(stereo[i]));
        bytes_[2 * i + 1] = char(uint16_t(stereo[i]) >> 8);
    }
    file_.write(bytes_.data(), std::streamsize(bytes_.size()));
    data_bytes_ += frames * 4;
}

void WaveFileWriter::close() {
    if (!file_.is_open()) return;
    // A RIFF file cannot tell more than 4 GB; a longer run keeps the largest length it can.
    const uint32_t bytes = data_bytes_ > 0xFFFFFFD0u ? 0xFFFFFFD0u : uint32_t(data_bytes_);
    // The header's size is fixed, so this overwrites it without touching the samples.
    file_.seekp(0);
    header(file_, bytes);
    file_.close();
}

} // namespace pc

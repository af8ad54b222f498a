// Discs made in a test: a disc directory with a listing, data files and Ogg Vorbis tracks.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/pc/cd_disc.h"

namespace disc_fixture {

struct DataFile {
    std::string name; // under the disc directory, `\` between parts
    std::vector<uint8_t> bytes;
};

inline void write_bytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

inline std::filesystem::path host_of(const std::filesystem::path& dir, std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return dir / name;
}

// The listing of the files placed one after the other on whole sectors behind it (the
// listing's own entry first); returns the bytes written as DISC.LST.
inline std::vector<uint8_t> write_data_track(const std::filesystem::path& dir,
                                             const std::vector<DataFile>& files) {
    const uint32_t count = uint32_t(files.size() + 1);
    const uint32_t listing_bytes = pc::kCdListingHeaderBytes + count * pc::kCdListingEntryBytes;
    auto sectors_of = [](uint32_t bytes) {
        return (bytes + pc::kCdSectorBytes - 1) / pc::kCdSectorBytes;
    };
    std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>> entries;
    entries.push_back({pc::kCdListingName, {0, listing_bytes}});
    uint32_t sector = sectors_of(listing_bytes);
    for (const DataFile& f : files) {
        entries.push_back({f.name, {sector, uint32_t(f.bytes.size())}});
        sector += sectors_of(uint32_t(f.bytes.size()));
        write_bytes(host_of(dir, f.name), f.bytes);
    }
    std::vector<uint8_t> b = {'Q', 'V', 'D', 'L'};
    put32(b, count);
    put32(b, sector);
    put32(b, 0);
    for (const auto& [name, place] : entries) {
        std::vector<uint8_t> n(pc::kCdListingNameBytes, 0);
        std::memcpy(n.data(), name.data(), name.size());
        b.insert(b.end(), n.begin(), n.end());
        put32(b, place.first);
        put32(b, place.second);
    }
    write_bytes(dir / pc::kCdListingName, b);
    return b;
}

// A stereo Ogg Vorbis track: a tone of `hertz` in both channels.
inline void write_track(const std::filesystem::path& path, double seconds, double hertz = 440,
                        int rate = 44100) {
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr) return;
    const size_t n = size_t(seconds * rate);
    std::vector<float> pcm(n * 2);
    for (size_t i = 0; i < n; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = float(0.5 * std::sin(2 * M_PI * hertz * double(i) / rate));
    sf_writef_float(f, pcm.data(), sf_count_t(n));
    sf_close(f);
}

inline std::string track_name(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "TRACK%02d.OGG", n);
    return name;
}

} // namespace disc_fixture

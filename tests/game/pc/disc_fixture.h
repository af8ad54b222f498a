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
#include "tools/forge/disc_layout.h"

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

// The forge's data track of the files (the listing first, then each on whole sectors) in
// `dir`; returns the listing.
inline std::vector<uint8_t> write_data_track(const std::filesystem::path& dir,
                                             const std::vector<DataFile>& files) {
    std::vector<forge::DiscFileSource> sources;
    for (const DataFile& f : files) sources.push_back({f.name, f.bytes});
    return forge::write_disc_data_track(forge::Output(dir), "", sources);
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

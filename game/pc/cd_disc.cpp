/*
 * Builds a disc's layout from a directory of numbered Ogg tracks and a listing of data files, or
 * from bare lengths, and reads data sectors out of those files. read_disc_directory measures the
 * audio tracks, checks the listing, then lets place_tracks turn lengths into positions, which
 * disc_track_at searches. A Disc holds names and numbers only: read_disc_sectors opens the host
 * files afresh at each call, so they must stay in place while the disc is used.
 */
#include "game/pc/cd_disc.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sndfile.h>

namespace pc {
namespace {

// Little-endian: bytes 01 02 00 00 give 513. The caller makes sure that four bytes exist at `at`.
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

// Listed names may use backslashes between directories; they become slashes for the host.
std::string host_path_of(const std::string& dir, const std::string& name) {
    std::string path = dir;
    path += '/';
    for (char c : name) path += c == '\\' ? '/' : c;
    return path;
}

bool read_whole(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    bytes->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// The listing's files, checked against each other and against the directory.
bool read_listing(const std::string& dir, Disc* disc, std::string* problem) {
    std::vector<uint8_t> b;
    if (!read_whole(host_path_of(dir, kCdListingName), &b)) {
        *problem = "no listing";
        return false;
    }
    // The size test comes first, as it also guards the memcmp and the two header fields read
    // below.
    if (b.size() < kCdListingHeaderBytes || std::memcmp(b.data(), "QVDL", 4) != 0) {
        *problem = "the listing has no header";
        return false;
    }
    const uint32_t count = u32_at(b, 4), sectors = u32_at(b, 8);
    // Dividing the space left, rather than multiplying the count, keeps a huge count from
    // overflowing.
    if (count == 0 || count > (b.size() - kCdListingHeaderBytes) / kCdListingEntryBytes) {
        *problem = "the listing's entry count does not fit it";
        return false;
    }
    // The byte where the last accepted file ends. Entries must therefore come in disc order, and
    // files cannot share a sector: if one runs a single byte into sector 1, the next must begin at
    // sector 2 or later.
    uint64_t next_free = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = kCdListingHeaderBytes + size_t(i) * kCdListingEntryBytes;
        const char* raw = reinterpret_cast<const char*>(b.data() + at);
        DiscFile f;
        // The name field may have no terminator, so the search stops at its width. A name that
        // fills the field is refused below.
        f.name.assign(raw, strnlen(raw, kCdListingNameBytes));
        f.first_sector = u32_at(b, at + kCdListingNameBytes);
        f.length = u32_at(b, at + kCdListingNameBytes + 4);
        f.host_path = host_path_of(dir, f.name);
        // In 64 bits, since a sector number times the sector size can pass 32.
        const uint64_t end = uint64_t(f.first_sector) * kCdSectorBytes + f.length;
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(f.host_path, error);
        // The first test that fails gives the message. `error` must be tested with the size,
        // because file_size returns the largest value when it fails.
        if (f.name.empty() || f.name.size() == kCdListingNameBytes) {
            *problem = "entry " + std::to_string(i) + " has no name or no end to it";
        } else if (i == 0 && (f.name != kCdListingName || f.first_sector != 0)) {
            *problem = "the listing does not begin with itself";
        } else if (uint64_t(f.first_sector) * kCdSectorBytes < next_free) {
            *problem = f.name + " overlaps the file before it";
        } else if (end > uint64_t(sectors) * kCdSectorBytes) {
            *problem = f.name + " lies past the data track's end";
        } else if (error || size < f.length) {
            *problem = f.name + " is missing or shorter than listed";
        } else {
            next_free = end;
            disc->files.push_back(f);
            continue;
        }
        // One bad entry rejects the whole listing, including the files already accepted.
        disc->files.clear();
        return false;
    }
    disc->data_sectors = sectors;
    return true;
}

// Frames of an Ogg Vorbis file at 75 a second, rounded up; 0 when it cannot be read.
uint32_t audio_frames(const std::string& path) {
    // libsndfile wants the format field zero when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return 0;
    sf_close(file);
    if (info.samplerate <= 0 || info.frames <= 0) return 0;
    // Adding the rate less one rounds up: at 44,100 Hz, 88,200 samples make 150 frames and 88,201
    // make 151.
    const uint64_t frames =
        (uint64_t(info.frames) * kCdFramesPerSecond + uint64_t(info.samplerate) - 1) /
        uint64_t(info.samplerate);
    return frames > 0xFFFFFF ? 0 : uint32_t(frames);
}

// Lays the tracks end to end after the lead-in, with a single gap between the data track and the
// first audio track. With 1,000 data frames and audio of 500 and 300, the starts after the lead-in
// are 0, 1,000 plus the gap and 1,500 plus the gap.
void place_tracks(Disc* disc) {
    uint32_t at = kCdLeadInFrames;
    for (size_t i = 0; i < disc->tracks.size(); ++i) {
        DiscTrack& t = disc->tracks[i];
        if (i == 1) at += kCdTrackGapFrames;
        t.start = at;
        at += t.frames;
    }
    disc->leadout = at;
}

} // namespace

bool read_disc_directory(const std::string& dir, Disc* disc, std::string* problem) {
    *disc = Disc{};
    problem->clear();
    std::vector<DiscTrack> audio;
    // Numbering starts at 2 because track 1 is the data. The first missing or unreadable file ends
    // the disc: with tracks 02, 03 and 05 present, only two are used.
    for (int n = 2; n <= 99; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "TRACK%02d.OGG", n);
        const std::string path = host_path_of(dir, name);
        if (!std::filesystem::exists(path)) break;
        DiscTrack t;
        t.audio = true;
        t.frames = audio_frames(path);
        t.host_path = path;
        if (t.frames == 0) break;
        audio.push_back(t);
    }
    // Without audio there is no disc; `problem` stays empty in this case.
    if (audio.empty()) return false;
    // A bad listing does not fail the disc. It gets a data track of one sector and no files, and
    // `problem` says why.
    if (!read_listing(dir, disc, problem)) disc->data_sectors = 1;
    DiscTrack data;
    data.frames = disc->data_sectors;
    disc->tracks.push_back(data);
    disc->tracks.insert(disc->tracks.end(), audio.begin(), audio.end());
    place_tracks(disc);
    return true;
}

// The disc has no files behind it, so its data sectors read as zeros.
Disc make_disc(uint32_t data_sectors, const std::vector<uint32_t>& audio_frames) {
    Disc disc;
    disc.data_sectors = data_sectors;
    DiscTrack data;
    data.frames = data_sectors;
    disc.tracks.push_back(data);
    for (uint32_t frames : audio_frames) {
        DiscTrack t;
        t.audio = true;
        t.frames = frames;
        disc.tracks.push_back(t);
    }
    place_tracks(&disc);
    return disc;
}

bool read_disc_sectors(const Disc& disc, uint32_t sector, uint32_t count, uint8_t* out) {
    // Added in 64 bits, so a high sector number cannot wrap round and pass.
    if (uint64_t(sector) + count > disc.data_sectors) return false;
    const uint64_t from = uint64_t(sector) * kCdSectorBytes;
    const uint64_t to = from + uint64_t(count) * kCdSectorBytes;
    // Gaps between files, and the tail of a file's last sector, read as zeros.
    std::memset(out, 0, size_t(to - from));
    for (const DiscFile& f : disc.files) {
        const uint64_t start = uint64_t(f.first_sector) * kCdSectorBytes;
        const uint64_t end = start + f.length;
        if (end <= from || start >= to) continue;
        // The part of the file inside the request. For a file of 2.5 sectors at sector 10, reading
        // sector 12 takes half a sector from file offset 2 sectors, and the other half stays zero.
        const uint64_t a = std::max(start, from), z = std::min(end, to);
        std::ifstream in(f.host_path, std::ios::binary);
        in.seekg(std::streamoff(a - start));
        in.read(reinterpret_cast<char*>(out + (a - from)), std::streamsize(z - a));
    }
    return true;
}

int disc_track_at(const Disc& disc, uint32_t frame) {
    for (size_t i = 0; i < disc.tracks.size(); ++i) {
        const DiscTrack& t = disc.tracks[i];
        // Testing the start first keeps the unsigned subtraction from wrapping. Frames in the
        // lead-in, the gap or the lead-out belong to no track and give 0.
        if (frame >= t.start && frame - t.start < t.frames) return int(i + 1);
    }
    return 0;
}

} // namespace pc

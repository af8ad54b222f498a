// The disc in the virtual CD drive: track 1 is a data track of 2,048-byte sectors laid out by
// its listing, tracks 2..N are audio, one Ogg Vorbis file each, in the disc directory:
//
//   DISC.LST               the listing, also the data track's first file (sector 0)
//   ANIMS\*.MPG ...        the files the listing places on the data track
//   TRACK02.OGG ...        the audio tracks, numbered without gaps
//
// The listing (little-endian): "QVDL", u32 entry count, u32 sectors of the data track,
// u32 0; then per entry 24 bytes of name (a path under the disc directory, `\` between
// parts, NUL-padded), u32 first sector, u32 length in bytes. The first entry is the listing
// itself at sector 0; entries follow in sector order and never overlap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

inline constexpr uint32_t kCdSectorBytes = 2048;
inline constexpr uint32_t kCdFramesPerSecond = 75;
// HSG sector 0 is Red Book 00:02:00.
inline constexpr uint32_t kCdLeadInFrames = 150;
// The pause between the data track and the first audio track.
inline constexpr uint32_t kCdTrackGapFrames = 150;
inline constexpr uint32_t kCdListingHeaderBytes = 16;
inline constexpr uint32_t kCdListingEntryBytes = 32;
inline constexpr uint32_t kCdListingNameBytes = 24;
inline constexpr char kCdListingName[] = "DISC.LST";

struct DiscFile {
    std::string name; // as the listing spells it
    uint32_t first_sector = 0;
    uint32_t length = 0;
    std::string host_path;
};

struct DiscTrack {
    uint32_t start = 0;  // absolute frame (Red Book minute, second, frame as one count)
    uint32_t frames = 0; // length
    bool audio = false;
    std::string host_path; // the Ogg Vorbis file; empty plays silence
};

struct Disc {
    std::vector<DiscTrack> tracks; // track 1 first
    std::vector<DiscFile> files;   // of the data track, in sector order
    uint32_t data_sectors = 0;
    uint32_t leadout = 0; // absolute frame behind the last track
};

// Reads the disc of a directory. False when it holds no audio track (no usable disc). A
// listing that is missing or wrong leaves the data track empty; `problem` then says why.
bool read_disc_directory(const std::string& dir, Disc* disc, std::string* problem);

// A disc of silent audio tracks of the given lengths behind a data track (made by tests).
Disc make_disc(uint32_t data_sectors, const std::vector<uint32_t>& audio_frames);

// Copies `count` sectors of the data track from `sector` on; false when they are not all on it.
bool read_disc_sectors(const Disc& disc, uint32_t sector, uint32_t count, uint8_t* out);

// The track holding an absolute frame, 1-based; 0 when none does.
int disc_track_at(const Disc& disc, uint32_t frame);

} // namespace pc

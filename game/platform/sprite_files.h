// The sprite files read as packs: .LIF sprite sets and the sprite archives (.WSP, .WAC,
// .WIF), whose entries are .LIF sprites or, in the automap's archive, PackedScreen pictures.
// They are checked whole when loaded, so the drawers can trust every offset in them.
#pragma once

#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct LifHeader {
    uint32_t width;
    uint32_t height;
    uint32_t frame_count;
};
#pragma pack(pop)
static_assert(sizeof(LifHeader) == 12);

inline constexpr uint32_t kLifMaxSide = 1024;
inline constexpr uint32_t kLifMaxFrames = 4096;

// The first fault of a .LIF sprite in [data, data + size), or "".
std::string check_lif_sprite(const uint8_t* data, uint32_t size);

// Entries of an archive: its table runs up to the first entry.
uint32_t sprite_archive_count(const uint8_t* data, uint32_t size);
enum class ArchiveEntries { Sprites, PackedScreens };
// The first fault of an archive, or "". Each entry extends to the end of the file.
std::string check_sprite_archive(const uint8_t* data, uint32_t size, ArchiveEntries kind);

// Decodes one sprite row (its length byte first) into `width` pixels; transparent pixels are
// left as they are. Returns the start of the next row, or nullptr when the row is bad.
const uint8_t* unpack_sprite_row(const uint8_t* row, const uint8_t* end, uint8_t* destination,
                                 uint32_t width);

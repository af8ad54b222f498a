/*
 * Packs the files back to back on whole sectors, noting name, start sector and byte length for
 * each. One pass writes them and gathers their entries; the listing goes out last, as its header
 * needs the final sector total.
 */
#include "tools/forge/disc_layout.h"

#include <stdexcept>

namespace forge {
namespace {

constexpr uint32_t kSectorBytes = 2048;
constexpr uint32_t kHeaderBytes = 16, kEntryBytes = 32, kNameBytes = 24;
// Behind the last file: room for a whole 16 KB read that starts in its last sector.
constexpr uint32_t kSpareSectors = 8;
constexpr char kListingName[] = "DISC.LST";

// Rounds up: 2,049 bytes take two sectors; an empty file takes none and shares its start sector
// with the next.
uint32_t sectors_of(size_t bytes) {
    return uint32_t((bytes + kSectorBytes - 1) / kSectorBytes);
}

} // namespace

Bytes write_disc_data_track(const Output& out, const std::string& root,
                            const std::vector<DiscFileSource>& files) {
    // One more for the listing's own entry: 63 files give 16 + 64 * 32 = 2,064 bytes, so the first
    // file starts at sector 2.
    const uint32_t count = uint32_t(files.size() + 1);
    const uint32_t listing_bytes = kHeaderBytes + count * kEntryBytes;
    Bytes entries;
    auto entry = [&](const std::string& name, uint32_t sector, uint32_t length) {
        // At most 23 characters, so a zero byte always ends the name.
        if (name.size() >= kNameBytes) throw std::runtime_error("disc file name too long: " + name);
        Bytes n(kNameBytes, 0);
        std::copy(name.begin(), name.end(), n.begin());
        entries.insert(entries.end(), n.begin(), n.end());
        put_u32le(entries, sector);
        put_u32le(entries, length);
    };
    entry(kListingName, 0, listing_bytes);
    uint32_t sector = sectors_of(listing_bytes);
    for (const DiscFileSource& f : files) {
        entry(f.name, sector, uint32_t(f.bytes.size()));
        sector += sectors_of(f.bytes.size());
        out.write(root + "\\" + f.name, f.bytes);
    }
    Bytes listing;
    put_tag(listing, "QVDL");
    put_u32le(listing, count);
    put_u32le(listing, sector + kSpareSectors);
    put_u32le(listing, 0);
    listing.insert(listing.end(), entries.begin(), entries.end());
    out.write(root + "\\" + kListingName, listing);
    return listing;
}

} // namespace forge

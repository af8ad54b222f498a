// Clip names and the disc's listing of them: which clips the disc holds for each scene type,
// where each starts and how long it is.
#include <algorithm>
#include <cstring>

#include "game/pc/cd_disc.h"
#include "game/platform/cd_audio.h"
#include "game/platform/clips.h"
#include "game/platform/iff.h"
#include "game/platform/input_block.h"
#include "game/platform/maths.h"
#include "game/platform/text.h"

// Indexed by scene type. PL stands three times, and scene_of_name returns the first match, so
// player clips are all listed under the lowest of those indexes.
const char* const g_clip_scene_prefixes[16] = {"IMSC", "IMDD", "IMFF", "IMB", "VSC", "VDD",
                                               "VFF",  "VB",   "PSC",  "PDD", "PFF", "PB",
                                               "DBB",  "PL",   "PL",   "PL"};
const char* const g_clip_actions[kClipActions] = {
    "FL",  "FT",   "FM",     "FD",    "LM",  "TM",    "MM",   "DM",   "HL",
    "THD", "MH",   "DH",     "THI",   "IW",  "FLY",   "JUMP", "EXPL", "CON",
    "DON", "NOVA", "STASIS", "SHOCK", "SUN", "INTRO", "EXTRO"};
// Runs parallel to g_clip_actions. A count of 3 means the name ends in a digit 1 to 3; 0 means it
// has no digit. Only player scenes use it.
const uint8_t g_clip_variant_counts[kClipActions] = {3, 3, 3, 3, 0, 0, 0, 0, 2, 0, 0, 2, 2,
                                                     0, 0, 0, 2, 0, 0, 0, 0, 0, 4, 0, 0};
ClipListing g_clip_directory[kClipSceneTypes][kClipListingPerScene] = {};
int32_t g_clip_directory_counts[kClipSceneTypes] = {};

namespace {

// Set before the first read, so the disc is asked once even if its listing turns out to be absent.
bool g_directory_read = false;
// Entries of the listing read at most: every clip and then some.
constexpr uint32_t kClipListingEntries = 1024;
constexpr char kClipFolder[] = "ANIMS\\";

// The low byte of a clip code is the scene. Values above the player scene fold into it, which also
// keeps the table lookups in range.
uint32_t scene_of(uint32_t code) {
    const uint32_t scene = code & 0xFF;
    return scene > kClipScenePlayer ? kClipScenePlayer : scene;
}

// The scene type whose prefix begins the file name (no prefix begins another).
int scene_of_name(const char* name) {
    for (int s = 0; s < kClipSceneTypes; ++s) {
        const size_t n = std::strlen(g_clip_scene_prefixes[s]);
        if (std::strncmp(name, g_clip_scene_prefixes[s], n) == 0) return s;
    }
    return -1;
}

// An entry is a fixed-width name, then the first sector and the length, 4 bytes each. The name may
// fill its field, so the copy has one more byte for the terminator.
void add_listing_entry(const uint8_t* entry) {
    char path[pc::kCdListingNameBytes + 1] = {};
    std::memcpy(path, entry, pc::kCdListingNameBytes);
    const size_t folder = sizeof kClipFolder - 1;
    if (std::strncmp(path, kClipFolder, folder) != 0) return;
    const char* name = path + folder;
    const size_t length = std::strlen(name);
    // At least one character before the extension, and no more than an 8.3 name: 12 characters, or
    // 13 bytes with the terminator.
    if (length < 5 || length > 12 || std::strcmp(name + length - 4, ".MPG") != 0) return;
    const int scene = scene_of_name(name);
    // Once a scene's row is full, further clips of that scene are dropped.
    if (scene < 0 || g_clip_directory_counts[scene] >= kClipListingPerScene) return;
    ClipListing& l = g_clip_directory[scene][g_clip_directory_counts[scene]++];
    std::memcpy(l.name, name, length + 1);
    std::memcpy(&l.first_sector, entry + pc::kCdListingNameBytes, 4);
    std::memcpy(&l.length, entry + pc::kCdListingNameBytes + 4, 4);
}

} // namespace

void read_clip_directory() {
    // With no drive or no transfer area the flag stays clear, so a later call can still read the
    // listing.
    if (g_directory_read || g_cd_drive == 0 || g_transfer_address == 0) return;
    g_directory_read = true;
    // The listing piece by piece into one buffer, as far as its entries go.
    static uint8_t
        listing[pc::kCdListingHeaderBytes + kClipListingEntries * pc::kCdListingEntryBytes];
    // The pointer stays the same while each read_clip_piece replaces the bytes behind it, so a
    // piece must be copied out before the next read.
    const uint8_t* piece = pc::host(g_transfer_address, kClipPieceBytes);
    read_clip_piece(0);
    if (std::memcmp(piece, "QVDL", 4) != 0) return;
    uint32_t count = 0;
    std::memcpy(&count, piece + 4, 4);
    // The count comes from the disc; capping it keeps the copy inside the static buffer.
    count = std::min<uint32_t>(count, kClipListingEntries);
    const uint32_t wanted = pc::kCdListingHeaderBytes + count * pc::kCdListingEntryBytes;
    for (uint32_t have = 0, sector = 0; have < wanted; sector += kClipPieceSectors) {
        // The first piece is still in the transfer area from the signature check, so sector 0 is
        // not read again.
        if (sector != 0) read_clip_piece(sector);
        const uint32_t take = std::min<uint32_t>(kClipPieceBytes, wanted - have);
        std::memcpy(listing + have, piece, take);
        have += take;
    }
    for (uint32_t at = pc::kCdListingHeaderBytes; at < wanted; at += pc::kCdListingEntryBytes)
        add_listing_entry(listing + at);
}

// Leaves the name in g_text_buffer. Bits 8-15 of the code are the action: 0x0100 is scene 0 with
// action 1, giving IMSCFT.MPG.
bool build_clip_name(uint32_t code) {
    const uint32_t scene = scene_of(code), action = code >> 8 & 0xFF;
    if (action >= uint32_t(kClipActions)) return false;
    char* end = append_string(g_text_buffer, g_clip_scene_prefixes[scene]);
    end = append_string(end, g_clip_actions[action]);
    const uint32_t variants = scene == kClipScenePlayer ? g_clip_variant_counts[action] : 0;
    if (variants > 0) {
        // Scales a random byte to a digit. With 3 variants, 0-85 give 1, 86-170 give 2 and 171-255
        // give 3.
        const char digit[2] = {char('1' + get_random_byte() * variants / 256), 0};
        end = append_string(end, digit);
    }
    append_string(end, ".MPG");
    return true;
}

// On entry the channel's position holds the clip code; on success it becomes the first sector. A
// clip not listed leaves the channel unchanged. The variant is drawn anew on each call, so the
// same code can name another clip next time.
bool find_clip_extent(int32_t channel) {
    ClipChannel& c = g_clip_channels[channel];
    read_clip_directory();
    if (!build_clip_name(c.position)) return false;
    const uint32_t scene = scene_of(c.position);
    const size_t length = std::strlen(g_text_buffer);
    for (int i = 0; i < g_clip_directory_counts[scene]; ++i) {
        const ClipListing& l = g_clip_directory[scene][i];
        if (std::strlen(l.name) != length || std::memcmp(l.name, g_text_buffer, length) != 0)
            continue;
        std::memcpy(c.name, l.name, sizeof c.name);
        c.position = l.first_sector;
        c.remaining = l.length;
        // Assigning the whole word drops the last clip's header, ended and stalled bits, so
        // streaming begins with a seek and a header read.
        c.flags = kClipOpen | kClipSeekWanted;
        c.partial_count = 0;
        c.resume_offset = 0;
        return true;
    }
    return false;
}

// Clearing the flag lets the next lookup read the listing from the disc again.
void reset_clip_directory() {
    g_directory_read = false;
    std::memset(g_clip_directory, 0, sizeof g_clip_directory);
    std::memset(g_clip_directory_counts, 0, sizeof g_clip_directory_counts);
}

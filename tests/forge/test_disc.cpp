// The forged disc: a clip for every name the game asks for, each one the player accepts and
// moving; the audio tracks; the listing agreeing with the files.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "game/pc/cd_disc.h"
#include "game/platform/clips.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDisc = fs::path(VANT_GAMEDIR) / "DISC";

std::vector<uint8_t> read_all(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), {});
}

std::string name_of(int scene, int action, int variant = 0) {
    std::string n = std::string(g_clip_scene_prefixes[scene]) + g_clip_actions[action];
    if (variant) n += char('0' + variant);
    return n + ".MPG";
}

// Every name with the variants the player may pick for it.
void add_with_variants(std::set<std::string>& names, int scene, int action) {
    const int variants = scene >= 13 ? g_clip_variant_counts[action] : 0;
    if (variants == 0) names.insert(name_of(scene >= 13 ? 13 : scene, action));
    for (int v = 1; v <= variants; ++v) names.insert(name_of(13, action, v));
}

// The clips the screens request: hits and near misses of each weapon and the explosion on
// every ship type, the player's weapons, the scanner's four clips of each shown type, the
// sun, the Nova Bomb's sequence and the cut-scenes.
std::set<std::string> requested() {
    std::set<std::string> names;
    for (int scene = 0; scene <= 15; ++scene) {
        for (int action = 4; action <= 11; ++action) add_with_variants(names, scene, action);
        add_with_variants(names, scene, 16);
    }
    for (int weapon = 0; weapon < 4; ++weapon) add_with_variants(names, 13, weapon);
    const int scan[16][4] = {{14, 0, 4, 7},    {14, 0, 1, 6},  {14, 0, 1, 4},  {14, 0, 1, 14},
                             {14, 3, 5, 6},    {14, 2, 3, 4},  {14, 2, 3, 7},  {14, 2, 3, 14},
                             {14, 15, 2, 1},   {14, 2, 1, 3},  {14, 2, 1, 3},  {14, 2, 1, 0},
                             {14, 14, 14, 14}, {14, 15, 6, 7}, {14, 15, 6, 7}, {14, 15, 6, 7}};
    for (int type = 0; type < 16; ++type)
        for (int a : scan[type]) add_with_variants(names, type, a);
    for (int action : {19, 20, 22, 23, 24}) add_with_variants(names, 13, action);
    names.insert(name_of(12, 21));
    return names;
}

struct Header {
    uint32_t length, width, height, frames;
};

Header header_of(const std::vector<uint8_t>& f) {
    auto u16 = [&](size_t at) { return uint32_t(f[at] | f[at + 1] << 8); };
    return {u16(0), u16(2), u16(4), u16(778)};
}

TEST(Disc, EveryRequestedClipIsOnItAndPlaysAsAnAnimation) {
    pc::Disc disc;
    std::string problem;
    ASSERT_TRUE(pc::read_disc_directory(kDisc.string(), &disc, &problem));
    ASSERT_EQ(problem, "");
    std::map<std::string, const pc::DiscFile*> listed;
    for (const pc::DiscFile& f : disc.files) listed[f.name] = &f;
    const std::set<std::string> wanted = requested();
    EXPECT_GT(wanted.size(), 170u);
    for (const std::string& name : wanted) {
        const auto it = listed.find("ANIMS\\" + name);
        ASSERT_NE(it, listed.end()) << name;
        const std::vector<uint8_t> file = read_all(it->second->host_path);
        ASSERT_EQ(file.size(), it->second->length) << name;
        const Header h = header_of(file);
        ASSERT_GE(h.length, kClipHeaderMin + 4) << name;
        ASSERT_LE(h.length, kClipHeaderMax) << name;
        ASSERT_EQ(h.width % 4, 0u) << name;
        ASSERT_LE(h.width, kClipMaxWidth) << name;
        ASSERT_LE(h.height, kClipMaxHeight) << name;
        ASSERT_LE(h.width * h.height, kClipFrameBufferBytes) << name;
        ASSERT_GE(h.frames, 20u) << name << ": a few seconds, not a still";
        // The screens' windows: the sun, the bomb's sequence and the cut-scenes 320 x 200, the
        // death 340 x 191, every ship's clip the scanner's picture area.
        const bool wide = name.find("SUN") != std::string::npos || name == "PLNOVA.MPG" ||
                          name == "PLSTASIS.MPG" || name == "DBBSHOCK.MPG" ||
                          name == "PLINTRO.MPG" || name == "PLEXTRO.MPG";
        const bool death = name.rfind("PLEXPL", 0) == 0;
        const std::pair<uint32_t, uint32_t> size = wide    ? std::pair{320u, 200u}
                                                   : death ? std::pair{340u, 191u}
                                                           : std::pair{240u, 134u};
        EXPECT_EQ(std::pair(h.width, h.height), size) << name;
        // Every chunk even and inside the file; the frames change and are not black.
        std::vector<uint8_t> frame(h.width * h.height, 0), previous;
        size_t at = h.length, changes = 0, lit = 0;
        for (uint32_t n = 0; n < h.frames; ++n) {
            ASSERT_LE(at + 4, file.size()) << name << " frame " << n;
            const uint32_t length = uint32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16);
            at += 4;
            ASSERT_EQ(length % 2, 0u) << name;
            ASSERT_LE(at + length, file.size()) << name;
            previous = frame;
            if (file[at] & 0x80)
                unpack_clip_key_frame(file.data() + at, length, frame.data(),
                                      uint32_t(frame.size()));
            else
                unpack_clip_delta_frame(file.data() + at, length, frame.data(),
                                        uint32_t(frame.size()));
            changes += frame != previous;
            for (uint8_t p : frame) lit += p != 0;
            at += length;
        }
        EXPECT_GE(changes, h.frames - 2) << name << ": it moves";
        EXPECT_GT(lit, h.frames * h.width * h.height / 20) << name;
    }
}

TEST(Disc, SectorReadsGiveTheListedFiles) {
    pc::Disc disc;
    std::string problem;
    ASSERT_TRUE(pc::read_disc_directory(kDisc.string(), &disc, &problem));
    for (size_t i = 0; i < disc.files.size(); i += 17) {
        const pc::DiscFile& f = disc.files[i];
        const uint32_t sectors = (f.length + 2047) / 2048;
        std::vector<uint8_t> read(size_t(sectors) * 2048);
        ASSERT_TRUE(pc::read_disc_sectors(disc, f.first_sector, sectors, read.data())) << f.name;
        const std::vector<uint8_t> file = read_all(f.host_path);
        EXPECT_EQ(std::memcmp(read.data(), file.data(), file.size()), 0) << f.name;
    }
    // A whole 16 KB read from the last file's last sector stays on the data track.
    const pc::DiscFile& last = disc.files.back();
    std::vector<uint8_t> piece(8 * 2048);
    EXPECT_TRUE(
        pc::read_disc_sectors(disc, last.first_sector + (last.length - 1) / 2048, 8, piece.data()));
}

TEST(Disc, FourTracksOfAMinuteOrMoreWithTheirStampsAndOneSerial) {
    for (int t = 2; t <= 5; ++t) {
        char name[16];
        std::snprintf(name, sizeof name, "TRACK%02d.OGG", t);
        const fs::path path = kDisc / name;
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(info.channels, 2) << name;
        EXPECT_EQ(info.samplerate, 44100) << name;
        EXPECT_GE(info.frames, 60 * 44100) << name;
        const char* comment = sf_get_string(f, SF_STR_COMMENT);
        ASSERT_NE(comment, nullptr) << name;
        EXPECT_EQ(std::string(comment).rfind("forge-source=", 0), 0u) << name;
        // It decodes to its end, and is not silence.
        std::vector<short> block(4096 * 2), pcm;
        sf_count_t total = 0, got = 0;
        double energy = 0;
        while ((got = sf_readf_short(f, block.data(), 4096)) > 0) {
            total += got;
            for (sf_count_t i = 0; i < got * 2; i += 97) energy += std::abs(block[size_t(i)]);
            pcm.insert(pcm.end(), block.begin(), block.begin() + got * 2);
        }
        sf_close(f);
        EXPECT_EQ(total, info.frames) << name;
        EXPECT_GT(energy / double(total) * 97, 200) << name;
        // A track plays once: the music dies away and the last two seconds are silent, so the
        // next track, started when less than that is left, cuts nothing off.
        auto peak = [&](double from_end, double to_end) {
            int most = 0;
            const size_t frames = pcm.size() / 2;
            for (size_t i = frames - size_t(from_end * 44100); i < frames - size_t(to_end * 44100);
                 ++i)
                most = std::max({most, std::abs(int(pcm[2 * i])), std::abs(int(pcm[2 * i + 1]))});
            return most;
        };
        EXPECT_LE(peak(2.0, 0.0), 16) << name;
        EXPECT_LT(peak(2.75, 2.5), peak(40.0, 10.0) / 8) << name << ": faded, not cut";
        // Every page carries the one serial number, so a render is the same on every machine.
        const std::vector<uint8_t> bytes = read_all(path);
        std::set<uint32_t> serials;
        for (size_t at = 0; at + 27 < bytes.size();) {
            ASSERT_EQ(std::memcmp(bytes.data() + at, "OggS", 4), 0) << name << " at " << at;
            uint32_t serial = 0;
            std::memcpy(&serial, bytes.data() + at + 14, 4);
            serials.insert(serial);
            size_t size = 27 + bytes[at + 26];
            for (size_t s = 0; s < bytes[at + 26]; ++s) size += bytes[at + 27 + s];
            at += size;
        }
        EXPECT_EQ(serials.size(), 1u) << name;
    }
}

} // namespace

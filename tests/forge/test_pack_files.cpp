// Every file the pack lists and the monster list name lies in the forged game directory,
// passes the game's own checks and holds the entries, of the sizes, that the screens draw.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/platform/images.h"
#include "game/platform/packs.h"
#include "game/platform/sprite_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Shared readers for the tests below, which work on the files on disk and not on freshly made
// bytes.
class PackFiles : public ::testing::Test {
  protected:
    // One file stands for the whole directory. If it is missing the test is skipped, but if it
    // exists, any other missing file is a failure.
    void SetUp() override {
        if (!fs::exists(fs::path(VANT_GAMEDIR) / "PACS" / "LNAV.PAC"))
            GTEST_SKIP() << "no forged game directory";
    }
    // Takes a path as the game spells it and turns the backslashes round for the host. A file that
    // fails to open records a failure and gives empty bytes, so the caller carries on.
    static Bytes read(const std::string& dos) {
        std::string path = dos;
        for (char& c : path)
            if (c == '\\') c = '/';
        std::ifstream f(fs::path(VANT_GAMEDIR) / path, std::ios::binary);
        EXPECT_TRUE(f) << dos;
        return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    // The entry starts as zeros, so a failed lookup gives width and height 0 and not stray values.
    static BifEntry image(const Bytes& b, uint32_t i) {
        BifEntry e{};
        EXPECT_TRUE(bif_image(b.data(), uint32_t(b.size()), i, &e)) << i;
        return e;
    }
    // The archive opens with its table of 4-byte offsets, counted from the archive's start: entry
    // 54 has its offset at byte 216. Nothing is range-checked, so the archive and its count must
    // be checked before this is called.
    static LifHeader entry(const Bytes& archive, uint32_t i) {
        uint32_t offset;
        std::memcpy(&offset, archive.data() + 4 * i, 4);
        LifHeader h;
        std::memcpy(&h, archive.data() + offset, sizeof h);
        return h;
    }
};

TEST_F(PackFiles, BanksHoldEveryImageTheScreensDraw) {
    const struct {
        const char* file;
        uint32_t images;
    } banks[] = {{"PACS\\IMPOSHIP.BIF", 164}, {"PACS\\ALLSHIPS.BIF", 16}, {"PACS\\ALLHALF.BIF", 16},
                 {"PACS\\PLANETS.BIF", 16},   {"PACS\\PLNTHALF.BIF", 16}, {"PACS\\PODULES.BIF", 27},
                 {"PACS\\SPELSTUF.BIF", 47}};
    for (const auto& b : banks) {
        const Bytes bytes = read(b.file);
        EXPECT_EQ(check_image_bank(bytes.data(), uint32_t(bytes.size())), "") << b.file;
        // The counts are minimums, so a bank may hold more images than listed.
        EXPECT_GE(bif_image_count(bytes.data(), uint32_t(bytes.size())), b.images) << b.file;
    }
    const Bytes spells = read("PACS\\SPELSTUF.BIF");
    // The first 15 images are full size and the next 15 half size in the same order, so number 3
    // pairs with number 18.
    for (uint32_t s = 0; s < 15; ++s) {
        EXPECT_EQ(image(spells, s).width, 48);
        EXPECT_EQ(image(spells, s).height, 48);
        EXPECT_EQ(image(spells, 15 + s).width, 24);
        EXPECT_EQ(image(spells, 15 + s).height, 24);
    }
    const Bytes icons = read("PACS\\IMPOSHIP.BIF");
    EXPECT_EQ(image(icons, 20).width, 24) << "pod icons stand 24 columns apart";
    EXPECT_EQ(image(icons, 114).width, 140) << "the Nova Bomb panel";
}

TEST_F(PackFiles, ScreensAndArchivesAreWholeAndLongEnough) {
    for (const char* name : {"PACS\\LNAV.PAC", "PACS\\GALED.PAC", "PACS\\GNAV.PAC",
                             "PACS\\SCANSCR.PAC", "PACS\\COMBASCR.PAC", "PACS\\TELEPORT.PAC",
                             "PACS\\PODSCRN.PAC", "PACS\\PLAY_CON.PAC", "PACS\\OPTIONSC.PAC"}) {
        const Bytes b = read(name);
        // One byte more than a screen, so that a picture which unpacks too long gives another
        // count instead of just filling the buffer.
        std::vector<uint8_t> out(640 * 480 + 1);
        EXPECT_EQ(unpack_picture(b.data(), uint32_t(b.size()), out.data(), uint32_t(out.size())),
                  640 * 480)
            << name;
    }
    const struct {
        const char* file;
        uint32_t entries, frames;
    } archives[] = {{"PACS\\OBJECTS.WSP", 69, 1},  {"PACS\\OBJI.WSP", 69, 1},
                    {"PACS\\OBJV.WSP", 69, 1},     {"PACS\\OBJP.WSP", 69, 1},
                    {"PACS\\OVERLAYS.WSP", 24, 1}, {"PACS\\TURNIES.WAC", 16, 64},
                    {"PACS\\UPLIFS.WIF", 2, 16}};
    for (const auto& a : archives) {
        const Bytes b = read(a.file);
        // Asserted, as is the count, because entry() follows the offsets without checks of its
        // own.
        ASSERT_EQ(check_sprite_archive(b.data(), uint32_t(b.size()), ArchiveEntries::Sprites), "")
            << a.file;
        ASSERT_GE(sprite_archive_count(b.data(), uint32_t(b.size())), a.entries) << a.file;
        // This is the least that each entry of the archive needs; entries that need more frames
        // are tested one by one below.
        for (uint32_t i = 0; i < a.entries; ++i)
            EXPECT_GE(entry(b, i).frame_count, a.frames) << a.file;
    }
    const Bytes objects = read("PACS\\OBJECTS.WSP");
    // These archives have passed the loop above, so their entries can be read directly.
    EXPECT_GE(entry(objects, 0).frame_count, 16u) << "keys spin in 16 frames";
    EXPECT_GE(entry(objects, 54).frame_count, 32u) << "4 frames in 8 directions";
    EXPECT_GE(entry(read("PACS\\UPLIFS.WIF"), 1).frame_count, 20u) << "the shield flare";
    // This archive holds packed screens and not sprites, so it is left out of the table above and
    // has no frame counts to read.
    const Bytes sides = read("PACS\\MAPSIDES.WAC");
    EXPECT_EQ(
        check_sprite_archive(sides.data(), uint32_t(sides.size()), ArchiveEntries::PackedScreens),
        "");
    EXPECT_GE(sprite_archive_count(sides.data(), uint32_t(sides.size())), 3u);
}

TEST_F(PackFiles, MonsterSetsHoldEveryAnimationFrameAndTexturesFillTheSet) {
    // Minimum frame counts in the order of g_monster_sprite_files. The two lists are matched by
    // index alone, so a change of order in one needs the same change in the other.
    const uint32_t frames[20] = {128, 152, 136, 152, 104, 112, 112, 120, 104, 104,
                                 104, 128, 128, 104, 104, 104, 104, 136, 128, 104};
    for (int set = 0; set < 20; ++set) {
        const Bytes b = read(g_monster_sprite_files[set]);
        ASSERT_EQ(check_lif_sprite(b.data(), uint32_t(b.size())), "") << set;
        LifHeader h;
        // A sprite file on its own starts with its header, so it is copied from byte 0 without an
        // offset table.
        std::memcpy(&h, b.data(), sizeof h);
        EXPECT_GE(h.frame_count, frames[set]) << g_monster_sprite_files[set];
    }
    // The size must match exactly: 70 blocks of 16384 bytes make 1146880, with no header or tail.
    EXPECT_EQ(read("TEXAS\\TEMPTEX.TEX").size(), 70u * 16384);
}

} // namespace

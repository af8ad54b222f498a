// A fight in space: the player walks to the combat console of his ship, a Varg Stalker of the
// start system comes for him, auto-fire disables it and single shots finish it; the arena and
// the cockpit are captured on the way, P leaves for flight, and a save shows the system empty.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "tests/e2e/headless_run.h"
#include "tests/e2e/work_files.h"

namespace {

namespace fs = std::filesystem;
using e2e::Image;
using e2e::read_bytes;

// The game palette as the captures show it (6 bits a component).
struct Palette {
    uint8_t rgb[256][3];
    explicit Palette(const fs::path& work) {
        const std::vector<uint8_t> file = read_bytes(work / "PACS" / "DUM_SINE.BIN");
        const size_t cmap = 4097 * 4 + 48;
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) rgb[i][c] = uint8_t(file.at(cmap + size_t(3 * i + c)) >> 2);
    }
    // Whether a captured pixel shows a colour of palette row `row`, shade 6 or more.
    bool in_row(uint32_t pixel, int row) const {
        const uint8_t r = uint8_t(pixel >> 18 & 63), g = uint8_t(pixel >> 10 & 63),
                      b = uint8_t(pixel >> 2 & 63);
        for (int i = 0; i < 256; ++i)
            if (rgb[i][0] == r && rgb[i][1] == g && rgb[i][2] == b)
                return (i & 0xF0) == row && (i & 15) >= 6;
        return false;
    }
};

TEST(EndToEnd, ACombatAgainstAGeneratedEnemyEndsInItsDestructionAndFlight) {
    const fs::path work = e2e::make_work_dir("combat");
    // The player starts in front of the combat console, and a Varg Stalker of the start
    // system comes for him.
    ASSERT_TRUE(
        e2e::write_deck_with_start(work / "MAP.ZUL", work / "SPAM" / "ARENA.ZUL", -860, 660, 0));
    ASSERT_TRUE(e2e::list_start_system_ships(work, {4}));
    std::ostringstream script;
    // Space at the console opens combat; the pointer parks at (0, 0), then AUTO, then FIRE.
    script << E2E_SKIP_OPENING "850 key SPACE\n+60 mouse move -600 -600\n+5 mouse move 247 101\n"
                               "+5 mouse down left\n+2 mouse up left\n+5 mouse move 24 0\n";
    constexpr int kShots = 480, kTicksPerShot = 30, kCaptureEvery = 20;
    for (int i = 0; i < kShots; ++i) {
        script << "+" << kTicksPerShot - 2 << " mouse down left\n+2 mouse up left\n";
        if (i % kCaptureEvery == kCaptureEvery - 1)
            script << "+1 capture fight-" << i / kCaptureEvery << ".png\n";
    }
    // P to flight, Esc back to the deck, then F1 and the first save slot.
    script << "+30 key P\n+60 capture flight.png\n+30 key ESC\n+60 capture deck.png\n"
           << e2e::kSaveToFirstSlot << "+30 quit\n";
    std::string output;
    ASSERT_EQ(e2e::run_vant(work, script.str(), &output, "ARENA"), 0) << output;
    const Palette palette(work);
    // Mid-fight the target's name stands over its gauge (at the end, with no target left, the
    // player's own ship's does) and the arena is drawn round it.
    const int captures = kShots / kCaptureEvery;
    Image end;
    ASSERT_TRUE(e2e::read_png(work / ("fight-" + std::to_string(captures - 1) + ".png"), &end));
    bool targeted = false;
    for (int i = 0; i + 1 < captures; ++i) {
        Image shot;
        ASSERT_TRUE(e2e::read_png(work / ("fight-" + std::to_string(i) + ".png"), &shot)) << i;
        int name = 0, arena = 0;
        for (int y = 298; y <= 309; ++y)
            for (int x = 472; x <= 616; ++x) name += shot.at(x, y) != end.at(x, y);
        for (int y = 12; y <= 343; ++y)
            for (int x = 16; x <= 447; ++x) arena += shot.at(x, y) != 0;
        if (name > 20 && arena > 2000) {
            targeted = true;
            if (const char* keep = getenv("COMBAT_KEEP"))
                fs::copy_file(work / ("fight-" + std::to_string(i) + ".png"),
                              fs::path(keep) / "fight.png", fs::copy_options::overwrite_existing);
        }
    }
    EXPECT_TRUE(targeted) << "a target was named while the arena was drawn";
    int cockpit = 0; // the red FIRE face and the green captions of the cockpit
    for (int y = 187; y <= 216; ++y)
        for (int x = 516; x <= 571; ++x)
            cockpit += palette.in_row(end.at(x, y), 0x30) || palette.in_row(end.at(x, y), 0x70) ||
                       palette.in_row(end.at(x, y), 0x00);
    EXPECT_GT(cockpit, 200);
    // P leaves the cockpit; the save holds the player's ship alone in its system.
    Image flight;
    ASSERT_TRUE(e2e::read_png(work / "flight.png", &flight));
    if (const char* keep = getenv("COMBAT_KEEP"))
        fs::copy_file(work / "flight.png", fs::path(keep) / "flight.png",
                      fs::copy_options::overwrite_existing);
    int changed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) changed += flight.at(x, y) != end.at(x, y);
    EXPECT_GT(changed, 640 * 480 / 3) << "another screen than combat";
    const std::vector<uint8_t> save = read_bytes(work / "OLD_ONES" / "ZULSAVE0.SAV");
    ASSERT_EQ(save.size(), 995612u) << output;
    const size_t pool = e2e::kSaveStateOffset + 0x2F68;
    int32_t type, next;
    std::memcpy(&type, &save[pool + 64], 4);
    std::memcpy(&next, &save[pool + 188], 4);
    EXPECT_EQ(type, 13) << "record 0 is the player's ship";
    EXPECT_EQ(next, -1) << "the Stalker was destroyed";
    fs::remove_all(work);
}

} // namespace

// The game run as a player would start it, headless: the title picture shows, the main loop
// runs, a quit from the script leaves through the exit block.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/platform/iff.h"
#include "game/platform/palette.h"
#include "tests/e2e/headless_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::Image;
using e2e::make_work_dir;
using e2e::read_png;

// What one headless run leaves behind; status stays -1 until the run has returned its own.
struct RunResult {
    int status;
    std::string output;
};

// Hands the script to the shared runner and returns exit status and printed text together, so a
// failed check can show what the game printed.
RunResult run_vant(const fs::path& work, const std::string& script) {
    RunResult run{-1, ""};
    run.status = e2e::run_vant(work, script, &run.output);
    return run;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> read_file(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), {});
}

// Widens a 6-bit DAC component to 8 bits by repeating its top two bits at the bottom, so 0 stays 0
// and 63 becomes 255; v must lie in 0..63.
uint8_t expand6(uint8_t v) {
    return uint8_t((v << 2) | (v >> 4));
}

TEST(EndToEnd, TitleShowsThenTheMainLoopRunsAndAQuitLeavesCleanly) {
    fs::path work = make_work_dir("title");
    // The title stays 300 ticks; 100 passes of 3 ticks follow the opening sequence.
    RunResult run = run_vant(work, "150 capture title.png\n" E2E_SKIP_OPENING
                                   "+480 capture deck.png\n+30 quit\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\nThanks for playing Quor Vant.\n"), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(work / "MONSDATA.TMP"));

    Image shot;
    ASSERT_TRUE(read_png(work / "title.png", &shot));
    // The size must hold before the loop below, which indexes the capture by the title's 640 * 480
    // pixels.
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    std::vector<uint8_t> title = read_file(fs::path(VANT_GAMEDIR) / "PACS" / "GAMEIN.PAC");
    IffChunks chunks;
    ASSERT_TRUE(find_iff_chunks(title.data(), uint32_t(title.size()), &chunks));
    std::vector<uint8_t> pixels(640 * 480);
    ASSERT_EQ(unpack_byterun1(chunks.body, chunks.body_available, pixels.data(),
                              uint32_t(pixels.size()), 640, 480),
              0);
    int differing = 0;
    // Each pixel is a palette index into 3-byte colours. The shift drops a component to 6 bits
    // before it is widened again: 200 becomes 50, then 203 in the capture.
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            differing += shot.rgb[i * 3 + c] != expand6(chunks.cmap[pixels[i] * 3 + c] >> 2);
    EXPECT_EQ(differing, 0) << "the capture is the title picture through the DAC";
    ASSERT_TRUE(fs::exists(work / "deck.png"));
    // Reached only when no ASSERT has failed, so a fatal failure leaves the captures in place.
    fs::remove_all(work);
}

TEST(EndToEnd, ClosingTheWindowDuringTheTitleStillRunsTheExitBlock) {
    fs::path work = make_work_dir("early-quit");
    // Tick 20 falls well inside the title's 300 ticks, before the main loop starts.
    RunResult run = run_vant(work, "20 quit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("\nThanks for playing Quor Vant.\n"), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(work / "MONSDATA.TMP"));
    fs::remove_all(work);
}

TEST(EndToEnd, HostOptionsNeverReachTheGamesArguments) {
    fs::path work = make_work_dir("options");
    RunResult run = run_vant(work, "10 quit\n");
    EXPECT_EQ(run.output.find("Map file"), std::string::npos) << run.output;
    // NOSUCH stands between two host options, and stderr joins stdout, so the exact match below
    // also catches stray messages.
    std::string command =
        std::string(VANT_BINARY) + " --gamedir=" + work.string() + " NOSUCH --headless 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(output, "\nMap file SPAM\\NOSUCH.ZUL not found.\n");
    fs::remove_all(work);
}

} // namespace

// The game run as a player would start it, headless: the title picture shows, the main loop
// runs, a quit from the script leaves through the exit block.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

#include "game/platform/iff.h"
#include "game/platform/palette.h"

namespace {

namespace fs = std::filesystem;

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool read_png(const fs::path& path, Image* image) {
    png_image p{};
    p.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&p, path.c_str())) return false;
    p.format = PNG_FORMAT_RGB;
    image->width = int(p.width);
    image->height = int(p.height);
    image->rgb.resize(PNG_IMAGE_SIZE(p));
    return png_image_finish_read(&p, nullptr, image->rgb.data(), 0, nullptr) != 0;
}

std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), {});
}

void link_tree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        if (entry.is_directory()) {
            link_tree(entry.path(), to / entry.path().filename());
        } else {
            fs::create_symlink(entry.path(), to / entry.path().filename());
        }
    }
}

// A copy of the game directory made of links, so that runs never touch the original.
fs::path make_work_dir(const std::string& name) {
    fs::path work = fs::temp_directory_path() / ("vant-e2e-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(work);
    link_tree(VANT_GAMEDIR, work);
    return work;
}

struct RunResult {
    int status;
    std::string output;
};

RunResult run_vant(const fs::path& work, const std::string& script) {
    fs::path script_file = work / "script.vks";
    std::ofstream(script_file) << script;
    std::string command = std::string(VANT_BINARY) + " --gamedir=" + work.string() +
                          " --headless=" + script_file.string() + " --capture-dir=" +
                          work.string() + " 2>&1";
    RunResult run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    run.status = pclose(pipe);
    return run;
}

uint8_t expand6(uint8_t v) { return uint8_t((v << 2) | (v >> 4)); }

TEST(EndToEnd, TitleShowsThenTheMainLoopRunsAndAQuitLeavesCleanly) {
    fs::path work = make_work_dir("title");
    // The title stays 300 ticks; 100 passes of 3 ticks follow the opening sequence.
    RunResult run = run_vant(work, "150 capture title.png\n+700 capture deck.png\n+30 quit\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\nThanks for playing Quor Vant.\n"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(work / "MONSDATA.TMP"));

    Image shot;
    ASSERT_TRUE(read_png(work / "title.png", &shot));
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
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            differing += shot.rgb[i * 3 + c] != expand6(chunks.cmap[pixels[i] * 3 + c] >> 2);
    EXPECT_EQ(differing, 0) << "the capture is the title picture through the DAC";
    ASSERT_TRUE(fs::exists(work / "deck.png"));
    fs::remove_all(work);
}

TEST(EndToEnd, ClosingTheWindowDuringTheTitleStillRunsTheExitBlock) {
    fs::path work = make_work_dir("early-quit");
    RunResult run = run_vant(work, "20 quit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("\nThanks for playing Quor Vant.\n"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(work / "MONSDATA.TMP"));
    fs::remove_all(work);
}

TEST(EndToEnd, HostOptionsNeverReachTheGamesArguments) {
    fs::path work = make_work_dir("options");
    RunResult run = run_vant(work, "10 quit\n");
    EXPECT_EQ(run.output.find("Map file"), std::string::npos) << run.output;
    std::string command = std::string(VANT_BINARY) + " --gamedir=" + work.string() +
                          " NOSUCH --headless 2>&1";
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

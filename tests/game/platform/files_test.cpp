#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "game/platform/files.h"
#include "tests/game/fixture.h"

namespace {

namespace fs = std::filesystem;

class Files : public GameTest {};

// A pipe, a directory and a link out of the game directory where the start-up expects its
// files: each reads as missing on both roads, the standard library's and the DOS calls'.
TEST_F(Files, APipeADirectoryAndALinkOutReadAsMissing) {
    const fs::path outside = dir_.string() + "-outside";
    fs::create_directories(outside);
    std::ofstream(outside / "STARS.DAT") << "from outside";
    ASSERT_EQ(mkfifo((dir_ / "MAP.ZUL").c_str(), 0644), 0);
    fs::create_directories(dir_ / "PACS" / "DUM_SINE.BIN");
    fs::create_symlink(outside / "STARS.DAT", dir_ / "PACS" / "STARS.DAT");
    write_file("PACS/F_7X12.PRF", {1, 2, 3});
    uint8_t buffer[64] = {};
    for (const char* name : {"MAP.ZUL", "PACS\\DUM_SINE.BIN", "PACS\\STARS.DAT"}) {
        EXPECT_EQ(file_exists(name), 0) << name;
        EXPECT_EQ(read_file_whole(name, buffer), 0) << name;
        EXPECT_EQ(read_file_whole_bounded(name, buffer, sizeof buffer, nullptr), 0) << name;
        EXPECT_EQ(read_file_alloc(name), 0u) << name;
        uint32_t size = 0;
        EXPECT_TRUE(load_file_to_buffer(name, buffer, &size).failed) << name;
        EXPECT_EQ(open_read_sized(name, &size), -1) << name;
    }
    EXPECT_EQ(buffer[0], 0) << "nothing was read";
    EXPECT_EQ(file_exists("PACS\\F_7X12.PRF"), 1);
    EXPECT_EQ(read_file_whole("PACS\\F_7X12.PRF", buffer), 1);
    EXPECT_EQ(buffer[2], 3);
    fs::remove_all(outside);
}

} // namespace

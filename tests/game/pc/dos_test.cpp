/*
 * Checks the DOS file calls against a real host directory: how DOS paths map to host files, which
 * files may be opened, created, renamed or deleted, and what reads, writes and seeks return. Each
 * call gives a reply whose carry flag marks failure and whose value is a handle, a count, a
 * position or an error code. DosConfinement adds a second directory outside the game's and links
 * that lead to it. Results are often checked from the host side as well, so a wrong reply can't
 * hide a changed file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <sys/stat.h>

#include "game/pc/dos.h"
#include "tests/game/fixture.h"

namespace {

namespace fs = std::filesystem;

class Dos : public GameTest {};

// Reads through the host, past the DOS layer. A missing file gives an empty string.
std::string contents(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A game directory with ways out of it: links to a directory and a file outside, a link
// that points nowhere, a link inside, a pipe and a directory where files are expected.
class DosConfinement : public Dos {
  protected:
    void SetUp() override {
        Dos::SetUp();
        // The name begins with the whole game directory path, so a check that only compared
        // leading characters would take it for inside.
        outside_ = dir_.string() + "-outside";
        fs::remove_all(outside_);
        fs::create_directories(outside_);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // any test reads it.
        std::ofstream(outside_ / "passwd") << "secret";
        write_file("PACS/REAL.DAT", {'i', 'n'});
        fs::create_directory_symlink(outside_, dir_ / "LINK");
        fs::create_symlink(outside_ / "passwd", dir_ / "OUT.DAT");
        fs::create_symlink(outside_ / "nothing", dir_ / "DANGLE.DAT");
        fs::create_symlink(dir_ / "PACS" / "REAL.DAT", dir_ / "IN.DAT");
        fs::create_directory_symlink(dir_ / "PACS", dir_ / "ALIAS");
        // Opening a pipe that has no writer normally blocks, so a DOS layer that simply opened it
        // would hang the test.
        ASSERT_EQ(mkfifo((dir_ / "FIFO.DAT").c_str(), 0644), 0);
        fs::create_directories(dir_ / "DIR.DAT");
    }
    void TearDown() override {
        // Removing the game directory deletes the links but not what they point to, so the outside
        // directory goes separately.
        Dos::TearDown();
        fs::remove_all(outside_);
    }
    fs::path outside_;
};

TEST_F(DosConfinement, OnlyRegularFilesInsideTheGameDirectoryOpen) {
    struct Case {
        const char* dos;
        bool found;
    } cases[] = {
        {"LINK\\PASSWD", false},   {"LINK\\..\\LINK\\PASSWD", false},
        {"OUT.DAT", false},        {"DANGLE.DAT", false},
        {"FIFO.DAT", false},       {"DIR.DAT", false},
        {"PACS", false},           {"IN.DAT", true},
        {"ALIAS\\REAL.DAT", true}, {"PACS\\REAL.DAT", true},
    };
    for (const Case& c : cases) {
        // Mode 0 reads, mode 2 reads and writes.
        for (uint8_t mode : {0, 2}) {
            pc::DosReply r = pc::dos_open(c.dos, mode);
            // Writing through a link to a file is refused even where it stays inside.
            const bool link = std::strcmp(c.dos, "IN.DAT") == 0;
            // IN.DAT opens for reading and is refused for writing. ALIAS\REAL.DAT opens in both
            // modes, since there the link is the directory and not the file.
            EXPECT_EQ(!r.carry, c.found && !(mode != 0 && link)) << c.dos << " mode " << int(mode);
            if (r.carry && !c.found) {
                // A file outside gets the same answer as a missing one, so the reply doesn't tell
                // that it exists.
                EXPECT_EQ(r.value, pc::kDosFileNotFound) << c.dos;
            }
            if (!r.carry) pc::dos_close(uint16_t(r.value));
        }
    }
    // Neither the closed files nor the refused ones may leave a handle behind.
    EXPECT_EQ(pc::dos_open_handle_count(), 0);
}

TEST_F(DosConfinement, NothingIsCreatedOrTruncatedThroughALinkOrOverAnOddFile) {
    for (const char* name : {"LINK\\NEW.DAT", "OUT.DAT", "DANGLE.DAT", "IN.DAT", "FIFO.DAT",
                             "DIR.DAT", "ALIAS\\..\\LINK\\NEW.DAT"}) {
        // Creating truncates an existing file, so a call that followed OUT.DAT or IN.DAT would
        // empty the target; the contents are compared below.
        pc::DosReply r = pc::dos_create(name, 0);
        EXPECT_TRUE(r.carry) << name;
        if (!r.carry) pc::dos_close(uint16_t(r.value));
    }
    EXPECT_EQ(contents(outside_ / "passwd"), "secret");
    EXPECT_EQ(contents(dir_ / "PACS" / "REAL.DAT"), "in");
    // Creating through the dangling link would have made its target.
    EXPECT_FALSE(fs::exists(outside_ / "nothing"));
    EXPECT_FALSE(fs::exists(outside_ / "NEW.DAT"));
    // Through a link to a directory inside, a new file is fine.
    pc::DosReply made = pc::dos_create("ALIAS\\NEW.DAT", 0);
    ASSERT_FALSE(made.carry);
    pc::dos_close(uint16_t(made.value));
    EXPECT_TRUE(fs::exists(dir_ / "PACS" / "NEW.DAT"));
    // Neither renames nor deletes reach outside.
    EXPECT_TRUE(pc::dos_rename("PACS\\NEW.DAT", "LINK\\MOVED.DAT").carry);
    EXPECT_TRUE(pc::dos_delete("LINK\\PASSWD").carry);
    EXPECT_TRUE(fs::exists(outside_ / "passwd"));
}

TEST_F(Dos, AFullDiskGivesAShortWrite) {
    pc::DosReply file = pc::dos_create("FULL.DAT", 0);
    ASSERT_FALSE(file.carry);
    // The limit is set after the file is made, so only the writes meet it.
    pc::set_disk_free_bytes(3);
    pc::DosReply written = pc::dos_write(uint16_t(file.value), 5, "hello");
    // A full disk is not an error: carry stays clear and the count tells how much was written, 3
    // of 5 bytes and then 0.
    EXPECT_FALSE(written.carry);
    EXPECT_EQ(written.value, 3u);
    EXPECT_EQ(pc::dos_write(uint16_t(file.value), 1, "!").value, 0u);
    pc::dos_close(uint16_t(file.value));
    EXPECT_EQ(contents(dir_ / "FULL.DAT"), "hel");
}

TEST_F(Dos, PathsMapCaseInsensitivelyAndNeverLeaveTheGameDirectory) {
    write_file("PACS/F_7X12.PRF", {1, 2, 3});
    write_file("Spam/imp/Imp1.zul", {4});
    struct Case {
        const char* dos;
        bool found;
    } cases[] = {
        {"PACS\\F_7X12.PRF", true},
        {"pacs\\f_7x12.prf", true},
        {"SPAM\\IMP\\IMP1.ZUL", true},
        {"PACS/F_7X12.PRF", true},
        {"PACS\\..\\PACS\\F_7X12.PRF", true},
        {"..\\outside.txt", false},
        {"PACS\\..\\..\\x", false},
        {"C:\\AUTOEXEC.BAT", false},
        {"", false},
        {"PACS\\MISSING.PRF", false},
    };
    // A `..` is allowed while the path stays inside, as in PACS\..\PACS; one step further up
    // fails, and so does a drive letter.
    for (const Case& c : cases) {
        pc::DosReply r = pc::dos_open(c.dos, 0);
        EXPECT_EQ(!r.carry, c.found) << c.dos;
        if (!r.carry) pc::dos_close(uint16_t(r.value));
    }
}

TEST_F(Dos, CreateWriteSeekReadAndDate) {
    pc::DosReply file = pc::dos_create("OLD_ONES\\NEW.SAV", 0);
    EXPECT_TRUE(file.carry) << "no directory, no file";
    std::filesystem::create_directories(dir_ / "OLD_ONES");
    // The lower-case directory finds OLD_ONES, while the new file keeps the case it was given, as
    // the host check below shows.
    file = pc::dos_create("old_ones\\new.sav", 0);
    ASSERT_FALSE(file.carry);
    uint16_t h = uint16_t(file.value);
    EXPECT_EQ(pc::dos_write(h, 5, "hello").value, 5u);
    // The second argument is the origin: 2 counts from the end, giving 5, and 0 from the start.
    // From position 1 a read of 8 bytes returns the 4 that are left.
    EXPECT_EQ(pc::dos_seek(h, 2, 0).value, 5u);
    EXPECT_EQ(pc::dos_seek(h, 0, 1).value, 1u);
    char buffer[8] = {};
    EXPECT_EQ(pc::dos_read(h, 8, buffer).value, 4u);
    EXPECT_STREQ(buffer, "ello");
    pc::DosReply date = pc::dos_get_file_date_time(h);
    EXPECT_FALSE(date.carry);
    // The date is in the high word, with the years since 1980 in its top seven bits, so 40 stands
    // for 2020.
    EXPECT_GE((date.value >> 16) >> 9, 40u) << "a year after 2020";
    EXPECT_FALSE(pc::dos_close(h).carry);
    // A handle closed once is no longer valid, and closing it again fails.
    EXPECT_TRUE(pc::dos_close(h).carry);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "OLD_ONES" / "new.sav"));
    pc::DosReply update = pc::dos_open("OLD_ONES\\NEW.SAV", 2);
    ASSERT_FALSE(update.carry);
    EXPECT_EQ(pc::dos_write(uint16_t(update.value), 1, "J").value, 1u);
    pc::dos_close(uint16_t(update.value));
    EXPECT_FALSE(pc::dos_delete("OLD_ONES\\NEW.SAV").carry);
    EXPECT_TRUE(pc::dos_open("OLD_ONES\\NEW.SAV", 0).carry);
}

} // namespace

#include <gtest/gtest.h>

#include <cstring>

#include "game/pc/dos.h"
#include "tests/game/fixture.h"

namespace {

class Dos : public GameTest {};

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
    file = pc::dos_create("old_ones\\new.sav", 0);
    ASSERT_FALSE(file.carry);
    uint16_t h = uint16_t(file.value);
    EXPECT_EQ(pc::dos_write(h, 5, "hello").value, 5u);
    EXPECT_EQ(pc::dos_seek(h, 2, 0).value, 5u);
    EXPECT_EQ(pc::dos_seek(h, 0, 1).value, 1u);
    char buffer[8] = {};
    EXPECT_EQ(pc::dos_read(h, 8, buffer).value, 4u);
    EXPECT_STREQ(buffer, "ello");
    pc::DosReply date = pc::dos_get_file_date_time(h);
    EXPECT_FALSE(date.carry);
    EXPECT_GE((date.value >> 16) >> 9, 40u) << "a year after 2020";
    EXPECT_FALSE(pc::dos_close(h).carry);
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

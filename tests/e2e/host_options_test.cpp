// The headless host's options and script are checked before the game starts: a bad one
// ends vant with status 2 and a message naming it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/e2e/headless_run.h"

namespace {

namespace fs = std::filesystem;

TEST(HostOptions, MaxTicksMustBeAPositiveNumber) {
    const fs::path work = e2e::make_work_dir("max-ticks");
    // Bad values cover zero, a sign, nothing, trailing text and overflow: 18446744073709551616 is
    // 2^64, one more than 64 unsigned bits hold.
    struct Case {
        const char* value;
        bool accepted;
    } cases[] = {
        {"0", false},   {"-5", false}, {"", false}, {"12x", false}, {"18446744073709551616", false},
        {"abc", false}, {"1", true},
    };
    for (const Case& c : cases) {
        std::string output;
        // The script is empty and so holds no quit; in the accepted case the limit of 1 tick has
        // to end the run.
        const int status = e2e::run_vant(work, "", &output, std::string("--max-ticks=") + c.value);
        // run_vant returns pclose's wait status, not an exit code, so it is unpacked before
        // comparing; its -1 for a failed popen also stops here.
        ASSERT_TRUE(WIFEXITED(status)) << c.value;
        if (c.accepted) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << c.value << ": " << output;
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 2) << c.value;
            EXPECT_NE(output.find("--max-ticks"), std::string::npos) << output;
        }
    }
    fs::remove_all(work);
}

TEST(HostOptions, AScriptLineThatLeavesTheCaptureDirectoryIsNamed) {
    const fs::path work = e2e::make_work_dir("capture-name");
    std::string output;
    const int status = e2e::run_vant(work, "10 capture ok.png\n+5 capture ../../escaped.png\n",
                                     &output, "--max-ticks=100");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(output.find("line 2"), std::string::npos) << output;
    // Two parents up from the work directory, where ../../ leads.
    EXPECT_FALSE(fs::exists(work.parent_path().parent_path() / "escaped.png"));
    // Checking each line only when due would have written this at tick 10.
    EXPECT_FALSE(fs::exists(work / "ok.png")) << "the game did not start";
    fs::remove_all(work);
}

} // namespace

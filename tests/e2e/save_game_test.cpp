// A save from the deck, as a player makes it: F1 opens the options screen, a click picks a
// slot, Save and the box's yes write it, Esc goes back to the deck.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/deck/shell/save_check.h"
#include "game/deck/shell/startup.h"
#include "game/pc/pc.h"
#include "tests/e2e/headless_run.h"

namespace {

namespace fs = std::filesystem;

TEST(EndToEnd, F1OpensTheOptionsAndSaveWritesTheSlot) {
    const fs::path work = e2e::make_work_dir("save-game");
    std::string output;
    // The pointer moves 2 pixels a mickey; a long move left and up parks it at (0, 0).
    const int status =
        e2e::run_vant(work,
                      E2E_SKIP_OPENING "850 key F1\n"
                                       "+50 mouse move -600 -600\n"
                                       "+10 mouse move 50 35\n"
                                       "+5 mouse down left\n+2 mouse up left\n"
                                       "+10 mouse move 230 40\n"
                                       "+5 mouse down left\n+2 mouse up left\n"
                                       "+30 mouse move 20 0\n"
                                       "+5 mouse down left\n+2 mouse up left\n"
                                       "+60 key ESC\n+30 capture deck.png\n+10 quit\n",
                      &output);
    EXPECT_EQ(status, 0) << output;
    const fs::path save = work / "OLD_ONES" / "ZULSAVE0.SAV";
    ASSERT_TRUE(fs::exists(save)) << output;
    EXPECT_EQ(fs::file_size(save), 995612u);
    EXPECT_FALSE(fs::exists(work / "OLD_ONES" / "ZULSAVE0.NEW"));
    std::ifstream f(save, std::ios::binary);
    char header[4] = {};
    f.read(header, 4);
    EXPECT_EQ(header[0], 13) << "saved on the player's own ship";
    EXPECT_TRUE(fs::exists(work / "deck.png")) << "back on the deck after Esc";
    // The game's own save passes the check a load makes of it.
    std::ifstream whole(save, std::ios::binary);
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(whole)), {});
    pc::reset_pc();
    reset_startup_state();
    EXPECT_EQ(check_save_image(image.data(), uint32_t(image.size())), "");
    fs::remove_all(work);
}

} // namespace

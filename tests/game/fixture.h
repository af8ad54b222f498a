// A fresh virtual PC and game state for each test, with a game directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/deck/actors/intruders.h"
#include "game/deck/actors/monsters.h"
#include "game/deck/actors/pods.h"
#include "game/deck/automap/automap.h"
#include "game/deck/player/hands.h"
#include "game/deck/player/hud.h"
#include "game/deck/player/player_control.h"
#include "game/deck/player/spells.h"
#include "game/deck/render/polygon_fill.h"
#include "game/deck/render/renderer.h"
#include "game/deck/render/segment_surfaces.h"
#include "game/deck/render/texture_sets.h"
#include "game/deck/shell/options_screen.h"
#include "game/deck/shell/overlay_screens.h"
#include "game/deck/shell/save_games.h"
#include "game/deck/shell/startup.h"
#include "game/deck/shell/teleport_beam.h"
#include "game/deck/world/deck_map.h"
#include "game/deck/world/deck_scripts.h"
#include "game/deck/world/monster_links.h"
#include "game/deck/world/sector_animation.h"
#include "game/deck/world/sector_world.h"
#include "game/pc/console.h"
#include "game/pc/dos.h"
#include "game/pc/machine.h"
#include "game/pc/pc.h"
#include "game/platform/draw.h"
#include "game/platform/packs.h"
#include "game/space/campaign/campaign.h"
#include "game/space/campaign/fleet.h"
#include "game/space/campaign/galaxy.h"
#include "game/space/campaign/ships.h"
#include "game/space/cargo/cargo_screen.h"
#include "game/space/teleport/teleport_screen.h"
#include "tests/game/reset_modules.h"
#include "tests/linked_tree.h"

// Gives each test a newly reset PC and an empty temporary directory that serves as the game
// directory. SetUp runs reset, which clears the PC and the modules first, then makes dir_ and
// hands its path to the DOS layer. After that write_file and link_forged_decks fill dir_ from the
// host side, and TearDown removes it. A test may call reset again with another configuration, but
// this empties dir_, so files must be written after the last reset.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(small_pc()); }

    // A PC with 8 MB of extended memory: plenty for a test, quick to clear.
    static pc::PcConfig small_pc() {
        pc::PcConfig config;
        config.memory.extended = 8u << 20;
        return config;
    }

    void reset(const pc::PcConfig& config) {
        // The backend is held by pointer and may belong to a test's stack, so it is dropped first.
        // A test that wants one must set it after reset.
        pc::set_backend(nullptr);
        pc::reset_pc(config);
        pc::console_set_mirror(false);
        pc::set_quit_handler(nullptr);
        reset_every_module();
        // The process id keeps parallel runs apart and the test name keeps tests apart. The name
        // comes from the running test, so reset works only while one is in progress.
        dir_ = std::filesystem::temp_directory_path() /
               ("vant-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        pc::set_game_directory(dir_.string());
    }

    // The forged decks with the packs and sprites they load, and stand-in texture sets where
    // none are forged yet.
    void link_forged_decks() {
        std::filesystem::path game = VANT_GAMEDIR;
        for (const char* d : {"SPAM", "MONS", "PACS"})
            if (!std::filesystem::exists(dir_ / d)) tests::link_forged(game / d, dir_ / d);
        std::filesystem::create_directories(dir_ / "TEXAS");
        for (const char* t : {"TEMPTEX", "IMPTEX", "VARGTEX", "PSCUTEX", "PIROTEX", "DARKTEX",
                              "SHAALTEX", "BASETEX", "PBASETEX", "VBASETEX"}) {
            std::filesystem::path forged = game / "TEXAS" / (std::string(t) + ".TEX");
            if (std::filesystem::exists(forged)) {
                tests::link_forged(forged, dir_ / "TEXAS" / (std::string(t) + ".TEX"));
            } else {
                // 70 * 16384 gives 1,146,880 bytes, each of value 1.
                write_file(std::string("TEXAS/") + t + ".TEX", std::vector<uint8_t>(70 * 16384, 1));
            }
        }
    }

    void TearDown() override {
        pc::reset_dos();
        std::filesystem::remove_all(dir_);
    }

    // Takes a host path with `/`, its case kept as given, makes missing parent directories and
    // replaces an existing file.
    void write_file(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::filesystem::path p = dir_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::filesystem::path dir_;
};

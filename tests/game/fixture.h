// A fresh virtual PC and game state for each test, with a game directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/deck/shell/startup.h"
#include "game/pc/console.h"
#include "game/pc/dos.h"
#include "game/pc/machine.h"
#include "game/pc/pc.h"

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
        pc::set_backend(nullptr);
        pc::reset_pc(config);
        pc::console_set_mirror(false);
        pc::set_quit_handler(nullptr);
        reset_startup_state();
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
            if (!std::filesystem::exists(dir_ / d))
                std::filesystem::create_directory_symlink(game / d, dir_ / d);
        std::filesystem::create_directories(dir_ / "TEXAS");
        for (const char* t : {"TEMPTEX", "IMPTEX", "VARGTEX", "PSCUTEX", "PIROTEX", "DARKTEX",
                              "SHAALTEX", "BASETEX", "PBASETEX", "VBASETEX"}) {
            std::filesystem::path forged = game / "TEXAS" / (std::string(t) + ".TEX");
            if (std::filesystem::exists(forged)) {
                std::filesystem::create_symlink(forged, dir_ / "TEXAS" / (std::string(t) + ".TEX"));
            } else {
                write_file(std::string("TEXAS/") + t + ".TEX", std::vector<uint8_t>(16384, 1));
            }
        }
    }

    void TearDown() override {
        pc::reset_dos();
        std::filesystem::remove_all(dir_);
    }

    void write_file(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::filesystem::path p = dir_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::filesystem::path dir_;
};

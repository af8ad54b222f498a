// A program directory of the test's own with fake media, processes and message boxes.
#pragma once

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "companion/vcl/fakes.h"
#include "companion/vcl/paths.h"

class CompanionTest : public testing::Test {
  protected:
    CompanionTest() {
        char pattern[] = "/tmp/quorhub_test_XXXXXX";
        dir_ = mkdtemp(pattern);
        vcl::SetProgramDirectory(dir_.string());
        media_.length_ms = 30000;
    }
    ~CompanionTest() override {
        vcl::SetProgramDirectory("");
        std::filesystem::remove_all(dir_);
    }

    std::string Dir() const { return dir_.string() + "/"; }
    void WriteFile(const std::string& relative, const std::string& bytes = "x") {
        std::filesystem::path p = dir_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void WriteSounds() {
        WriteFile("MP3/music1.mp3");
        WriteFile("MP3/start.wav");
    }
    // Runs `action` on the modal window as soon as it is up.
    static void WhenModal(std::function<void(QWidget*)> action) {
        QTimer::singleShot(0, [action] { action(QApplication::activeModalWidget()); });
    }
    static void ProcessEvents() { QApplication::processEvents(); }

    std::filesystem::path dir_;
    vcl::FakeMedia media_;
    vcl::FakeProcessRunner processes_;
    vcl::FakeMessageBoxes messages_;
};

// A program directory of the test's own with fake media, processes and message boxes.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "companion/hub_sounds.h"
#include "companion/vcl/fakes.h"
#include "companion/vcl/form.h"
#include "companion/vcl/paths.h"

// A modal loop that does not end is a failure, not a hang: past the deadline the test fails
// and every modal window still open is closed the program's way, which ends its loop.
class ModalDeadline {
  public:
    explicit ModalDeadline(int milliseconds) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            for (int i = 0; i < 8; ++i) {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal) return;
                ADD_FAILURE() << "the modal window '" << modal->windowTitle().toStdString()
                              << "' was still open at the deadline";
                if (auto* form = dynamic_cast<vcl::TForm*>(modal))
                    form->Close();
                else
                    modal->close();
                if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
                    dialog->done(QDialog::Rejected);
            }
        });
        timer_.start(milliseconds);
    }

  private:
    QTimer timer_;
};

class CompanionTest : public testing::Test {
  protected:
    CompanionTest() {
        char pattern[] = "/tmp/quorhub_test_XXXXXX";
        dir_ = mkdtemp(pattern);
        vcl::SetProgramDirectory(dir_.string());
        media_.length_ms = 30000;
        quorhub::ForgetToldSounds();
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
    // A message a user can read: no media-layer words, no error codes.
    static void ExpectPlainWords(const std::string& text) {
        for (const char* jargon : {"MCI", "code", "device open", "mpg123", "SDL", "errno"})
            EXPECT_EQ(text.find(jargon), std::string::npos) << jargon << " in: " << text;
    }

    // The game directory the forge wrote in this build.
    static std::filesystem::path ForgedDir() { return VANT_GAMEDIR; }

    std::filesystem::path dir_;
    ModalDeadline deadline_{15000};
    vcl::FakeMedia media_;
    vcl::FakeProcessRunner processes_;
    vcl::FakeMessageBoxes messages_;
};

#include <QKeyEvent>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "companion/encyclopedia_form.h"
#include "companion/launcher_form.h"
#include "companion/technical_notes_form.h"
#include "companion_fixture.h"

using quorhub::ScrollCaption;
using quorhub::TForm1;

TEST(Marquee, FirstStepTurnsTheSloganIntoTheField) {
    // The field is 130 characters. The slogan has 31, so it is padded with 99 spaces and the last
    // of these is moved to the front, leaving 98 behind the text.
    const std::string first = ScrollCaption(quorhub::kSlogan);
    ASSERT_EQ(first.size(), 130u);
    EXPECT_EQ(first, " " + std::string(quorhub::kSlogan) + std::string(98, ' '));
}

TEST(Marquee, StepsRotateRightAndComeRoundAfter130) {
    const std::string first = ScrollCaption(quorhub::kSlogan);
    EXPECT_EQ(ScrollCaption(first), "  " + std::string(quorhub::kSlogan) + std::string(97, ' '));
    std::string caption = first;
    // Each step moves one character, so a field of 130 is back where it began after 130 steps; a
    // step that lost or added a character would not come round.
    for (int i = 0; i < 130; ++i) caption = ScrollCaption(caption);
    EXPECT_EQ(caption, first);
}

TEST(Marquee, CutsAndPadsToTheField) {
    struct Case {
        std::string in, out;
    };
    // 131 characters: the cut to 130 drops the "c", and the rotation then brings the "b", now
    // last, to the front. Padding or cutting comes before the rotation.
    const std::string long_text = std::string(129, 'a') + "bc";
    for (const Case& c :
         {Case{"", std::string(130, ' ')}, Case{"ab", " ab" + std::string(127, ' ')},
          Case{long_text, "b" + std::string(129, 'a')}})
        EXPECT_EQ(ScrollCaption(c.in), c.out);
}

TEST(Marquee, TimerStepsTheCaption) {
    TForm1 form;
    // The handler is called directly, without waiting for a tick. One call must equal one step
    // from the bare slogan, which is the caption the form starts with.
    form.Timer1Timer();
    EXPECT_EQ(form.Caption().toStdString(), ScrollCaption(quorhub::kSlogan));
    EXPECT_TRUE(form.Timer1->Enabled());
}

using Launcher = CompanionTest;

TEST_F(Launcher, PlayGameRunsVantFromTheProgramDirectoryWithoutArguments) {
    WriteSounds();
    TForm1 form;
    form.Show();
    // Starts false, so the test also fails if the hook below is not called.
    bool music_stopped_while_running = false;
    processes_.while_running = [&] {
        music_stopped_while_running = !media_.IsPlaying("music1.mp3");
    };
    form.BitBtn1->click();
    ASSERT_EQ(processes_.runs.size(), 1u);
    EXPECT_EQ(processes_.runs[0].program, Dir() + "vant");
    EXPECT_TRUE(processes_.runs[0].arguments.empty());
    EXPECT_EQ(processes_.runs[0].working_directory, Dir());
    EXPECT_EQ(media_.Count("play", "start.wav"), 1);
    EXPECT_TRUE(music_stopped_while_running);
    // Back from the game the music goes on where it stopped.
    EXPECT_TRUE(media_.IsPlaying("music1.mp3"));
    // A count of one shows that the music was paused and resumed. A return handled like an
    // activation would have opened the file again and lost the position.
    EXPECT_EQ(media_.Count("open", "music1.mp3"), 1);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(Launcher, AGameThatCannotStartIsReported) {
    WriteSounds();
    processes_.starts = false;
    TForm1 form;
    form.Show();
    form.BitBtn1->click();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find("could not be started"), std::string::npos);
    EXPECT_NE(messages_.shown[0].text.find(Dir() + "vant"), std::string::npos);
    EXPECT_EQ(messages_.shown[0].kind, vcl::TMsgDlgType::mtError);
    EXPECT_TRUE(media_.IsPlaying("music1.mp3"));
}

TEST_F(Launcher, MusicStartsFromTheBeginningAtEveryActivation) {
    WriteSounds();
    TForm1 form;
    form.Show();
    EXPECT_EQ(media_.Count("open", "music1.mp3"), 1);
    EXPECT_TRUE(media_.IsPlaying("music1.mp3"));
    // A position other than 0, so that the check for 0 further down proves a rewind.
    media_.Find("music1.mp3")->position = 12345;

    // Closing the technical notes makes the launcher active again.
    WhenModal([](QWidget* modal) {
        ASSERT_NE(dynamic_cast<quorhub::TForm3*>(modal), nullptr);
        static_cast<quorhub::TForm3*>(modal)->BitBtn2->click();
    });
    // Returns only when the notes are closed, which is why the handler that closes them is set up
    // first.
    form.BitBtn2->click();
    // One open from Show and one from the activation after the notes; the single close between
    // them shows that the first was released before the file was opened anew.
    EXPECT_EQ(media_.Count("open", "music1.mp3"), 2);
    EXPECT_EQ(media_.Count("close", "music1.mp3"), 1);
    EXPECT_EQ(media_.Position("music1.mp3"), 0u);
    EXPECT_TRUE(media_.IsPlaying("music1.mp3"));
    EXPECT_EQ(vcl::TForm::ActiveForm(), &form);
}

TEST_F(Launcher, MusicLoopsAtItsEnd) {
    WriteSounds();
    TForm1 form;
    form.Show();
    media_.FinishPlaying("music1.mp3");
    // The end is only queued at this point, so the music stays silent until events are processed.
    EXPECT_FALSE(media_.IsPlaying("music1.mp3"));
    ProcessEvents(); // the end notification arrives through the message loop
    EXPECT_TRUE(media_.IsPlaying("music1.mp3"));
    EXPECT_EQ(media_.Position("music1.mp3"), 0u);
    // Looping rewinds the player that is already open, unlike an activation, which opens the file
    // again.
    EXPECT_EQ(media_.Count("open", "music1.mp3"), 1);
}

TEST_F(Launcher, TheClickSoundsEndDoesNotRestartTheMusic) {
    WriteSounds();
    TForm1 form;
    form.Show();
    // A restart would set this back to 0, so 500 at the end shows the music was left alone when
    // the other player's end notice came.
    media_.Find("music1.mp3")->position = 500;
    form.PlayClickSound();
    media_.FinishPlaying("start.wav");
    ProcessEvents();
    EXPECT_EQ(media_.Count("play", "music1.mp3"), 1);
    EXPECT_EQ(media_.Position("music1.mp3"), 500u);
}

TEST_F(Launcher, WithoutMusicTheButtonsWorkAndTheMissingFileIsToldOnce) {
    // Only the click sound is written, so the music is missing at both activations, yet one
    // message is expected for the whole life of the form.
    WriteFile("MP3/start.wav");
    TForm1 form;
    form.Show();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find(Dir() + "MP3/music1.mp3"), std::string::npos);
    ExpectPlainWords(messages_.shown[0].text);

    WhenModal([](QWidget* modal) { static_cast<quorhub::TForm3*>(modal)->BitBtn2->click(); });
    form.BitBtn2->click(); // closing it activates the launcher again
    form.BitBtn1->click();
    EXPECT_EQ(processes_.runs.size(), 1u);
    EXPECT_EQ(messages_.shown.size(), 1u);
    // A missing file is noticed before the player is asked to open it; compare the two opens for a
    // file that is there but cannot be played.
    EXPECT_EQ(media_.Count("open", "music1.mp3"), 0);
}

TEST_F(Launcher, UnplayableMusicIsToldOnceAndLeavesTheLauncherSilent) {
    WriteSounds();
    media_.unplayable = {"music1.mp3"};
    TForm1 form;
    form.Show();
    WhenModal([](QWidget* modal) { static_cast<quorhub::TForm3*>(modal)->BitBtn2->click(); });
    form.BitBtn2->click();
    form.BitBtn1->click();
    // Each of the two activations tries the file again, but only the first failure is told. The
    // return from the game adds no open.
    EXPECT_EQ(media_.Count("open", "music1.mp3"), 2);
    EXPECT_EQ(processes_.runs.size(), 1u);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find(Dir() + "MP3/music1.mp3"), std::string::npos);
    ExpectPlainWords(messages_.shown[0].text);
}

TEST_F(Launcher, WithoutTheClickSoundEveryButtonWorks) {
    WriteFile("MP3/music1.mp3");
    TForm1 form;
    form.Show();
    form.BitBtn1->click();
    // The encyclopedia, without its pictures here, is closed by its own CLOSE button.
    WhenModal([](QWidget* window) {
        if (auto* encyclopedia = dynamic_cast<quorhub::TForm4*>(window))
            encyclopedia->BitBtn1->click();
    });
    form.BitBtn3->click();
    form.BitBtn1->click();
    EXPECT_EQ(processes_.runs.size(), 2u);
    EXPECT_EQ(media_.Count("open", "start.wav"), 0);
    // Other messages may be shown along the way, so only those naming start.wav are counted; each
    // comparison adds 1 or 0.
    int click_reports = 0;
    for (const auto& shown : messages_.shown)
        click_reports += shown.text.find("start.wav") != std::string::npos;
    EXPECT_EQ(click_reports, 1);
}

TEST_F(Launcher, ExitClicksAndClosesButTheWindowManagerCannot) {
    WriteSounds();
    TForm1 form;
    form.Show();
    // Both the window manager's close and Esc must be refused before the Exit button is tried.
    form.close();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &esc);
    EXPECT_TRUE(form.isVisible());
    form.BitBtn5->click();
    EXPECT_FALSE(form.isVisible());
    // One click sound in all: the refused attempts play none.
    EXPECT_EQ(media_.Count("play", "start.wav"), 1);
}

TEST_F(Launcher, OpensTheAboutWindowWithoutAClick) {
    WriteSounds();
    TForm1 form;
    form.Show();
    QString caption;
    WhenModal([&](QWidget* modal) {
        // Read inside the handler, while the window is still open; the test looks at it after the
        // modal loop has ended.
        caption = modal->windowTitle();
        modal->close(); // its close box
    });
    form.SpeedButton1->click();
    EXPECT_EQ(caption, "About");
    EXPECT_EQ(media_.Count("play", "start.wav"), 0);
}

// The real process runner: a stand-in game that writes down where it ran and with what.
class RealGameStart : public CompanionTest {
  protected:
    // Runs after the base constructor, so it replaces the runner the fixture has in place by then;
    // null selects the real one.
    RealGameStart() { vcl::SetProcessRunner(nullptr); }
};

TEST_F(RealGameStart, StartsVantInItsDirectoryAndWaitsForIt) {
    WriteSounds();
    // The script sleeps before it writes, so a launcher that did not wait would find no ran.txt.
    // It records its working directory and its number of arguments.
    WriteFile("vant", "#!/bin/sh\nsleep 0.1\nprintf '%s\\n%s\\n' \"$(pwd)\" \"$#\" > ran.txt\n");
    // The script is started as a program and needs its execute bit.
    chmod((dir_ / "vant").c_str(), 0755);
    TForm1 form;
    form.Show();
    form.BitBtn1->click();
    std::ifstream ran(dir_ / "ran.txt"); // there at once: the launcher waited
    std::string where, count;
    std::getline(ran, where);
    std::getline(ran, count);
    // Both sides are made canonical because pwd may print a path with symbolic links resolved.
    EXPECT_EQ(std::filesystem::canonical(where), std::filesystem::canonical(dir_));
    EXPECT_EQ(count, "0");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(RealGameStart, AMissingGameIsReported) {
    WriteSounds();
    TForm1 form;
    form.Show();
    form.BitBtn1->click();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find("could not be started"), std::string::npos);
}

// The real players, decoding through SDL's silent driver.
class RealSound : public CompanionTest {
  protected:
    // Null selects the real players, as with the process runner above.
    RealSound() { vcl::SetMediaBackendFactory(nullptr); }
};

TEST_F(RealSound, AMusicFileThatIsNoSoundIsToldInPlainWords) {
    WriteSounds();
    // The file exists, so the check for a missing file passes and it is the decoder that must
    // refuse these 4096 equal bytes.
    WriteFile("MP3/music1.mp3", std::string(4096, '\x55'));
    TForm1 form;
    form.Show();
    ProcessEvents();
    ASSERT_EQ(messages_.shown.size(), 1u);
    const std::string told = messages_.shown[0].text;
    EXPECT_NE(told.find(Dir() + "MP3/music1.mp3"), std::string::npos) << told;
    ExpectPlainWords(told);
    // After the failure the player must not be left half open.
    EXPECT_FALSE(form.MediaPlayer1->IsOpen());
}

TEST_F(RealSound, TheEncyclopediaWithoutItsMusicSaysSoOnceInPlainWords) {
    WriteSounds();
    // Serves only as the owner of the encyclopedia; it is not shown, so its own music does not
    // start.
    TForm1 launcher;
    quorhub::TForm4 encyclopedia(&launcher);
    encyclopedia.Show();
    ProcessEvents();
    int told = 0;
    for (const auto& shown : messages_.shown) {
        ExpectPlainWords(shown.text);
        // Messages about other things are allowed, but exactly one may name the missing music.
        told += shown.text.find(Dir() + "MP3/music3.mp3") != std::string::npos;
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(encyclopedia.Label1->Caption(), "Vidudazera Prototype"); // activation went on
    encyclopedia.BitBtn1Click();
    EXPECT_FALSE(encyclopedia.isVisible());
    // Checked again to cover messages that closing the window may have added.
    for (const auto& shown : messages_.shown) ExpectPlainWords(shown.text);
}

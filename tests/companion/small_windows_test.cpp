/*
 * Checks the companion's smaller windows: races, technical notes, credits and about, with the
 * launcher as their owner where one is needed. They cover which page or text a window opens with,
 * its size and caption, and the ways it may be closed. Modal windows block the test, so each
 * action on one is scheduled before ShowModal and runs inside its loop. The race page comes from
 * the global RaceCode, which keeps its value from test to test, so a test that depends on it sets
 * it first.
 */
#include <QKeyEvent>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "companion/about_form.h"
#include "companion/credits_form.h"
#include "companion/launcher_form.h"
#include "companion/race_form.h"
#include "companion/technical_notes_form.h"
#include "companion_fixture.h"
#include "window_checks.h"

using namespace quorhub;

using SmallWindows = CompanionTest;

TEST_F(SmallWindows, RaceWindowOpensOnThePageOfRaceCode) {
    struct Case {
        uint8_t code;
        const char* page;
    };
    // Codes 1 to 4 follow the tab order. 0 and 5 lie just outside that range and must fall back to
    // the first page.
    for (const Case& c : {Case{1, "EMPIRE"}, Case{2, "PIRATES"}, Case{3, "VARGS"},
                          Case{4, "DARK BEINGS"}, Case{0, "EMPIRE"}, Case{5, "EMPIRE"}}) {
        RaceCode = c.code;
        QString shown;
        TRaceForm form(nullptr);
        WhenModal([&](QWidget*) {
            // Taken while the window is open, since the page to check is the one the user sees on
            // opening.
            shown = form.PageControl1->ActivePage()->Caption();
            form.Close();
        });
        form.ShowModal();
        EXPECT_EQ(shown.toStdString(), c.page) << "race code " << int(c.code);
    }
}

TEST_F(SmallWindows, RacePagesInTabOrder) {
    TRaceForm form(nullptr);
    ASSERT_EQ(form.PageControl1->count(), 4);
    const char* captions[] = {"EMPIRE", "PIRATES", "VARGS", "DARK BEINGS"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form.PageControl1->tabText(i).toStdString(), captions[i]);
    // The window is not shown here, so this is the page that is active straight after
    // construction.
    EXPECT_EQ(form.PageControl1->ActivePage(), form.TabSheet2);
}

TEST_F(SmallWindows, TheUserCanStillSwitchPages) {
    // Opens on PIRATES, index 1, so that index 2 below is a real change of page.
    RaceCode = 2;
    TRaceForm form(nullptr);
    WhenModal([&](QWidget*) {
        form.PageControl1->setCurrentIndex(2);
        // Gives pending events their chance to run, so that anything putting the page back to the
        // race code would show.
        ProcessEvents();
        form.Close();
    });
    form.ShowModal();
    EXPECT_EQ(form.PageControl1->ActivePage(), form.TabSheet3);
}

// A window without border icons stays open through Esc and the window manager's close;
// its CLOSE button plays the click and closes it.
template <typename Form, typename Button>
void ExpectOnlyCloseButtonCloses(vcl::FakeMedia& media, Button* Form::*close_button) {
    // Callers write the sounds first, or the click counted at the end could not play. The button
    // comes as a member pointer because the close button has a different name from form to form.
    TForm1 launcher;
    Form form(&launcher);
    bool open_after_esc = false, open_after_wm = false;
    // Fires once the modal loop runs. Capturing locals by reference is sound because ShowModal
    // returns only after the close button has been clicked here.
    QTimer::singleShot(0, [&] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&form, &esc);
        open_after_esc = form.isVisible();
        form.close();
        open_after_wm = form.isVisible();
        (form.*close_button)->click();
    });
    form.ShowModal();
    EXPECT_TRUE(open_after_esc);
    EXPECT_TRUE(open_after_wm);
    EXPECT_FALSE(form.isVisible());
    // Exactly one click sound: the two refused attempts must be silent.
    EXPECT_EQ(media.Count("play", "start.wav"), 1);
}

TEST_F(SmallWindows, TechnicalNotesCloseOnlyByTheirButton) {
    WriteSounds();
    ExpectOnlyCloseButtonCloses(media_, &TForm3::BitBtn2);
}

TEST_F(SmallWindows, CreditsCloseOnlyByTheirButton) {
    WriteSounds();
    ExpectOnlyCloseButtonCloses(media_, &TForm5::BitBtn1);
}

TEST_F(SmallWindows, RaceWindowClosesOnlyByItsButton) {
    WriteSounds();
    ExpectOnlyCloseButtonCloses(media_, &TRaceForm::BitBtn1);
}

TEST_F(SmallWindows, AboutClosesByItsCloseBoxAndByEsc) {
    for (bool by_esc : {false, true}) {
        // A new window for each pass, so that the second way of closing does not start from a
        // window already closed.
        TAboutQVInfoForm form(nullptr);
        QTimer::singleShot(0, [&] {
            if (by_esc) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // sendEvent delivers at once and does not take ownership, so the event can live on
                // the stack.
                QApplication::sendEvent(&form, &esc);
            } else {
                form.close();
            }
        });
        form.ShowModal();
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(SmallWindows, TextsComeFromTheProgramDirectory) {
    // The files must be there before the forms are made: the memos are read below without any
    // window being shown.
    WriteFile("HUB/TECHNOTE.TXT", "Run ./vant from its directory.\n");
    WriteFile("HUB/CREDITS.TXT", "Made by us.\n");
    WriteFile("HUB/ABOUT.TXT", "About us.\n");
    TForm3 notes(nullptr);
    TForm5 credits(nullptr);
    TAboutQVInfoForm about(nullptr);
    EXPECT_EQ(notes.Memo1->Text().toStdString(), "Run ./vant from its directory.\n");
    EXPECT_EQ(credits.Memo1->Text().toStdString(), "Made by us.\n");
    EXPECT_EQ(about.Memo1->Text().toStdString(), "About us.\n");
    EXPECT_TRUE(notes.Memo1->isReadOnly());
}

TEST_F(SmallWindows, SizesAndCaptions) {
    struct Case {
        vcl::TForm* form;
        const char* caption;
        QSize size;
    };
    TForm3 notes(nullptr);
    TForm5 credits(nullptr);
    TRaceForm races(nullptr);
    TAboutQVInfoForm about(nullptr);
    TForm1 launcher;
    // No events are processed in this test, so the launcher's timer cannot have moved its caption
    // and the bare slogan is still there.
    for (const Case& c :
         {Case{&notes, "TECHNICAL NOTES", {473, 522}}, Case{&credits, "CREDITS", {474, 526}},
          Case{&races, "GAME RACES", {501, 534}}, Case{&about, "About", {153, 74}},
          Case{&launcher, quorhub::kSlogan, {473, 520}}}) {
        EXPECT_EQ(c.form->Caption().toStdString(), c.caption);
        EXPECT_EQ(c.form->size(), c.size) << c.caption;
    }
}

// The forged notes tell how this build starts (the README's commands), name only files and
// directories this game directory has, and say what the companion plays.
TEST(TechnicalNotes, TellTheTruthAboutThisBuild) {
    std::ifstream in(vcl::HostPath((std::filesystem::path(VANT_GAMEDIR) / "HUB/TECHNOTE.TXT")));
    const std::string notes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(notes.empty());
    for (const char* must : {"make play", "make test", "build/gamedir", "./quorhub", "./vant",
                             "MP3/music1.mp3", "MP3/music3.mp3", "MP3/start.wav"})
        EXPECT_NE(notes.find(must), std::string::npos) << must;
    int paths = 0;
    // Takes any run of these characters around a slash, so "and/or" in the notes would count as a
    // path and fail.
    const QRegularExpression word("[A-Za-z0-9_.]*/[A-Za-z0-9_./]*");
    for (const auto& match : word.globalMatch(QString::fromStdString(notes))) {
        QString path = match.captured();
        if (path == "/" || path.startsWith("build/")) continue; // the source tree's own
        if (path.startsWith("./")) path = path.mid(2);
        // Only the first part is looked up: "MP3/music1.mp3" needs an entry MP3, and "./vant", its
        // "./" removed, needs vant. The files the game needs are named in the list above.
        const std::string first = path.section('/', 0, 0).toStdString();
        EXPECT_TRUE(
            vcl::FileExists(std::string(VANT_GAMEDIR) + "/" + first) ||
            std::filesystem::is_directory(vcl::HostPath(std::string(VANT_GAMEDIR) + "/" + first)))
            << path.toStdString() << " is not in the game directory";
        ++paths;
    }
    // Guards against a pass without any checks, should the notes lose their paths or the pattern
    // stop matching.
    EXPECT_GT(paths, 10);
}

TEST_F(SmallWindows, EveryControlShowsWholeAtItsSize) {
    WriteSounds();
    // Declared first and so destroyed last, after the windows that were given its address.
    TForm1 launcher;
    launcher.Show();
    TForm3 notes(&launcher);
    TForm5 credits(&launcher);
    TRaceForm races(&launcher);
    TAboutQVInfoForm about(&launcher);
    // The list's type is spelled out because the pointers are of different form classes, from
    // which no common type can be deduced.
    for (vcl::TForm* form :
         std::initializer_list<vcl::TForm*>{&launcher, &notes, &credits, &races, &about}) {
        SCOPED_TRACE(form->Caption().toStdString());
        form->show();
        // Lets the showing and the layout take effect before the controls are measured.
        ProcessEvents();
        window_checks::ExpectEveryControlShows(form, QSize(16, 16));
        // The launcher stays visible as the owner; the others are hidden in turn, so at most one
        // of them is open beside it.
        if (form != &launcher) form->hide();
    }
}

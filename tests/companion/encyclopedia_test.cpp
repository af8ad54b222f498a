/*
 * Checks the encyclopedia window: the tables behind it, the forged pictures, and its pages of
 * ships, stasis and nova assembly, enemies and bases. The table tests call the fill functions
 * directly, while the window tests share a fixture that writes sounds and tiny bitmaps to a
 * temporary directory and shows the form with a launcher behind it. Most clicks are made by
 * calling the handlers, and results are read from the controls and from globals such as ShipIndex,
 * EnemyIndex and StasisStep. Those globals are not members of the form, so the tests rely on its
 * activation to put them back to their starting values.
 */
#include <QImage>
#include <filesystem>

#include "companion/encyclopedia_form.h"
#include "companion/launcher_form.h"
#include "companion/race_form.h"
#include "companion/vcl/picture.h"
#include "companion_fixture.h"
#include "window_checks.h"

using namespace quorhub;

namespace {

// Builds the relative path of each picture the encyclopedia needs. The size test looks these paths
// up in the forged directory and the fixture writes a tiny bitmap for each, so a path added here
// affects both.
std::vector<std::string> PictureFiles() {
    std::vector<std::string> files;
    for (int i = 0; i < kShipCount; ++i)
        files.push_back("BITMAPS/SHIPS/" + ShipPictureName(i).toStdString() + ".bmp");
    // The enemy file names are read out of EnemyTable, so it must be filled first. They bring
    // their own extension, and row 0 is left out because it is blank.
    FillEnemyTable();
    for (int e = 1; e <= kEnemyCount; ++e)
        files.push_back("BITMAPS/ENEM/" + EnemyTable[size_t(e)].Picture.toStdString());
    // Counts from 0 up to and including the component count, which makes one file more than there
    // are components. The nova loop does the same.
    for (int n = 0; n <= kStasisComponents; ++n)
        files.push_back("BITMAPS/STASIS/stas" + std::to_string(n) + ".bmp");
    for (int n = 0; n <= kNovaComponents; ++n)
        files.push_back("BITMAPS/NOVA/nova" + std::to_string(n) + ".bmp");
    return files;
}

} // namespace

TEST(EncyclopediaTables, FillingTwiceGivesTheSameRowsAndLeavesSpareAndEnemyZeroEmpty) {
    FillShipTable();
    FillEnemyTable();
    const auto ships = ShipTable;
    const auto enemies = EnemyTable;
    // A value other than the starting 1, so the check after the second fill proves that filling
    // resets the index.
    EnemyIndex = 9;
    FillShipTable();
    FillEnemyTable();
    EXPECT_EQ(EnemyIndex, 1);
    for (int i = 0; i < kShipCount; ++i) {
        const TShipInfo& a = ships[size_t(i)];
        const TShipInfo& b = ShipTable[size_t(i)];
        EXPECT_EQ(a.Class + a.Crew + a.Weapons + a.Information,
                  b.Class + b.Crew + b.Weapons + b.Information);
        EXPECT_TRUE(b.Spare.isEmpty());
        EXPECT_FALSE(b.Information.isEmpty()) << i;
        // Map paths are joined straight after "\SPAM", as the file names expected further down
        // show, so the leading backslash is the only separator there.
        EXPECT_TRUE(b.Map1.startsWith("\\")) << i;
    }
    EXPECT_EQ(EnemyTable[0].Race, 0);
    EXPECT_TRUE(EnemyTable[0].Name.isEmpty() && EnemyTable[0].Description.isEmpty());
    for (int e = 1; e <= kEnemyCount; ++e) {
        EXPECT_EQ(enemies[size_t(e)].Name, EnemyTable[size_t(e)].Name);
        EXPECT_GE(EnemyTable[size_t(e)].Description.size(), 203) << e;
    }
}

TEST(EncyclopediaTables, RowsCarryTheirFields) {
    FillShipTable();
    FillEnemyTable();
    EXPECT_EQ(ShipName(0), "Vidudazera Prototype");
    EXPECT_EQ(ShipPictureName(13), "v_tower");
    EXPECT_EQ(ShipNameColor(6), QColor(0, 128, 0));
    EXPECT_EQ(ShipTable[5].ShipType, "SPACE STATION");
    EXPECT_EQ(ShipTable[12].Decks, "4");
    EXPECT_EQ(ShipTable[8].Weapons, "Lasers, Missiles, Disruptors, Magna");
    EXPECT_EQ(ShipTable[1].Map3, "\\DARK\\dark_3.ZUL");
    EXPECT_TRUE(ShipTable[2].Map2.isEmpty());
    EXPECT_EQ(EnemyTable[12].Sprite, "p_pc.lif");
    EXPECT_EQ(EnemyTable[15].Rank, 3);
    EXPECT_EQ(EnemyTable[20].Race, 4);
    // The values just outside the valid ship indices 0 to 13. The accessors answer them with an
    // empty string.
    for (int bad : {-1, 14}) {
        EXPECT_TRUE(ShipName(bad).isEmpty());
        EXPECT_TRUE(ShipPictureName(bad).isEmpty());
    }
    // Unlike the ship accessors, the race and rank lookups answer an unknown code with a null
    // pointer, so a caller has to test before using the result.
    EXPECT_EQ(RaceOf(0), nullptr);
    EXPECT_STREQ(RaceOf(4)->caption, "DARKIES");
    EXPECT_EQ(RankCaption(5), nullptr);
    EXPECT_STREQ(RankCaption(2), "SERGEANT");
}

// The forge has written a picture of the right size for every entry of the tables.
TEST(EncyclopediaPictures, EveryEntryHasItsForgedPicture) {
    const std::filesystem::path gamedir = VANT_GAMEDIR;
    ASSERT_TRUE(std::filesystem::is_directory(gamedir / "BITMAPS")) << gamedir;
    for (const std::string& file : PictureFiles()) {
        const QImage picture(QString::fromStdString(vcl::HostPath((gamedir / file).string())));
        ASSERT_FALSE(picture.isNull()) << file;
        // Ship pictures keep this default size; a folder name found in the path replaces it for
        // the other three kinds.
        QSize want(350, 195);
        if (file.find("ENEM") != std::string::npos) want = {320, 300};
        if (file.find("STASIS") != std::string::npos) want = {120, 92};
        if (file.find("NOVA") != std::string::npos) want = {164, 50};
        EXPECT_EQ(picture.size(), want) << file;
    }
}

// Gives each test a freshly shown encyclopedia with a launcher behind it and every sound and
// picture file in place. A test that wants a file missing removes it afterwards.
class Encyclopedia : public CompanionTest {
  protected:
    Encyclopedia() {
        WriteSounds();
        WriteFile("MP3/music3.mp3");
        // Four pixels square is enough, because the window tests check that a picture was loaded
        // and not how large it is.
        QImage tiny(4, 4, QImage::Format_RGB32);
        tiny.fill(Qt::darkBlue);
        for (const std::string& file : PictureFiles()) {
            std::filesystem::create_directories((dir_ / file).parent_path());
            tiny.save(QString::fromStdString((dir_ / file).string()), "BMP");
        }
        launcher_ = std::make_unique<TForm1>();
        form_ = std::make_unique<TForm4>(launcher_.get());
        form_->Show();
        // The form fills its pages and starts its music on activation, which needs the event loop
        // to run before a test looks at the controls.
        ProcessEvents();
    }
    ~Encyclopedia() override {
        // The form was built with a raw pointer to the launcher, so it goes first. Both are gone
        // before the base class deletes the directory.
        form_.reset();
        launcher_.reset();
    }
    TForm4& F() { return *form_; }
    QStringList MemoLines(vcl::TMemo* memo) { return memo->Text().split('\n'); }
    // Runs a click that may open a viewer and closes the viewer; coming back re-activates the
    // encyclopedia, so callers do not rely on the page state afterwards.
    void OpenAndClose(const std::function<void()>& click) {
        // A click that opens a viewer does not return until the viewer closes, so the closing has
        // to come from a timer that the viewer's own loop serves. It tries every 5 ms until a
        // viewer is up, and is stopped once the click returns.
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            auto* viewer = dynamic_cast<vcl::TForm*>(QApplication::activeModalWidget());
            if (viewer && viewer != form_.get()) viewer->Close();
        });
        closer.start();
        click();
        closer.stop();
        ProcessEvents();
    }
    // Works from any ship: the back arrow stops at 0, so kShipCount presses always reach it, and
    // index presses forward then land on the wanted ship.
    void GoToShip(int index) {
        for (int i = 0; i < kShipCount; ++i) F().BitBtn2Click();
        for (int i = 0; i < index; ++i) F().BitBtn3Click();
    }

    std::unique_ptr<TForm1> launcher_;
    std::unique_ptr<TForm4> form_;
};

TEST_F(Encyclopedia, ActivationPlaysItsMusicAndShowsTheFirstEntries) {
    EXPECT_EQ(F().Caption(), "ZUVADUZIV");
    EXPECT_EQ(F().PageControl1->count(), 5);
    EXPECT_EQ(F().PageControl1->ActivePage(), F().TabShips);
    EXPECT_TRUE(media_.IsPlaying("MP3/music3.mp3"));
    EXPECT_EQ(F().Label1->Caption(), "Vidudazera Prototype");
    EXPECT_FALSE(F().Image1->Empty());
    const QStringList lines = MemoLines(F().Memo1);
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "SHIP CLASS - Not identified");
    EXPECT_EQ(lines[4], "CREW - 1 (single pilot, galaxy traveller Revev)");
    EXPECT_TRUE(lines[7].startsWith("INFORMATION: "));
    EXPECT_TRUE(F().BitBtn24->isHidden());
    EXPECT_EQ(F().BitBtn22->text(), "MAP");
    EXPECT_EQ(F().Label26->Caption(), "Imperial Mariner");
    EXPECT_EQ(F().Panel39->Caption(), "EMPIRE");
    EXPECT_EQ(F().Panel40->Caption(), "PRIVATE");
    EXPECT_EQ(F().Label31->Caption(), "Bracket");
    EXPECT_EQ(F().Label32->Caption(), "Driller");
    EXPECT_FALSE(F().SpeedButton2->isEnabled());
    EXPECT_TRUE(F().SpeedButton1->isEnabled());
}

TEST_F(Encyclopedia, MusicStartsAgainAtItsEnd) {
    // Tells the fake player that the track has ended; the form is expected to start the same file
    // again by itself.
    media_.FinishPlaying("MP3/music3.mp3");
    ProcessEvents();
    EXPECT_TRUE(media_.IsPlaying("MP3/music3.mp3"));
}

TEST_F(Encyclopedia, ShipArrowsStopAtBothEndsAndShipOneHasThreeMaps) {
    F().BitBtn2Click();
    EXPECT_EQ(ShipIndex, 0);
    EXPECT_EQ(F().Label1->Caption(), "Vidudazera Prototype");
    F().BitBtn3Click();
    EXPECT_EQ(F().Label1->Caption(), "Black Ship");
    EXPECT_EQ(F().Label1->palette().color(QPalette::WindowText), QColor(128, 128, 0));
    EXPECT_FALSE(F().BitBtn24->isHidden());
    EXPECT_FALSE(F().BitBtn23->isHidden());
    // Button 22 changes its role with the number of maps. On a ship with three maps it opens the
    // second, with 24 for the first and 23 for the third; on a ship with one map it is the only
    // button and opens the first.
    EXPECT_EQ(F().BitBtn22->text(), "MAP2");
    OpenAndClose([this] { F().BitBtn22Click(); });
    EXPECT_EQ(F().MapFileName, Dir() + "\\SPAM\\DARK\\dark_2.ZUL");
    // Closing the viewer has reset the pages to ship 0, so the ship must be chosen again before
    // each further map.
    GoToShip(1);
    OpenAndClose([this] { F().BitBtn23Click(); });
    EXPECT_EQ(F().MapFileName, Dir() + "\\SPAM\\DARK\\dark_3.ZUL");
    GoToShip(1);
    OpenAndClose([this] { F().BitBtn24Click(); });
    EXPECT_EQ(F().MapFileName, Dir() + "\\SPAM\\DARK\\dark_1.ZUL");
    GoToShip(2);
    EXPECT_TRUE(F().BitBtn24->isHidden());
    EXPECT_TRUE(F().BitBtn23->isHidden());
    EXPECT_EQ(F().BitBtn22->text(), "MAP");
    OpenAndClose([this] { F().BitBtn22Click(); });
    EXPECT_EQ(F().MapFileName, Dir() + "\\SPAM\\IMP\\SCOUT1.ZUL");
    // The viewer left the page at ship 0, and 20 presses are more than the 13 needed to reach the
    // last ship.
    for (int i = 0; i < 20; ++i) F().BitBtn3Click();
    EXPECT_EQ(ShipIndex, 13);
    EXPECT_EQ(F().Label1->Caption(), "Varg Battletower");
}

// The page turns round only at its ends: step 6 switches it from installing to removing, and step
// 0 switches it back. At each end one of the two buttons is disabled.
TEST_F(Encyclopedia, StasisIsWalkedUpThenDown) {
    for (int i = 0; i < 6; ++i) F().SpeedButton1Click();
    EXPECT_EQ(F().Label3->Caption(), "COMPLETE");
    EXPECT_EQ(F().Label38->Caption(), "6");
    EXPECT_FALSE(F().SpeedButton1->isEnabled());
    EXPECT_TRUE(F().SpeedButton2->isEnabled());
    EXPECT_TRUE(F().Label30->isHidden());
    F().SpeedButton1Click(); // no forward in remove mode
    EXPECT_EQ(StasisStep, 6);
    F().SpeedButton2Click();
    EXPECT_EQ(F().Label30->Caption(), "REMOVE COMPONENT:");
    EXPECT_FALSE(F().Label30->isHidden());
    EXPECT_EQ(F().Label31->Caption(), "Ring");
    EXPECT_EQ(F().Label38->Caption(), "5");
    EXPECT_TRUE(F().Label3->Caption().isEmpty());
    // One removal has brought the step from 6 to 5, so five more reach 0. The count label then
    // goes blank instead of showing 0.
    for (int i = 0; i < 5; ++i) F().SpeedButton2Click();
    EXPECT_EQ(F().Label30->Caption(), "INSTALL COMPONENT:");
    EXPECT_EQ(F().Label31->Caption(), "Bracket");
    EXPECT_TRUE(F().Label38->Caption().isEmpty());
    EXPECT_TRUE(F().SpeedButton1->isEnabled());
    EXPECT_FALSE(F().SpeedButton2->isEnabled());
}

TEST_F(Encyclopedia, NovaShowsTheNextComponentAndCompletes) {
    F().SpeedButton4Click();
    EXPECT_EQ(F().Label32->Caption(), "Supply Unit");
    F().SpeedButton3Click(); // no back in install mode
    EXPECT_EQ(NovaStep, 1);
    // One component is already in, so these three bring the step to 4, which completes the device.
    for (int i = 0; i < 3; ++i) F().SpeedButton4Click();
    EXPECT_EQ(F().Label5->Caption(), "COMPLETE");
    EXPECT_TRUE(F().SpeedButton3->isEnabled());
    F().SpeedButton3Click();
    EXPECT_EQ(F().Label32->Caption(), "Warhead"); // the last one installed
    // The two devices share a page but keep separate steps, so nova clicks must leave stasis at 0.
    EXPECT_EQ(StasisStep, 0);
}

TEST_F(Encyclopedia, EnemyArrowsStopAtBothEndsAndShowRaceAndRank) {
    F().SpeedButton5Click();
    EXPECT_EQ(EnemyIndex, 1);
    // Enemies count from 1, so six presses lead to row 7.
    for (int i = 0; i < 6; ++i) F().SpeedButton6Click();
    EXPECT_EQ(F().Label26->Caption(), "Pirate Boy");
    EXPECT_EQ(F().Panel39->Caption(), "PIRATES");
    EXPECT_EQ(F().Panel39->palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_EQ(F().Panel39->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(F().Memo5->Text(), EnemyTable[7].Description);
    OpenAndClose([this] { F().SpeedButton7Click(); });
    EXPECT_EQ(F().SpriteFileName, Dir() + "MONS\\P_PIR.LIF");
    // The sprite viewer's closing put the index back to 1; 30 presses overshoot the last row, 20,
    // where the arrow must stop.
    for (int i = 0; i < 30; ++i) F().SpeedButton6Click();
    EXPECT_EQ(EnemyIndex, 20);
    EXPECT_EQ(F().Panel39->Caption(), "DARKIES");
    EXPECT_EQ(F().Panel40->Caption(), "ADMIRAL");
    // Codes without a race or rank must leave the panels showing what they had.
    F().ShowEnemyRace(9);
    F().ShowEnemyRank(0);
    EXPECT_EQ(F().Panel39->Caption(), "DARKIES");
    EXPECT_EQ(F().Panel40->Caption(), "ADMIRAL");
}

TEST_F(Encyclopedia, AMissingPictureIsReportedAndLeavesLaterControlsAsTheyWere) {
    // This is the picture of ship 1, the one the next press moves to.
    std::filesystem::remove(dir_ / "BITMAPS/SHIPS/d_ship.bmp");
    // Presses the real button instead of calling the handler, so the way from button to message
    // box is tested too.
    F().BitBtn3->click();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find("Cannot open file"), std::string::npos);
    // The move is cut short at the picture. The index and name have already changed, while the
    // memo and the map buttons come later and still belong to ship 0, which is why ship 1's extra
    // map button stays hidden.
    EXPECT_EQ(ShipIndex, 1);
    EXPECT_EQ(F().Label1->Caption(), "Black Ship");
    EXPECT_TRUE(MemoLines(F().Memo1)[0].endsWith("Not identified")); // still ship 0's data
    EXPECT_TRUE(F().BitBtn24->isHidden());
}

TEST_F(Encyclopedia, BaseRowsOpenTheirMapsAndRaceWindows) {
    struct Case {
        int row;
        const char* file;
    };
    for (const Case& c : {Case{0, "\\SPAM\\BASE\\p_base6.zul"}, Case{1, "\\SPAM\\BASE\\base4.zul"},
                          Case{17, "\\SPAM\\BASE\\v_base5.zul"}}) {
        OpenAndClose([&] { F().BaseMapButtons[size_t(c.row)]->click(); });
        EXPECT_EQ(F().MapFileName, Dir() + c.file) << c.row;
    }
    EXPECT_EQ(F().BaseComponentPanels[0]->Caption(), "STASIS1");
    EXPECT_EQ(F().BaseComponentPanels[6]->palette().color(QPalette::Window), QColor(255, 0, 255));

    // Cleared first, so the 2 seen later can only come from the click.
    RaceCode = 0;
    uint8_t shown = 0;
    // Must be queued before the click, which blocks while the race window is open. The action runs
    // inside that wait, so capturing the local by reference works, and it reads RaceCode while the
    // window is still up.
    WhenModal([&](QWidget* window) {
        shown = RaceCode;
        if (auto* race = dynamic_cast<TRaceForm*>(window)) race->Close();
    });
    F().BasePanelMouseDown(0); // Star of Angels, whatever the ENEMIES page shows
    EXPECT_EQ(shown, 2);
}

TEST_F(Encyclopedia, ReturningFromTheRaceWindowResetsEveryPage) {
    // Moves the enemy, stasis and ship pages off their starting entries, so that a reset can be
    // seen on each. Enemy 7 is a pirate, which gives the race code 2 checked below.
    for (int i = 0; i < 6; ++i) F().SpeedButton6Click();
    F().SpeedButton1Click();
    F().BitBtn3Click();
    const int plays = media_.Count("play", "MP3/music3.mp3");
    WhenModal([](QWidget* window) {
        if (auto* race = dynamic_cast<TRaceForm*>(window)) race->Close();
    });
    F().Panel39MouseDown();
    ProcessEvents();
    EXPECT_EQ(RaceCode, 2);
    EXPECT_EQ(EnemyIndex, 1);
    EXPECT_EQ(F().Label26->Caption(), "Imperial Mariner");
    EXPECT_EQ(ShipIndex, 0);
    EXPECT_EQ(StasisStep, 0);
    EXPECT_GT(media_.Count("play", "MP3/music3.mp3"), plays);
}

TEST_F(Encyclopedia, CloseStopsItsMusicAndResumesTheLaunchers) {
    // The launcher is never shown here, so its player is given an open file by hand; otherwise
    // closing the encyclopedia would have no music to resume.
    launcher_->MediaPlayer1->SetFileName(Dir() + "MP3/music1.mp3");
    launcher_->MediaPlayer1->Open();
    F().BitBtn1Click();
    EXPECT_FALSE(F().isVisible());
    EXPECT_FALSE(media_.IsPlaying("MP3/music3.mp3"));
    EXPECT_TRUE(media_.IsPlaying("MP3/music1.mp3"));
}

TEST_F(Encyclopedia, WithoutItsMusicItIsToldOnceAndEveryPageWorks) {
    // The first round has no music file at all; the second has one that the fake player refuses to
    // play. Both must end in the same single message.
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "unplayable");
        form_.reset();
        // Sounds already reported are remembered outside the form, so without this the second
        // round would stay silent.
        quorhub::ForgetToldSounds();
        messages_.shown.clear();
        media_.unplayable.clear();
        if (missing)
            std::filesystem::remove(dir_ / "MP3/music3.mp3");
        else
            media_.unplayable.push_back("music3.mp3");
        launcher_->MediaPlayer1->SetFileName(Dir() + "MP3/music1.mp3");
        launcher_->MediaPlayer1->Open();
        form_ = std::make_unique<TForm4>(launcher_.get());
        form_->Show();
        ProcessEvents();
        ASSERT_EQ(messages_.shown.size(), 1u);
        const std::string told = messages_.shown[0].text;
        EXPECT_NE(told.find(Dir() + "MP3/music3.mp3"), std::string::npos) << told;
        ExpectPlainWords(told);
        // The pages were reset all the same, and work.
        EXPECT_EQ(F().Label1->Caption(), "Vidudazera Prototype");
        EXPECT_EQ(F().Label26->Caption(), "Imperial Mariner");
        EXPECT_EQ(F().Label31->Caption(), "Bracket");
        F().BitBtn3Click();
        EXPECT_EQ(F().Label1->Caption(), "Black Ship");
        // Coming back from another window activates it again: nothing more is told.
        WhenModal([](QWidget* window) {
            if (auto* race = dynamic_cast<TRaceForm*>(window)) race->Close();
        });
        // Returns once the queued action has closed the race window. The events run next activate
        // the encyclopedia again, which shows in the ship going back to the first one.
        F().Panel39MouseDown();
        ProcessEvents();
        EXPECT_EQ(F().Label1->Caption(), "Vidudazera Prototype");
        F().BitBtn1Click();
        EXPECT_FALSE(F().isVisible());
        EXPECT_TRUE(media_.IsPlaying("MP3/music1.mp3"));
        EXPECT_EQ(messages_.shown.size(), 1u);
        // Puts the file back, so the second round fails on playing it and not on finding it.
        WriteFile("MP3/music3.mp3");
    }
}

TEST_F(Encyclopedia, EveryPageShowsEveryControlWholeAtTheWindowsSize) {
    EXPECT_EQ(F().size(), QSize(473, 527));
    for (vcl::TTabSheet* page :
         {F().TabShips, F().TabStasisNova, F().TabEnemies, F().TabStory, F().TabBases}) {
        // Controls on a page that is not active are not visible, so each page is brought to the
        // front before it is checked.
        F().PageControl1->SetActivePage(page);
        ProcessEvents();
        SCOPED_TRACE(page->Caption().toStdString());
        window_checks::ExpectEveryControlShows(&F());
    }
    F().PageControl1->SetActivePage(F().TabBases);
    ProcessEvents();
    for (int row = 0; row < kBaseRows; ++row)
        EXPECT_TRUE(F().BaseMapButtons[size_t(row)]->isVisible()) << row;
}

TEST_F(Encyclopedia, EveryArrowShowsALargeArrow) {
    for (QAbstractButton* arrow : std::initializer_list<QAbstractButton*>{
             F().BitBtn2, F().BitBtn3, F().SpeedButton1, F().SpeedButton2, F().SpeedButton3,
             F().SpeedButton4, F().SpeedButton5, F().SpeedButton6}) {
        // Both checks are needed: a button has an icon size even when no icon is set.
        EXPECT_FALSE(arrow->icon().isNull()) << window_checks::Describe(arrow);
        EXPECT_GE(arrow->iconSize().width(), 24) << window_checks::Describe(arrow);
    }
}

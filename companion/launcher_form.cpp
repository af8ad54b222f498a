/*
 * Builds the companion's main window and runs its buttons, its moving caption and its two sound
 * players. The menu music and the click have a player each, so that a click does not take over the
 * music's. The five large buttons play the click first; those for the game and the encyclopedia
 * also pause the music and ask for it again afterwards. Form1 points at the launcher while it
 * lives, which lets the free PlayClickSound reach it from other windows.
 */
#include "companion/launcher_form.h"

#include <QApplication>
#include <sstream>

#include "companion/about_form.h"
#include "companion/credits_form.h"
#include "companion/encyclopedia_opener.h"
#include "companion/hub_content.h"
#include "companion/hub_files.h"
#include "companion/hub_sounds.h"
#include "companion/technical_notes_form.h"
#include "companion/vcl/message_box.h"
#include "companion/vcl/paths.h"
#include "companion/vcl/process_runner.h"

namespace quorhub {

TForm1* Form1 = nullptr;

void PlayClickSound() {
    if (Form1) Form1->PlayClickSound();
}

std::string ScrollCaption(const std::string& text) {
    // Cutting and padding give a field of fixed width, so the text can travel all the way round.
    // "abc" becomes "abc" and 127 blanks; the last blank then moves to the front, leaving " abc"
    // and 126 blanks.
    std::string field = text.substr(0, kMarqueeWidth);
    field.resize(kMarqueeWidth, ' ');
    return field.back() + field.substr(0, kMarqueeWidth - 1);
}

TForm1::TForm1(QWidget* owner) : TForm(owner) {
    SetCaption(kSlogan);
    SetClientSize(473, 520);
    SetBorderStyle(vcl::TBorderStyle::bsSingleNoIcons);
    SetPosition(vcl::TPosition::poScreenCenter);

    Image1 = new vcl::TImage(this);
    Image1->SetBounds(1, 8, 470, 260);
    ShowPicture(*Image1, kTitlePicture);

    SpeedButton1 = new vcl::TSpeedButton(this);
    SpeedButton1->SetBounds(440, 32, 25, 25);
    SpeedButton1->SetCaption("?");
    SpeedButton1->SetFontColor(QColor(0, 255, 0), true);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };

    struct ButtonRow {
        vcl::TBitBtn** button;
        const char* picture;
        const char* caption;
        void (TForm1::*click)();
    };
    const ButtonRow rows[] = {
        {&BitBtn1, kLabelPlayGame, "PLAY GAME", &TForm1::BitBtn1Click},
        {&BitBtn2, kLabelTechnicalNotes, "TECHNICAL NOTES", &TForm1::BitBtn2Click},
        {&BitBtn3, kLabelZuvaduziv, "ZUVADUZIV", &TForm1::BitBtn3Click},
        {&BitBtn4, kLabelCredits, "CREDITS", &TForm1::BitBtn4Click},
        {&BitBtn5, kLabelExit, "EXIT", &TForm1::BitBtn5Click},
    };
    // The buttons are 49 high but 48 apart, so neighbours share one pixel line: the tops are 280,
    // 328, 376, 424 and 472.
    int top = 280;
    for (const ButtonRow& row : rows) {
        auto* button = new vcl::TBitBtn(this);
        button->SetBounds(0, top, 474, 49);
        button->SetTabStop(false);
        ShowLabelPicture(*button, row.picture, row.caption);
        // The member pointer is copied into the handler, because row is gone once the loop ends.
        button->OnClick = [this, click = row.click] { (this->*click)(); };
        *row.button = button;
        top += 48;
    }

    MediaPlayer1 = new vcl::TMediaPlayer(this);
    MediaPlayer2 = new vcl::TMediaPlayer(this);
    MediaPlayer1->OnNotify = [this] { MediaPlayer1Notify(); };
    // The handler looks only at MediaPlayer1, so the end of a click does not repeat the click.
    MediaPlayer2->OnNotify = [this] { MediaPlayer1Notify(); };

    Timer1 = new vcl::TTimer(this);
    Timer1->SetInterval(200);
    Timer1->OnTimer = [this] { Timer1Timer(); };
    Timer1->SetEnabled(true);

    Form1 = this;
}

TForm1::~TForm1() {
    // A launcher built later has already put itself in Form1, and its pointer must stay.
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormActivate() {
    QApplication::processEvents();
    PlaySoundFile(*MediaPlayer1, vcl::ProgramPath(kMenuMusic));
    QApplication::processEvents();
}

void TForm1::Timer1Timer() {
    SetCaption(QString::fromStdString(ScrollCaption(Caption().toStdString())));
}

void TForm1::MediaPlayer1Notify() {
    // Only a position equal to the length counts as the end of the track; other notifications pass
    // without effect.
    if (MediaPlayer1->IsOpen() && MediaPlayer1->Position() == MediaPlayer1->Length())
        MediaPlayer1->Play();
}

void TForm1::PlayClickSound() {
    PlaySoundFile(*MediaPlayer2, vcl::ProgramPath(kClickSound));
}

void TForm1::PauseMenuMusic() {
    if (MediaPlayer1->IsOpen()) MediaPlayer1->Stop();
}

void TForm1::ResumeMenuMusic() {
    if (MediaPlayer1->IsOpen()) MediaPlayer1->Play();
}

bool TForm1::RunAndWait(const std::string& program, const std::string& arguments) {
    std::vector<std::string> words;
    std::istringstream split(arguments);
    for (std::string word; split >> word;) words.push_back(word);
    // The directory keeps its final slash: "/games/vant" gives "/games/". Without a slash, npos +
    // 1 wraps to 0 and the directory is empty.
    const std::string directory = program.substr(0, program.find_last_of('/') + 1);
    // A failed start returns before the music and the window are touched, so BitBtn1Click resumes
    // the music itself in that case.
    if (!vcl::Processes().RunAndWait(program, words, directory)) return false;
    ResumeMenuMusic();
    show();
    raise();
    return true;
}

void TForm1::BitBtn1Click() {
    PlayClickSound();
    PauseMenuMusic();
    const std::string game = vcl::ProgramPath(kGameProgram);
    if (!RunAndWait(game, "")) {
        ResumeMenuMusic();
        vcl::ShowMessage("The game could not be started: " + game + " cannot be run.",
                         vcl::TMsgDlgType::mtError);
    }
}

void TForm1::BitBtn2Click() {
    PlayClickSound();
    vcl::ShowModalAndFree<TForm3>(this);
}

void TForm1::BitBtn3Click() {
    PlayClickSound();
    PauseMenuMusic();
    OpenEncyclopedia(this);
    // The encyclopedia's close asks for the music again; its absence must not leave us silent.
    ResumeMenuMusic();
}

void TForm1::BitBtn4Click() {
    PlayClickSound();
    vcl::ShowModalAndFree<TForm5>(this);
}

void TForm1::BitBtn5Click() {
    PlayClickSound();
    Close();
}

void TForm1::SpeedButton1Click() {
    vcl::ShowModalAndFree<TAboutQVInfoForm>(this);
}

} // namespace quorhub

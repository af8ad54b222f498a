/*
 * Runs a five-page reference window on ships, two devices assembled piece by piece, enemies, the
 * story and the bases. The constructor only builds the widgets and wires their clicks;
 * FormActivate then fills the tables, starts the music and draws each changing page from its first
 * entry. After that a click changes an index or a step, kept within its range, and redraws from
 * it. The two devices share one set of stepper functions, each working on its own record of
 * widgets and names. Maps, sprites and races open in windows of their own.
 */
#include "companion/encyclopedia_form.h"

#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "companion/hub_content.h"
#include "companion/hub_sounds.h"
#include "companion/launcher_form.h"
#include "companion/race_form.h"
#include "companion/vcl/paths.h"
#include "companion/viewer_openers.h"

namespace quorhub {

// These counters live outside the form, so their values outlast a window; FormActivate sets them
// back to 0. ShipIndex runs from 0 to kShipCount - 1.
int32_t ShipIndex = 0;
// The number of components now installed, from 0 to the device's total. The stepper records hold
// pointers to these two counters, so the shared functions change them directly.
int32_t StasisStep = 0;
int32_t NovaStep = 0;

namespace {

constexpr const char* kInstallCaption = "INSTALL COMPONENT:";
constexpr const char* kRemoveCaption = "REMOVE COMPONENT:";
constexpr int kBlackShip = 1; // the one ship with three deck maps

vcl::TLabel* MakeLabel(QWidget* parent, int left, int top, int width, const QString& text,
                       const QColor& colour = Qt::black, bool bold = false) {
    auto* label = new vcl::TLabel(parent);
    label->SetBounds(left, top, width, 18);
    label->SetFont(colour, 0, bold);
    label->SetCaption(text);
    return label;
}

vcl::TMemo* MakeMemo(QWidget* parent, int left, int top, int width, int height) {
    auto* memo = new vcl::TMemo(parent);
    memo->SetBounds(left, top, width, height);
    memo->SetVerticalScrollBar(true);
    return memo;
}

vcl::TBitBtn* MakeArrow(QWidget* parent, QStyle::StandardPixmap arrow, int left, int top, int width,
                        int height) {
    auto* button = new vcl::TBitBtn(parent);
    button->SetBounds(left, top, width, height);
    button->setIcon(parent->style()->standardIcon(arrow));
    button->setIconSize(QSize(24, 24));
    return button;
}

// A tall arrow button: a framed button with an arrow large enough to see and hit.
vcl::TSpeedButton* MakeSpeedArrow(QWidget* parent, QStyle::StandardPixmap arrow, int left, int top,
                                  int width, int height) {
    auto* button = new vcl::TSpeedButton(parent);
    button->SetBounds(left, top, width, height);
    button->setAutoRaise(false);
    button->setIcon(parent->style()->standardIcon(arrow));
    button->setIconSize(QSize(24, 24));
    return button;
}

vcl::TBitBtn* MakeMapButton(QWidget* parent, int left, int top, int width, const QString& text) {
    auto* button = new vcl::TBitBtn(parent);
    button->SetBounds(left, top, width, 22);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->SetCaption(text);
    return button;
}

} // namespace

// The tab sheets must exist before the Build functions, which use them as parents. No ship or
// enemy is shown yet, because their tables are filled only in FormActivate.
TForm4::TForm4(QWidget* owner) : TForm(owner) {
    SetCaption("ZUVADUZIV");
    SetClientSize(473, 527);
    SetBorderStyle(vcl::TBorderStyle::bsSingleNoIcons);
    SetPosition(vcl::TPosition::poOwnerFormCenter);

    PageControl1 = new vcl::TPageControl(this);
    PageControl1->SetBounds(0, 0, 473, 473);
    TabShips = new vcl::TTabSheet(PageControl1, "SHIPS");
    TabStasisNova = new vcl::TTabSheet(PageControl1, "STASIS and NOVA");
    TabEnemies = new vcl::TTabSheet(PageControl1, "ENEMIES");
    TabStory = new vcl::TTabSheet(PageControl1, "GAME STORY");
    TabBases = new vcl::TTabSheet(PageControl1, "PLANETARY BASES");
    BuildShipsPage();
    BuildStasisNovaPage();
    BuildEnemiesPage();
    BuildStoryPage();
    BuildBasesPage();
    PageControl1->SetActivePage(TabShips);
    PageControl1->FitTabsToWidth();

    BitBtn1 = MakeCloseButton(this, 0, 480, 473, 47);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };

    MediaPlayer1 = new vcl::TMediaPlayer(this);
    MediaPlayer1->OnNotify = [this] { MediaPlayer1Notify(); };
}

void TForm4::BuildShipsPage() {
    QWidget* page = TabShips;
    // The names do not follow the screen order: BitBtn24 is the left button, BitBtn22 the middle
    // one and BitBtn23 the right one. The outer two stay hidden until DrawShipPage meets the ship
    // that needs them.
    BitBtn24 = MakeMapButton(page, 58, 4, 110, "MAP1");
    BitBtn22 = MakeMapButton(page, 178, 4, 110, "MAP");
    BitBtn23 = MakeMapButton(page, 298, 4, 110, "MAP3");
    BitBtn24->hide();
    BitBtn23->hide();
    BitBtn24->OnClick = [this] { BitBtn24Click(); };
    BitBtn22->OnClick = [this] { BitBtn22Click(); };
    BitBtn23->OnClick = [this] { BitBtn23Click(); };

    BitBtn2 = MakeArrow(page, QStyle::SP_ArrowLeft, 4, 30, 50, 195);
    BitBtn3 = MakeArrow(page, QStyle::SP_ArrowRight, 410, 30, 50, 195);
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    BitBtn3->OnClick = [this] { BitBtn3Click(); };
    Image1 = new vcl::TImage(page);
    Image1->SetBounds(57, 30, 350, 195);
    Image1->SetCenter(true);

    Label1 = MakeLabel(page, 0, 230, 465, "", Qt::black, true);
    Label1->setAlignment(Qt::AlignCenter);
    Memo1 = MakeMemo(page, 4, 252, 457, 190);
}

void TForm4::BuildStasisNovaPage() {
    QWidget* page = TabStasisNova;
    const QColor red(255, 0, 0), grey(128, 128, 128);

    // One column per device: title, arrows round the picture, labels, note and memo.
    struct Column {
        // These point at the form's own pointer fields, so that the lambda below can create a
        // widget and store it in the right field for either device.
        vcl::TSpeedButton** back;
        vcl::TImage** image;
        vcl::TSpeedButton** forward;
        vcl::TLabel **complete, **caption, **component;
        vcl::TMemo** memo;
    };
    auto column = [&](int left, const char* title, QRect picture, const char* note,
                      const char* text, const Column& c) {
        MakeLabel(page, left, 6, 120, title, Qt::black, true);
        *c.back = MakeSpeedArrow(page, QStyle::SP_ArrowLeft, left, 30, 30, 92);
        *c.image = new vcl::TImage(page);
        (*c.image)->setGeometry(picture);
        *c.forward = MakeSpeedArrow(page, QStyle::SP_ArrowRight, picture.right() + 3, 30, 26, 92);
        *c.complete = MakeLabel(page, left, 128, 220, "", red, true);
        *c.caption = MakeLabel(page, left, 150, 220, kInstallCaption);
        *c.component = MakeLabel(page, left, 168, 220, "", Qt::black, true);
        MakeLabel(page, left, 190, 220, note, grey);
        MakeLabel(page, left, 212, 220, "Information:", Qt::black, true);
        *c.memo = MakeMemo(page, left, 232, 222, 210);
        ShowText(**c.memo, text);
    };
    // The record lists back before forward, so SpeedButton2 steps back and SpeedButton1 forward
    // here, while for the other device SpeedButton3 steps back and SpeedButton4 forward. The
    // forward arrow stands just right of the picture: QRect::right() is 38 + 120 - 1 = 157, and 3
    // more gives 160.
    column(4, "STASIS", QRect(38, 30, 120, 92), "(strict assembly sequence)", kStasisText,
           {&SpeedButton2, &Image2, &SpeedButton1, &Label3, &Label30, &Label31, &Memo2});
    Label38 = MakeLabel(page, 130, 6, 90, "", Qt::black, true);
    column(238, "NOVA BOMB", QRect(270, 51, 164, 50), "(free assembly sequence)", kNovaText,
           {&SpeedButton3, &Image3, &SpeedButton4, &Label5, &Label33, &Label32, &Memo3});

    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    // Both devices start with nothing installed, so there is nothing to take back yet.
    SpeedButton2->setEnabled(false);
    SpeedButton3->setEnabled(false);

    // The record copies the widget pointers as they are now, so it has to be filled after the
    // columns are made. Unlike Column, it lists the forward button before the back button.
    stasis_ = {kStasisComponents,
               &StasisStep,
               "\\STASIS\\",
               "stas",
               kStasisComponentNames.data(),
               Image2,
               SpeedButton1,
               SpeedButton2,
               Label3,
               Label30,
               Label31,
               Label38};
    // The last field is null because this device has no count label; the stepper functions test
    // for that before they write a count.
    nova_ = {kNovaComponents, &NovaStep,    "\\NOVA\\",   "nova", kNovaComponentNames.data(),
             Image3,          SpeedButton4, SpeedButton3, Label5, Label33,
             Label32,         nullptr};
}

void TForm4::BuildEnemiesPage() {
    QWidget* page = TabEnemies;
    Panel39 = new vcl::TPanel(page);
    Panel39->SetBounds(60, 4, 130, 22);
    Panel39->SetHint("RACE");
    Panel39->OnMouseDown = [this](Qt::MouseButton, int, int) { Panel39MouseDown(); };
    SpeedButton7 = new vcl::TSpeedButton(page);
    SpeedButton7->SetBounds(220, 2, 26, 26);
    SpeedButton7->setAutoRaise(false); // framed, so that it reads as a button
    SpeedButton7->setIcon(page->style()->standardIcon(QStyle::SP_MediaPlay));
    SpeedButton7->setToolTip("SPRITE ANIMATION");
    SpeedButton7->OnClick = [this] { SpeedButton7Click(); };
    Panel40 = new vcl::TPanel(page);
    Panel40->SetBounds(276, 4, 130, 22);
    Panel40->SetHint("RANGE");
    Panel40->SetColors(QColor(255, 255, 0), Qt::black);

    SpeedButton5 = MakeSpeedArrow(page, QStyle::SP_ArrowLeft, 4, 30, 66, 300);
    SpeedButton6 = MakeSpeedArrow(page, QStyle::SP_ArrowRight, 394, 30, 66, 300);
    SpeedButton5->OnClick = [this] { SpeedButton5Click(); };
    SpeedButton6->OnClick = [this] { SpeedButton6Click(); };
    Image4 = new vcl::TImage(page);
    Image4->SetBounds(72, 30, 320, 300);
    Image4->SetCenter(true);
    Image4->SetTransparent(true);
    Label26 = MakeLabel(page, 0, 334, 465, "", Qt::black, true);
    Label26->setAlignment(Qt::AlignCenter);
    Memo5 = MakeMemo(page, 4, 356, 457, 86);
}

void TForm4::BuildStoryPage() {
    // The size of zero does not matter, since the layout below stretches the memo over the whole
    // page.
    Memo4 = MakeMemo(TabStory, 0, 0, 0, 0);
    auto* fill = new QVBoxLayout(TabStory);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Memo4);
    ShowText(*Memo4, kStoryText);
}

void TForm4::BuildBasesPage() {
    QWidget* page = TabBases;
    // The heads and 18 rows 24 pixels apart fill the page's height.
    MakeLabel(page, 8, 0, 150, "SYSTEM", Qt::black, true)->setFixedHeight(16);
    MakeLabel(page, 164, 0, 100, "RACE", Qt::black, true)->setFixedHeight(16);
    MakeLabel(page, 276, 0, 100, "COMPONENT", Qt::black, true)->setFixedHeight(16);
    for (int row = 0; row < kBaseRows; ++row) {
        const BaseRow& base = kBaseRowTable[size_t(row)];
        // Row 0 starts at 16, just below the heads, and row 17 at 16 + 24 * 17 = 424; its panels
        // are 20 high and end at 444.
        const int top = 16 + 24 * row;
        MakeLabel(page, 8, top + 1, 150, base.system);
        auto* race = new vcl::TPanel(page);
        race->SetBounds(164, top, 100, 20);
        const RaceLook* look = RaceOf(base.race);
        race->SetCaption(look->caption);
        race->SetColors(look->panel, look->text);
        // The row is captured by value, so each panel keeps its own number after the loop has
        // moved on.
        race->OnMouseDown = [this, row](Qt::MouseButton, int, int) { BasePanelMouseDown(row); };
        auto* component = new vcl::TPanel(page);
        component->SetBounds(276, top, 100, 20);
        component->SetCaption(base.component);
        // The component's text alone picks the colours: a name that starts with STASIS gets blue
        // on green, and any other gets yellow on magenta.
        const bool stasis = QString(base.component).startsWith("STASIS");
        component->SetColors(stasis ? QColor(0, 255, 0) : QColor(255, 0, 255),
                             stasis ? QColor(0, 0, 255) : QColor(255, 255, 0));
        auto* map = new vcl::TBitBtn(page);
        map->SetBounds(388, top, 72, 20);
        map->SetCaption("MAP");
        map->OnClick = [this, row] { BaseMapClick(row); };
        BaseRacePanels[size_t(row)] = race;
        BaseComponentPanels[size_t(row)] = component;
        BaseMapButtons[size_t(row)] = map;
    }
}

// Sets the window to its starting state. The tables are filled first because the draw functions
// read their text, names and pictures from them.
void TForm4::FormActivate() {
    FillShipTable();
    FillEnemyTable();
    ShowShipData();
    // Without its music the window works on in silence.
    PlaySoundFile(*MediaPlayer1, vcl::ProgramPath(kEncyclopediaMusic));
    ShipIndex = 0;
    DrawShipPage();
    // Enemies count from 1 to kEnemyCount, unlike ships, which count from 0.
    EnemyIndex = 1;
    DrawEnemyPage();
    ResetStepper(stasis_);
    ResetStepper(nova_);
}

// Loops the music: a notification that arrives with the position at the very end starts the track
// again, and one at any other position does nothing.
void TForm4::MediaPlayer1Notify() {
    if (MediaPlayer1->IsOpen() && MediaPlayer1->Position() == MediaPlayer1->Length())
        MediaPlayer1->Play();
}

// Redraws all that depends on ShipIndex, so whoever changes the index must call this afterwards.
void TForm4::DrawShipPage() {
    // The palette is copied, changed in one colour and set again, which leaves the label's other
    // colours as they were.
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, ShipNameColor(ShipIndex));
    Label1->setPalette(palette);
    Label1->SetCaption(ShipName(ShipIndex));
    Image1->LoadFromFile(vcl::ProgramPath("BITMAPS" + std::string("\\SHIPS\\") +
                                          ShipPictureName(ShipIndex).toStdString() + ".bmp"));
    ShowShipData();
    Memo1->ScrollToTop();
    // A ship with three maps shows all three buttons, and the middle one is then MAP2. For other
    // ships the middle button stands alone as MAP.
    const bool three_maps = ShipIndex == kBlackShip;
    BitBtn24->setVisible(three_maps);
    BitBtn23->setVisible(three_maps);
    BitBtn22->SetCaption(three_maps ? "MAP2" : "MAP");
}

void TForm4::ShowShipData() {
    // An index outside the table leaves the memo's text as it is.
    if (ShipIndex < 0 || ShipIndex >= kShipCount) return;
    const TShipInfo& ship = ShipTable[size_t(ShipIndex)];
    Memo1->Clear();
    Memo1->Add("SHIP CLASS - " + ship.Class);
    Memo1->Add("TONNAGE - " + ship.Tonnage);
    Memo1->Add("DECKS - " + ship.Decks);
    Memo1->Add("SHIP TYPE - " + ship.ShipType);
    Memo1->Add("CREW - " + ship.Crew);
    Memo1->Add("WEAPONS - " + ship.Weapons);
    Memo1->Add("DEVICES - " + ship.Devices);
    Memo1->Add("INFORMATION: " + ship.Information);
}

void TForm4::BitBtn2Click() {
    PlayClickSound();
    // The index stops at the first ship instead of wrapping to the last; the page is drawn again
    // even when nothing changed.
    ShipIndex = std::max(ShipIndex - 1, 0);
    DrawShipPage();
}

void TForm4::BitBtn3Click() {
    PlayClickSound();
    ShipIndex = std::min(ShipIndex + 1, kShipCount - 1);
    DrawShipPage();
}

void TForm4::OpenShipMap(const QString& map) {
    // No separator is added after SPAM, so the map name from the table must begin with its own
    // backslash.
    MapFileName = vcl::ProgramDirectory() + "\\SPAM" + map.toStdString();
    OpenZulViewer(this, MapFileName);
}

void TForm4::BitBtn22Click() {
    PlayClickSound();
    const TShipInfo& ship = ShipTable[size_t(ShipIndex)];
    // The middle button opens the second map of the three-map ship but the first map of every
    // other ship, in step with the caption DrawShipPage gives it.
    OpenShipMap(ShipIndex == kBlackShip ? ship.Map2 : ship.Map1);
}

void TForm4::BitBtn24Click() {
    PlayClickSound();
    OpenShipMap(ShipTable[size_t(ShipIndex)].Map1);
}

void TForm4::BitBtn23Click() {
    PlayClickSound();
    OpenShipMap(ShipTable[size_t(ShipIndex)].Map3);
}

// The step is part of the file name: the stem "stas" at step 3 gives BITMAPS\STASIS\stas3.bmp.
// Step 0 and the finished device need pictures too, so there must be one more picture than
// components.
void TForm4::ShowStepperPicture(const AssemblyStepper& s) {
    s.image->LoadFromFile(vcl::ProgramPath("BITMAPS" + std::string(s.picture_dir) + s.picture_stem +
                                           std::to_string(*s.step) + ".bmp"));
}

// Puts the device in install mode at step 0, where the name shown is the first component to fit.
void TForm4::ResetStepper(AssemblyStepper& s) {
    *s.step = 0;
    s.forward->setEnabled(true);
    s.back->setEnabled(false);
    s.caption->SetCaption(kInstallCaption);
    s.caption->show();
    s.component->SetCaption(s.names[0]);
    s.component->show();
    s.complete->SetCaption("");
    if (s.count) s.count->SetCaption("");
    ShowStepperPicture(s);
}

// Installs one component. The enabled button marks the mode: forward works until the device is
// complete, then back works until it is empty, so the direction cannot change half-way. With three
// components, the third click brings the step from 2 to 3, shows COMPLETE and swaps the buttons.
void TForm4::StepperForward(AssemblyStepper& s) {
    if (!s.forward->isEnabled()) return; // install mode only
    *s.step = std::min(*s.step + 1, s.components);
    ShowStepperPicture(s);
    if (*s.step < s.components) {
        // With names counted from 0, the entry at the number installed is the next to fit: after
        // one component, names[1].
        s.component->SetCaption(s.names[*s.step]);
        s.caption->show();
        s.component->show();
        s.complete->SetCaption("");
    } else {
        s.complete->SetCaption("COMPLETE");
        s.caption->hide();
        s.component->hide();
        s.forward->setEnabled(false);
        s.back->setEnabled(true);
        // The caption is hidden at this point; the new text appears when StepperBack shows it
        // again.
        s.caption->SetCaption(kRemoveCaption);
    }
    // The count is left blank at zero.
    if (s.count) s.count->SetCaption(*s.step ? QString::number(*s.step) : "");
}

// Removes one component, the mirror of StepperForward. When the step reaches 0 the device returns
// to install mode.
void TForm4::StepperBack(AssemblyStepper& s) {
    if (!s.back->isEnabled()) return; // remove mode only
    *s.step = std::max(*s.step - 1, 0);
    ShowStepperPicture(s);
    s.complete->SetCaption("");
    // Shows the last component still installed, the next to come off: at step 2 that is names[1].
    // At step 0 the max keeps the index at 0, so names[0] appears, which is then the first to
    // install.
    s.component->SetCaption(s.names[std::max(*s.step, 1) - 1]);
    s.caption->show();
    s.component->show();
    if (*s.step == 0) {
        s.back->setEnabled(false);
        s.forward->setEnabled(true);
        s.caption->SetCaption(kInstallCaption);
    }
    if (s.count) s.count->SetCaption(*s.step ? QString::number(*s.step) : "");
}

void TForm4::SpeedButton1Click() {
    PlayClickSound();
    StepperForward(stasis_);
}

void TForm4::SpeedButton2Click() {
    PlayClickSound();
    StepperBack(stasis_);
}

// The numbering is the reverse of the other device: button 4 goes forward here and button 3 goes
// back.
void TForm4::SpeedButton4Click() {
    PlayClickSound();
    StepperForward(nova_);
}

void TForm4::SpeedButton3Click() {
    PlayClickSound();
    StepperBack(nova_);
}

// Redraws all that depends on EnemyIndex. The table's picture name must carry its own extension,
// as none is added here, unlike for ships.
void TForm4::DrawEnemyPage() {
    const TEnemyInfo& enemy = EnemyTable[size_t(EnemyIndex)];
    Image4->LoadFromFile(
        vcl::ProgramPath("BITMAPS" + std::string("\\ENEM\\") + enemy.Picture.toStdString()));
    Label26->SetCaption(enemy.Name);
    Memo5->Clear();
    Memo5->Add(enemy.Description);
    Memo5->ScrollToTop();
    ShowEnemyRace(enemy.Race);
    ShowEnemyRank(enemy.Rank);
}

void TForm4::SpeedButton6Click() {
    PlayClickSound();
    // The upper limit is kEnemyCount itself, not one less, because the index starts at 1.
    EnemyIndex = std::min(EnemyIndex + 1, kEnemyCount);
    DrawEnemyPage();
}

void TForm4::SpeedButton5Click() {
    PlayClickSound();
    EnemyIndex = std::max(EnemyIndex - 1, 1);
    DrawEnemyPage();
}

void TForm4::SpeedButton7Click() {
    PlayClickSound();
    SpriteFileName =
        vcl::ProgramDirectory() + "MONS\\" + EnemyTable[size_t(EnemyIndex)].Sprite.toStdString();
    OpenLifViewer(this, SpriteFileName);
}

void TForm4::ShowEnemyRace(int code) {
    const RaceLook* look = RaceOf(code);
    // An unknown code leaves the panel with the caption and colours it already had; ShowEnemyRank
    // treats an unknown rank the same way.
    if (!look) return;
    Panel39->SetCaption(look->caption);
    Panel39->SetColors(look->panel, look->text);
}

void TForm4::ShowEnemyRank(int code) {
    if (const char* rank = RankCaption(code)) Panel40->SetCaption(rank);
}

void TForm4::ShowRaceWindow(uint8_t code) {
    // The code is set before the window opens, because the call below passes only the owner and
    // not the race.
    RaceCode = code;
    vcl::ShowModalAndFree<TRaceForm>(this);
}

void TForm4::Panel39MouseDown() {
    ShowRaceWindow(EnemyTable[size_t(EnemyIndex)].Race);
}

void TForm4::BasePanelMouseDown(int row) {
    ShowRaceWindow(kBaseRowTable[size_t(row)].race);
}

// The click sound is left to OpenBaseMap, so playing it here as well would sound it twice.
void TForm4::BaseMapClick(int row) {
    const BaseRow& base = kBaseRowTable[size_t(row)];
    OpenBaseMap(base.prefix, "base", base.digit);
}

void TForm4::OpenBaseMap(const std::string& prefix, const std::string& base,
                         const std::string& digit) {
    PlayClickSound();
    // The file name is joined from its parts: prefix "x", base "base" and digit "2" give
    // \SPAM\BASE\xbase2.zul below the program directory.
    MapFileName = vcl::ProgramDirectory() + "\\SPAM\\BASE\\" + prefix + base + digit + ".zul";
    OpenZulViewer(this, MapFileName);
}

void TForm4::BitBtn1Click() {
    PlayClickSound();
    // The lines after this still use the form's player, so closing must not destroy the form at
    // once.
    Close();
    // This window's music stops before the launcher's starts, so the two do not play together.
    // Each player is tested because its music may not be open, and Form1 because it may be null.
    if (MediaPlayer1->IsOpen()) MediaPlayer1->Stop();
    if (Form1 && Form1->MediaPlayer1->IsOpen()) Form1->MediaPlayer1->Play();
}

} // namespace quorhub

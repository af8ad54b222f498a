/*
 * Shows a decoded sprite set one frame at a time or as an animation. On activation the window
 * reads the file named by SpriteFileName into the global LifFile, fits itself to it and paints
 * frames into Picture, which every drawing copies to Image2. Frame numbers count from 1, while
 * LifFile.Frames is indexed from 0. Play is a loop inside its own click handler that keeps
 * handling events, so the Stop button, the timer and a close act on it from within, through
 * StopRequested and PlayFrame.
 */
#include "companion/lif_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "companion/vcl/handler.h"
#include "companion/vcl/paths.h"

namespace quorhub {

std::string SpriteFileName;
TLifFile LifFile;

namespace {

// The game palette, as the forge writes it: 256 red, green, blue triples.
constexpr uint8_t kSpritePaletteTable[256][3] = {
#include "sprite_palette_table.inc"
};

std::array<QColor, 256> MakePalette() {
    std::array<QColor, 256> table;
    for (size_t i = 0; i < table.size(); ++i)
        table[i] =
            QColor(kSpritePaletteTable[i][0], kSpritePaletteTable[i][1], kSpritePaletteTable[i][2]);
    return table;
}

QToolButton* AddToolButton(QToolBar* bar, const char* text, const char* hint) {
    auto* button = new QToolButton(bar);
    button->setText(text);
    button->setToolTip(hint);
    bar->addWidget(button);
    return button;
}

void ProcessMessages() {
    QApplication::processEvents();
}

} // namespace

const std::array<QColor, 256>& SpritePalette() {
    static const std::array<QColor, 256> table = MakePalette();
    return table;
}

TLifForm1::TLifForm1(QWidget* owner) : TForm(owner) {
    SetCaption("Quor Vant *.lif viewer");
    // A fixed frame the user closes by its title bar.
    SetBorderStyle(vcl::TBorderStyle::bsToolWindowClose);
    // setWindowFlags replaces the whole set of flags, so each title-bar part that is wanted has to
    // be named.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetPosition(vcl::TPosition::poOwnerFormCenter);
    setFixedSize(300, 240);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolButton6 = AddToolButton(ToolBar1, "|<", "First");
    ToolButton7 = AddToolButton(ToolBar1, "<", "Previous");
    Label1 = new QLabel(" 1 ", ToolBar1);
    Label1->setToolTip("Frame number");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumWidth(36);
    ToolBar1->addWidget(Label1);
    ToolButton8 = AddToolButton(ToolBar1, ">", "Next");
    ToolButton9 = AddToolButton(ToolBar1, ">|", "Last ");
    layout->addWidget(ToolBar1);

    Image2 = new QLabel(this);
    // A sprite narrower than the tool bars stands in the middle.
    Image2->setAlignment(Qt::AlignCenter);
    // With an ignored size hint the label takes whatever space the bars leave, however large its
    // pixmap is.
    QSizePolicy keeps_its_place(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Hidden while a sprite is read, it keeps the lower tool bar at the foot of the window.
    keeps_its_place.setRetainSizeWhenHidden(true);
    Image2->setSizePolicy(keeps_its_place);
    layout->addWidget(Image2, 1);

    ToolBar2 = new QToolBar(this);
    ToolButton11 = AddToolButton(ToolBar2, "Stop", "Stop");
    ToolButton12 = AddToolButton(ToolBar2, "Play", "Play");
    ComboBox1 = new QComboBox(ToolBar2);
    ComboBox1->setToolTip("FPS settings");
    ComboBox1->addItems({"No Timer", "1fps", "5 fps", "10 fps", "15 fps", "20 fps", "25 fps"});
    ToolBar2->addWidget(ComboBox1);
    layout->addWidget(ToolBar2);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    // A width of 0 marks a panel that stays hidden. Panels 3 and 4 are the ones in view, and the
    // hidden ones keep their indexes from shifting.
    constexpr int kPanelWidths[5] = {0, 0, 0, 70, 50};
    for (size_t i = 0; i < Panels.size(); ++i) {
        Panels[i] = new QLabel(StatusBar1);
        Panels[i]->setFixedWidth(kPanelWidths[i]);
        if (kPanelWidths[i] == 0) Panels[i]->hide();
        StatusBar1->addWidget(Panels[i]);
    }
    layout->addWidget(StatusBar1);

    // There is nothing to step through before the first sprite is read; ToolButton9Click, for one,
    // would set CurrentFrame to 0. ShowSpriteFile enables these once it has frames.
    for (QWidget* w : std::initializer_list<QWidget*>{ToolButton6, ToolButton7, Label1, ToolButton8,
                                                      ToolButton9})
        w->setEnabled(false);

    auto wire = [](QToolButton* button, std::function<void()> handler) {
        // The handler is captured by value, since the connection outlives this call.
        QObject::connect(button, &QToolButton::clicked, button,
                         [handler] { vcl::RunHandler(handler); });
    };
    wire(ToolButton6, [this] { ToolButton6Click(); });
    wire(ToolButton7, [this] { ToolButton7Click(); });
    wire(ToolButton8, [this] { ToolButton8Click(); });
    wire(ToolButton9, [this] { ToolButton9Click(); });
    wire(ToolButton11, [this] { ToolButton11Click(); });
    wire(ToolButton12, [this] { ToolButton12Click(); });
    connect(ComboBox1, &QComboBox::activated, this,
            [this] { vcl::RunHandler([this] { ComboBox1Change(); }); });

    Timer1 = new vcl::TTimer(this);
    Timer1->SetInterval(500);
    Timer1->OnTimer = [this] { Timer1Timer(); };
    // The timer ticks from the start, but Timer1Timer ignores the ticks while AdvanceEachPass is
    // true.
    Timer1->SetEnabled(true);
    FormCreate();
}

void TLifForm1::FormCreate() {
    ProcessMessages();
}

void TLifForm1::CentreOnLauncher() {
    // Climbs to the topmost parent, as the direct owner may itself be a window opened from
    // another.
    QWidget* launcher = parentWidget();
    while (launcher && launcher->parentWidget()) launcher = launcher->parentWidget();
    if (!launcher) return;
    const QRect area = launcher->window()->frameGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TLifForm1::FillPicture() {
    // Before any sprite the picture takes the label's size, at least 1 x 1, because a QImage
    // without area is null and cannot be filled.
    if (Picture.isNull())
        Picture = QImage(std::max(1, Image2->width()), std::max(1, Image2->height()),
                         QImage::Format_RGB32);
    Picture.fill(palette().color(QPalette::Button));
    Image2->setPixmap(QPixmap::fromImage(Picture));
}

void TLifForm1::FormActivate() {
    // ShowSpriteFile shows the label again only after it has drawn a frame, so it stays hidden
    // when the read fails.
    Image2->hide();
    CentreOnLauncher();
    ProcessMessages();
    FillPicture();
    // Called only to have the palette built before the first frame is drawn.
    SpritePalette();
    AdvanceEachPass = true;
    CurrentFrame = 1;
    FillPicture();
    ShowSpriteFile(SpriteFileName);
}

void TLifForm1::ShowSpriteFile(const std::string& path) {
    // A failed read leaves no sprite behind, not the one shown before.
    LifFile = TLifFile{};
    // Events are handled during the read, and a resize among them must not draw from the emptied
    // LifFile.
    sprite_shown_ = false;
    // Panel 4 shows the reading's progress; it is cleared once the frames are in.
    LifFile = ReadSpriteFile(vcl::HostPath(path), [this](int32_t frame, int32_t count) {
        // Handling events before setting the text means that each count is painted during the call
        // for the next frame.
        ProcessMessages();
        Panels[4]->setText(QString("%1/%2").arg(frame).arg(count));
    });
    Panels[4]->setText("");
    ProcessMessages();
    // A path that is not a regular file yields an empty set without an exception, and ends here.
    if (LifFile.FrameCount <= 0) return;
    for (QWidget* w : std::initializer_list<QWidget*>{ToolButton6, ToolButton7, Label1, ToolButton8,
                                                      ToolButton9})
        w->setEnabled(true);
    // The caption comes before the fit, because NarrowestWindow measures it.
    SetCaption(QFileInfo(QString::fromStdString(vcl::HostPath(path))).fileName());
    CurrentFrame = 1;
    sprite_shown_ = true;
    FitWindowToSprite();
    CentreOnLauncher();
    ProcessMessages();
    DrawSpriteFrame(1);
    Image2->show();
    Panels[3]->setText(QString("FRM=%1").arg(LifFile.FrameCount));
}

int TLifForm1::NarrowestWindow() const {
    // Room for the title bar's buttons beside the caption.
    constexpr int kTitleBarButtons = 120;
    return std::max({ToolBar1->sizeHint().width(), ToolBar2->sizeHint().width(),
                     fontMetrics().horizontalAdvance(Caption()) + kTitleBarButtons});
}

void TLifForm1::FitWindowToSprite() {
    // Twice the sprite's size, as DrawSpriteFrame paints each pixel as a 2 x 2 block.
    Picture = QImage(std::max(1, 2 * LifFile.Width), std::max(1, 2 * LifFile.Height),
                     QImage::Format_RGB32);
    Picture.fill(palette().color(QPalette::Button));
    const int bars = ToolBar1->sizeHint().height() + StatusBar1->sizeHint().height();
    // A sprite of 100 x 60 asks for a width of 212, or more if the bars or the caption need it,
    // and for a height of 120 plus the bars, with at least 50 allowed for the lower tool bar.
    QSize fitted(std::max(2 * LifFile.Width + 12, NarrowestWindow()),
                 2 * LifFile.Height + std::max(50, ToolBar2->sizeHint().height()) + bars);
    // Never larger than the screen: a large sprite is then shown cut round its middle.
    if (const QScreen* shown_on = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // A window not yet shown has no measured frame, so 16 x 40 is assumed for its borders and
        // title bar.
        const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(16, 40);
        fitted = fitted.boundedTo(shown_on->availableGeometry().size() - frame);
    }
    setFixedSize(fitted);
}

void TLifForm1::DrawSpriteFrame(int32_t frame) {
    Picture.fill(palette().color(QPalette::Button));
    Label1->setText(QString::number(CurrentFrame));
    // A number outside 1 to FrameCount leaves just the background.
    if (frame >= 1 && frame <= LifFile.FrameCount) {
        const TAnimImage& image = LifFile.Frames[size_t(frame - 1)];
        const auto& colours = SpritePalette();
        for (int r = 0; r < image.RowCount; ++r) {
            const std::vector<uint8_t>& pixels = image.Rows[size_t(r)].Pixels;
            for (size_t x = 0; x < pixels.size(); ++x) {
                // Index 0 is transparent and lets the background show.
                if (pixels[x] == 0) continue;
                const QRgb rgb = colours[pixels[x]].rgb();
                for (int dy = 0; dy < 2; ++dy) {
                    const int y = 2 * r + dy;
                    if (y >= Picture.height()) continue;
                    // Format_RGB32 holds one QRgb per pixel, which this cast relies on.
                    auto* line = reinterpret_cast<QRgb*>(Picture.scanLine(y));
                    for (int dx = 0; dx < 2; ++dx) {
                        const int px = 2 * int(x) + dx;
                        if (px < Picture.width()) line[px] = rgb;
                    }
                }
            }
        }
    }
    Image2->setPixmap(QPixmap::fromImage(Picture));
}

void TLifForm1::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    if (!sprite_shown_) return;
    vcl::RunHandler([this] {
        // The fit ends in setFixedSize, which can raise another resize event. Once a pass computes
        // the size the window already has, Qt sends no more and the exchange ends.
        FitWindowToSprite();
        DrawSpriteFrame(CurrentFrame);
    });
}

void TLifForm1::ToolButton6Click() {
    CurrentFrame = 1;
    DrawSpriteFrame(CurrentFrame);
}

void TLifForm1::ToolButton7Click() {
    // Stepping stops at the first frame, and in ToolButton8Click at the last; only play wraps
    // round.
    CurrentFrame = std::max(1, CurrentFrame - 1);
    DrawSpriteFrame(CurrentFrame);
}

void TLifForm1::ToolButton8Click() {
    CurrentFrame = std::min(LifFile.FrameCount, CurrentFrame + 1);
    DrawSpriteFrame(CurrentFrame);
}

void TLifForm1::ToolButton9Click() {
    CurrentFrame = LifFile.FrameCount;
    DrawSpriteFrame(CurrentFrame);
}

void TLifForm1::ToolButton11Click() {
    // During play this handler runs inside the loop of ToolButton12Click, so it can only raise the
    // flag; the loop sees it after this returns.
    StopRequested = true;
    Timer1->SetEnabled(false);
    ProcessMessages();
    ComboBox1->setEnabled(true);
}

void TLifForm1::ToolButton12Click() {
    // Play runs only on a sprite, and never inside itself.
    if (Playing || LifFile.FrameCount <= 0) return;
    PlayFrame = CurrentFrame;
    Playing = true;
    // The speed cannot be changed while playing; ToolButton11Click enables the box again.
    ComboBox1->setEnabled(false);
    Timer1->SetEnabled(true);
    ProcessMessages();
    do {
        DrawSpriteFrame(PlayFrame);
        // DrawSpriteFrame has just written CurrentFrame to the label, and play does not advance
        // that, so the playing number replaces it.
        Label1->setText(QString::number(PlayFrame));
        // With "No Timer" every pass moves on by one frame. Otherwise the loop redraws the same
        // frame until Timer1Timer, run from ProcessMessages, moves PlayFrame.
        if (AdvanceEachPass) ++PlayFrame;
        if (PlayFrame > LifFile.FrameCount) PlayFrame = 1;
        // Stop, timer ticks and a close get through only here; without it the loop would not end.
        ProcessMessages();
    } while (!StopRequested);
    // Goes back one from PlayFrame but not below 1: 5 gives 4, while 2 and 1 both give 1.
    CurrentFrame = PlayFrame - 1 == 0 ? 1 : PlayFrame - 1;
    // Lowered for the next play, which would otherwise end after a single pass.
    StopRequested = false;
    Playing = false;
}

void TLifForm1::ComboBox1Change() {
    // Milliseconds per frame. "No Timer" is item 0 and has no entry, hence item - 1 below: item 2,
    // "5 fps", takes kIntervals[1], 200 ms.
    constexpr int kIntervals[] = {1000, 200, 100, 60, 50, 40};
    const int item = ComboBox1->currentIndex();
    if (item <= 0 || item > 6) {
        AdvanceEachPass = true;
        return;
    }
    AdvanceEachPass = false;
    Timer1->SetInterval(kIntervals[item - 1]);
}

void TLifForm1::Timer1Timer() {
    if (AdvanceEachPass) return;
    ++PlayFrame;
    if (PlayFrame > LifFile.FrameCount) PlayFrame = 1;
}

void TLifForm1::closeEvent(QCloseEvent* event) {
    // An animation playing ends first, as Stop ends it.
    if (Playing) ToolButton11Click();
    // The play loop is still on the call stack here and reads members after this returns, so the
    // form must outlive its close event.
    TForm::closeEvent(event);
}

} // namespace quorhub

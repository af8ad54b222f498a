/*
 * Draws the plan of a map file and lets the user zoom, pan, change background and grid and save a
 * bitmap. TPlanImage owns the picture and passes mouse and resize events to TZulForm1, which
 * changes the scale, the pan or an option and then calls Redraw to paint the whole plan anew. Four
 * conversion methods join plan and picture: ViewScale is plan units per pixel, and plan y grows
 * upwards. FormActivate loads the file named by MapFileName; until a map is loaded, drawing and
 * the mouse handlers do nothing.
 */
#include "companion/zul_form.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>

#include "companion/hub_content.h"
#include "companion/hub_files.h"
#include "companion/vcl/errors.h"
#include "companion/vcl/handler.h"
#include "companion/vcl/message_box.h"
#include "companion/vcl/paths.h"

namespace quorhub {

// Must be set before the form is activated, as FormActivate reads it.
std::string MapFileName;

std::string HexWord(int32_t value) {
    char digits[8];
    // Keeps the low 16 bits: -1 gives FFFF and 65537 gives 0001, so four digits always suffice.
    std::snprintf(digits, sizeof digits, "%04X", unsigned(uint16_t(value)));
    return digits;
}

namespace {

// ComboBox1 lists these in the same order, and its index picks the size; the preselected entry 4
// is the 256 that FormCreate sets.
constexpr int kGridSizes[] = {16, 32, 64, 128, 256, 512, 1024};
// An export this many pixels wide or high, or more, is refused.
constexpr int kExportLimit = 4000;

// Nearest integer, halves to the even one.
int32_t Round(double v) {
    // Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return int32_t(std::nearbyint(v));
}

// A tool button with its icon (its text when the icon's file is missing) and its hint.
QToolButton* AddToolButton(QToolBar* bar, const char* icon, const char* text, const char* hint) {
    auto* button = new QToolButton(bar);
    ShowToolIcon(*button, icon, text);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(hint);
    button->setFixedSize(34, 32);
    bar->addWidget(button);
    return button;
}

} // namespace

TPlanImage::TPlanImage(QWidget* parent, TZulForm1* form) : QWidget(parent), form_(form) {
    // Without tracking, moves arrive only while a button is held, and the coordinates in the
    // status bar would stand still.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Makes the surface on first use, in the widget's size at that moment. A side of 0 would give a
// null image that cannot be painted on, hence the minimum of 1.
QImage& TPlanImage::Picture() {
    if (picture_.isNull()) {
        picture_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
        picture_.fill(Qt::white);
    }
    return picture_;
}

void TPlanImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The surface follows the window at every resize, so that a maximised viewer is drawn
    // to its edges.
    if (picture_.isNull() || picture_.size() == size()) return;
    // With the old surface dropped, Redraw gets a white one of the new size from Picture and draws
    // the plan on it.
    picture_ = QImage();
    vcl::RunHandler([this] { form_->Redraw(); });
}

// Only copies the finished picture, so whatever is drawn on it shows up after the next update().
void TPlanImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
}

void TPlanImage::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    vcl::RunHandler([&] { form_->Image2MouseDown(event->button(), p.x(), p.y()); });
}

void TPlanImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    vcl::RunHandler([&] { form_->Image2MouseMove(p.x(), p.y()); });
}

void TPlanImage::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    vcl::RunHandler([&] { form_->Image2MouseUp(event->button(), p.x(), p.y()); });
}

TZulForm1::TZulForm1(QWidget* owner) : TForm(owner) {
    SetCaption("Quor Vant ZUL maps");
    // The user closes the viewer by its title bar; it opens maximised and may be resized.
    SetBorderStyle(vcl::TBorderStyle::bsToolWindowClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(800, 600);
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolButton2 = AddToolButton(ToolBar1, kIconZoomIn, "+", "Zoom In");
    ToolButton3 = AddToolButton(ToolBar1, kIconZoomOut, "-", "Zoom Out");
    ToolButton4 = AddToolButton(ToolBar1, kIconZoomOne, "1:1", "Zoom 1:1");
    ToolButton5 = AddToolButton(ToolBar1, kIconBackground, "B/W", "Black/White background");
    ToolButton6 = AddToolButton(ToolBar1, kIconGrid, "#", "Grid");
    ToolButton5->setCheckable(true);
    ToolButton6->setCheckable(true);
    ComboBox1 = new QComboBox(ToolBar1);
    ComboBox1->setToolTip("Gris size");
    for (int size : kGridSizes) ComboBox1->addItem(QString::number(size));
    ComboBox1->setCurrentIndex(4);
    ToolBar1->addWidget(ComboBox1);
    ToolButton11 = AddToolButton(ToolBar1, kIconSave, "BMP", "Save to *.bmp");
    layout->addWidget(ToolBar1);

    Image2 = new TPlanImage(this, this);
    layout->addWidget(Image2, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    constexpr int kPanelWidths[9] = {70, 40, 70, 40, 100, 100, 100, 100, 50};
    for (size_t i = 0; i < Panels.size(); ++i) {
        Panels[i] = new QLabel(StatusBar1);
        Panels[i]->setFixedWidth(kPanelWidths[i]);
        StatusBar1->addWidget(Panels[i]);
    }
    layout->addWidget(StatusBar1);

    auto wire = [](QToolButton* button, std::function<void()> handler) {
        // The button is also the context object, so the connection ends with it.
        QObject::connect(button, &QToolButton::clicked, button,
                         [handler] { vcl::RunHandler(handler); });
    };
    wire(ToolButton2, [this] { ToolButton2Click(); });
    wire(ToolButton3, [this] { ToolButton3Click(); });
    wire(ToolButton4, [this] { ToolButton4Click(); });
    wire(ToolButton5, [this] { ToolButton5Click(); });
    wire(ToolButton6, [this] { ToolButton6Click(); });
    wire(ToolButton11, [this] { ToolButton11Click(); });
    // activated is sent for the user's own choice, not for setCurrentIndex in code.
    connect(ComboBox1, &QComboBox::activated, this,
            [this] { vcl::RunHandler([this] { ComboBox1Change(); }); });

    // Held in a member so that it can be replaced; an empty result means the user cancelled.
    SaveDialog2Execute = [this](const std::string& proposed) {
        return QFileDialog::getSaveFileName(this, QString(), QString::fromStdString(proposed),
                                            "BitMap files (*.bmp)")
            .toStdString();
    };

    // The tools stay disabled until ShowMapFile has read a map.
    EnableMapTools(false);
    FormCreate();
}

void TZulForm1::FormCreate() {
    BlackBackground = true;
    GridSize = 256;
    ViewScale = 1.0f;
}

// Puts background, pan and grid back to their starting values. The scale is missing here because
// ReadMapFile sets it.
void TZulForm1::FormActivate() {
    BlackBackground = true;
    PanX = 0;
    PanY = 0;
    GridOn = false;
    ShowMapFile(MapFileName);
}

void TZulForm1::ShowMapFile(const std::string& path) {
    // Stays false if reading fails, which keeps DrawPlan from painting the previous map still held
    // in Plan.
    MapLoaded = false;
    SetCaption("");
    // A map that cannot be read leaves the viewer blank, without a message.
    if (ReadMapFile(path)) {
        Image2->Picture().fill(BlackBackground ? Qt::black : Qt::white);
        // Has to come before the Redraw below, since DrawPlan returns at once without it.
        MapLoaded = true;
        EnableMapTools(true);
        MapFileTitle =
            QFileInfo(QString::fromStdString(vcl::HostPath(path))).fileName().toStdString();
        SetCaption(QString::fromStdString(MapFileTitle));
        Panels[4]->setText(QString("POINTS=%1").arg(Plan.point_count));
        Panels[5]->setText(QString("SIDES=%1").arg(Plan.side_count));
        Panels[6]->setText(QString("ARCS=%1").arg(Plan.segment_count));
        Panels[7]->setText(QString("SECTORS=%1").arg(Plan.sector_count));
    }
    if (MapLoaded) Redraw();
}

bool TZulForm1::ReadMapFile(const std::string& path) {
    // A map opens at 3 plan units per pixel, in place of the 1 from FormCreate.
    ViewScale = 3.0f;
    std::optional<PlanMap> map = ReadPlanMap(vcl::HostPath(path));
    if (!map) return false;
    Plan = std::move(*map);
    return true;
}

void TZulForm1::EnableMapTools(bool enable) {
    for (QToolButton* button :
         {ToolButton2, ToolButton3, ToolButton4, ToolButton5, ToolButton6, ToolButton11})
        button->setEnabled(enable);
    // A grid size can be chosen only while the grid is on.
    ComboBox1->setEnabled(enable && ToolButton6->isChecked());
}

// Measures from the middle of the picture. With no pan, scale 3 and width 800, plan x 300 lands at
// 300 / 3 + 400 = 500.
int32_t TZulForm1::PlanToScreenX(int32_t x, int width) const {
    return Round(double(x + PanX - ExportCentreX) / ViewScale + width / 2);
}
// The sign is turned over, as picture y grows downwards: at scale 3 and height 600, plan y 300
// lands at -100 + 300 = 200.
int32_t TZulForm1::PlanToScreenY(int32_t y, int height) const {
    return Round(double(ExportCentreY - y - PanY) / ViewScale + height / 2);
}
// Undoes PlanToScreenX while ExportCentreX is 0: pixel 500 of 800 at scale 3 gives 100 * 3 = 300.
int32_t TZulForm1::ScreenToPlanX(int32_t sx, int width) const {
    return Round(double(sx - width / 2) * ViewScale - PanX);
}
int32_t TZulForm1::ScreenToPlanY(int32_t sy, int height) const {
    return Round(double(height / 2 - sy) * ViewScale - PanY);
}

void TZulForm1::Redraw() {
    QImage& picture = Image2->Picture();
    DrawPlan(picture, picture.width(), picture.height(), true);
    Image2->update();
}

// Paints background, grid, sides, points and start mark in this order, so later ones lie on top.
// The projection is centred by the width and height passed in, which lets an export use a size of
// its own.
void TZulForm1::DrawPlan(QImage& canvas, int width, int height, bool fill_background) {
    if (!MapLoaded) return;
    QPen fresh_pen(Qt::black);
    // The screen's pen lives on between redraws, while any other canvas starts with a black one.
    // This shows where a side does not choose its own pen.
    QPen& pen = &canvas == &Image2->Picture() ? canvas_pen_ : fresh_pen;
    QPainter painter(&canvas);
    const QColor background = BlackBackground ? Qt::black : Qt::white;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (fill_background) painter.fillRect(0, 0, width, height, background);

    if (GridOn) {
        // A size of 0 would divide by zero below.
        const int32_t grid = GridSize == 0 ? 256 : GridSize;
        pen = QPen(BlackBackground ? QColor(128, 128, 128) : QColor(192, 192, 192), 1, Qt::DotLine);
        painter.setPen(pen);
        // Integer division cuts towards zero, so one more line on each side covers the edges. At
        // width 800, scale 3 and grid 256 the left edge is -1200, which gives -4, and k starts at
        // -5.
        for (int32_t k = ScreenToPlanX(0, width) / grid - 1;
             k <= ScreenToPlanX(width, width) / grid + 1; ++k) {
            const int32_t sx = PlanToScreenX(k * grid, width);
            painter.drawLine(sx, 0, sx, height);
        }
        // Counts down because the top edge has the larger plan y.
        for (int32_t k = ScreenToPlanY(0, height) / grid + 2;
             k >= ScreenToPlanY(height, height) / grid - 2; --k) {
            const int32_t sy = PlanToScreenY(k * grid, height);
            painter.drawLine(0, sy, width, sy);
        }
    }

    const uint32_t n = uint32_t(Plan.points.size());
    for (const PlanSide& side : Plan.sides) {
        // A side with a trigger other than 0xFF or 0 keeps the pen of the side before it. The
        // first side keeps what the grid left or, on screen without a grid, the blue pen from the
        // end of the last redraw.
        if (side.trigger == 0xFF) {
            pen = QPen(BlackBackground ? QColor(0, 255, 0) : QColor(Qt::black), 2);
        } else if (side.trigger == 0) {
            pen = QPen(QColor(192, 192, 192), 1);
        }
        // Point numbers come from the map and may lie outside the list. The check follows the
        // choice of pen, so a skipped side still hands its pen on.
        if (side.first_point >= n || side.second_point >= n) continue;
        painter.setPen(pen);
        const PlanPoint& from = Plan.points[side.second_point];
        const PlanPoint& to = Plan.points[side.first_point];
        painter.drawLine(PlanToScreenX(from.x, width), PlanToScreenY(from.y, height),
                         PlanToScreenX(to.x, width), PlanToScreenY(to.y, height));
    }

    pen = QPen(Qt::red);
    for (const PlanPoint& point : Plan.points) {
        const int32_t sx = PlanToScreenX(point.x, width), sy = PlanToScreenY(point.y, height);
        // The mark is 4 by 4 pixels at every zoom.
        painter.fillRect(QRect(sx - 2, sy - 2, 4, 4), Qt::red);
    }

    const QColor blue(0, 0, 255);
    pen = QPen(blue, 1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int32_t sx = PlanToScreenX(Plan.start_x, width);
    const int32_t sy = PlanToScreenY(Plan.start_y, height);
    painter.drawText(QRect(sx + 12, sy + 12, 200, 40), Qt::AlignLeft | Qt::AlignTop, "START");
    painter.drawEllipse(QRect(sx - 8, sy - 8, 16, 16));
    const double a = Plan.start_direction * M_PI / 4;
    painter.drawLine(sx, sy, Round(sx + 12 * std::sin(a)), Round(sy - 12 * std::cos(a)));
}

// Fewer plan units per pixel enlarge the plan: 3.0 becomes 2.5. The pan stays, so the plan point
// in the middle of the picture keeps its place.
void TZulForm1::ToolButton2Click() {
    ViewScale = ViewScale / 1.2f;
    Redraw();
}

void TZulForm1::ToolButton3Click() {
    ViewScale = ViewScale * 1.2f;
    Redraw();
}

// One plan unit per pixel, with the plan's origin in the middle of the picture.
void TZulForm1::ToolButton4Click() {
    ViewScale = 1.0f;
    PanX = 0;
    PanY = 0;
    Redraw();
}

void TZulForm1::ToolButton5Click() {
    BlackBackground = !BlackBackground;
    // The click has already toggled the checkable button; setting it from the flag keeps both in
    // step, with checked meaning white.
    ToolButton5->setChecked(!BlackBackground);
    Redraw();
}

void TZulForm1::ToolButton6Click() {
    GridOn = !GridOn;
    ToolButton6->setChecked(GridOn);
    ComboBox1->setEnabled(GridOn);
    Redraw();
}

void TZulForm1::ComboBox1Change() {
    const int item = ComboBox1->currentIndex();
    // The index is -1 when nothing is selected; GridSize then keeps its value.
    if (item >= 0 && item < int(std::size(kGridSizes))) GridSize = kGridSizes[item];
    Redraw();
}

void TZulForm1::ToolButton11Click() {
    SavePlanBitmap();
}

void TZulForm1::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    vcl::RunHandler([&] { FormMouseWheel(steps); });
    event->accept();
}

// Only the sign counts: each wheel event zooms by one step of 1.2, however far the wheel was
// turned.
void TZulForm1::FormMouseWheel(int steps) {
    if (!MapLoaded) return;
    if (steps > 0) ToolButton2Click();
    if (steps < 0) ToolButton3Click();
}

void TZulForm1::Image2MouseDown(Qt::MouseButton button, int x, int y) {
    if (!MapLoaded) return;
    QImage& picture = Image2->Picture();
    if (button == Qt::RightButton && !pan_drag_) {
        pan_drag_ = true;
        // Kept in plan units, so the release can add the difference straight to the pan.
        pan_anchor_x_ = ScreenToPlanX(x, picture.width());
        pan_anchor_y_ = ScreenToPlanY(y, picture.height());
    } else if (button == Qt::LeftButton && !box_drag_) {
        box_drag_ = true;
        box_anchor_ = box_corner_ = QPoint(x, y);
    }
}

void TZulForm1::Image2MouseMove(int x, int y) {
    if (!MapLoaded) return;
    QImage& picture = Image2->Picture();
    const int32_t px = ScreenToPlanX(x, picture.width());
    const int32_t py = ScreenToPlanY(y, picture.height());
    Panels[0]->setText(QString("X = %1").arg(px));
    Panels[1]->setText(QString::fromStdString(HexWord(px)));
    Panels[2]->setText(QString("Y = %1").arg(py));
    Panels[3]->setText(QString::fromStdString(HexWord(py)));
    if (!box_drag_) return;
    {
        QPainter painter(&picture);
        // Combining with white by XOR inverts pixels, and doing it twice restores them: drawing
        // the old box again removes it, then the new one is drawn, all without repainting the
        // plan.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(box_anchor_, box_corner_).normalized());
        painter.drawRect(QRect(box_anchor_, QPoint(x, y)).normalized());
    }
    box_corner_ = QPoint(x, y);
    Image2->update();
}

void TZulForm1::Image2MouseUp(Qt::MouseButton button, int x, int y) {
    if (!MapLoaded) return;
    QImage& picture = Image2->Picture();
    const int w = picture.width(), h = picture.height();
    if (button == Qt::RightButton && pan_drag_) {
        pan_drag_ = false;
        const int32_t px = ScreenToPlanX(x, w), py = ScreenToPlanY(y, h);
        // The plan follows the mouse: pressed at plan x 100 and released at 160, PanX grows by 60
        // and the point at 100 moves to where 160 was.
        PanX += px - pan_anchor_x_;
        PanY += py - pan_anchor_y_;
        Redraw();
    } else if (button == Qt::LeftButton && box_drag_) {
        box_drag_ = false;
        const int d = std::abs(x - box_anchor_.x());
        // A box up to 5 pixels wide counts as a plain click. The test also keeps d from being 0 in
        // the division below.
        if (d > 5) {
            // All corners are converted before the pan and scale change, as the conversion depends
            // on both.
            const int32_t mouse_x = ScreenToPlanX(x, w), mouse_y = ScreenToPlanY(y, h);
            const int32_t anchor_x = ScreenToPlanX(box_anchor_.x(), w);
            const int32_t anchor_y = ScreenToPlanY(box_anchor_.y(), h);
            // Brings the middle of the box to the middle of the picture: from plan x 100 to 300,
            // PanX becomes -200.
            PanX = -(mouse_x + anchor_x) / 2;
            PanY = -(mouse_y + anchor_y) / 2;
            // Only the width of the box sets the zoom: 200 pixels of an 800 pixel picture divide
            // the scale by 4, so 3.0 becomes 0.75.
            ViewScale = ViewScale / (float(w) / float(d));
            Redraw();
        }
    }
}

void TZulForm1::SavePlanBitmap() {
    // The outline is taken from the first three points; a map with fewer has none to export.
    if (!MapLoaded || Plan.points.size() < 3) return;
    const PlanPoint p0 = Plan.points[0], p1 = Plan.points[1], p2 = Plan.points[2];
    QImage& surface = Image2->Picture();
    // Width runs from point 0 to point 1 and height from point 1 to point 2, at the current zoom:
    // 3000 plan units at scale 3 make 1000 pixels.
    const int32_t width =
        std::abs(PlanToScreenX(p1.x, surface.width()) - PlanToScreenX(p0.x, surface.width()));
    const int32_t height =
        std::abs(PlanToScreenY(p1.y, surface.height()) - PlanToScreenY(p2.y, surface.height()));
    PanX = 0;
    PanY = 0;
    // Puts the middle of the outline in the middle of the bitmap. Both centres must return to 0 on
    // each way out, or the screen would go on being drawn around them.
    ExportCentreX = (p1.x + p0.x) / 2;
    ExportCentreY = (p1.y + p2.y) / 2;
    Redraw();
    if (width >= kExportLimit || height >= kExportLimit) {
        vcl::ShowMessage("Out of memory. This bitmap has a very large size. Please, scale down "
                         "the zoom on the map.",
                         vcl::TMsgDlgType::mtError);
        ExportCentreX = ExportCentreY = 0;
        return;
    }
    // An outline of no width or height gives no picture.
    if (width == 0 || height == 0) {
        ExportCentreX = ExportCentreY = 0;
        return;
    }
    QImage picture(width, height, QImage::Format_RGB32);
    // This canvas is not the screen's, so DrawPlan uses its own pen and leaves canvas_pen_ alone.
    DrawPlan(picture, width, height, true);
    {
        QPainter painter(&picture);
        const QColor ink = BlackBackground ? QColor(0, 255, 0) : QColor(Qt::black);
        painter.setPen(QPen(ink, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(0, 0, width, height));
        QFont font("Arial", 16);
        font.setItalic(true);
        painter.setFont(font);
        auto text_at = [&](int x, int y, const QString& text) {
            painter.drawText(QRect(x, y, 4000, 100), Qt::AlignLeft | Qt::AlignTop, text);
        };
        text_at(10, 10, QString::fromStdString("File - " + MapFileTitle));
        text_at(10, height - 76, "0");
        const int32_t x2 = PlanToScreenX(p0.x + 10 + GridSize, width);
        const QString grid_text = QString::number(GridSize);
        // Half the text's width is taken off to centre the number on the right end of the bar.
        text_at(x2 - painter.fontMetrics().horizontalAdvance(grid_text) / 2, height - 76,
                grid_text);
        painter.drawRect(QRect(QPoint(10, height - 50), QPoint(x2, height - 30)).normalized());
    }
    // Only the last suffix is replaced: "a.b.ZUL" proposes "a.b.bmp".
    const std::string proposed =
        QFileInfo(QString::fromStdString(MapFileTitle)).completeBaseName().toStdString() + ".bmp";
    // Without a handler the export ends as if the user had cancelled.
    const std::string chosen = SaveDialog2Execute ? SaveDialog2Execute(proposed) : std::string();
    // Done before the return and the throw below, so neither can leave the screen off centre.
    ExportCentreX = ExportCentreY = 0;
    if (chosen.empty()) return;
    // Handles waiting events, such as repaints after the dialog, before saving holds up the
    // message loop.
    QApplication::processEvents();
    if (!picture.save(QString::fromStdString(chosen), "BMP"))
        throw vcl::EFOpenError("Cannot create file \"" + chosen + "\"");
}

} // namespace quorhub

// The deck-map viewer: draws the plan of a .ZUL deck map, zooms, pans and exports it as BMP.
#pragma once

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "companion/vcl/form.h"
#include "companion/zul_reader.h"

class QPainter;

namespace quorhub {

// The deck map the viewer reads when it becomes active; its opener sets it first.
extern std::string MapFileName;

// The four upper-case hexadecimal digits of the value's low 16 bits.
std::string HexWord(int32_t value);

class TZulForm1;

// The drawing surface: a picture of the widget's size, made afresh and redrawn whenever the
// widget is resized.
class TPlanImage : public QWidget {
  public:
    TPlanImage(QWidget* parent, TZulForm1* form);
    QImage& Picture();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    TZulForm1* form_;
    QImage picture_;
};

class TZulForm1 : public vcl::TForm {
  public:
    explicit TZulForm1(QWidget* owner);

    void FormCreate();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton5Click();
    void ToolButton6Click();
    void ComboBox1Change();
    void ToolButton11Click();
    void FormMouseWheel(int steps);
    void Image2MouseDown(Qt::MouseButton button, int x, int y);
    void Image2MouseMove(int x, int y);
    void Image2MouseUp(Qt::MouseButton button, int x, int y);

    void ShowMapFile(const std::string& path);
    bool ReadMapFile(const std::string& path);
    void DrawPlan(QImage& canvas, int width, int height, bool fill_background);
    void Redraw();
    int32_t PlanToScreenX(int32_t x, int width) const;
    int32_t PlanToScreenY(int32_t y, int height) const;
    int32_t ScreenToPlanX(int32_t sx, int width) const;
    int32_t ScreenToPlanY(int32_t sy, int height) const;
    void EnableMapTools(bool enable);
    void SavePlanBitmap();

    // The save dialog: the chosen file for a proposed name, empty when cancelled.
    std::function<std::string(const std::string& proposed)> SaveDialog2Execute;

    QToolBar* ToolBar1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton3;
    QToolButton* ToolButton4;
    QToolButton* ToolButton5;
    QToolButton* ToolButton6;
    QComboBox* ComboBox1;
    QToolButton* ToolButton11;
    TPlanImage* Image2;
    QStatusBar* StatusBar1;
    std::array<QLabel*, 9> Panels{};

    PlanMap Plan;
    std::string MapFileTitle;
    float ViewScale = 1.0f;
    int32_t PanX = 0;
    int32_t PanY = 0;
    bool GridOn = false;
    int32_t GridSize = 256;
    bool BlackBackground = true;
    bool MapLoaded = false;
    int32_t ExportCentreX = 0;
    int32_t ExportCentreY = 0;

  protected:
    void FormActivate() override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    bool pan_drag_ = false;
    int32_t pan_anchor_x_ = 0;
    int32_t pan_anchor_y_ = 0;
    bool box_drag_ = false;
    QPoint box_anchor_;
    QPoint box_corner_;
    QPen canvas_pen_; // sides with an unknown trigger keep the pen the canvas last held
};

} // namespace quorhub

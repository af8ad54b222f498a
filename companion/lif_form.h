// The sprite viewer: shows the frames of a .LIF sprite set at twice their size, one at a time
// or as an animation.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <string>

#include "companion/lif_reader.h"
#include "companion/vcl/form.h"
#include "companion/vcl/timer.h"

namespace quorhub {

// The sprite set the viewer reads when it becomes active; its opener sets it first.
extern std::string SpriteFileName;

// The sprite in the viewer, replaced by every successful read.
extern TLifFile LifFile;

// The viewer's built-in 256-colour palette: a 6-bit palette widened to 8 bits.
const std::array<QColor, 256>& SpritePalette();

class TLifForm1 : public vcl::TForm {
  public:
    explicit TLifForm1(QWidget* owner);

    void FormCreate();
    void ToolButton6Click();
    void ToolButton7Click();
    void ToolButton8Click();
    void ToolButton9Click();
    void ToolButton11Click();
    void ToolButton12Click();
    void ComboBox1Change();
    void Timer1Timer();

    void ShowSpriteFile(const std::string& path);
    void DrawSpriteFrame(int32_t frame);
    void FitWindowToSprite();

    QToolBar* ToolBar1;
    QToolButton* ToolButton6;
    QToolButton* ToolButton7;
    QLabel* Label1;
    QToolButton* ToolButton8;
    QToolButton* ToolButton9;
    QLabel* Image2;
    QToolBar* ToolBar2;
    QToolButton* ToolButton11;
    QToolButton* ToolButton12;
    QComboBox* ComboBox1;
    QStatusBar* StatusBar1;
    std::array<QLabel*, 5> Panels{};
    vcl::TTimer* Timer1;

    int32_t CurrentFrame = 1;
    int32_t PlayFrame = 1;
    bool StopRequested = false;
    bool Playing = false;
    bool AdvanceEachPass = true;
    QImage Picture; // what Image2 shows

  protected:
    void FormActivate() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // The narrowest window that shows every control of both tool bars and the caption.
    int NarrowestWindow() const;
    void CentreOnLauncher();
    void FillPicture();
    bool sprite_shown_ = false;
};

} // namespace quorhub

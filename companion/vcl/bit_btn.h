// A push button showing a picture (its glyph), with a click handler.
#pragma once

#include <QPushButton>
#include <string>

#include "companion/vcl/handler.h"

namespace vcl {

class TBitBtn : public QPushButton {
  public:
    explicit TBitBtn(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) {
        setGeometry(left, top, width, height);
    }
    void SetCaption(const QString& caption) { setText(caption); }
    // Loads the glyph from a BMP file; its bottom-left colour is transparent.
    void LoadGlyph(const std::string& path);
    // Buttons left out of the Tab order can still be clicked.
    void SetTabStop(bool tab_stop) { setFocusPolicy(tab_stop ? Qt::StrongFocus : Qt::ClickFocus); }

    TNotifyEvent OnClick;
};

} // namespace vcl

// A small flat button with a caption, usually over a picture.
#pragma once

#include <QToolButton>

#include "companion/vcl/handler.h"

namespace vcl {

class TSpeedButton : public QToolButton {
  public:
    explicit TSpeedButton(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) {
        setGeometry(left, top, width, height);
    }
    void SetCaption(const QString& caption) { setText(caption); }
    void SetFontColor(const QColor& colour, bool bold);

    TNotifyEvent OnClick;
};

} // namespace vcl

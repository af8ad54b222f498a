// A raised panel with a centred caption; the encyclopedia's race and rank boxes.
#pragma once

#include <QLabel>
#include <functional>

#include "companion/vcl/handler.h"

namespace vcl {

using TMouseEvent = std::function<void(Qt::MouseButton button, int x, int y)>;

class TPanel : public QLabel {
  public:
    explicit TPanel(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) {
        setGeometry(left, top, width, height);
    }
    void SetCaption(const QString& caption) { setText(caption); }
    QString Caption() const { return text(); }
    void SetColors(const QColor& background, const QColor& text);
    void SetHint(const QString& hint) { setToolTip(hint); }

    TMouseEvent OnMouseDown;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace vcl

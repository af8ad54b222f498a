/*
 * Draws a raised box with a centred caption and reports mouse presses on it.
 */
#include "companion/vcl/panel.h"

#include <QMouseEvent>

namespace vcl {

TPanel::TPanel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    // Without this the Window colour that SetColors puts into the palette would not be painted.
    setAutoFillBackground(true);
}

void TPanel::SetColors(const QColor& background, const QColor& text) {
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    setPalette(p);
}

void TPanel::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The handler is optional, and calling an empty std::function would throw.
    if (OnMouseDown) RunHandler([&] { OnMouseDown(event->button(), at.x(), at.y()); });
    QLabel::mousePressEvent(event);
}

} // namespace vcl

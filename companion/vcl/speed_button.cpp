/*
 * Sets up a flat button that takes no keyboard focus.
 */
#include "companion/vcl/speed_button.h"

namespace vcl {

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // OnClick is looked up at each click, so it may be set or replaced after construction.
    connect(this, &QToolButton::clicked, this, [this] { RunHandler(OnClick); });
}

void TSpeedButton::SetFontColor(const QColor& colour, bool bold) {
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, colour);
    setPalette(p);
}

} // namespace vcl

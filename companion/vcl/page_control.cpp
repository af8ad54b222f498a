/*
 * Adds tab sheets to their control and shrinks the tabs' font to make the captions fit.
 */
#include "companion/vcl/page_control.h"

#include <QTabBar>

namespace vcl {

TTabSheet::TTabSheet(TPageControl* control, const QString& caption)
    : QWidget(control), caption_(caption) {
    control->addTab(this, caption);
}

void TPageControl::FitTabsToWidth() {
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    QFont font = tabBar()->font();
    constexpr double kSmallestPoints = 6;
    // Goes down half a point at a time and stops at 6 points even if the tabs are still too wide.
    while (tabBar()->sizeHint().width() > width() && font.pointSizeF() > kSmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        tabBar()->setFont(font);
    }
}

TTabSheet* TPageControl::ActivePage() const {
    // The cast relies on every page being a TTabSheet.
    return static_cast<TTabSheet*>(currentWidget());
}

} // namespace vcl

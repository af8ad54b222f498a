#include "companion/vcl/page_control.h"

namespace vcl {

TTabSheet::TTabSheet(TPageControl* control, const QString& caption)
    : QWidget(control), caption_(caption) {
    control->addTab(this, caption);
}

TTabSheet* TPageControl::ActivePage() const {
    return static_cast<TTabSheet*>(currentWidget());
}

} // namespace vcl

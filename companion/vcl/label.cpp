/*
 * Changes a label's colour, weight and size through copies of its palette and font; a point_size
 * of 0 or less keeps the current size.
 */
#include "companion/vcl/label.h"

namespace vcl {

void TLabel::SetFont(const QColor& colour, int point_size, bool bold) {
    QFont f = font();
    if (point_size > 0) f.setPointSize(point_size);
    f.setBold(bold);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

} // namespace vcl

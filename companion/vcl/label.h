// A line of text on a form.
#pragma once

#include <QLabel>

namespace vcl {

class TLabel : public QLabel {
  public:
    explicit TLabel(QWidget* parent) : QLabel(parent) {}

    void SetBounds(int left, int top, int width, int height) {
        setGeometry(left, top, width, height);
    }
    void SetCaption(const QString& caption) { setText(caption); }
    QString Caption() const { return text(); }
    void SetFont(const QColor& colour, int point_size, bool bold);
};

} // namespace vcl

// A picture on a form.
#pragma once

#include <QLabel>
#include <string>

namespace vcl {

class TImage : public QLabel {
  public:
    explicit TImage(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) {
        setGeometry(left, top, width, height);
    }
    // Shows the BMP file; raises EFOpenError when it cannot be read.
    void LoadFromFile(const std::string& path);
    // Transparent pictures hide every pixel of their bottom-left pixel's colour.
    void SetTransparent(bool transparent);
    void SetCenter(bool center) {
        setAlignment(center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    }
    bool Empty() const { return picture_.isNull(); }

  private:
    void Refresh();

    QPixmap picture_;
    bool transparent_ = false;
};

} // namespace vcl

// A multi-line text box; the companion's are read-only.
#pragma once

#include <QPlainTextEdit>
#include <string>

namespace vcl {

// clInfoBk, the pale yellow of tooltips, and clBtnFace.
inline const QColor clInfoBk(255, 255, 225);
inline const QColor clBtnFace(240, 240, 240);

class TMemo : public QPlainTextEdit {
  public:
    explicit TMemo(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) {
        setGeometry(left, top, width, height);
    }
    void SetColor(const QColor& colour);
    void SetVerticalScrollBar(bool shown);
    void Clear() { clear(); }
    void Add(const QString& line) { appendPlainText(line); }
    // Replaces the text with a UTF-8 text file's; raises EFOpenError when it cannot be read.
    void LoadFromFile(const std::string& path);
    // Puts the caret into the first line and scrolls there.
    void ScrollToTop();
    QString Text() const { return toPlainText(); }
};

} // namespace vcl

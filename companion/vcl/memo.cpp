/*
 * Sets up a read-only, wrapping text box without scroll bars and fills it from UTF-8 files.
 */
#include "companion/vcl/memo.h"

#include <QFile>
#include <QScrollBar>

#include "companion/vcl/errors.h"
#include "companion/vcl/paths.h"

namespace vcl {

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TMemo::SetColor(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    // The text goes black along with the background, so a light text colour from the palette
    // cannot vanish on a pale one.
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
}

void TMemo::SetVerticalScrollBar(bool shown) {
    setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::LoadFromFile(const std::string& path) {
    QFile file(QString::fromStdString(HostPath(path)));
    // Checked before the text is replaced, so a failure keeps the old text; the error names the
    // path as the caller wrote it.
    if (!file.open(QIODevice::ReadOnly)) throw EFOpenError("Cannot open file " + path);
    setPlainText(QString::fromUtf8(file.readAll()));
    ScrollToTop();
}

void TMemo::ScrollToTop() {
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}

} // namespace vcl

/*
 * Makes a push button whose clicks go through RunHandler; OnClick is looked up at each click, so
 * it can be set after construction.
 */
#include "companion/vcl/bit_btn.h"

#include "companion/vcl/picture.h"

namespace vcl {

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { RunHandler(OnClick); });
}

void TBitBtn::LoadGlyph(const std::string& path) {
    QPixmap glyph = WithBottomLeftTransparency(LoadPicture(path));
    setIcon(QIcon(glyph));
    setIconSize(glyph.size());
}

} // namespace vcl

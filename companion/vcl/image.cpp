/*
 * Keeps the picture as loaded and derives the shown pixmap from it on each Refresh, so
 * transparency can be switched without rereading the file.
 */
#include "companion/vcl/image.h"

#include "companion/vcl/picture.h"

namespace vcl {

TImage::TImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::LoadFromFile(const std::string& path) {
    picture_ = LoadPicture(path);
    Refresh();
}

void TImage::SetTransparent(bool transparent) {
    transparent_ = transparent;
    Refresh();
}

void TImage::Refresh() {
    setPixmap(transparent_ ? WithBottomLeftTransparency(picture_) : picture_);
}

} // namespace vcl

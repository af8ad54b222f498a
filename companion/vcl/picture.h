// Loading BMP pictures the way the component library shows them.
#pragma once

#include <QPixmap>
#include <string>

namespace vcl {

// Reads a picture file; raises EFOpenError "Cannot open file <path>" when it cannot.
QPixmap LoadPicture(const std::string& path);

// The picture with every pixel of its bottom-left pixel's colour made transparent.
QPixmap WithBottomLeftTransparency(const QPixmap& picture);

} // namespace vcl

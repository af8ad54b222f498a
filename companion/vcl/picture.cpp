/*
 * Loads pictures by way of HostPath and masks out their background colour.
 */
#include "companion/vcl/picture.h"

#include <QBitmap>
#include <QImage>

#include "companion/vcl/errors.h"
#include "companion/vcl/paths.h"

namespace vcl {

QPixmap LoadPicture(const std::string& path) {
    QImage image;
    if (!image.load(QString::fromStdString(HostPath(path))) || image.isNull())
        throw EFOpenError("Cannot open file " + path);
    return QPixmap::fromImage(image);
}

QPixmap WithBottomLeftTransparency(const QPixmap& picture) {
    // An empty picture has no corner pixel to read.
    if (picture.isNull()) return picture;
    QImage image = picture.toImage();
    // QImage counts rows from the top, so the bottom-left pixel of a 16 by 16 picture is at (0,
    // 15).
    const QRgb key = image.pixel(0, image.height() - 1);
    QPixmap result = picture;
    result.setMask(QBitmap::fromImage(image.createMaskFromColor(key, Qt::MaskInColor)));
    return result;
}

} // namespace vcl

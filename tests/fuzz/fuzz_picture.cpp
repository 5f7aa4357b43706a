// Fuzz target: the picture loader; a picture that loads is encoded as PNG,
// loaded again and must give the same pixels.

#include "core/io/imageload.h"
#include "fuzzcommon.h"

#include <QBuffer>

VARNO_FUZZ_TARGET(picture) {
    using namespace varno;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QImage image;
    if (!loadImageBytes(bytes, QStringLiteral("input"), image)) return 0;
    if (image.isNull()) fuzz::finding("a picture loaded as a null image");
    // Large pictures are decoded, but not compared: that would only be slow.
    if (qint64(image.width()) * image.height() > 4 * 1024 * 1024) return 0;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) fuzz::finding("a loaded picture does not encode");
    QImage back;
    QString why;
    if (!loadImageBytes(png, QStringLiteral("back"), back, &why))
        fuzz::finding("a saved picture does not load", why);
    if (back.convertToFormat(QImage::Format_RGBA64) != image.convertToFormat(QImage::Format_RGBA64))
        fuzz::finding("a picture saved and loaded again shows other pixels");
    return 0;
}

/*
 * Loads a picture file into a QImage, with a guard for Windows bitmaps. The whole file is read
 * into memory, and a file starting with "BM" is checked against the size its header promises
 * before Qt decodes it. Only a decoded, non-null image replaces `out`. The file also converts
 * pixel sizes to hundredths of a millimetre.
 */
#include "io/imageload.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cstdlib>

namespace varno {

namespace {

// Checks that a Windows bitmap holds the pixel data its header promises.
bool bitmapComplete(const QByteArray& data, QString* why)
{
    // Sets `why` only when the caller gave one, and always yields false, so each check can return
    // it directly.
    auto fail = [&](const char* text) {
        if (why) *why = QString::fromLatin1(text);
        return false;
    };
    // 26 bytes cover the file header and the fields read from the 12-byte core header. Every other
    // header needs the 54 bytes of the 40-byte info header.
    if (data.size() < 26) return fail("bitmap header cut short");
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const quint32 offBits = qFromLittleEndian<quint32>(p + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(p + 14);
    qint64 width = 0, height = 0, bitCount = 0, compression = 0, sizeImage = 0;
    if (infoSize == 12) {  // OS/2 core header
        width = qFromLittleEndian<quint16>(p + 18);
        height = qFromLittleEndian<quint16>(p + 20);
        bitCount = qFromLittleEndian<quint16>(p + 24);
    } else {
        if (data.size() < 54 || infoSize < 40) return fail("bitmap header cut short");
        width = qFromLittleEndian<qint32>(p + 18);
        // A negative height marks rows stored top down, so only its size counts.
        height = std::llabs(qFromLittleEndian<qint32>(p + 22));
        bitCount = qFromLittleEndian<quint16>(p + 28);
        compression = qFromLittleEndian<quint32>(p + 30);
        sizeImage = qFromLittleEndian<quint32>(p + 34);
    }
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return fail("bitmap has an impossible size");
    qint64 needed = 0;
    if (compression == 0 || compression == 3 || compression == 6) {  // uncompressed or bit fields
        // Rows are padded to whole 4-byte words. Width 10 at 24 bits gives (240 + 31) / 32 * 4 =
        // 32 bytes, so 10 rows after a 54-byte offset need 374 bytes.
        const qint64 stride = ((width * bitCount + 31) / 32) * 4;
        needed = qint64(offBits) + stride * height;
    } else {
        needed = qint64(offBits) + sizeImage;  // run-length data: the size the header gives
    }
    if (needed > data.size()) return fail("bitmap file is shorter than its header promises");
    return true;
}

} // namespace

bool loadImageFile(const QString& path, QImage& out, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why) *why = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();
    // Any other format goes straight to Qt. A short bitmap fails here with the reason
    // bitmapComplete gave.
    if (data.startsWith("BM") && !bitmapComplete(data, why)) return false;
    QImage image;
    if (!image.loadFromData(data) || image.isNull()) {
        if (why) *why = QStringLiteral("%1 is not an image that can be read").arg(path);
        return false;
    }
    out = image;
    return true;
}

// There are 2540 hundredths of a millimetre per inch, and adding 48 (half of 96) rounds the
// result: 100 pixels give (254000 + 48) / 96 = 2646.
int himetricWidth(const QImage& image) { return int((qint64(image.width()) * 2540 + 48) / 96); }
int himetricHeight(const QImage& image) { return int((qint64(image.height()) * 2540 + 48) / 96); }

} // namespace varno

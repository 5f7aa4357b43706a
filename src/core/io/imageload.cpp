/*
 * Loads Windows bitmaps and PNGs only after their header has been checked. readHeader picks the
 * format from the leading bytes, reads the width and height, checks that a bitmap's file is long
 * enough, and refuses anything over kMaxPicturePixels; decode then runs Qt's reader fixed to that
 * format. PictureCache keeps one image per path and charges a byte budget estimated from the
 * header before decoding. SavedPictures remembers per path whether a file loads, checking only the
 * header of a picture that is already held. writeImageAtomically encodes into memory first, so a
 * failed encode leaves the file untouched.
 */
#include "core/io/imageload.h"

#include "core/io/atomicwrite.h"
#include "core/io/paths.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cstdlib>

namespace varno {

namespace {

// What a picture's header says, before any pixel is decoded.
struct Header {
    // Passed as the format to QImageReader in decode.
    const char* format = nullptr; // "bmp" or "png"; null for any other
    qint64 width = 0;
    qint64 height = 0;
    // The most bytes a pixel takes once decoded: 16-bit PNGs decode to 64 bits.
    qint64 bytesPerPixel = 4;
};

bool fail(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
}

// Reads and checks a Windows bitmap's header: a possible size, and the pixel
// data it promises present in the file of `fileSize` bytes, which `data`
// starts.
bool bitmapHeader(const QByteArray& data, qint64 fileSize, Header& h, QString* why) {
    // 26 bytes cover the 14-byte file header and the core-header fields read below, the last of
    // which ends at offset 26.
    if (data.size() < 26) return fail(why, QStringLiteral("bitmap header cut short"));
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    // offBits is where the pixel rows begin; infoSize tells the 12-byte core header apart from the
    // longer info headers.
    const quint32 offBits = qFromLittleEndian<quint32>(p + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(p + 14);
    qint64 bitCount = 0, compression = 0, sizeImage = 0;
    if (infoSize == 12) { // OS/2 core header
        h.width = qFromLittleEndian<quint16>(p + 18);
        h.height = qFromLittleEndian<quint16>(p + 20);
        bitCount = qFromLittleEndian<quint16>(p + 24);
    } else {
        // 54 is the 14-byte file header plus a 40-byte info header, the smallest that holds the
        // fields read below.
        if (data.size() < 54 || infoSize < 40)
            return fail(why, QStringLiteral("bitmap header cut short"));
        h.width = qFromLittleEndian<qint32>(p + 18);
        // A negative height marks rows stored top-down; it is widened before llabs so the most
        // negative qint32 cannot overflow.
        h.height = std::llabs(qint64(qFromLittleEndian<qint32>(p + 22)));
        bitCount = qFromLittleEndian<quint16>(p + 28);
        compression = qFromLittleEndian<quint32>(p + 30);
        sizeImage = qFromLittleEndian<quint32>(p + 34);
    }
    // Caps both sides at 65535, so the stride times the height below stays far inside qint64.
    if (h.width <= 0 || h.height <= 0 || h.width > 65535 || h.height > 65535)
        return fail(why, QStringLiteral("bitmap has an impossible size"));
    qint64 needed = 0;
    if (compression == 0 || compression == 3 || compression == 6) { // uncompressed or bit fields
        // Rows are padded to 4 bytes. For example, a width of 10 at 24 bits gives (240 + 31) / 32
        // = 8, times 4 = 32 bytes per row; with a height of 5 and an offBits of 54, the file needs
        // 54 + 160 = 214 bytes.
        const qint64 stride = ((h.width * bitCount + 31) / 32) * 4;
        needed = qint64(offBits) + stride * h.height;
    } else {
        // Here only the header's own figure is checked, so a sizeImage of 0 requires nothing
        // beyond offBits.
        needed = qint64(offBits) + sizeImage; // run-length data: the size the header gives
    }
    if (needed > fileSize)
        return fail(why, QStringLiteral("bitmap file is shorter than its header promises"));
    h.format = "bmp";
    return true;
}

// Reads a PNG's size from its first chunk, which must be the image header.
bool pngHeader(const QByteArray& data, Header& h, QString* why) {
    // The 8-byte signature and the 4-byte chunk length come first, so the chunk type sits at bytes
    // 12..15, the width at 16, the height at 20 and the bit depth at 24.
    if (data.size() < 25 || data.mid(12, 4) != "IHDR")
        return fail(why, QStringLiteral("PNG header cut short"));
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    h.width = qFromBigEndian<quint32>(p + 16);
    h.height = qFromBigEndian<quint32>(p + 20);
    // Width and height are read as unsigned 32-bit values, so this refuses anything above
    // 0x7fffffff as well as zero.
    if (h.width <= 0 || h.height <= 0 || h.width > 0x7fffffff || h.height > 0x7fffffff)
        return fail(why, QStringLiteral("PNG has an impossible size"));
    // A bit depth above 8 (that is, 16) makes the budget estimate count 8 bytes per pixel instead
    // of 4.
    if (uchar(data[24]) > 8) h.bytesPerPixel = 8;
    h.format = "png";
    return true;
}

// Checks the header at the start of a file of `fileSize` bytes.
bool readHeader(const QByteArray& data, qint64 fileSize, const QString& name, Header& h,
                QString* why) {
    bool ok = false;
    // The format found from the signature is the only one decode later tries.
    if (data.startsWith("BM"))
        ok = bitmapHeader(data, fileSize, h, why);
    else if (data.startsWith("\x89PNG\r\n\x1a\n"))
        ok = pngHeader(data, h, why);
    else
        return fail(why, QStringLiteral("%1 is neither a Windows bitmap nor a PNG").arg(name));
    if (!ok) return false;
    // Both sides are at most 0x7fffffff, so the product fits in qint64. For example, 8192 x 8192 =
    // 67,108,864 equals the limit and passes, while 8193 x 8192 fails.
    if (h.width * h.height > kMaxPicturePixels)
        return fail(why, QStringLiteral("%1 is too large: %2 x %3 pixels, more than %4 million")
                             .arg(name)
                             .arg(h.width)
                             .arg(h.height)
                             .arg(kMaxPicturePixels / (1024 * 1024)));
    return true;
}

bool decode(const QByteArray& data, const QString& name, const Header& h, QImage& out,
            QString* why) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The format is fixed by the header, so no other decoder is tried; Qt's
    // allocation limit per image stays in force.
    QImageReader reader(&buffer, h.format);
    reader.setDecideFormatFromContent(false);
    QImage image;
    // A reader that reports success but yields a null image is refused too.
    if (!reader.read(&image) || image.isNull())
        return fail(why, QStringLiteral("%1 is not an image that can be read").arg(name));
    out = image;
    return true;
}

bool readFile(const QString& path, QByteArray& data, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(why, QStringLiteral("cannot open %1").arg(path));
    // A read error is not reported separately; empty data, for example, is then refused by
    // readHeader as neither format.
    data = file.readAll();
    return true;
}

} // namespace

bool loadImageBytes(const QByteArray& data, const QString& name, QImage& out, QString* why) {
    Header h;
    // The header is checked first, so nothing is decoded for a refused picture; the buffer's size
    // stands in for the file size.
    return readHeader(data, data.size(), name, h, why) && decode(data, name, h, out, why);
}

bool loadImageFile(const QString& path, QImage& out, QString* why) {
    QByteArray data;
    return readFile(path, data, why) && loadImageBytes(data, path, out, why);
}

bool PictureCache::load(const QString& path, QImage& out, QString* why) {
    // A hit returns the stored image without charging the budget again; failures are not stored,
    // so a failing path is read again on every call.
    const auto found = m_loaded.constFind(path);
    if (found != m_loaded.constEnd()) {
        out = found.value();
        return true;
    }
    QByteArray data;
    Header h;
    if (!readFile(path, data, why) || !readHeader(data, data.size(), path, h, why)) return false;
    // For example, a 1000 x 1000 PNG of 16 bits per sample is estimated at 8,000,000 bytes.
    const qint64 expected = h.width * h.height * h.bytesPerPixel;
    // Checked before decoding. With the default 512 MB budget and 500 MB already used, a 4096 x
    // 4096 picture at 4 bytes per pixel (64 MB) is refused.
    if (m_used + expected > m_budget)
        return fail(why, QStringLiteral("%1 would take the set's pictures past %2 MB")
                             .arg(path)
                             .arg(m_budget / (1024 * 1024)));
    QImage image;
    if (!decode(data, path, h, image, why)) return false;
    // The larger of the estimate and the real size is charged, so a decoded image bigger than its
    // estimate is not undercounted.
    m_used += std::max<qint64>(expected, image.sizeInBytes());
    m_loaded.insert(path, image);
    out = image;
    return true;
}

bool PictureCache::load(const QString& dir, const QString& name, QImage& out, QString* why) {
    // m_paths holds the lookups of one folder only; switching folders drops them, so alternating
    // between two folders repeats the lookups.
    if (dir != m_dir) {
        m_dir = dir;
        m_paths.clear();
    }
    auto found = m_paths.constFind(name);
    // The path is remembered even when no file matches, in which case pathInFolder gives the exact
    // path. Two names that resolve to one file then share its image through the path cache.
    if (found == m_paths.constEnd()) found = m_paths.insert(name, pathInFolder(dir, name));
    return load(found.value(), out, why);
}

bool checkImageHeader(const QString& path, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(why, QStringLiteral("cannot open %1").arg(path));
    // The longest header read is a bitmap's: 54 bytes.
    const QByteArray head = file.read(64);
    Header h;
    return readHeader(head, file.size(), path, h, why);
}

// The first result for a path is kept, including whether `held` was null then; a later call for
// the same path gets that result whatever it passes.
bool SavedPictures::loadsAgain(const QString& path, const QImage& held, QString* why) {
    const auto found = m_checked.constFind(path);
    QString reason;
    if (found != m_checked.constEnd()) {
        reason = found.value();
    } else {
        QImage image;
        const bool ok =
            held.isNull() ? loadImageFile(path, image, &reason) : checkImageHeader(path, &reason);
        if (ok)
            reason.clear();
        else if (reason.isEmpty())
            reason = QStringLiteral("%1 does not load").arg(path);
        m_checked.insert(path, reason);
    }
    if (why) *why = reason;
    return reason.isEmpty();
}

Status writeImageAtomically(const QImage& image, const QString& path, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image is refused before any encoding is attempted.
    if (image.isNull() || !image.save(&buffer, format))
        return Status::failure(ErrorKind::WriteFailed, path, 0,
                               QStringLiteral("the picture could not be encoded as %1")
                                   .arg(QString::fromLatin1(format)));
    buffer.close();
    return writeFileAtomically(path, bytes);
}

int himetricWidth(const QImage& image) {
    // One inch is 2540 hundredths of a millimetre, and adding 48 (half of 96) rounds to the
    // nearest: 100 pixels give (254000 + 48) / 96 = 2646.
    return int((qint64(image.width()) * 2540 + 48) / 96);
}
int himetricHeight(const QImage& image) {
    return int((qint64(image.height()) * 2540 + 48) / 96);
}

} // namespace varno

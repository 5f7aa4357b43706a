#include "tst_io.h"
#include "varnotest.h"

#include "core/io/imageload.h"
#include "core/io/paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace varno;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage smallImage() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// A PNG whose header claims `w` x `h` pixels; the pixel data is a small one's.
QByteArray pngClaiming(quint32 w, quint32 h) {
    QByteArray png = encoded(smallImage(), "PNG");
    qToBigEndian(w, reinterpret_cast<uchar*>(png.data()) + 16);
    qToBigEndian(h, reinterpret_cast<uchar*>(png.data()) + 20);
    return png;
}

// An 8-bit run-length bitmap header claiming `w` x `h` pixels, with a few
// bytes of run-length data: tiny on disk, huge once decoded.
QByteArray rleBitmapClaiming(qint32 w, qint32 h) {
    QByteArray bmp(54 + 1024, '\0');
    auto* p = reinterpret_cast<uchar*>(bmp.data());
    p[0] = 'B';
    p[1] = 'M';
    const QByteArray runs("\x00\x01", 2); // end of bitmap
    qToLittleEndian<quint32>(quint32(bmp.size() + runs.size()), p + 2);
    qToLittleEndian<quint32>(54 + 1024, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(w, p + 18);
    qToLittleEndian<qint32>(h, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(8, p + 28);
    qToLittleEndian<quint32>(1, p + 30); // RLE8
    qToLittleEndian<quint32>(quint32(runs.size()), p + 34);
    return bmp + runs;
}

void putImageFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

void TestImageLoad::acceptsBitmapAndPng_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("bmp") << encoded(smallImage(), "BMP");
    QTest::newRow("png") << encoded(smallImage(), "PNG");
}

void TestImageLoad::acceptsBitmapAndPng() {
    QFETCH(QByteArray, bytes);
    QImage image;
    QString why;
    QVERIFY2(loadImageBytes(bytes, "p", image, &why), qPrintable(why));
    QCOMPARE(image.size(), QSize(4, 3));
    QCOMPARE(image.pixelColor(2, 1), QColor(Qt::darkCyan));
}

// Sizes come from the header and are refused before any pixel is decoded.
void TestImageLoad::refusals_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QTest::newRow("png above 64 million pixels") << pngClaiming(9000, 8000) << "too large";
    QTest::newRow("png of 65536 x 65536") << pngClaiming(65536, 65536) << "too large";
    QTest::newRow("png with a zero width") << pngClaiming(0, 10) << "impossible size";
    QTest::newRow("png cut inside its header")
        << encoded(smallImage(), "PNG").left(20) << "cut short";
    QTest::newRow("run-length bitmap above 64 million pixels")
        << rleBitmapClaiming(10000, 10000) << "too large";
    QTest::newRow("bitmap cut short") << encoded(smallImage(), "BMP").left(60) << "shorter than";
    QTest::newRow("gif") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14) << "neither";
    QTest::newRow("xpm") << encoded(smallImage(), "XPM") << "neither";
    QTest::newRow("empty") << QByteArray() << "neither";
}

void TestImageLoad::refusals() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QImage image;
    QString said;
    QVERIFY(!loadImageBytes(bytes, "pic", image, &said));
    QVERIFY2(said.contains(why), qPrintable(said));
    QVERIFY(image.isNull());
}

// Within a set each file is decoded once and shared; the set's pictures
// together stay within the budget, checked from the headers.
void TestImageLoad::cacheSharesAndBounds() {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.png"), b = dir.filePath("b.bmp");
    QImage big(100, 100, QImage::Format_RGB32);
    big.fill(Qt::red);
    putImageFile(a, encoded(big, "PNG"));
    putImageFile(b, encoded(big, "BMP"));

    PictureCache cache(100 * 100 * 4 + 10);
    QImage first, second, third;
    QVERIFY(cache.load(a, first));
    QVERIFY(cache.load(a, second));
    QCOMPARE(second.constBits(), first.constBits());
    QString why;
    QVERIFY(!cache.load(b, third, &why));
    QVERIFY2(why.contains("past"), qPrintable(why));
    QVERIFY(third.isNull());
    // The picture already loaded still comes, at no cost.
    QVERIFY(cache.load(a, third));
    QCOMPARE(cache.bytesUsed(), qint64(100 * 100 * 4));

    // By folder and name, in another letter case, the same picture; a name
    // given again is not looked up in the folder again, so it still comes
    // once the file is gone.
    QImage byName, again;
    QVERIFY(cache.load(dir.path(), "A.PNG", byName));
    QCOMPARE(byName.constBits(), first.constBits());
    QVERIFY(QFile::remove(a));
    QVERIFY(cache.load(dir.path(), "A.PNG", again));
    QCOMPARE(again.constBits(), first.constBits());
}

// A name not found as written is the folder's file whose name differs only
// in case, the first of them by name, never a folder.
void TestImageLoad::namesInAnyLetterCase() {
    QTemporaryDir dir;
    for (const char* name : {"Grass.png", "GRASS.png", "grass.PNG", "exact.png", "EXACT.png"})
        putImageFile(dir.filePath(name), "x");
    QVERIFY(QDir(dir.path()).mkdir("GRASS.PNG"));
    QCOMPARE(pathInFolder(dir.path(), "grass.png"), dir.filePath("GRASS.png"));
    QCOMPARE(pathInFolder(dir.path(), "exact.png"), dir.filePath("exact.png"));
    QCOMPARE(pathInFolder(dir.path(), "none.png"), dir.filePath("none.png"));
}

// Saving a set checks that each picture loads again. One the set holds was
// decoded when it was loaded, so only its file's header is read; one it does
// not hold is decoded.
void TestImageLoad::savedPicturesDecodeWhatTheSetDoesNotHold_data() {
    QTest::addColumn<QByteArray>("bytes"); // the file; empty: no file
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("why"); // a part of the refusal; empty: it loads
    const QByteArray png = encoded(smallImage(), "PNG"), bmp = encoded(smallImage(), "BMP");
    // The header whole, the pixel data gone: only decoding finds it out.
    const QByteArray pngHead = png.left(40);
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    QTest::newRow("png, held") << png << true << "";
    QTest::newRow("png, not held") << png << false << "";
    QTest::newRow("bitmap, held") << bmp << true << "";
    QTest::newRow("png without its pixels, held") << pngHead << true << "";
    QTest::newRow("png without its pixels, not held") << pngHead << false << "not an image";
    QTest::newRow("bitmap cut short, held") << bmp.left(60) << true << "shorter than";
    QTest::newRow("png above 64 million pixels, held")
        << pngClaiming(9000, 8000) << true << "too large";
    QTest::newRow("gif, held") << gif << true << "neither";
    QTest::newRow("gif, not held") << gif << false << "neither";
    QTest::newRow("no file, held") << QByteArray() << true << "cannot open";
}

void TestImageLoad::savedPicturesDecodeWhatTheSetDoesNotHold() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, held);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath("pic");
    if (!bytes.isEmpty()) putImageFile(path, bytes);
    SavedPictures pictures;
    QString said;
    const bool loads = pictures.loadsAgain(path, held ? smallImage() : QImage(), &said);
    QCOMPARE(loads, why.isEmpty());
    QVERIFY2(said.contains(why), qPrintable(said));
}

// However many entries name a file, it is looked at once: the answer the
// first gave holds for the others, even after the file changed.
void TestImageLoad::savedPicturesLookAtEachFileOnce() {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.png"), bad = dir.filePath("bad.png");
    putImageFile(good, encoded(smallImage(), "PNG"));
    putImageFile(bad, "not a picture");
    SavedPictures pictures;
    QString why;
    QVERIFY(pictures.loadsAgain(good, QImage(), &why));
    QVERIFY(!pictures.loadsAgain(bad, smallImage(), &why));
    QVERIFY2(why.contains("neither"), qPrintable(why));
    putImageFile(good, "spoilt");
    putImageFile(bad, encoded(smallImage(), "PNG"));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(pictures.loadsAgain(good, QImage(), &why));
        QVERIFY(why.isEmpty());
        QVERIFY(!pictures.loadsAgain(bad, QImage(), &why));
        QVERIFY2(why.contains("neither"), qPrintable(why));
    }
}

// Runs without an application object.
VARNO_TEST_APPLESS_MAIN(TestImageLoad)

// Times reading tile sets that end in a long tail of blank lines: the group
// count 32766 followed by nothing but line ends (64 KB, 256 KB and 1 MB,
// which the reader refuses), and the same tails after 32767 real group names
// (which it reads). Reading time should grow with the size, not its square.

#include "benchutil.h"
#include "core/tiles/tileset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace varno::bench {
namespace tileset {
namespace {

// One tile block naming t.bmp, then `groups`.
QByteArray tileSet(const QByteArray& groups) {
    QByteArray out = "0\r\n\"t.bmp\"\r\n";
    for (int i = 0; i < 12; ++i)
        out += "0\r\n";
    return out + groups;
}

double bestMs(int runs, const QString& path, const QString& bitmapDir, bool& ok) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        TileLibrary lib;
        QElapsedTimer timer;
        timer.start();
        ok = lib.read(path, bitmapDir).ok();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(times.begin(), times.end());
}

} // namespace
} // namespace tileset

int benchTileset(int argc, char** argv) {
    using namespace tileset;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::darkGreen);
    tile.save(dir.filePath("t.bmp"));
    QByteArray names = "32766\r\n";
    for (int g = 0; g <= 32766; ++g)
        names += "\"g" + QByteArray::number(g) + "\"\r\n";

    std::printf("%-34s %10s %10s %s\n", "tile set", "bytes", "best ms", "read");
    for (const qsizetype tail : {qsizetype(64) << 10, qsizetype(256) << 10, qsizetype(1) << 20}) {
        struct Case {
            const char* what;
            QByteArray bytes;
        };
        const Case cases[] = {
            {"count 32766, blank tail", tileSet("32766\r\n" + QByteArray(tail, '\n'))},
            {"32767 names, then a blank tail", tileSet(names + QByteArray(tail, '\n'))},
        };
        for (const Case& c : cases) {
            const QString path = dir.filePath("b.tsf");
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(c.bytes) != c.bytes.size()) return 1;
            f.close();
            bool ok = false;
            const double ms = bestMs(5, path, dir.path() + "/", ok);
            std::printf("%-34s %10lld %10.2f %s\n", c.what, qint64(c.bytes.size()), ms,
                        ok ? "accepted" : "refused");
        }
    }
    return 0;
}

} // namespace varno::bench

// varno-tool import of the largest map exported as TMX (1001 x 1001 cells,
// 30,000 objects, 256 tiles), as a whole process, beside Tiled's own
// `tiled --export-map` of the same file to TMX and to its JSON when Tiled is
// installed: wall time and peak resident size, each the median of 3 runs
// (goals: at most Tiled's smaller peak, at most half its shorter time).
// `varno-bench tiled --write DIR` leaves the game folder and bench.tmx in
// DIR.

#include "benchutil.h"
#include "core/io/paths.h"
#include "core/tiles/tileset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace varno::bench {

bool writeBenchTileSet(const QString& dir) {
    const QString bitmaps = dataPath(dir, sub::tiles);
    QDir().mkpath(bitmaps);
    QDir().mkpath(dataPath(dir, sub::tileSets));
    TileLibrary lib;
    lib.tiles.clear();
    lib.tilePics.clear();
    lib.appendGroup(QStringLiteral("Bench"));
    for (int i = 0; i < 256; ++i) {
        QImage pic(32, 32, QImage::Format_RGB888);
        pic.fill(QColor::fromHsv(i * 359 / 255, 200, 100 + i % 150));
        const int t = lib.appendTile(0);
        lib.tiles[size_t(t)].file = QStringLiteral("t%1.bmp").arg(i);
        lib.tilePics[size_t(t)] = pic;
        if (!pic.save(QDir(bitmaps).filePath(lib.tiles[size_t(t)].file), "BMP")) return false;
    }
    return lib.write(dataPath(dir, sub::tileSets, QStringLiteral("bench.tsf")), bitmaps).ok();
}

namespace tiledbench {
namespace {

struct PeakRun {
    bool ok = false;
    double ms = 0;
    double peakMb = 0;
};

// `program` with `args` through varno-bench-peak, on Qt's offscreen
// platform; the median of `runs` by time, with the highest peak.
PeakRun peakRun(int runs, const QString& program, const QStringList& args) {
    std::vector<double> times;
    PeakRun out;
    out.ok = true;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/varno-bench-peak"),
                QStringList{program} + args);
        const bool ended = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        bool number = false;
        const double peak = p.readAllStandardOutput().trimmed().toDouble(&number) / 1024;
        out.ok = out.ok && ended && number && p.exitCode() == 0;
        out.peakMb = std::max(out.peakMb, peak);
    }
    out.ms = median(times);
    return out;
}

// The game folder of `varno-bench mapfile --write` with the tile set of
// writeBenchTileSet, which the map's header then names, and the map
// exported to DIR/bench.tmx.
bool writeTiledGame(const QString& dir) {
    if (!writeMapfileGame(dir)) return false;
    if (!writeBenchTileSet(dir)) return false;
    // The header's second value is the tile set's name.
    const QString mapPath = dataPath(dir, sub::maps, QStringLiteral("bench.map"));
    QFile f(mapPath);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    f.close();
    const QByteArray from = "\"bench.gef\"\r\n\"\"\r\n";
    if (!bytes.startsWith(from)) return false;
    bytes.replace(0, from.size(), "\"bench.gef\"\r\n\"bench.tsf\"\r\n");
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    f.close();
    int status = -1;
    return runToEnd(toolPath(),
                    {QStringLiteral("export"), mapPath, QDir(dir).filePath("bench.tmx")},
                    &status) &&
           status == 0;
}

} // namespace
} // namespace tiledbench

int benchTiled(int argc, char** argv) {
    using namespace tiledbench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList options = commandOptions();
    QTemporaryDir temp;
    QString dir = temp.path();
    if (options.size() == 2 && options[0] == QLatin1String("--write"))
        dir = options[1];
    else if (!options.isEmpty())
        return usage("tiled", "[--write DIR]");
    if (!writeTiledGame(dir)) {
        std::fprintf(stderr, "the game folder was not written\n");
        return 1;
    }
    if (!options.isEmpty()) return 0;
    const QString tmx = QDir(dir).filePath(QStringLiteral("bench.tmx"));
    const double mb = double(QFile(tmx).size()) / (1 << 20);
    const PeakRun ours = peakRun(3, toolPath(),
                                 {QStringLiteral("--appdir"), dir, QStringLiteral("import"), tmx,
                                  QDir(dir).filePath(QStringLiteral("maps/back.map"))});
    if (!ours.ok) {
        std::fprintf(stderr, "varno-tool import did not import the map\n");
        return 1;
    }
    std::printf("Tiled maps: import of the largest map as TMX (%.1f MB: 1001 x 1001 cells, "
                "30,000 objects), median of 3 runs:\n",
                mb);
    std::printf("  %-40s %9.0f ms %8.1f MB peak\n", "varno-tool import", ours.ms, ours.peakMb);
    const QString tiled = QStandardPaths::findExecutable(QStringLiteral("tiled"));
    if (tiled.isEmpty()) {
        std::printf("  (Tiled is not installed: no figures to set beside these)\n");
        return 0;
    }
    double bestMs = 0, bestMb = 0;
    for (const char* format : {"tmx", "json"}) {
        const PeakRun theirs =
            peakRun(3, tiled,
                    {QStringLiteral("--new-instance"), QStringLiteral("--export-map"),
                     QLatin1String(format), tmx,
                     QDir(dir).filePath(QStringLiteral("tiled.") + QLatin1String(format))});
        if (!theirs.ok) {
            std::fprintf(stderr, "tiled --export-map %s did not run to its end\n", format);
            continue;
        }
        std::printf("  %-40s %9.0f ms %8.1f MB peak\n",
                    qPrintable(QStringLiteral("tiled --export-map %1").arg(format)), theirs.ms,
                    theirs.peakMb);
        bestMs = bestMs == 0 ? theirs.ms : std::min(bestMs, theirs.ms);
        bestMb = bestMb == 0 ? theirs.peakMb : std::min(bestMb, theirs.peakMb);
    }
    if (bestMs > 0)
        std::printf("  import beside Tiled's best: %.2f x its time (goal 0.5), %.2f x its peak "
                    "(goal 1)\n",
                    ours.ms / bestMs, ours.peakMb / bestMb);
    return 0;
}

} // namespace varno::bench

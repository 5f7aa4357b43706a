// `varno-tool check` of 21 maximal maps (1001 x 1001 cells, 30,000 objects:
// the map of `varno-bench mapfile`, which checks clean, in 21 files) in one
// command, as a whole process, beside `wc -l` of the same files as a whole
// process.
// Goal: within 5 times. Also check on one thread (--jobs 1), for what the
// threads bring. The figures come with the machine's processor cores and its
// load average, as the threads share the cores with whatever else runs.
//
//   varno-bench check            prints the figures
//   varno-bench check --write D  writes the game folder with the 21 maps to D

#include "benchutil.h"
#include "core/io/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <vector>

namespace varno::bench {
namespace check {
namespace {

constexpr int kMaps = 21;

QStringList mapsIn(const QString& dir) {
    QStringList maps;
    for (int i = 1; i <= kMaps; ++i)
        maps << dataPath(dir, sub::maps, QStringLiteral("bench%1.map").arg(i, 2, 10, QChar(u'0')));
    return maps;
}

// The game folder of `varno-bench mapfile` with its map in 21 files.
bool writeGame(const QString& dir) {
    if (!writeMapfileGame(dir)) return false;
    const QString map = dataPath(dir, sub::maps, QStringLiteral("bench.map"));
    for (const QString& copy : mapsIn(dir))
        if (!QFile::copy(map, copy)) return false;
    return QFile::remove(map);
}

int figures() {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    if (!writeGame(dir)) {
        std::fprintf(stderr, "the game folder was not written\n");
        return 1;
    }
    const QString tool = toolPath();
    const QStringList maps = mapsIn(dir);
    qint64 bytes = 0;
    for (const QString& m : maps)
        bytes += QFileInfo(m).size();

    ProcessTiming wc{{{QStringLiteral("wc"), QStringList{QStringLiteral("-l")} + maps}}};
    ProcessTiming check{{{tool, QStringList{QStringLiteral("check")} + maps}}};
    ProcessTiming single{{{tool, QStringList{QStringLiteral("check"), QStringLiteral("--jobs"),
                                             QStringLiteral("1")} +
                                     maps}}};
    const QString loadBefore = loadAverage();
    const int runs = 11;
    for (int i = 0; i < runs; ++i) {
        wc.once();
        check.once();
        single.once();
    }
    if (!wc.ok || !check.ok || !single.ok) {
        std::fprintf(stderr, "a program did not run to its end as expected (exit status 0)\n");
        return 1;
    }
    const double wcWall = wc.wallMedian(), wcCpu = wc.cpuMedian();
    const double checkWall = check.wallMedian(), checkCpu = check.cpuMedian();
    const double singleWall = single.wallMedian(), singleCpu = single.cpuMedian();
    std::printf("%d maps of 1001 x 1001 cells and 30,000 objects, %.1f MB in all; %d processor "
                "cores; load average %s before, %s after\n",
                kMaps, double(bytes) / 1e6, QThread::idealThreadCount(), qPrintable(loadBefore),
                qPrintable(loadAverage()));
    std::printf("whole processes, median of %d runs taken in turn (processor time of the "
                "process beside it):\n",
                runs);
    std::printf("  wc -l of the maps                   %8.2f ms  (floor)                  cpu "
                "%8.2f ms\n",
                wcWall, wcCpu);
    std::printf("  varno-tool check of the maps        %8.2f ms  %5.2f x floor (goal 5)   cpu "
                "%8.2f ms\n",
                checkWall, checkWall / wcWall, checkCpu);
    std::printf("  varno-tool check --jobs 1           %8.2f ms  %5.2f x floor            cpu "
                "%8.2f ms\n",
                singleWall, singleWall / wcWall, singleCpu);
    return 0;
}

} // namespace
} // namespace check

int benchCheck(int argc, char** argv) {
    using namespace check;
    QCoreApplication app(argc, argv);
    const QStringList args = commandOptions();
    if (args.size() == 2 && args[0] == QLatin1String("--write")) return writeGame(args[1]) ? 0 : 1;
    if (!args.isEmpty()) return usage("check", "[--write DIR]");
    return figures();
}

} // namespace varno::bench

// `varno-tool check` of 21 maximal maps (1001 x 1001 cells, 30,000 objects:
// the map of bench_mapfile, which checks clean, in 21 files) in one command,
// as a whole process, beside `wc -l` of the same files as a whole process.
// Goal: within 5 times. Also check on one thread (--jobs 1), for what the
// threads bring. The figures come with the machine's processor cores and its
// load average, as the threads share the cores with whatever else runs.
//
//   bench_check            prints the figures
//   bench_check --write D  writes the game folder with the 21 maps to D

#include "core/io/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace varno;

namespace {

constexpr int kMaps = 21;

double ms(const timeval& t) {
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// Processor time (user and system) of the child processes waited for.
double childrenCpuMs() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return ms(r.ru_utime) + ms(r.ru_stime);
}

// One process run to its end once a round: wall time and its processor time.
struct Timed {
    QString program;
    QStringList args;
    std::vector<double> walls = {}, cpus = {};
    bool ok = true;

    void once() {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        const double cpu = childrenCpuMs();
        timer.start();
        p.start(program, args);
        ok = ok && p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit &&
             p.exitCode() == 0;
        walls.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpus.push_back(childrenCpuMs() - cpu);
    }
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

QStringList mapsIn(const QString& dir) {
    QStringList maps;
    for (int i = 1; i <= kMaps; ++i)
        maps << dataPath(dir, sub::maps, QStringLiteral("bench%1.map").arg(i, 2, 10, QChar(u'0')));
    return maps;
}

// The game folder of bench_mapfile (its program beside this one) with its
// map in 21 files.
bool writeGame(const QString& dir) {
    const QString mapfile =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_mapfile");
    if (QProcess::execute(mapfile, {QStringLiteral("--write"), dir}) != 0) return false;
    const QString map = dataPath(dir, sub::maps, QStringLiteral("bench.map"));
    for (const QString& copy : mapsIn(dir))
        if (!QFile::copy(map, copy)) return false;
    return QFile::remove(map);
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

int figures() {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    if (!writeGame(dir)) {
        std::fprintf(stderr, "the game folder was not written\n");
        return 1;
    }
    const QString tool =
        qEnvironmentVariableIsSet("VARNO_TOOL")
            ? qEnvironmentVariable("VARNO_TOOL")
            : QCoreApplication::applicationDirPath() + QStringLiteral("/../varno-tool");
    const QStringList maps = mapsIn(dir);
    qint64 bytes = 0;
    for (const QString& m : maps)
        bytes += QFileInfo(m).size();

    Timed wc{QStringLiteral("wc"), QStringList{QStringLiteral("-l")} + maps};
    Timed check{tool, QStringList{QStringLiteral("check")} + maps};
    Timed single{
        tool,
        QStringList{QStringLiteral("check"), QStringLiteral("--jobs"), QStringLiteral("1")} + maps};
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
    const double wcWall = Timed::median(wc.walls), wcCpu = Timed::median(wc.cpus);
    const double checkWall = Timed::median(check.walls), checkCpu = Timed::median(check.cpus);
    const double singleWall = Timed::median(single.walls), singleCpu = Timed::median(single.cpus);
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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--write")) return writeGame(args[1]) ? 0 : 1;
    if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_check [--write DIR]\n");
        return 2;
    }
    return figures();
}

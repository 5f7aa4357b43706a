// Figures of varno-tool build as a whole process, its peak memory read from
// wait4 by varno-bench-peak (goal: at most 3 times the JSON's size beyond
// the process's own, which is that of building a map of one cell):
// - a map's JSON of about 100 MB, 32768 x 850 cells of 1 to 3 digits: its
//   size, wall time, peak resident size and the ratio;
// - the time to refuse /dev/zero and a JSON of one object with 1,000,000
//   keys whose last is its first again (each far under a second).

#include "benchutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace varno::bench {

namespace {

struct ToolRun {
    bool ended = false; // ran to its end, not killed
    int status = -1;
    double ms = 0;
    double peakMb = 0; // the most resident memory
};

// varno-tool with `args`, its output discarded, through varno-bench-peak.
ToolRun runTool(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ToolRun run;
    QElapsedTimer timer;
    timer.start();
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/varno-bench-peak"),
            QStringList{toolPath()} + args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) return run;
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    bool number = false;
    run.peakMb = p.readAllStandardOutput().trimmed().toDouble(&number) / 1024;
    run.ended = number && p.exitCode() < 125;
    run.status = p.exitCode();
    return run;
}

// The median run of `runs` (by time), each expected to exit with `status`;
// the most peak memory of them. False in `ok` when one did not.
ToolRun medianRun(int runs, const QStringList& args, int status, bool& ok) {
    std::vector<ToolRun> all;
    std::vector<double> times;
    double peak = 0;
    for (int i = 0; i < runs; ++i) {
        all.push_back(runTool(args));
        ok = ok && all.back().ended && all.back().status == status;
        times.push_back(all.back().ms);
        peak = std::max(peak, all.back().peakMb);
    }
    const double middle = median(times);
    for (ToolRun& r : all)
        if (r.ms == middle) {
            r.peakMb = peak;
            return r;
        }
    return all.front();
}

const char* const kMapHead =
    R"({"entiesSet": "standart.gef", "tileSet": "standart.tsf", "spriteSet": "standart.ssf", )"
    R"("inoSet": "standart.ino", "mapName": "Big", "mapDiscription": "", "objCount": 0, )"
    R"("objs": [], "mapW": %1, "maph": %2, "tileMap": [)";

// A map's JSON of `columns` x `rows` cells at `path`, written row by row.
bool writeMapJson(const QString& path, int columns, int rows) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    bool ok = f.write(QString::fromLatin1(kMapHead).arg(columns - 1).arg(rows - 1).toLatin1()) > 0;
    QByteArray line;
    for (int r = 0; r < rows && ok; ++r) {
        line = r == 0 ? "\n[" : ",\n[";
        for (int c = 0; c < columns; ++c) {
            if (c > 0) line += ',';
            line += QByteArray::number((r * 31 + c * 7) % 256);
        }
        line += ']';
        ok = f.write(line) == line.size();
    }
    return ok && f.write("]}\n") == 3;
}

bool writeKeysJson(const QString& path, int keys) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray text = "{";
    for (int k = 0; k < keys; ++k)
        text += "\"key" + QByteArray::number(k) + "\": 0, ";
    text += "\"key0\": 0}";
    return f.write(text) == text.size();
}

} // namespace

int hostileJson(const QString& dir) {
    const QString game = QDir(dir).filePath(QStringLiteral("json-game"));
    const QString big = QDir(dir).filePath(QStringLiteral("big.json"));
    const QString small = QDir(dir).filePath(QStringLiteral("small.json"));
    const QString keys = QDir(dir).filePath(QStringLiteral("keys.json"));
    const QString out = QDir(dir).filePath(QStringLiteral("out.map"));
    const int columns = 32768, rows = 850;
    int made = -1;
    if (!runToEnd(toolPath(), {QStringLiteral("make-sample"), game}, &made) || made != 0 ||
        !writeMapJson(big, columns, rows) || !writeMapJson(small, 1, 1) ||
        !writeKeysJson(keys, 1000000)) {
        std::fprintf(stderr, "the JSON inputs were not written\n");
        return 1;
    }
    const double mb = double(QFileInfo(big).size()) / (1 << 20);
    bool ok = true;
    const QStringList build = {QStringLiteral("--appdir"), game, QStringLiteral("build")};
    const ToolRun start = medianRun(5, build + QStringList{small, out}, 0, ok);
    const ToolRun whole = medianRun(3, build + QStringList{big, out}, 0, ok);
    const ToolRun zero = medianRun(5, build + QStringList{QStringLiteral("/dev/zero"), out}, 1, ok);
    const ToolRun twice = medianRun(5, build + QStringList{keys, out}, 2, ok);
    if (!ok) {
        std::fprintf(stderr, "varno-tool build did not end as expected\n");
        return 1;
    }
    const double beyond = whole.peakMb - start.peakMb;
    std::printf("varno-tool build as a whole process, median of 3 to 5 runs:\n");
    std::printf("  %-46s %9.1f MB  %9.2f ms\n", "a map's JSON, 32768 x 850 cells", mb, whole.ms);
    std::printf("  %-46s %9.1f MB  (the process's own, one cell)\n", "peak resident size at start",
                start.peakMb);
    std::printf("  %-46s %9.1f MB  %6.2f x the JSON  (goal 3)\n", "peak resident size beyond it",
                beyond, beyond / mb);
    std::printf("  %-46s %9.2f ms  (exit 1)\n", "refuse /dev/zero", zero.ms);
    std::printf("  %-46s %9.2f ms  (exit 2, %.1f MB)\n", "refuse 1,000,000 keys, the last twice",
                twice.ms, double(QFileInfo(keys).size()) / (1 << 20));
    return 0;
}

} // namespace varno::bench

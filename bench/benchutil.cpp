/*
 * Shared helpers for the benchmark commands: reading options, medians of timings, and whole
 * processes run and timed. mediansMs alternates its operations in each round and then takes each
 * one's median. ProcessTiming::once runs its processes through runToEnd and records the wall time
 * and the children's processor time for that round. Callers call once per round, then read the
 * medians.
 */
#include "benchutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace varno::bench {

QStringList commandOptions() {
    return QCoreApplication::arguments().mid(1);
}

int usage(const char* command, const char* options) {
    std::fprintf(stderr, "usage: varno-bench %s %s\n", command, options);
    return 2;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // With an even count, index size/2 picks the upper middle value: for 4 sorted times it takes
    // index 2.
    return v[v.size() / 2];
}

std::vector<double> mediansMs(int runs, const std::vector<std::function<void()>>& ops) {
    std::vector<std::vector<double>> times(ops.size());
    // Rounds are the outer loop, so every operation runs once before the next round starts;
    // times[k] collects operation k's milliseconds.
    for (int i = 0; i < runs; ++i)
        for (size_t k = 0; k < ops.size(); ++k) {
            QElapsedTimer timer;
            timer.start();
            ops[k]();
            times[k].push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    std::vector<double> out;
    for (const std::vector<double>& t : times)
        out.push_back(median(t));
    return out;
}

double medianMs(int runs, const std::function<void()>& op) {
    return mediansMs(runs, {op})[0];
}

double childrenCpuMs() {
    rusage r{};
    // The children's total is cumulative and counts only children already waited for, so callers
    // take a difference.
    getrusage(RUSAGE_CHILDREN, &r);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(r.ru_utime) + ms(r.ru_stime);
}

bool runToEnd(const QString& program, const QStringList& args, int* exitCode) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    // A timeout of -1 waits without limit. After a crash, ended is false, but the exit code is
    // still written.
    const bool ended = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit;
    if (exitCode) *exitCode = p.exitCode();
    return ended;
}

void ProcessTiming::once() {
    QElapsedTimer timer;
    // The children's total is read before the timer starts, so the difference covers only this
    // round's processes.
    const double cpu = childrenCpuMs();
    timer.start();
    for (const Process& process : processes) {
        int status = -1;
        const bool ended = runToEnd(process.program, process.args, &status);
        // ok can only turn from true to false, so one bad round marks the whole timing.
        ok = ok && ended && status == process.expected;
    }
    walls.push_back(double(timer.nsecsElapsed()) / 1e6);
    cpus.push_back(childrenCpuMs() - cpu);
}

QString toolPath() {
    return qEnvironmentVariableIsSet("VARNO_TOOL")
               ? qEnvironmentVariable("VARNO_TOOL")
               : QCoreApplication::applicationDirPath() + QStringLiteral("/../varno-tool");
}

QString benchProgram() {
    return QCoreApplication::applicationFilePath();
}

bool writeMapfileGame(const QString& dir) {
    return QProcess::execute(benchProgram(),
                             {QStringLiteral("mapfile"), QStringLiteral("--write"), dir}) == 0;
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
    // Keeps the first three space-separated fields.
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

} // namespace varno::bench

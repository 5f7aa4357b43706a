// What the benchmarks of varno-bench share: the commands themselves (each the
// main function of one benchmark, argv[0] being the command's name), the
// median of timings, whole processes run and timed, and where the tool and
// this program are.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace varno::bench {

// The commands of varno-bench, one a benchmark (main.cpp dispatches).
int benchMapview(int argc, char** argv);
int benchMapfile(int argc, char** argv);
int benchUndo(int argc, char** argv);
int benchTileset(int argc, char** argv);
int benchHostile(int argc, char** argv);
int benchFill(int argc, char** argv);
int benchMerge(int argc, char** argv);
int benchCheck(int argc, char** argv);
int benchObjectlist(int argc, char** argv);
int benchOpen(int argc, char** argv);
int benchTiled(int argc, char** argv);

// The options of the command: the application's arguments after its name.
QStringList commandOptions();

// Prints "usage: varno-bench COMMAND OPTIONS" to stderr; returns 2, the
// exit status of a command line not understood.
int usage(const char* command, const char* options);

// The median of timings: the middle one, or the upper of the two middle ones.
double median(std::vector<double> v);

// The median wall time in milliseconds of `runs` runs of each operation,
// taken in turn so that a figure and its counterpart see the same load.
std::vector<double> mediansMs(int runs, const std::vector<std::function<void()>>& ops);
// The same for one operation.
double medianMs(int runs, const std::function<void()>& op);

// Processor time (user and system) of the child processes waited for, in
// milliseconds.
double childrenCpuMs();

// Runs a program to its end, its output discarded and its errors forwarded;
// false when it did not start or did not exit normally (a crash). Its exit
// status goes to *exitCode.
bool runToEnd(const QString& program, const QStringList& args, int* exitCode = nullptr);

// Whole processes run one after the other, timed together once a round:
// wall time and the processor time of the processes. `ok` turns false when
// one did not run to its end with its expected exit status.
struct ProcessTiming {
    struct Process {
        QString program;
        QStringList args;
        int expected = 0; // its exit status
    };
    std::vector<Process> processes;
    std::vector<double> walls = {}, cpus = {};
    bool ok = true;

    void once();
    double wallMedian() const { return median(walls); }
    double cpuMedian() const { return median(cpus); }
};

// The varno-tool of the same build: $VARNO_TOOL, else the one in the folder
// above this program's.
QString toolPath();

// This program, varno-bench, to run another of its commands as a whole
// process.
QString benchProgram();

// Writes the game folder of `varno-bench mapfile` (the entie set, the sprite
// set and its sheets, maps/bench.map) to `dir`, by running that command.
bool writeMapfileGame(const QString& dir);

// Writes a tile set of 256 pictures of 32 x 32 pixels, t0.bmp to t255.bmp,
// into the game folder `dir` as graph/tilesets/bench.tsf.
bool writeBenchTileSet(const QString& dir);

// The machine's load average over 1, 5 and 15 minutes, or "unknown".
QString loadAverage();

} // namespace varno::bench

// Figures of the map file code on the largest map in practice: 1001 x 1001
// cells of every byte value and 30,000 objects of mixed enties, each figure
// beside its floor:
// - openmap beside reading the file's bytes and counting its lines (the map
//   it made is freed after the timing);
// - savemap beside a durable write of the same bytes (a temporary file,
//   flushed to disk, renamed over the target), what a safe save costs;
// - the peak memory of a process that opens the map beside the same
//   process that does not;
// - `varno-tool check` of the map beside `wc -l` of it, as whole processes,
//   and beside `check` of its sprite set alone (the start of a process that
//   decodes pictures), and `varno-tool --help` and `check` of a small set file.
//
//   varno-bench mapfile            prints every figure
//   varno-bench mapfile --write D  writes the game folder with the map to D
//   varno-bench mapfile --open D   opens D's map once and prints the peak memory
//   varno-bench mapfile --empty D  the same process without the open
//   varno-bench mapfile --repeat D N  opens D's map N times (for a profiler)

#include "benchutil.h"
#include "core/entie/entieset.h"
#include "core/io/paths.h"
#include "core/sprites/spriteset.h"
#include "editor/map/mapdoc.h"
#include "editor/session/editorstate.h"
#include "editor/session/mapopen.h"
#include "editor/ui/scripteddialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace varno::bench {
namespace mapfile {
namespace {

constexpr int kSide = 1000; // the last row and column
constexpr int kObjects = 30000;

// Processor time of this thread in milliseconds: on a machine that others
// share, it leaves out the time the thread waited for a processor.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Medians of several timings, in milliseconds: wall and processor time.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

// An operation timed once a round; `after` runs after each timing, untimed
// (freeing what `op` made). The processor time is this thread's, or that of
// the child processes `op` waited for (user and system).
struct Timed {
    std::function<void()> op;
    std::function<void()> after = {};
    bool children = false;
    std::vector<double> walls = {}, cpus = {};

    void once() {
        const double childrenBefore = childrenCpuMs();
        QElapsedTimer timer;
        const double cpu = cpuMs();
        timer.start();
        op();
        walls.push_back(double(timer.nsecsElapsed()) / 1e6);
        const double childrenAfter = childrenCpuMs();
        cpus.push_back(children ? childrenAfter - childrenBefore : cpuMs() - cpu);
        if (after) after();
    }
    Timing median() const { return {bench::median(walls), bench::median(cpus)}; }
};

// Runs the operations in turn for `runs` rounds, so that on a shared machine
// a figure and its floor see the same load.
void inTurn(int runs, std::initializer_list<Timed*> ops) {
    for (int i = 0; i < runs; ++i)
        for (Timed* t : ops)
            t->once();
}

double medianMs(int runs, const std::function<void()>& op) {
    Timed t{op};
    inTurn(runs, {&t});
    return t.median().wall;
}

// Running a program to its end; `started` turns false when it could not be.
Timed process(const QString& program, const QStringList& args, bool& started) {
    return Timed{[program, args, &started] {
                     const bool ended = runToEnd(program, args);
                     started = started && ended;
                 },
                 {},
                 true};
}

// Peak resident memory of this process in kB (VmHWM).
qint64 peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Enties of every kind an object block has: plain, with ID, launcher,
// sprite, sizable, and with up to three discriptions.
EntieSet mixedEnties() {
    EntieSet set;
    for (int k = 0; k < 12; ++k) {
        Entie e;
        e.name = QStringLiteral("entie%1").arg(k);
        e.width = int16_t(k % 3 == 0 ? 1100 : 60);
        e.height = int16_t(k % 3 == 0 ? 1100 : 60);
        e.gotId = k & 1;
        e.isLauncher = (k >> 1) & 1;
        e.gotSprite = (k >> 2) & 1;
        for (int d = 0; d < k % 4; ++d) {
            e.discrNames << QStringLiteral("d%1").arg(d);
            e.discrEnums << int16_t(0); // a value of its own, no enum
        }
        set.appendEntie(e);
    }
    return set;
}

// The editor state with the benchmark's sets loaded, as after an open.
EditorState benchState(const QString& dir) {
    EditorState state;
    state.appDir = dir;
    state.entieLib = mixedEnties();
    state.entiesSet = QStringLiteral("bench.gef");
    state.spriteSet = QStringLiteral("bench.ssf");
    state.spriteLib.spriteGroups << QStringLiteral("all");
    for (int s = 0; s < 4; ++s) {
        state.spriteLib.sprites.append(SpriteRec{QStringLiteral("s%1.bmp").arg(s), 0, 4, 2});
        QImage sheet(128, 64, QImage::Format_RGB32);
        sheet.fill(Qt::darkGreen);
        state.spriteLib.spritePics.append(sheet);
    }
    return state;
}

QString mapPathIn(const QString& dir) {
    return dataPath(dir, sub::maps, QStringLiteral("bench.map"));
}

MapDoc generatedMap(const EntieSet& set) {
    QRandomGenerator rng(7);
    MapDoc doc;
    doc.resize(kSide, kSide);
    doc.mapName = QStringLiteral("Benchmark");
    doc.mapDiscription = QStringLiteral("1001 x 1001\r\n30000 objects");
    for (int r = 0; r <= kSide; ++r)
        for (int c = 0; c <= kSide; ++c)
            doc.tileMap.set(r, c, uint8_t(rng.bounded(256)));
    doc.objs.resize(kObjects);
    for (int k = 0; k < kObjects; ++k) {
        MapObj& o = doc.objs[size_t(k)];
        o.entie = int16_t(rng.bounded(int(set.enties().size())));
        o.group = k % 5 ? QString() : QStringLiteral("group%1").arg(k % 40);
        o.state = int16_t(rng.bounded(10));
        o.x = int16_t(rng.bounded(32000));
        o.y = int16_t(rng.bounded(32000));
        o.id = QStringLiteral("obj%1").arg(k);
        o.action = int16_t(rng.bounded(5));
        o.sprite = int16_t(rng.bounded(4));
        o.w = 250;
        o.h = 175;
        for (qsizetype d = 0; d < set.entie(o.entie).discrCount(); ++d)
            o.values << QString::number(rng.bounded(1000));
    }
    // Targets name objects that carry an ID (their entie has one), so that
    // `varno-tool check` finds every target.
    std::vector<int> carriers;
    for (int k = 0; k < kObjects; ++k)
        if (set.entie(doc.objs[size_t(k)].entie).gotId == 1) carriers.push_back(k);
    for (int k = 0; k < kObjects; ++k)
        doc.objs[size_t(k)].target =
            QStringLiteral("obj%1").arg(carriers[size_t(k) * 7 % carriers.size()]);
    return doc;
}

// Writes a game folder that `varno-tool check` reads cleanly: the entie
// set, the sprite set with its sheets, and the map.
bool writeGame(const QString& dir) {
    for (const char* folder : {sub::maps, sub::enties, sub::sprites, sub::spriteSets})
        if (!QDir().mkpath(dataPath(dir, folder))) return false;
    const EditorState state = benchState(dir);
    for (qsizetype s = 0; s < state.spriteLib.sprites.size(); ++s)
        if (!state.spriteLib.spritePics[s].save(
                dataPath(dir, sub::sprites, state.spriteLib.sprites[s].file), "BMP"))
            return false;
    return writeEntieSet(state.entieLib, dataPath(dir, sub::enties, state.entiesSet)).ok() &&
           writeSpriteSet(state.spriteLib, dataPath(dir, sub::spriteSets, state.spriteSet),
                          dataPath(dir, sub::sprites))
               .ok() &&
           savemap(generatedMap(state.entieLib), state, mapPathIn(dir)).ok();
}

bool openOnce(EditorState& state, const QString& path, MapReading how = MapReading::Fast) {
    ScriptedDialogs dialogs;
    MapDoc doc;
    const OpenMapResult r = openmap(doc, state, dialogs, path, how);
    return r.complete && doc.objCount() == kObjects;
}

// Runs this command in another mode and returns the number it prints.
qint64 childFigure(const QString& mode, const QString& dir) {
    QProcess p;
    p.start(benchProgram(), {QStringLiteral("mapfile"), mode, dir});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) return -1;
    return p.readAllStandardOutput().trimmed().toLongLong();
}

// Writes `bytes` as a safe save does at the least: to a temporary file
// beside the target, flushed to disk, renamed over the target.
bool durableWrite(const QString& path, const QByteArray& bytes) {
    const QString temp = path + QStringLiteral(".tmp");
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return false;
    const bool ok = f.write(bytes) == bytes.size() && ::fsync(f.handle()) == 0;
    f.close();
    return ok &&
           ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
}

int figures() {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    if (!writeGame(dir)) {
        std::fprintf(stderr, "the game folder was not written\n");
        return 1;
    }
    const QString path = mapPathIn(dir);
    EditorState state = benchState(dir);
    if (!openOnce(state, path)) {
        std::fprintf(stderr, "the map did not read back whole\n");
        return 1;
    }
    QByteArray fileBytes;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return 1;
        fileBytes = f.readAll();
    }

    const int runs = 15;
    qint64 lines = 0;
    Timed readFloor{[&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray bytes = f.readAll();
        lines = std::count(bytes.begin(), bytes.end(), '\n');
    }};
    // openmap alone: the map it made is freed after the timing.
    std::unique_ptr<MapDoc> opened;
    auto openTimed = [&](MapReading how) {
        return Timed{[&, how] {
                         ScriptedDialogs dialogs;
                         opened = std::make_unique<MapDoc>();
                         openmap(*opened, state, dialogs, path, how);
                     },
                     [&] { opened.reset(); }};
    };
    Timed openFast = openTimed(MapReading::Fast);
    Timed openGeneric = openTimed(MapReading::Generic);
    inTurn(runs, {&readFloor, &openFast, &openGeneric});
    const Timing floor = readFloor.median(), open = openFast.median(),
                 generic = openGeneric.median();

    MapDoc loaded;
    {
        ScriptedDialogs dialogs;
        openmap(loaded, state, dialogs, path);
    }
    const QString copy = dir + QStringLiteral("/copy.map");
    const double writeFloor = medianMs(runs, [&] { durableWrite(copy, fileBytes); });
    const double saveMs = medianMs(runs, [&] { savemap(loaded, state, copy); });
    {
        QFile f(copy);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != fileBytes) {
            std::fprintf(stderr, "savemap did not write the bytes it read\n");
            return 1;
        }
    }

    const qint64 emptyKb = childFigure(QStringLiteral("--empty"), dir);
    const qint64 openKb = childFigure(QStringLiteral("--open"), dir);

    // The tool of the same build, in the folder above the benchmarks.
    const QString tool = toolPath();
    const QString set = dataPath(dir, sub::enties, QStringLiteral("bench.gef"));
    const QString sprites = dataPath(dir, sub::spriteSets, QStringLiteral("bench.ssf"));
    bool started = true;
    Timed wcRun = process(QStringLiteral("wc"), {QStringLiteral("-l"), path}, started);
    Timed checkRun = process(tool, {QStringLiteral("check"), path}, started);
    Timed spritesRun = process(tool, {QStringLiteral("check"), sprites}, started);
    Timed helpRun = process(tool, {QStringLiteral("--help")}, started);
    Timed setRun = process(tool, {QStringLiteral("check"), set}, started);
    inTurn(runs, {&wcRun, &checkRun, &spritesRun, &helpRun, &setRun});
    if (!started) {
        std::fprintf(stderr, "a program did not run to its end\n");
        return 1;
    }
    const Timing wc = wcRun.median(), check = checkRun.median(), checkSprites = spritesRun.median(),
                 help = helpRun.median(), checkSet = setRun.median();

    std::printf("map file: %d x %d cells, %d objects, %.1f MB, %lld lines\n", kSide + 1, kSide + 1,
                kObjects, double(fileBytes.size()) / 1e6, qint64(lines));
    std::printf("in one process, median of %d runs taken in turn (processor time of the thread "
                "beside it):\n",
                runs);
    std::printf(
        "  read the bytes, count the lines   %8.2f ms  (floor)                  cpu %7.2f ms\n",
        floor.wall, floor.cpu);
    std::printf(
        "  openmap                           %8.2f ms  %5.2f x floor (goal 4)   cpu %7.2f ms  "
        "%5.2f x\n",
        open.wall, open.wall / floor.wall, open.cpu, open.cpu / floor.cpu);
    std::printf(
        "  openmap, every value generic      %8.2f ms  %5.2f x floor (before)   cpu %7.2f ms  "
        "%5.2f x\n",
        generic.wall, generic.wall / floor.wall, generic.cpu, generic.cpu / floor.cpu);
    std::printf("  durable write of the bytes        %8.2f ms  (floor)\n", writeFloor);
    std::printf("  savemap                           %8.2f ms  %5.2f x floor (goal 2)\n", saveMs,
                saveMs / writeFloor);
    std::printf("peak memory, whole processes:\n");
    std::printf("  without an open                   %8.1f MB  (floor)\n", double(emptyKb) / 1024);
    std::printf("  with an open                      %8.1f MB  %+5.1f MB (goal +16)\n",
                double(openKb) / 1024, double(openKb - emptyKb) / 1024);
    std::printf("whole processes, median of %d runs taken in turn (processor time of the process "
                "beside it):\n",
                runs);
    std::printf(
        "  wc -l of the map                  %8.2f ms  (floor)                  cpu %7.2f ms\n",
        wc.wall, wc.cpu);
    std::printf(
        "  varno-tool check of the map       %8.2f ms  %5.2f x floor (goal 3)   cpu %7.2f ms  "
        "%5.2f x\n",
        check.wall, check.wall / wc.wall, check.cpu, check.cpu / wc.cpu);
    std::printf(
        "  varno-tool check of the sprite set %7.2f ms  (loads the pictures)   cpu %7.2f ms\n",
        checkSprites.wall, checkSprites.cpu);
    std::printf(
        "  varno-tool --help                 %8.2f ms  (goal 15)                cpu %7.2f ms\n",
        help.wall, help.cpu);
    std::printf(
        "  varno-tool check of an entie set  %8.2f ms  (goal 15)                cpu %7.2f ms\n",
        checkSet.wall, checkSet.cpu);
    return 0;
}

} // namespace
} // namespace mapfile

int benchMapfile(int argc, char** argv) {
    using namespace mapfile;
    QCoreApplication app(argc, argv);
    const QStringList args = commandOptions();
    if (args.size() == 2 && args[0] == QLatin1String("--write")) return writeGame(args[1]) ? 0 : 1;
    if (args.size() == 2 &&
        (args[0] == QLatin1String("--open") || args[0] == QLatin1String("--empty"))) {
        EditorState state = benchState(args[1]);
        if (args[0] == QLatin1String("--open") && !openOnce(state, mapPathIn(args[1]))) return 1;
        std::printf("%lld\n", peakKb());
        return 0;
    }
    if (args.size() == 3 && args[0] == QLatin1String("--repeat")) {
        EditorState state = benchState(args[1]);
        const int times = args[2].toInt();
        for (int i = 0; i < times; ++i)
            if (!openOnce(state, mapPathIn(args[1]))) return 1;
        return 0;
    }
    if (!args.isEmpty())
        return usage("mapfile", "[--write DIR | --open DIR | --empty DIR | --repeat DIR N]");
    return figures();
}

} // namespace varno::bench

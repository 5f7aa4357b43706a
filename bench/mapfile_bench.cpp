// Times savemap and openmap on a generated 1001 x 1001 map with 30,000
// objects of mixed enties, each beside the time to read the same file's
// bytes and count its lines (the floor), and prints the peak memory of an
// open.

#include "entie/entieset.h"
#include "map/mapdoc.h"
#include "map/mapfile.h"
#include "shell/editorstate.h"
#include "ui/scripteddialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace varno;

namespace {

// Median of `runs` timings of `op`, in milliseconds.
double medianMs(int runs, const std::function<void()>& op)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        op();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Peak resident memory of the process in MB (VmHWM).
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// Resets the peak so that the next reading covers what follows only.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Enties of every kind an object block has: plain, with ID, launcher,
// sprite, sizable, and with up to three discriptions.
EntieSet mixedEnties()
{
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
            e.discrEnums << int16_t(-1);
        }
        set.appendEntie(e);
    }
    return set;
}

MapDoc generatedMap(const EntieSet& set)
{
    QRandomGenerator rng(7);
    MapDoc doc;
    doc.resize(1000, 1000);
    doc.mapName = QStringLiteral("Benchmark");
    doc.mapDiscription = QStringLiteral("1001 x 1001\r\n30000 objects");
    for (int r = 0; r <= 1000; ++r)
        for (int c = 0; c <= 1000; ++c) doc.tileMap.set(r, c, uint8_t(rng.bounded(256)));
    doc.objs.resize(30000);
    for (int k = 0; k < 30000; ++k) {
        MapObj& o = doc.objs[size_t(k)];
        o.entie = int16_t(rng.bounded(int(set.enties().size())));
        o.group = k % 5 ? QString() : QStringLiteral("group%1").arg(k % 40);
        o.state = int16_t(rng.bounded(10));
        o.x = int16_t(rng.bounded(32000));
        o.y = int16_t(rng.bounded(32000));
        o.id = QStringLiteral("obj%1").arg(k);
        o.target = QStringLiteral("obj%1").arg((k * 7) % 30000);
        o.action = int16_t(rng.bounded(5));
        o.sprite = int16_t(rng.bounded(4));
        o.w = 250;
        o.h = 175;
        for (qsizetype d = 0; d < set.entie(o.entie).discrCount(); ++d)
            o.values << QString::number(rng.bounded(1000));
    }
    doc.objCount = 30000;
    return doc;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    EditorState state;
    state.appDir = dir.path();
    state.entieLib = mixedEnties();
    state.entiesSet = QStringLiteral("bench.gef");
    state.spriteSet = QStringLiteral("bench.ssf");
    for (int s = 0; s < 4; ++s) {
        state.spriteLib.sprites.append(SpriteRec{QStringLiteral("s%1.bmp").arg(s), 0, 4, 2});
        state.spriteLib.spritePics.append(QImage(128, 64, QImage::Format_RGB32));
    }
    const QString path = dir.filePath(QStringLiteral("bench.map"));

    qint64 fileSize = 0;
    {
        const MapDoc doc = generatedMap(state.entieLib);
        if (!savemap(doc, state, path)) {
            std::fprintf(stderr, "the generated map was not saved\n");
            return 1;
        }
        fileSize = QFile(path).size();
    }

    // Peak memory of one open, the generated map already freed.
    resetPeak();
    {
        ScriptedDialogs dialogs;
        MapDoc doc;
        const OpenMapResult r = openmap(doc, state, dialogs, path);
        if (!r.complete || doc.objCount != 30000) {
            std::fprintf(stderr, "the map did not read back whole\n");
            return 1;
        }
    }
    const double openPeak = peakMb();

    const int runs = 7;
    qint64 lines = 0;
    const double floorMs = medianMs(runs, [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        lines = std::count(bytes.begin(), bytes.end(), '\n');
    });
    const double openMs = medianMs(runs, [&] {
        ScriptedDialogs dialogs;
        MapDoc doc;
        openmap(doc, state, dialogs, path);
    });
    MapDoc loaded;
    {
        ScriptedDialogs dialogs;
        openmap(loaded, state, dialogs, path);
    }
    const double saveMs = medianMs(runs, [&] { savemap(loaded, state, path); });

    std::printf("map file: 1001 x 1001 cells, 30000 objects, %.1f MB, %lld lines\n",
                double(fileSize) / 1e6, qint64(lines));
    std::printf("floor (read bytes, count lines): %8.2f ms\n", floorMs);
    std::printf("openmap:                          %8.2f ms  %5.1f x floor (goal 10)\n", openMs,
                openMs / floorMs);
    std::printf("savemap:                          %8.2f ms  %5.1f x floor (goal 10)\n", saveMs,
                saveMs / floorMs);
    std::printf("peak memory of an open:           %8.1f MB (goal under 200)\n", openPeak);
    return 0;
}

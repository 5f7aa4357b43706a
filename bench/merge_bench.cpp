// `varno-tool merge` of three maximal maps (1001 x 1001 cells, 30,000
// objects: the map of `varno-bench mapfile` as the base, and two sides that
// each repaint a region of their own, move, change, remove and add objects of
// their own), as a whole process, beside its floor: reading the three maps
// and writing one as whole processes of the same tool (`varno-tool check` of
// the base and of ours, `varno-tool resave` of theirs). Goal: within 2 times.
//
//   varno-bench merge            prints the figures
//   varno-bench merge --write D  writes the game folder with the three maps to D

#include "benchutil.h"
#include "cli/toolfiles.h"
#include "core/io/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace varno::bench {
namespace merge {
namespace {

QString mapIn(const QString& dir, const char* name) {
    return dataPath(dir, sub::maps, QString::fromLatin1(name));
}

// Repaints rows and columns first..last with `tile`.
void paint(MapContent& doc, int first, int last, uint8_t tile) {
    for (int r = first; r <= last; ++r)
        for (int c = first; c <= last; ++c)
            doc.tileMap.set(r, c, tile);
}

// One side's changes: a region of its own repainted, and of every 30
// objects from `offset` on one moved, one with a new state, one removed
// and a copy of one added elsewhere (the count stays 30,000).
void change(MapContent& doc, int first, int last, int offset) {
    paint(doc, first, last, uint8_t(offset));
    std::vector<MapObj> kept;
    std::vector<MapObj> added;
    kept.reserve(doc.objs.size());
    for (size_t k = 0; k < doc.objs.size(); ++k) {
        MapObj o = doc.objs[k];
        const int slot = int(k % 30);
        if (slot == offset) o.x = int16_t(o.x + 37);
        if (slot == offset + 1) o.state = int16_t(o.state + 1);
        if (slot == offset + 2) {
            o.y = int16_t(o.y ^ 0x155);
            o.group = QStringLiteral("added%1").arg(offset);
            added.push_back(o);
            continue;
        }
        kept.push_back(o);
    }
    kept.insert(kept.end(), added.begin(), added.end());
    doc.objs = std::move(kept);
}

// The game folder of `varno-bench mapfile` with the map as base.map, and
// ours.map and theirs.map made from it.
bool writeGame(const QString& dir) {
    if (!writeMapfileGame(dir)) return false;
    const QString base = mapIn(dir, "base.map");
    if (!QFile::rename(mapIn(dir, "bench.map"), base)) return false;
    for (int side = 0; side < 2; ++side) {
        LoadedFile file;
        file.kind = FileKind::Map;
        file.path = base;
        file.load(dir, QString());
        if (!file.ok() || file.doc.objs.size() != 30000) return false;
        if (side == 0)
            change(file.doc, 100, 399, 3);
        else
            change(file.doc, 600, 899, 13);
        if (!file.save(mapIn(dir, side == 0 ? "ours.map" : "theirs.map")).ok()) return false;
    }
    return true;
}

int figures() {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    if (!writeGame(dir)) {
        std::fprintf(stderr, "the game folder was not written\n");
        return 1;
    }
    const QString tool = toolPath();
    const QString base = mapIn(dir, "base.map"), ours = mapIn(dir, "ours.map"),
                  theirs = mapIn(dir, "theirs.map");
    const QString out = mapIn(dir, "out.map"), copy = mapIn(dir, "copy.map");
    ProcessTiming merge{{{tool, {QStringLiteral("merge"), base, ours, theirs, out}, 0}}};
    ProcessTiming floor{{{tool, {QStringLiteral("check"), base}, 0},
                         {tool, {QStringLiteral("check"), ours}, 0},
                         {tool, {QStringLiteral("resave"), theirs, copy}, 0}}};
    const int runs = 7;
    for (int i = 0; i < runs; ++i) {
        floor.once();
        merge.once();
    }
    if (!merge.ok || !floor.ok) {
        std::fprintf(stderr, "a program did not run to its end as expected\n");
        return 1;
    }
    const double floorWall = floor.wallMedian(), floorCpu = floor.cpuMedian();
    const double mergeWall = merge.wallMedian(), mergeCpu = merge.cpuMedian();
    std::printf("three maps of 1001 x 1001 cells and 30,000 objects; each side repaints 300 x 300 "
                "cells and moves, changes, removes and adds 1000 objects of its own\n");
    std::printf("whole processes, median of %d runs taken in turn (processor time of the "
                "processes beside it):\n",
                runs);
    std::printf("  read three, write one (check, check, resave)  %8.2f ms  (floor)"
                "                  cpu %8.2f ms\n",
                floorWall, floorCpu);
    std::printf("  varno-tool merge                              %8.2f ms  %5.2f x floor (goal 2)"
                "   cpu %8.2f ms  %5.2f x\n",
                mergeWall, mergeWall / floorWall, mergeCpu, mergeCpu / floorCpu);
    return 0;
}

} // namespace
} // namespace merge

int benchMerge(int argc, char** argv) {
    using namespace merge;
    QCoreApplication app(argc, argv);
    const QStringList args = commandOptions();
    if (args.size() == 2 && args[0] == QLatin1String("--write")) return writeGame(args[1]) ? 0 : 1;
    if (!args.isEmpty()) return usage("merge", "[--write DIR]");
    return figures();
}

} // namespace varno::bench

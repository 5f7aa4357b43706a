// A crafted conflict list beside a map of 30,000 objects: 200,000 object
// marks, each matched to the map through the identity index (goal: within
// 100 ms), and the list read whole, beside the time the editor takes to
// refuse lists past its bounds.

#include "benchutil.h"
#include "core/map/mapconflicts.h"
#include "core/map/mapcontent.h"
#include "editor/map/conflictoutline.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <functional>

namespace varno::bench {

namespace {

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int hostileConflicts(const QString& dir) {
    MapContent map;
    map.resize(1000, 1000);
    for (int i = 0; i < 30000; ++i) {
        MapObj o;
        o.entie = int16_t(i % 7);
        o.id = QStringLiteral("obj%1").arg(i);
        o.group = QStringLiteral("g%1").arg(i % 100);
        o.x = int16_t((i * 37) % 32000);
        o.y = int16_t((i * 91) % 32000);
        map.objs.push_back(o);
    }
    // Marks whose index is wrong: every one needs the identity, half of
    // them of objects the map lacks.
    QJsonArray objects;
    for (int i = 0; i < 200000; ++i) {
        const MapObj& o = map.objs[size_t((i * 13) % 30000)];
        objects.append(QJsonObject{{"index", (i * 17) % 30000},
                                   {"entie", o.entie},
                                   {"id", i % 2 ? o.id : o.id + QStringLiteral("x")},
                                   {"group", o.group},
                                   {"x", o.x},
                                   {"y", o.y}});
    }
    const QByteArray json =
        QJsonDocument(QJsonObject{{"kind", "varno-map-conflicts"}, {"objects", objects}})
            .toJson(QJsonDocument::Compact);
    const QString mapPath = QDir(dir).filePath("crafted.map");
    if (!writeBytes(conflictsPathFor(mapPath), json)) return 1;

    MapConflictList list;
    QString error;
    const double readMs = medianMs(3, [&] { readConflictMarks(json, list.marks, error); });
    if (list.marks.objects.size() != 200000) {
        std::fprintf(stderr, "the crafted list did not read: %s\n", qPrintable(error));
        return 1;
    }
    const double matchMs = medianMs(3, [&] { matchConflictList(list, map); });
    if (list.objects.size() != 15000 || list.objectsMissing != 100000) {
        std::fprintf(stderr, "the marks did not match as built\n");
        return 1;
    }
    // Past the bounds: a text too long, a list too big (a sparse file).
    const QString longPath = QDir(dir).filePath("long.map");
    QByteArray longList = "{\"kind\": \"varno-map-conflicts\", \"header\": [{\"field\": \"" +
                          QByteArray(5 << 20, 'n') + "\"}]}";
    if (!writeBytes(conflictsPathFor(longPath), longList)) return 1;
    const QString bigPath = QDir(dir).filePath("big.map");
    {
        QFile big(conflictsPathFor(bigPath));
        if (!big.open(QIODevice::WriteOnly) || !big.resize(ConflictMarks::kMaxBytes + 1)) return 1;
    }
    bool refused = true;
    const double longMs = medianMs(3, [&] {
        refused =
            refused && readConflictList(longPath, map).found == MapConflictList::Found::Broken;
    });
    const double bigMs = medianMs(3, [&] {
        refused = refused && readConflictList(bigPath, map).found == MapConflictList::Found::Broken;
    });
    if (!refused) {
        std::fprintf(stderr, "a list past the bounds was read\n");
        return 1;
    }
    std::printf("a conflict list of 200,000 object marks beside 30,000 objects (%.1f MB), "
                "median of 3 runs:\n",
                double(json.size()) / 1e6);
    std::printf("  %-46s %9.2f ms  (goal 100)\n", "match the marks to the map", matchMs);
    std::printf("  %-46s %9.2f ms\n", "read the list", readMs);
    std::printf("  %-46s %9.2f ms\n", "refuse a 5 MB header field name", longMs);
    std::printf("  %-46s %9.2f ms\n", "refuse a list past 64 MB", bigMs);
    return 0;
}

} // namespace varno::bench

#include "cli/refcheck.h"

#include "cli/toolfiles.h"
#include "core/map/mapvalues.h"
#include "core/map/objectids.h"

#include <QFile>
#include <vector>

namespace varno {

namespace {

// A map of bad cells (a wrong tile set) would name every cell: after this
// many, one line tells how many more there are.
constexpr int kMaxCellProblems = 20;

struct Problems {
    LoadedFile& file;
    void add(int line, const QString& what) {
        file.problems << Status::failure(ErrorKind::Format, file.path, line, what);
    }
};

// Whether the map names a set and it loaded: a set that did not has been
// reported already, and a map naming none has nothing to be checked against.
bool tileSetLoaded(const LoadedFile& file) {
    return !file.state.tileSet.isEmpty() && file.doc.unloadedTileSet.name.isEmpty();
}
bool spriteSetLoaded(const LoadedFile& file) {
    return !file.state.spriteSet.isEmpty() && file.doc.unloadedSpriteSet.name.isEmpty();
}

// True when the map holds a cell or an object that its sets lack; checked in
// memory, so that a sound map is not read a second time.
bool mapNamesWhatItsSetsLack(const LoadedFile& file) {
    const Workspace& st = file.state;
    const MapContent& doc = file.doc;
    const int highest = st.tileLib.highestTile();
    if (tileSetLoaded(file))
        for (int c = 0; c <= doc.mapW; ++c)
            for (int row = 0; row <= doc.maph; ++row)
                if (doc.tileMap.at(row, c) > highest) return true;
    if (!spriteSetLoaded(file)) return false;
    for (const MapObj& o : doc.objs) {
        if (!st.entieLib.hasEntie(o.entie)) continue; // the reader said so
        if (st.entieLib.entie(o.entie).gotSprite == 1 && !st.spriteLib.hasSprite(o.sprite))
            return true;
    }
    return false;
}

// Where the walk of a map file found each object's ID and target: the
// lines, 0 where it did not get that far.
struct ObjectLines {
    std::vector<int> id;
    std::vector<int> target;
};

// Cells holding tiles the tile set lacks and objects naming sprites the
// sprite set lacks, walked in the order the map reader reads them to name
// their lines; the lines of the objects' IDs and targets noted on the way.
void walkMap(LoadedFile& file, ObjectLines& lines) {
    const Workspace& st = file.state;
    QFile f(file.path);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    MapValues r(bytes, file.path, true);
    Problems problems{file};
    for (int v = 0; v < 6; ++v)
        r.skip(); // four set names, name, description
    int16_t w = 0, h = 0;
    if (!r.read16(w) || !r.read16(h) || w < 0 || h < 0) return;

    const int highest = st.tileLib.highestTile();
    const bool tilesKnown = tileSetLoaded(file);
    int badCells = 0;
    std::vector<uint8_t> column(size_t(h) + 1);
    for (int c = 0; c <= w; ++c) {
        for (int row = 0; row <= h;) {
            // Plain cells a run at a time, each on its own line; any other
            // value as the reader reads it.
            const int line = r.line();
            qsizetype n = r.readPlainCells(column.data() + row, h + 1 - row);
            if (n == 0) {
                if (!r.readByte(column[size_t(row)])) return;
                n = 1;
            }
            for (qsizetype i = 0; i < n; ++i, ++row) {
                const uint8_t tile = column[size_t(row)];
                if (tile <= highest || !tilesKnown) continue;
                if (++badCells <= kMaxCellProblems)
                    problems.add(line + int(i),
                                 QStringLiteral("the cell at column %1, row %2 holds tile %3, "
                                                "which the tile set \"%4\" lacks")
                                     .arg(c)
                                     .arg(row)
                                     .arg(tile)
                                     .arg(st.tileSet));
            }
        }
    }
    if (badCells > kMaxCellProblems)
        problems.add(0, QStringLiteral("%1 more cells hold tiles the tile set \"%2\" lacks")
                            .arg(badCells - kMaxCellProblems)
                            .arg(st.tileSet));

    int16_t count = 0;
    if (!r.read16(count) || count < 0) return;
    lines.id.assign(size_t(count), 0);
    lines.target.assign(size_t(count), 0);
    for (int k = 0; k < count; ++k) {
        r.skip(); // group
        int16_t entie = 0;
        if (!r.read16(entie) || !st.entieLib.hasEntie(entie)) return; // the reader said so
        for (int v = 0; v < 3; ++v)
            r.skip(); // state, x, y
        const Entie& e = st.entieLib.entie(entie);
        if (e.gotId == 1) {
            lines.id[size_t(k)] = r.line();
            r.skip();
        }
        if (e.isLauncher == 1) {
            lines.target[size_t(k)] = r.line();
            r.skip();
            r.skip();
        }
        if (e.gotSprite == 1) {
            const int line = r.line();
            int16_t sprite = 0;
            if (!r.read16(sprite)) return;
            if (!st.spriteLib.hasSprite(sprite) && spriteSetLoaded(file))
                problems.add(line, QStringLiteral("object %1 (entie \"%2\") names sprite %3, "
                                                  "which the sprite set \"%4\" lacks")
                                       .arg(k)
                                       .arg(e.name)
                                       .arg(sprite)
                                       .arg(st.spriteSet));
            for (int v = 0; v < 3; ++v)
                r.skip();
        }
        if (isSizable(e)) {
            r.skip();
            r.skip();
        }
        for (qsizetype i = 0; i < e.discrCount(); ++i)
            r.skip();
    }
}

// A line found by the walk, 0 for none.
int lineOf(const std::vector<int>& lines, int object) {
    return object >= 0 && size_t(object) < lines.size() ? lines[size_t(object)] : 0;
}

void checkMap(LoadedFile& file) {
    const MapContent& doc = file.doc;
    const EntieSet& enties = file.state.entieLib;
    // IDs and targets are looked at in a map that read whole: in a map read
    // in part they would be told of objects the reader could not read.
    std::vector<IdFinding> ids;
    if (file.problems.isEmpty()) ids = findIdFindings(doc.objs, enties);
    if (ids.empty() && !mapNamesWhatItsSetsLack(file)) return;
    ObjectLines lines;
    walkMap(file, lines);
    for (const IdFinding& f : ids) {
        const MapObj& o = doc.objs[size_t(f.object)];
        const QString what = QStringLiteral("object %1 (entie \"%2\")")
                                 .arg(f.object)
                                 .arg(enties.entie(o.entie).name);
        if (f.kind == IdFinding::Kind::DuplicateId)
            file.warnings << Status::failure(
                ErrorKind::Format, file.path, lineOf(lines.id, f.object),
                QStringLiteral("%1 has ID \"%2\", which object %3 (line %4) has too")
                    .arg(what, o.id)
                    .arg(f.first)
                    .arg(lineOf(lines.id, f.first)));
        else
            file.warnings << Status::failure(
                ErrorKind::Format, file.path, lineOf(lines.target, f.object),
                QStringLiteral("%1 targets \"%2\", which no object of the map has as its ID")
                    .arg(what, o.target));
    }
}

} // namespace

void checkReferences(LoadedFile& file) {
    switch (file.kind) {
    case FileKind::EntieSet:
        checkTextKind(file, file.state.entieLib);
        break;
    case FileKind::Map:
        checkMap(file);
        break;
    default:
        break; // the other readers check what they name as they read
    }
}

} // namespace varno

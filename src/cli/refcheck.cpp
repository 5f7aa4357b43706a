#include "cli/refcheck.h"

#include "cli/toolfiles.h"
#include "core/io/valuelinefile.h"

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
    const MapDoc& doc = file.doc;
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

// Cells holding tiles the tile set lacks and objects naming sprites the
// sprite set lacks, walked in the order the map reader reads them to name
// their lines.
void checkMap(LoadedFile& file) {
    if (!mapNamesWhatItsSetsLack(file)) return;
    const Workspace& st = file.state;
    ValueLineReader r;
    if (!r.open(file.path)) return;
    Problems problems{file};
    AnyValue skip;
    for (int v = 0; v < 6; ++v)
        r.readAny(skip); // four set names, name, description
    int16_t w = 0, h = 0;
    if (!r.read16(w) || !r.read16(h)) return;

    const int highest = st.tileLib.highestTile();
    int badCells = 0;
    for (int c = 0; c <= w; ++c) {
        for (int row = 0; row <= h; ++row) {
            const int line = r.line();
            uint8_t tile = 0;
            if (!r.readByte(tile)) return;
            if (tile <= highest || !tileSetLoaded(file)) continue;
            if (++badCells <= kMaxCellProblems)
                problems.add(line, QStringLiteral("the cell at column %1, row %2 holds tile %3, "
                                                  "which the tile set \"%4\" lacks")
                                       .arg(c)
                                       .arg(row)
                                       .arg(tile)
                                       .arg(st.tileSet));
        }
    }
    if (badCells > kMaxCellProblems)
        problems.add(0, QStringLiteral("%1 more cells hold tiles the tile set \"%2\" lacks")
                            .arg(badCells - kMaxCellProblems)
                            .arg(st.tileSet));

    int16_t count = 0;
    if (!r.read16(count)) return;
    for (int k = 0; k < count; ++k) {
        r.readAny(skip); // group
        int16_t entie = 0;
        if (!r.read16(entie) || !st.entieLib.hasEntie(entie)) return; // the reader said so
        for (int v = 0; v < 3; ++v)
            r.readAny(skip); // state, x, y
        const Entie& e = st.entieLib.entie(entie);
        if (e.gotId == 1) r.readAny(skip);
        if (e.isLauncher == 1) {
            r.readAny(skip);
            r.readAny(skip);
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
                r.readAny(skip);
        }
        if (isSizable(e)) {
            r.readAny(skip);
            r.readAny(skip);
        }
        for (qsizetype i = 0; i < e.discrCount(); ++i)
            r.readAny(skip);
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

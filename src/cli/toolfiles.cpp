/*
 * Reads, writes, dumps as JSON and rebuilds from JSON the files the command-line tool handles,
 * choosing the work by the file's kind. Maps, tile sets and sprite sets are handled here; every
 * other kind goes to the text-kind helpers with the entie, ino and prefab libraries. A LoadedFile
 * carries its Workspace (set names, libraries, appDir), its map content and a set cache that the
 * files of one run share. Loading collects failures in the file's problems instead of stopping,
 * while the JSON readers stop at the first field that fails. The LoadedFile members only forward
 * to the free functions.
 */
#include "cli/toolfiles.h"

#include "cli/jsonin.h"
#include "cli/refcheck.h"
#include "core/entie/entieset.h"
#include "core/io/paths.h"
#include "core/map/mapfile.h"
#include "core/sprites/spriteset.h"
#include "core/tiles/tileset.h"

#include <QFileInfo>
#include <QJsonArray>

namespace varno {

// appDir is stored first because the readers below find the game folder's data through the
// workspace they are given.
void loadFile(LoadedFile& file, const QString& appDir, const QString& entieSetPath) {
    file.state.appDir = appDir;
    Workspace& st = file.state;
    // Only failing statuses are kept, so a step that succeeds leaves problems untouched and an
    // empty list means the file loaded.
    auto note = [&](const Status& s) {
        if (!s.ok()) file.problems << s;
    };
    switch (file.kind) {
    case FileKind::Map: {
        // A path that is missing or not a regular file stops here with one FileNotFound problem,
        // before any reader or set cache is touched.
        if (const QString why = notAFileReason(file.path); !why.isEmpty()) {
            note(Status::failure(ErrorKind::FileNotFound, file.path, 0, why));
            return;
        }
        // Every failing step is skipped and kept as a problem of the file.
        CachedMapSets sets(st, *file.sets);
        // Check reading is chosen when the file is only being checked; otherwise the fast reader
        // is used. The map's sets come through the shared cache, so several maps naming one tile
        // set read it once.
        const OpenMapResult res = readMap(file.doc, sets, file.path,
                                          file.onlyChecked ? MapReading::Check : MapReading::Fast);
        for (const Status& s : res.problems)
            note(s);
        // An incomplete read gets this general problem only when no specific one was recorded, so
        // a map that read partly always carries at least one problem.
        if (!res.complete && file.problems.isEmpty())
            note(Status::failure(ErrorKind::Format, file.path, 0,
                                 QStringLiteral("the map did not read whole")));
        break;
    }
    // A set file is read as a map names it, so that a map of the same run
    // takes it as read here, and the other way round.
    case FileKind::TileSet:
        note(file.sets->load(MapSet::Tile, file.path, st));
        break;
    case FileKind::SpriteSet:
        note(file.sets->load(MapSet::Sprite, file.path, st));
        break;
    case FileKind::EntieSet:
        note(file.sets->load(MapSet::Entie, file.path, st));
        break;
    case FileKind::InoSet:
        note(file.sets->load(MapSet::Ino, file.path, st));
        break;
    default:
        // Every other kind (entie and ino sets, prefab stores and any kind not named above) is
        // read by the text-kind loader with the three text libraries of the workspace.
        loadTextKind(file, appDir, entieSetPath, {st.entieLib, st.inoLib, st.prefabLib});
        break;
    }
}

Status saveFile(const LoadedFile& file, const QString& outPath) {
    const Workspace& st = file.state;
    switch (file.kind) {
    case FileKind::Map:
        return savemap(file.doc, st, outPath);
    case FileKind::TileSet:
        // The tile set is written with the bitmap folder of the game data, from which its picture
        // file names are taken.
        return st.tileLib.write(outPath, dataPath(st.appDir, sub::tiles));
    case FileKind::SpriteSet:
        return writeSpriteSet(st.spriteLib, outPath, dataPath(st.appDir, sub::sprites));
    default:
        // Kinds without a case of their own, including the entie and ino sets, are written by the
        // text-kind writer.
        return saveTextKind(file, st.entieLib, st.inoLib, st.prefabLib, outPath);
    }
}

namespace {

// Builds the map's JSON with the same keys mapFromJson reads, the tile grid as an array of rows,
// each an array of cell values.
QJsonObject mapJson(const LoadedFile& f) {
    const MapContent& d = f.doc;
    QJsonArray rows;
    for (int r = 0; r < d.tileMap.rows(); ++r) {
        QJsonArray row;
        for (int c = 0; c < d.tileMap.columns(); ++c)
            row.append(d.tileMap.at(r, c));
        rows.append(row);
    }
    QJsonArray objs;
    // Both bounds are kept: objCount() and the stored objects could differ, and only objects
    // present in both are dumped.
    for (int i = 0; i < d.objCount() && i < int(d.objs.size()); ++i)
        objs.append(objectJson(d.objs[i]));
    return QJsonObject{{"entiesSet", f.state.entiesSet},
                       {"tileSet", f.state.tileSet},
                       {"spriteSet", f.state.spriteSet},
                       {"inoSet", f.state.inoSet},
                       {"mapName", d.mapName},
                       {"mapDiscription", d.mapDiscription},
                       {"mapW", d.mapW},
                       {"maph", d.maph},
                       {"tileMap", rows},
                       {"objCount", d.objCount()},
                       {"objs", objs}};
}

QJsonObject tileJson(const TileLibrary& lib) {
    QJsonArray tiles;
    for (const TileRec& t : lib.tiles)
        tiles.append(QJsonObject{{"file", t.file},
                                 {"col", t.col},
                                 {"row", t.row},
                                 {"animStyle", t.animStyle},
                                 {"value", t.value},
                                 {"group", t.group},
                                 {"walkable", t.walkable},
                                 {"shootable", t.shootable},
                                 {"bulletExplosion", t.bulletExplosion},
                                 {"spriteOnWalk", t.spriteOnWalk},
                                 {"spriteQuantity", t.spriteQuantity},
                                 {"walkRoad", t.walkRoad},
                                 {"spriteUnderObj", t.spriteUnderObj}});
    // The groups come from listedGroups(), not from the stored tileGroups list; tileFromJson reads
    // them back into tileGroups.
    return QJsonObject{{"tiles", tiles}, {"tileGroups", stringsJson(lib.listedGroups())}};
}

QJsonObject spriteJson(const SpriteLibrary& lib) {
    QJsonArray sprites;
    for (const SpriteRec& s : lib.sprites)
        sprites.append(QJsonObject{{"file", s.file},
                                   {"group", s.group},
                                   {"cols", s.cols},
                                   {"rows", s.rows},
                                   {"rop", s.rop},
                                   {"spare1", s.spare1},
                                   {"spare2", s.spare2},
                                   {"spare3", s.spare3}});
    return QJsonObject{{"sprites", sprites}, {"spriteGroups", stringsJson(lib.spriteGroups)}};
}

// Rebuilds a map from JSON in the order of dependence: set names and text, sizes, the tile grid,
// then the objects, which need the entie set read from the game folder. Returns false at the first
// field JsonIn refuses; JsonIn carries the reason.
bool mapFromJson(LoadedFile& f, const JsonIn& in) {
    if (!in.object({"entiesSet", "tileSet", "spriteSet", "inoSet", "mapName", "mapDiscription",
                    "mapW", "maph", "tileMap", "objCount", "objs"}))
        return false;
    Workspace& st = f.state;
    MapContent& d = f.doc;
    if (!(in.field("entiesSet").text(st.entiesSet) && in.field("tileSet").text(st.tileSet) &&
          in.field("spriteSet").text(st.spriteSet) && in.field("inoSet").text(st.inoSet) &&
          in.field("mapName").text(d.mapName) && in.field("mapDiscription").text(d.mapDiscription)))
        return false;
    qint64 w = 0, h = 0;
    // mapW and maph are the highest column and row indexes, bounded so that the grid stays within
    // int16_t after the cast below.
    if (!(in.field("mapW").integer(0, 32767, w) && in.field("maph").integer(0, 32767, h)))
        return false;
    // The cells row by row, as dump prints them; the rows are counted before
    // the grid is made, so that a size alone never sizes it.
    const JsonIn rows = in.field("tileMap");
    // For example mapW 63 and maph 39 give 64 columns and 40 rows, so tileMap must hold 40 arrays
    // of 64 cells each.
    const int columnCount = int(w) + 1, rowCount = int(h) + 1;
    if (!rows.arrayOf(rowCount, QStringLiteral("rows of cells (maph + 1)"))) return false;
    // The first row is checked before resize so that a malformed grid is refused before memory is
    // allocated from the sizes.
    if (rowCount > 0 && !rows.at(0).arrayOf(columnCount, QStringLiteral("cells (mapW + 1)")))
        return false;
    d.resize(int16_t(w), int16_t(h));
    for (int r = 0; r < rowCount; ++r) {
        const JsonIn row = rows.at(r);
        if (!row.arrayOf(columnCount, QStringLiteral("cells (mapW + 1)"))) return false;
        uint8_t* cells = d.tileMap.rowCells(r);
        for (int c = 0; c < columnCount; ++c)
            if (!row.at(c).integer(cells[c])) return false;
    }
    // The objects are written as the map's entie set has them, so it is read
    // from the game folder by the name the map gives it, as a map is read.
    const JsonIn objs = in.field("objs");
    qsizetype count = 0;
    if (!objs.array(count)) return false;
    if (count > 32767) return objs.fail(QStringLiteral("expected at most 32767 objects"));
    qint64 objCount = 0;
    // objCount must equal the length of objs: with 3 objects the range is 3 to 3, so any other
    // count is refused.
    if (!in.field("objCount").integer(count, count, objCount)) return false;
    // Only a bare file name is taken, because it is joined to the game folder's entie directory
    // below.
    if (!isBareName(st.entiesSet))
        return in.field("entiesSet").fail(QStringLiteral("expected a bare file name"));
    const QString entiePath = pathInFolder(dataPath(st.appDir, sub::enties), st.entiesSet);
    // A set that cannot be read is kept as a problem of the file and true is returned, leaving the
    // objects unread, so the failure shows as a load problem, not a JSON error.
    if (Status s = readEntieSet(entiePath, st.entieLib); !s) {
        f.problems << s;
        return true;
    }
    // Objects are default-filled first and then overwritten in place, each checked against the
    // entie library just read.
    d.objs.resize(size_t(count));
    for (qsizetype k = 0; k < count; ++k)
        if (!objectFromJson(objs.at(k), st.entieLib, d.objs[size_t(k)])) return false;
    return true;
}

bool tileFromJson(const JsonIn& in, TileLibrary& lib) {
    if (!in.object({"tiles", "tileGroups"})) return false;
    const JsonIn tiles = in.field("tiles");
    qsizetype n = 0;
    if (!tiles.array(n)) return false;
    if (n > 2147483647) return tiles.fail(QStringLiteral("expected fewer tiles"));
    // Pictures are reset to one null image per tile so that tilePics keeps the same length as
    // tiles; JSON holds no pictures.
    lib.tiles.assign(size_t(n), TileRec());
    lib.tilePics.assign(size_t(n), QImage());
    for (qsizetype i = 0; i < n; ++i) {
        const JsonIn j = tiles.at(i);
        TileRec& t = lib.tiles[size_t(i)];
        if (!(j.object({"file", "col", "row", "animStyle", "value", "group", "walkable",
                        "shootable", "bulletExplosion", "spriteOnWalk", "spriteQuantity",
                        "walkRoad", "spriteUnderObj"}) &&
              j.field("file").text(t.file) && j.field("col").integer(t.col) &&
              j.field("row").integer(t.row) && j.field("animStyle").integer(t.animStyle) &&
              j.field("value").integer(t.value) && j.field("group").integer(t.group) &&
              j.field("walkable").integer(t.walkable) &&
              j.field("shootable").integer(t.shootable) &&
              j.field("bulletExplosion").integer(t.bulletExplosion) &&
              j.field("spriteOnWalk").integer(t.spriteOnWalk) &&
              j.field("spriteQuantity").integer(t.spriteQuantity) &&
              j.field("walkRoad").integer(t.walkRoad) &&
              j.field("spriteUnderObj").integer(t.spriteUnderObj)))
            return false;
    }
    if (!in.field("tileGroups").texts(lib.tileGroups)) return false;
    // groupCount follows the group list just read, so it always matches tileGroups after a
    // successful build.
    lib.groupCount = int(lib.tileGroups.size());
    return true;
}

bool spriteFromJson(const JsonIn& in, SpriteLibrary& lib) {
    if (!in.object({"sprites", "spriteGroups"})) return false;
    const JsonIn sprites = in.field("sprites");
    qsizetype n = 0;
    if (!sprites.array(n)) return false;
    if (n > 32768) return sprites.fail(QStringLiteral("expected at most 32768 sprites"));
    // Sprites and their pictures are sized alike, the pictures left empty, as with tile sets.
    lib.sprites = QList<SpriteRec>(n);
    lib.spritePics = QList<QImage>(n);
    for (qsizetype i = 0; i < n; ++i) {
        const JsonIn j = sprites.at(i);
        SpriteRec& s = lib.sprites[i];
        if (!(j.object({"file", "group", "cols", "rows", "rop", "spare1", "spare2", "spare3"}) &&
              j.field("file").text(s.file) && j.field("group").integer(s.group) &&
              j.field("cols").integer(s.cols) && j.field("rows").integer(s.rows) &&
              j.field("rop").integer(s.rop) && j.field("spare1").integer(s.spare1) &&
              j.field("spare2").integer(s.spare2) && j.field("spare3").integer(s.spare3)))
            return false;
    }
    return in.field("spriteGroups").texts(lib.spriteGroups);
}

} // namespace

// Sets appDir before dispatching because mapFromJson finds the entie set through state.appDir.
bool LoadedFile::build(const JsonIn& json, const QString& appDir, const QString& entieSetPath) {
    state.appDir = appDir;
    switch (kind) {
    case FileKind::Map:
        return mapFromJson(*this, json);
    case FileKind::TileSet:
        return tileFromJson(json, state.tileLib);
    case FileKind::SpriteSet:
        return spriteFromJson(json, state.spriteLib);
    default:
        return buildTextKind(*this, json, appDir, entieSetPath,
                             {state.entieLib, state.inoLib, state.prefabLib});
    }
}

QJsonObject dumpFile(const LoadedFile& file) {
    const Workspace& st = file.state;
    switch (file.kind) {
    case FileKind::Map:
        return mapJson(file);
    case FileKind::TileSet:
        return tileJson(st.tileLib);
    case FileKind::SpriteSet:
        return spriteJson(st.spriteLib);
    default:
        return dumpTextKind(file.kind, st.entieLib, st.inoLib, st.prefabLib);
    }
}

void LoadedFile::load(const QString& appDir, const QString& entieSetPath) {
    loadFile(*this, appDir, entieSetPath);
}

void LoadedFile::checkNames() {
    checkReferences(*this);
}

QJsonObject LoadedFile::dump() const {
    return dumpFile(*this);
}

Status LoadedFile::save(const QString& outPath) const {
    return saveFile(*this, outPath);
}

} // namespace varno

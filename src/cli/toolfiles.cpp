#include "cli/toolfiles.h"

#include "cli/refcheck.h"
#include "core/io/paths.h"
#include "core/map/mapfile.h"
#include "core/sprites/spriteset.h"
#include "core/tiles/tileset.h"

#include <QFileInfo>
#include <QJsonArray>

namespace varno {

void loadFile(LoadedFile& file, const QString& appDir, const QString& entieSetPath) {
    file.state.appDir = appDir;
    Workspace& st = file.state;
    auto note = [&](const Status& s) {
        if (!s.ok()) file.problems << s;
    };
    switch (file.kind) {
    case FileKind::Map: {
        if (!QFileInfo(file.path).isFile()) {
            note(Status::failure(ErrorKind::FileNotFound, file.path, 0,
                                 QStringLiteral("file not found")));
            return;
        }
        // Every failing step is skipped and kept as a problem of the file.
        WorkspaceMapSets sets(st);
        const OpenMapResult res = readMap(file.doc, sets, file.path);
        for (const Status& s : res.problems)
            note(s);
        if (!res.complete && file.problems.isEmpty())
            note(Status::failure(ErrorKind::Format, file.path, 0,
                                 QStringLiteral("the map did not read whole")));
        break;
    }
    case FileKind::TileSet:
        note(st.tileLib.read(file.path, dataPath(appDir, sub::tiles)));
        break;
    case FileKind::SpriteSet:
        note(readSpriteSet(st.spriteLib, file.path, dataPath(appDir, sub::sprites)));
        break;
    default:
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
        return st.tileLib.write(outPath, dataPath(st.appDir, sub::tiles));
    case FileKind::SpriteSet:
        return writeSpriteSet(st.spriteLib, outPath, dataPath(st.appDir, sub::sprites));
    default:
        return saveTextKind(file, st.entieLib, st.inoLib, st.prefabLib, outPath);
    }
}

namespace {

QJsonObject mapJson(const LoadedFile& f) {
    const MapDoc& d = f.doc;
    QJsonArray rows;
    for (int r = 0; r < d.tileMap.rows(); ++r) {
        QJsonArray row;
        for (int c = 0; c < d.tileMap.columns(); ++c)
            row.append(d.tileMap.at(r, c));
        rows.append(row);
    }
    QJsonArray objs;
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

} // namespace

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

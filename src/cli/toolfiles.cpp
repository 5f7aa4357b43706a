#include "cli/toolfiles.h"

#include "entie/entieset.h"
#include "ino/inoset.h"
#include "io/paths.h"
#include "map/mapfile.h"
#include "prefabs/prefabstore.h"
#include "sprites/spriteset.h"
#include "tiles/tileset.h"
#include "ui/scripteddialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace varno {

FileKind fileKindOf(const QString& path)
{
    const QString name = fileNamePart(path).toLower();
    if (name == QLatin1String("prefabs.dat")) return FileKind::Prefabs;
    const QString ext = QFileInfo(name).suffix();
    if (ext == QLatin1String("map")) return FileKind::Map;
    if (ext == QLatin1String("gef")) return FileKind::EntieSet;
    if (ext == QLatin1String("tsf")) return FileKind::TileSet;
    if (ext == QLatin1String("ssf")) return FileKind::SpriteSet;
    if (ext == QLatin1String("ino")) return FileKind::InoSet;
    return FileKind::Unknown;
}

FileKind fileKindNamed(const QString& name)
{
    if (name == QLatin1String("map")) return FileKind::Map;
    if (name == QLatin1String("gef")) return FileKind::EntieSet;
    if (name == QLatin1String("tsf")) return FileKind::TileSet;
    if (name == QLatin1String("ssf")) return FileKind::SpriteSet;
    if (name == QLatin1String("ino")) return FileKind::InoSet;
    if (name == QLatin1String("prefabs")) return FileKind::Prefabs;
    return FileKind::Unknown;
}

QString guessAppDir(const QString& path, FileKind kind)
{
    const char* folder = nullptr;
    switch (kind) {
    case FileKind::Map: folder = sub::maps; break;
    case FileKind::EntieSet: folder = sub::enties; break;
    case FileKind::TileSet: folder = sub::tileSets; break;
    case FileKind::SpriteSet: folder = sub::spriteSets; break;
    case FileKind::InoSet: folder = sub::inos; break;
    default: break;
    }
    const QString dir = QFileInfo(path).absolutePath() + QLatin1Char('/');
    if (folder && dir.endsWith(QLatin1Char('/') + QLatin1String(folder)))
        return QDir::cleanPath(dir.left(dir.size() - qsizetype(qstrlen(folder))));
    return QFileInfo(path).absolutePath();
}

namespace {

// Answers every question of a reader with No (skip the step and go on) and
// keeps what was said as problems of the file.
class CollectingDialogs : public ScriptedDialogs {
public:
    explicit CollectingDialogs(LoadedFile& file) : m_file(file) {}

protected:
    MsgResult showMessage(const ShownMessage& message) override
    {
        ScriptedDialogs::showMessage(message);
        return message.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }

private:
    LoadedFile& m_file;
};

void addMessages(LoadedFile& file, const CollectingDialogs& dialogs)
{
    for (const ShownMessage& m : dialogs.messages)
        file.problems << Status::failure(ErrorKind::Format, file.path, 0, m.text);
}

QString findEntieSet(const QString& appDir)
{
    const QDir dir(dataPath(appDir, sub::enties));
    const QStringList sets = dir.entryList({QStringLiteral("*.gef")}, QDir::Files);
    return sets.size() == 1 ? dir.filePath(sets.first()) : QString();
}

} // namespace

void loadFile(LoadedFile& file, const QString& appDir, const QString& entieSetPath)
{
    file.state.appDir = appDir;
    EditorState& st = file.state;
    auto note = [&](const Status& s) {
        if (!s.ok()) file.problems << s;
    };
    switch (file.kind) {
    case FileKind::Map: {
        if (!QFileInfo(file.path).isFile()) {
            note(Status::failure(ErrorKind::FileNotFound, file.path, 0, QStringLiteral("file not found")));
            return;
        }
        CollectingDialogs dialogs(file);
        const OpenMapResult res = openmap(file.doc, st, dialogs, file.path);
        for (const Status& s : res.problems) note(s);
        if (res.problems.isEmpty()) addMessages(file, dialogs);
        if (!res.complete && file.problems.isEmpty())
            note(Status::failure(ErrorKind::Format, file.path, 0, QStringLiteral("the map did not read whole")));
        break;
    }
    case FileKind::EntieSet:
        note(readEntieSet(file.path, st.entieLib));
        break;
    case FileKind::TileSet:
        note(st.tileLib.read(file.path, dataPath(appDir, sub::tiles)));
        break;
    case FileKind::SpriteSet:
        note(readSpriteSet(st.spriteLib, file.path, dataPath(appDir, sub::sprites)));
        break;
    case FileKind::InoSet:
        note(readInoSet(st.inoLib, file.path));
        break;
    case FileKind::Prefabs: {
        const QString entiePath = entieSetPath.isEmpty() ? findEntieSet(appDir) : entieSetPath;
        if (entiePath.isEmpty()) {
            note(Status::failure(ErrorKind::FileNotFound, file.path, 0,
                                 QStringLiteral("the prefab store needs its entie set: give --entie-set FILE")));
            return;
        }
        if (Status s = readEntieSet(entiePath, st.entieLib); !s) {
            note(s);
            return;
        }
        const PrefabReadResult res = readPrefabs(file.path, st.entieLib, st.prefabLib);
        note(res.fatal);
        for (const Status& s : res.skipped) note(s);
        break;
    }
    case FileKind::Unknown:
        note(Status::failure(ErrorKind::Format, file.path, 0,
                             QStringLiteral("unknown kind of file (expected .map, .gef, .tsf, .ssf, .ino or prefabs.dat)")));
        break;
    }
}

Status saveFile(const LoadedFile& file, const QString& outPath)
{
    const EditorState& st = file.state;
    switch (file.kind) {
    case FileKind::Map: return savemap(file.doc, st, outPath);
    case FileKind::EntieSet: return writeEntieSet(st.entieLib, outPath);
    case FileKind::TileSet: return st.tileLib.write(outPath, dataPath(st.appDir, sub::tiles));
    case FileKind::SpriteSet:
        return writeSpriteSet(st.spriteLib, outPath, dataPath(st.appDir, sub::sprites));
    case FileKind::InoSet: return saveInos(st.inoLib, outPath);
    case FileKind::Prefabs: return writePrefabs(st.prefabLib, st.entieLib, outPath);
    case FileKind::Unknown: break;
    }
    return Status::failure(ErrorKind::Format, file.path, 0, QStringLiteral("unknown kind of file"));
}

namespace {

QJsonArray strings(const QStringList& list)
{
    QJsonArray a;
    for (const QString& s : list) a.append(s);
    return a;
}

template <typename Ints> QJsonArray numbers(const Ints& list)
{
    QJsonArray a;
    for (auto v : list) a.append(int(v));
    return a;
}

QJsonObject objectJson(const MapObj& o)
{
    return QJsonObject{{"id", o.id},
                       {"state", o.state},
                       {"target", o.target},
                       {"action", o.action},
                       {"sprite", o.sprite},
                       {"spriteByte1", o.spriteByte1},
                       {"spriteByte2", o.spriteByte2},
                       {"spriteByte3", o.spriteByte3},
                       {"x", o.x},
                       {"y", o.y},
                       {"w", o.w},
                       {"h", o.h},
                       {"entie", o.entie},
                       {"values", strings(o.values)},
                       {"group", o.group}};
}

QJsonObject mapJson(const LoadedFile& f)
{
    const MapDoc& d = f.doc;
    QJsonArray rows;
    for (int r = 0; r < d.tileMap.rows(); ++r) {
        QJsonArray row;
        for (int c = 0; c < d.tileMap.columns(); ++c) row.append(d.tileMap.at(r, c));
        rows.append(row);
    }
    QJsonArray objs;
    for (int i = 0; i < d.objCount && i < int(d.objs.size()); ++i) objs.append(objectJson(d.objs[i]));
    return QJsonObject{{"entiesSet", f.state.entiesSet}, {"tileSet", f.state.tileSet},
                       {"spriteSet", f.state.spriteSet}, {"inoSet", f.state.inoSet},
                       {"mapName", d.mapName},           {"mapDiscription", d.mapDiscription},
                       {"mapW", d.mapW},                 {"maph", d.maph},
                       {"tileMap", rows},                {"objCount", d.objCount},
                       {"objs", objs}};
}

QJsonObject entieJson(const EntieSet& set)
{
    QJsonArray enties;
    for (const Entie& e : set.enties())
        enties.append(QJsonObject{{"name", e.name},
                                  {"width", e.width},
                                  {"height", e.height},
                                  {"frameColor", e.frameColor},
                                  {"textColor", e.textColor},
                                  {"isLauncher", e.isLauncher},
                                  {"gotId", e.gotId},
                                  {"gotSprite", e.gotSprite},
                                  {"discrNames", strings(e.discrNames)},
                                  {"discrEnums", numbers(e.discrEnums)}});
    QJsonArray enums;
    for (const EntieEnum& e : set.enums())
        enums.append(QJsonObject{{"name", e.name},
                                 {"valueNames", strings(e.valueNames)},
                                 {"values", numbers(e.values)}});
    return QJsonObject{{"lastEntie", set.lastEntie()}, {"enties", enties},
                       {"lastEnum", set.lastEnum()},   {"enums", enums}};
}

QJsonObject tileJson(const TileLibrary& lib)
{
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
    return QJsonObject{{"tiles", tiles}, {"tileGroups", strings(lib.listedGroups())}};
}

QJsonObject spriteJson(const SpriteLibrary& lib)
{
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
    return QJsonObject{{"sprites", sprites}, {"spriteGroups", strings(lib.spriteGroups)}};
}

QJsonObject inoJson(const InoSet& set)
{
    QJsonArray types, inos;
    for (const InoType& t : set.types)
        types.append(QJsonObject{{"name", t.name}, {"discrs", strings(t.discrs)}});
    for (const QList<Ino>& list : set.inos) {
        QJsonArray of;
        for (const Ino& i : list) of.append(QJsonObject{{"name", i.name}, {"values", strings(i.values)}});
        inos.append(of);
    }
    return QJsonObject{{"typeCount", set.typeCount()}, {"types", types}, {"inos", inos}};
}

QJsonObject prefabJson(const PrefabStore& store)
{
    QJsonArray prefabs;
    for (int i = 0; i < store.count(); ++i) {
        QJsonArray objs;
        for (const MapObj& o : store.prefabs[size_t(i)].objs) objs.append(objectJson(o));
        prefabs.append(QJsonObject{{"name", store.prefabs[size_t(i)].name}, {"objs", objs}});
    }
    return QJsonObject{{"prefabs", prefabs}};
}

} // namespace

QJsonObject dumpFile(const LoadedFile& file)
{
    switch (file.kind) {
    case FileKind::Map: return mapJson(file);
    case FileKind::EntieSet: return entieJson(file.state.entieLib);
    case FileKind::TileSet: return tileJson(file.state.tileLib);
    case FileKind::SpriteSet: return spriteJson(file.state.spriteLib);
    case FileKind::InoSet: return inoJson(file.state.inoLib);
    case FileKind::Prefabs: return prefabJson(file.state.prefabLib);
    case FileKind::Unknown: break;
    }
    return {};
}

} // namespace varno

#include "core/tmx/tiledmap.h"

#include "core/entie/entieset.h"
#include "core/io/cp1252.h"
#include "core/io/paths.h"
#include "core/map/mapcontent.h"
#include "core/map/objectids.h"
#include "core/tmx/tiledformats.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>
#include <cstring>

namespace varno {

bool tiledFormatOf(const QString& path, TiledFormat& format) {
    const QString ext = QFileInfo(fileNamePart(path)).suffix().toLower();
    if (ext == QLatin1String("tmx"))
        format = TiledFormat::Tmx;
    else if (ext == QLatin1String("tmj"))
        format = TiledFormat::Tmj;
    else
        return false;
    return true;
}

Status TiledMapIn::refuse(const Where& where, const QString& reason) const {
    return Status::failure(ErrorKind::Format, file, where.line,
                           where.element.isEmpty() ? reason
                                                   : where.element + QStringLiteral(": ") + reason);
}

namespace tiled {

namespace {

// The nine properties of an object's fields, in the order they are written.
const char* const kFieldNames[] = {group,  state,       id,          target,     action,
                                   sprite, spriteByte1, spriteByte2, spriteByte3};

bool isFieldName(const QString& name) {
    for (const char* f : kFieldNames)
        if (name == QLatin1String(f)) return true;
    return false;
}

} // namespace

QString hundredthsText(qint64 hundredths) {
    const bool negative = hundredths < 0;
    const quint64 v = negative ? quint64(0) - quint64(hundredths) : quint64(hundredths);
    QString text = QString::number(v / 100);
    if (const unsigned cents = unsigned(v % 100); cents != 0) {
        text += u'.';
        text += QChar(u'0' + cents / 10);
        if (cents % 10 != 0) text += QChar(u'0' + cents % 10);
    }
    return negative ? u'-' + text : text;
}

QString firstTextXmlCannotCarry(const MapOut& map) {
    auto bad = [](const QString& text) {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') return true;
            if (u == 0xFFFE || u == 0xFFFF) return true;
        }
        return false;
    };
    for (const MapOut::Property& p : map.properties)
        if (bad(p.text)) return QStringLiteral("the map property %1").arg(p.name);
    for (size_t k = 0; k < map.objects.size(); ++k) {
        const MapOut::Object& o = map.objects[k];
        if (bad(o.type)) return QStringLiteral("the type of object %1").arg(k);
        if (bad(o.name)) return QStringLiteral("the name of object %1").arg(k);
        for (const MapOut::Property& p : o.properties)
            if (bad(p.name) || bad(p.text))
                return QStringLiteral("the property \"%1\" of object %2").arg(p.name).arg(k);
    }
    if (map.tiles)
        for (const TiledTile& t : map.tiles->tiles)
            if (bad(t.image)) return QStringLiteral("the picture path %1").arg(t.image);
    return {};
}

} // namespace tiled

namespace {

using tiled::MapOut;

// Checks once per entie that its objects can be written: its name tells it
// from the set's other enties, and each discription has a property name of
// its own.
QString entieProblem(const EntieSet& set, int index) {
    const Entie& e = set.entie(index);
    if (e.name.isEmpty())
        return QStringLiteral("entie %1 has no name, which its objects' type needs").arg(index);
    for (int i = 0; i < index; ++i)
        if (set.entie(i).name == e.name)
            return QStringLiteral("enties %1 and %2 are both named \"%3\": an object's type names "
                                  "one entie")
                .arg(i)
                .arg(index)
                .arg(e.name);
    QSet<QString> seen;
    for (qsizetype k = 0; k < e.discrCount(); ++k) {
        const QString& name = e.discrNames[k];
        QString why;
        if (name.isEmpty())
            why = QStringLiteral("has no name, which its property needs");
        else if (tiled::isFieldName(name))
            why = QStringLiteral("is named as the property of a field");
        else if (seen.contains(name))
            why = QStringLiteral("has the name of an earlier one");
        if (!why.isEmpty())
            return QStringLiteral("entie \"%1\": discription %2 (\"%3\") %4")
                .arg(e.name)
                .arg(k)
                .arg(name, why);
        seen.insert(name);
    }
    return {};
}

MapOut::Property textProperty(const char* name, const QString& value) {
    return {QLatin1String(name), false, value, 0};
}
MapOut::Property intProperty(const char* name, int value) {
    return {QLatin1String(name), true, QString(), value};
}

} // namespace

Status tiledMapBytes(const MapContent& map, const MapSetNames& names, const EntieSet& enties,
                     const TiledTileSet& tiles, TiledFormat format, QByteArray& out) {
    auto refuse = [](const QString& why) {
        return Status::failure(ErrorKind::Format, QString(), 0, why);
    };
    if (tiles.tileWidth < 1 || tiles.tileHeight < 1)
        return refuse(QStringLiteral("the tile set has no picture to take the tile size from"));
    // What the reader takes back: a map of 1 to 32768 cells each way, tiles
    // of 1 to 65535 pixels.
    if (const QString why = tiled::checkMapShape(QStringLiteral("orthogonal"), false, map.mapW + 1,
                                                 map.maph + 1, tiles.tileWidth, tiles.tileHeight);
        !why.isEmpty())
        return refuse(why);
    MapOut m;
    m.width = map.mapW + 1;
    m.height = map.maph + 1;
    m.tiles = &tiles;
    m.gids.reserve(size_t(m.width) * size_t(m.height));
    for (int r = 0; r < m.height; ++r)
        for (int c = 0; c < m.width; ++c)
            m.gids.push_back(uint32_t(map.tileMap.contains(r, c) ? map.tileMap.at(r, c) : 0) + 1);
    m.properties = {textProperty(tiled::entieSet, names.entiesSet),
                    textProperty(tiled::tileSet, names.tileSet),
                    textProperty(tiled::spriteSet, names.spriteSet),
                    textProperty(tiled::inoSet, names.inoSet),
                    textProperty(tiled::mapName, map.mapName),
                    textProperty(tiled::mapDiscription, map.mapDiscription)};
    std::vector<char> checked(size_t(enties.enties().size()), 0);
    m.objects.reserve(map.objs.size());
    for (size_t k = 0; k < map.objs.size(); ++k) {
        const MapObj& o = map.objs[k];
        if (!enties.hasEntie(o.entie))
            return refuse(
                QStringLiteral("object %1 uses entie %2, which the entie set does not have")
                    .arg(k)
                    .arg(o.entie));
        if (!checked[size_t(o.entie)]) {
            if (QString why = entieProblem(enties, o.entie); !why.isEmpty()) return refuse(why);
            checked[size_t(o.entie)] = 1;
        }
        const Entie& e = enties.entie(o.entie);
        MapOut::Object& t = m.objects.emplace_back();
        t.id = int(k) + 1;
        t.type = e.name;
        if (e.gotId == 1 && !isIdPlaceholder(o.id)) t.name = o.id;
        t.x = qint64(o.x) * tiles.tileWidth;
        t.y = qint64(o.y) * tiles.tileHeight;
        t.width = qint64(o.w) * tiles.tileWidth;
        t.height = qint64(o.h) * tiles.tileHeight;
        // The fields the map file stores for the entie, as savemap writes them.
        t.properties.push_back(textProperty(tiled::group, o.group));
        t.properties.push_back(intProperty(tiled::state, o.state));
        if (e.gotId == 1) t.properties.push_back(textProperty(tiled::id, o.id));
        if (e.isLauncher == 1) {
            t.properties.push_back(textProperty(tiled::target, o.target));
            t.properties.push_back(intProperty(tiled::action, o.action));
        }
        if (e.gotSprite == 1) {
            t.properties.push_back(intProperty(tiled::sprite, o.sprite));
            t.properties.push_back(intProperty(tiled::spriteByte1, o.spriteByte1));
            t.properties.push_back(intProperty(tiled::spriteByte2, o.spriteByte2));
            t.properties.push_back(intProperty(tiled::spriteByte3, o.spriteByte3));
        }
        for (qsizetype i = 0; i < e.discrCount(); ++i)
            t.properties.push_back(
                {e.discrNames[i], false, i < o.values.size() ? o.values[i] : QString(), 0});
    }
    if (format == TiledFormat::Tmx) {
        if (const QString what = tiled::firstTextXmlCannotCarry(m); !what.isEmpty())
            return refuse(QStringLiteral("%1 holds a control character, which TMX cannot carry "
                                         "(TMJ can)")
                              .arg(what));
        out = tiled::writeTmx(m);
    } else {
        out = tiled::writeTmj(m);
    }
    return Status::success();
}

Status readTiledMapBytes(const QByteArray& bytes, TiledFormat format, const QString& name,
                         TiledMapIn& out) {
    out = TiledMapIn();
    out.file = name;
    out.format = format;
    return format == TiledFormat::Tmx ? tiled::readTmx(bytes, out) : tiled::readTmj(bytes, out);
}

Status readTiledMapFile(const QString& path, TiledFormat format, TiledMapIn& out) {
    QFile file(path);
    if (const QString why = notAFileReason(path); !why.isEmpty())
        return Status::failure(ErrorKind::FileNotFound, path, 0, why);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(ErrorKind::FileNotFound, path, 0, QStringLiteral("cannot read"));
    if (file.size() > kMaxTiledFileBytes)
        return Status::failure(ErrorKind::Format, path, 0,
                               QStringLiteral("larger than %1 MB, the most a map is read from")
                                   .arg(kMaxTiledFileBytes >> 20));
    const QByteArray bytes = file.read(kMaxTiledFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxTiledFileBytes)
        return Status::failure(ErrorKind::FileNotFound, path, 0, QStringLiteral("cannot read"));
    return readTiledMapBytes(bytes, format, path, out);
}

} // namespace varno

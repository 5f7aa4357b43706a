/*
 * Converts between the program's map content and the map files of the Tiled editor, in both
 * directions. For export, tiledMapBytes checks the map's shape and turns each cell into a gid
 * (tile index + 1). It then builds a tiled::MapOut with the set names and texts as map properties
 * and each object as a pixel rectangle, and hands it to writeTmx or writeTmj. For import,
 * readTiledMapFile caps the file size, and readTiledMapBytes resets a TiledMapIn and hands it to
 * readTmx or readTmj. The tiled:: check helpers return the reason for a refusal as text, empty
 * when the input is accepted. The simple tiledToMap overload copies one layer of cells and turns
 * rectangles into objects in hundredths of a cell, taking properties back by name.
 */
#include "core/tmx/tiledmap.h"

#include "core/entie/entieset.h"
#include "core/io/cp1252.h"
#include "core/io/paths.h"
#include "core/map/mapcontent.h"
#include "core/tmx/tiledformats.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>
#include <cstring>

namespace varno {

// Only the suffix of the file-name part is looked at, lower-cased, so "MAP.TMX" gives Tmx while
// "map.tmx.bak" gives false; on false `format` is left as it was.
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

// Builds a Format failure for this map's file at the place's line, prefixing "element: " to the
// reason only when the place names an element.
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

// Used so that a discription cannot share a property name with a field, since on reading, each
// property is matched back to a field or discription by its name alone.
bool isFieldName(const QString& name) {
    for (const char* f : kFieldNames)
        if (name == QLatin1String(f)) return true;
    return false;
}

// Why a text cannot go into a map file; empty when it can.
QString textProblem(const QString& text) {
    // The file-level reason is reworded to sit inside a longer sentence by lower-casing its first
    // letter and dropping a final period, so "Too long." becomes "a text the map file cannot hold
    // (too long)"; an empty reason is returned unchanged.
    QString why = fileTextProblem(text);
    if (why.isEmpty()) return why;
    why[0] = why[0].toLower();
    if (why.endsWith(u'.')) why.chop(1);
    return QStringLiteral("a text the map file cannot hold (%1)").arg(why);
}

} // namespace

// Writes a count of hundredths as a decimal without trailing zeros: 250 gives "2.5", 205 gives
// "2.05", 300 gives "3" and -7 gives "-0.07".
QString hundredthsText(qint64 hundredths) {
    const bool negative = hundredths < 0;
    // The magnitude is taken in unsigned arithmetic, so the most negative qint64 does not overflow
    // when negated.
    const quint64 v = negative ? quint64(0) - quint64(hundredths) : quint64(hundredths);
    QString text = QString::number(v / 100);
    if (const unsigned cents = unsigned(v % 100); cents != 0) {
        text += u'.';
        text += QChar(u'0' + cents / 10);
        if (cents % 10 != 0) text += QChar(u'0' + cents % 10);
    }
    return negative ? u'-' + text : text;
}

// XML 1.0 cannot hold C0 control characters other than tab, LF and CR, or the noncharacters U+FFFE
// and U+FFFF. The scan returns a description of the first text holding one, with objects named by
// their 0-based index, or empty when none does.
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
        for (const MapOut::Property& p : o.properties)
            if (bad(p.name) || bad(p.text))
                return QStringLiteral("the property \"%1\" of object %2").arg(p.name).arg(k);
    }
    // `tiles` is a pointer, so picture paths are looked at only when a tile set is attached.
    if (map.tiles)
        for (const TiledTile& t : map.tiles->tiles)
            if (bad(t.image)) return QStringLiteral("the picture path %1").arg(t.image);
    return {};
}

// Checks in order orientation, infinity, cell counts and tile pixel size, and returns the first
// failure. A foreign orientation is cut to 40 characters in the message.
QString checkMapShape(const QString& orientation, bool infinite, qint64 width, qint64 height,
                      qint64 tileWidth, qint64 tileHeight) {
    if (orientation != QLatin1String("orthogonal"))
        return QStringLiteral("a map of orientation \"%1\": only an orthogonal map carries cells")
            .arg(orientation.left(40));
    if (infinite) return QStringLiteral("an infinite map: a map has a fixed size");
    if (width < 1 || width > 32768 || height < 1 || height > 32768)
        return QStringLiteral("a map of %1 x %2 cells: a map has 1 to 32768 columns and rows")
            .arg(width)
            .arg(height);
    if (tileWidth < 1 || tileWidth > 65535 || tileHeight < 1 || tileHeight > 65535)
        return QStringLiteral("a tile size of %1 x %2: expected 1 to 65535 pixels each way")
            .arg(tileWidth)
            .arg(tileHeight);
    return {};
}

QString takeMapProperty(const TiledMapIn::Property& p, TiledMapIn& out) {
    static const char* const names[6] = {entieSet, tileSet, spriteSet,
                                         inoSet,   mapName, mapDiscription};
    QString* const texts[6] = {&out.names.entiesSet, &out.names.tileSet, &out.names.spriteSet,
                               &out.names.inoSet,    &out.mapName,       &out.mapDiscription};
    for (int i = 0; i < 6; ++i) {
        if (p.name != QLatin1String(names[i])) continue;
        // A second occurrence is refused even if it repeats the same value.
        if (out.gives(i)) return QStringLiteral("the property %1 given twice").arg(p.name);
        if (p.type != QLatin1String("string"))
            return QStringLiteral("expected a string property, found one of type %1")
                .arg(p.type.left(40));
        if (QString why = textProblem(p.value); !why.isEmpty()) return why;
        if (i < 4 && !p.value.isEmpty() && !isBareName(p.value))
            return QStringLiteral("expected the bare file name of a set, found \"%1\"")
                .arg(p.value.left(80));
        *texts[i] = p.value;
        out.given |= 1u << i;
        return {};
    }
    return QStringLiteral("a map property \"%1\", which the map cannot carry (it has %2, %3, %4, "
                          "%5, %6 and %7)")
        .arg(p.name.left(80), QLatin1String(entieSet), QLatin1String(tileSet),
             QLatin1String(spriteSet), QLatin1String(inoSet), QLatin1String(mapName),
             QLatin1String(mapDiscription));
}

// `count` is the number of tile sets already taken. Only one embedded set starting at gid 1 is
// accepted, which is what lets gid - 1 serve as the tile index.
QString checkTileSet(int count, qint64 firstGid, const QString& source) {
    if (count > 0) return QStringLiteral("a second tile set: the map has one");
    if (firstGid != 1)
        return QStringLiteral("a tile set from gid %1: the map's starts at gid 1").arg(firstGid);
    if (!source.isEmpty())
        return QStringLiteral("the tile set \"%1\" is kept in a file of its own, which import does "
                              "not read yet: embed the tile set in the map (in Tiled, Embed "
                              "Tileset)")
            .arg(source.left(80));
    return {};
}

QString noTileSet() {
    return QStringLiteral("no tile set: the map's cells are tiles of the tile set it holds");
}

// A layer must cover exactly the map's columns and rows and have no pixel offset.
QString checkLayer(const TiledMapIn& map, qint64 width, qint64 height, double offsetX,
                   double offsetY) {
    if (width != map.width || height != map.height)
        return QStringLiteral("a layer of %1 x %2 cells in a map of %3 x %4")
            .arg(width)
            .arg(height)
            .arg(map.width)
            .arg(map.height);
    if (offsetX != 0 || offsetY != 0)
        return QStringLiteral("a layer offset by %1, %2 pixels: the map's layers lie on its cells")
            .arg(offsetX)
            .arg(offsetY);
    return {};
}

// Turns gids 1 to 256 into tiles 0 to 255 and leaves `tile` untouched on refusal. The order
// decides the message: 0x80000001 is reported as flipped, not as past 256, and a value above 32
// bits is caught before the flag bits are tested.
QString takeGid(quint64 gid, uint8_t& tile) {
    // The highest four bits flip or turn a tile (the lowest of them on
    // hexagonal maps).
    if (gid > 0xFFFFFFFFu) return QStringLiteral("gid %1 is past 256").arg(gid);
    if (gid & 0xF0000000u) return QStringLiteral("a flipped or turned tile (gid %1)").arg(gid);
    if (gid == 0) return QStringLiteral("an empty cell: every cell of a map holds a tile");
    if (gid > 256)
        return QStringLiteral("gid %1 is past 256: a cell holds tile 0 to 255 (gid 1 to 256)")
            .arg(gid);
    tile = uint8_t(gid - 1);
    return {};
}

// Returns empty only for a nonempty run of digits. Otherwise it reparses the text as a signed
// JSON/C number to say why it fails: "1.5" is a fraction, "1e3" has an exponent, "-3" is negative,
// "+3" has a sign, and "abc", "." or "1e" are not decimal. A fraction is reported before an
// exponent, so "1.5e2" is called a fraction.
QString gidTextProblem(QStringView text) {
    if (text.isEmpty()) return QStringLiteral("expected a gid");
    auto digits = [&](qsizetype& i) {
        const qsizetype from = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i > from;
    };
    qsizetype i = 0;
    // Plain digits, leading zeros included, pass here; their value is left to takeGid.
    if (digits(i) && i == text.size()) return {};
    // The shape of a number as JSON or C writes one: sign, digits, fraction,
    // exponent.
    i = 0;
    const bool negative = text[0] == u'-';
    if (negative || text[0] == u'+') ++i;
    bool number = digits(i);
    bool fraction = false, exponent = false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        fraction = true;
        // Digits on either side of the point make a number, so both ".5" and "5." reach the
        // fraction refusal.
        number = digits(i) || number;
    }
    if (number && i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
        exponent = number = digits(i);
    }
    // Only the first 40 characters are quoted in the message.
    const QString shown = u'"' + text.left(40).toString() + u'"';
    if (!number || i != text.size())
        return QStringLiteral("gid %1 is not a decimal number: a gid is written in the digits 0 "
                              "to 9")
            .arg(shown);
    if (fraction) return QStringLiteral("gid %1 is a fraction: a gid is a whole number").arg(shown);
    if (exponent)
        return QStringLiteral("gid %1 has an exponent: a gid is written in the digits 0 to 9")
            .arg(shown);
    if (negative) return QStringLiteral("gid %1 is negative: a gid is 1 to 256").arg(shown);
    return QStringLiteral("gid %1 has a sign: a gid is written in the digits 0 to 9").arg(shown);
}

// The first refusal in the order template, tile object, rotation, name wins. A name is refused
// because an object's ID travels as the varno_id property.
QString checkObject(const QString& name, double rotation, bool hasGid, bool hasTemplate) {
    if (hasTemplate)
        return QStringLiteral("a template instance: only plain rectangles carry objects");
    if (hasGid) return QStringLiteral("a tile object: only rectangles carry objects");
    if (rotation != 0) return QStringLiteral("an object turned by %1 degrees").arg(rotation);
    if (!name.isEmpty())
        return QStringLiteral("an object named \"%1\": the map's objects have no name (their ID is "
                              "the property %2)")
            .arg(name.left(80), QLatin1String(id));
    return {};
}

// Shapes other than ellipse and text are shown as "a " followed by their raw name.
QString otherShape(const QString& shape) {
    const QString what = shape == QLatin1String("ellipse") ? QStringLiteral("an ellipse")
                         : shape == QLatin1String("text")  ? QStringLiteral("a text object")
                                                           : QStringLiteral("a ") + shape;
    return what + QStringLiteral(": only rectangles carry objects");
}

// Either attribute may carry the object's class. When both are given they must agree, the class is
// preferred when present, and `out` is left untouched on refusal.
QString objectClass(const QString& type, const QString& cls, QString& out) {
    if (!type.isEmpty() && !cls.isEmpty() && type != cls)
        return QStringLiteral("type \"%1\" and class \"%2\" differ")
            .arg(type.left(80), cls.left(80));
    out = cls.isEmpty() ? type : cls;
    return {};
}

// The product is taken in 64 bits, so it cannot overflow int for any width and height.
qint64 maxCells(const TiledMapIn& map) {
    return qint64(map.width) * map.height;
}

} // namespace tiled

namespace {

using tiled::MapOut;

// Checks once per entie that its objects can be written: its name tells it
// from the set's other enties, and each discription has a property name of
// its own.
QString entieProblem(const EntieSet& set, int index) {
    // A duplicate name is looked for only among lower indices, so it is reported at its second
    // entie with both indices.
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
    // Discription names must be nonempty, distinct and unlike any field's, because reading matches
    // each property back to exactly one discription by name.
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

// A property holds either text or an int, and the bool says which; the unused member is left empty
// or 0.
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
    // Without a tile size, object positions cannot be turned into pixels.
    if (tiles.tileWidth < 1 || tiles.tileHeight < 1)
        return refuse(QStringLiteral("the tile set has no picture to take the tile size from"));
    // What the reader takes back: a map of 1 to 32768 cells each way, tiles
    // of 1 to 65535 pixels.
    if (const QString why = tiled::checkMapShape(QStringLiteral("orthogonal"), false, map.mapW + 1,
                                                 map.maph + 1, tiles.tileWidth, tiles.tileHeight);
        !why.isEmpty())
        return refuse(why);
    // mapW and maph hold the last column and row, so the counts are one more, and checkMapShape is
    // given those counts to enforce what the reader takes back.
    MapOut m;
    m.width = map.mapW + 1;
    m.height = map.maph + 1;
    m.tiles = &tiles;
    m.gids.reserve(size_t(m.width) * size_t(m.height));
    // Cells are written row by row as tile + 1. A cell that tileMap does not contain is written as
    // gid 1, that is tile 0.
    for (int r = 0; r < m.height; ++r)
        for (int c = 0; c < m.width; ++c)
            m.gids.push_back(uint32_t(map.tileMap.contains(r, c) ? map.tileMap.at(r, c) : 0) + 1);
    m.properties = {textProperty(tiled::entieSet, names.entiesSet),
                    textProperty(tiled::tileSet, names.tileSet),
                    textProperty(tiled::spriteSet, names.spriteSet),
                    textProperty(tiled::inoSet, names.inoSet),
                    textProperty(tiled::mapName, map.mapName),
                    textProperty(tiled::mapDiscription, map.mapDiscription)};
    // One flag per entie, so entieProblem runs once for each entie in use. Indexing by o.entie
    // comes after the hasEntie test.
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
        // Object IDs start at 1 and follow the objects' order.
        t.id = int(k) + 1;
        t.type = e.name;
        // The map position is multiplied by the tile size. With o.x in hundredths of a cell, as
        // the import stores it, the product is in hundredths of a pixel: 150 × 16 px = 2400.
        t.x = qint64(o.x) * tiles.tileWidth;
        t.y = qint64(o.y) * tiles.tileHeight;
        t.width = qint64(o.w) * tiles.tileWidth;
        t.height = qint64(o.h) * tiles.tileHeight;
        // The fields the map file stores for the entie, as savemap writes them.
        t.properties.push_back(textProperty(tiled::group, o.group));
        t.properties.push_back(intProperty(tiled::state, o.state));
        // The entie's flags choose which optional fields are written, the same flags
        // takeObjectProperties requires when reading them back.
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
        // Each discription is written under its own name, with empty text when the object's value
        // list is shorter than the entie's discriptions.
        for (qsizetype i = 0; i < e.discrCount(); ++i)
            t.properties.push_back(
                {e.discrNames[i], false, i < o.values.size() ? o.values[i] : QString(), 0});
    }
    // Only TMX is checked for control characters, since the message states TMJ can carry them.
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
    // Resetting `out` keeps nothing from an earlier read, and the name is set first so that any
    // refusal from the parser names the file.
    out = TiledMapIn();
    out.file = name;
    return format == TiledFormat::Tmx ? tiled::readTmx(bytes, out) : tiled::readTmj(bytes, out);
}

// The path is checked, then opened, then refused if its reported size is over the cap; reading
// stops at the cap plus one byte, so a file that grew after size() was asked is still refused.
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

namespace {

// A position or size in pixels as hundredths of a cell `cellPixels` wide,
// rounded; false when a map cannot hold it.
bool toHundredths(double pixels, int cellPixels, int16_t& out) {
    // Pixels become hundredths of a cell, rounded: 24 px in 16-px cells gives 150, and 10 px in
    // 3-px cells gives 333. A non-finite result, as from a zero cell size, or one outside int16 is
    // refused.
    const double v = std::round(pixels * 100.0 / cellPixels);
    if (!std::isfinite(v) || v < -32768 || v > 32767) return false;
    out = int16_t(v);
    return true;
}

// Reads the properties of object `in` into `o`, whose entie is `e`.
Status takeObjectProperties(const TiledMapIn& map, const TiledMapIn::Object& in, const Entie& e,
                            MapObj& o) {
    QHash<QString, qsizetype> discrs;
    // Inserting from the last index down means that, among repeated names, the lowest index is the
    // one kept.
    for (qsizetype k = e.discrCount() - 1; k >= 0; --k)
        discrs.insert(e.discrNames[k], k);
    QSet<QString> seen;
    for (const TiledMapIn::Property& p : in.properties) {
        auto refuse = [&](const QString& why) { return map.refuse(p.where, why); };
        // Any repeated property name in one object is refused before its type is looked at.
        if (seen.contains(p.name)) return refuse(QStringLiteral("given twice"));
        seen.insert(p.name);
        auto text = [&](QString& to) {
            if (p.type != QLatin1String("string"))
                return refuse(QStringLiteral("expected a string property, found one of type %1")
                                  .arg(p.type.left(40)));
            if (QString why = tiled::textProblem(p.value); !why.isEmpty()) return refuse(why);
            to = p.value;
            return Status::success();
        };
        // The type must be "int" and the value must parse as a 64-bit integer within [min, max];
        // otherwise it is refused with the range.
        auto number = [&](qint64 min, qint64 max, qint64& to) {
            bool ok = p.type == QLatin1String("int");
            if (ok) to = p.value.toLongLong(&ok);
            if (!ok || to < min || to > max)
                return refuse(
                    QStringLiteral("expected an int property from %1 to %2").arg(min).arg(max));
            return Status::success();
        };
        auto lacks = [&](const char* what) {
            return refuse(
                QStringLiteral("the entie \"%1\" has no %2").arg(e.name, QLatin1String(what)));
        };
        const QString& n = p.name;
        qint64 v = 0;
        Status st;
        if (n == QLatin1String(tiled::group)) {
            st = text(o.group);
        } else if (n == QLatin1String(tiled::state)) {
            // `st` is assigned and then tested, so the field is written only when the number
            // passes.
            if ((st = number(-32768, 32767, v))) o.state = int16_t(v);
        } else if (n == QLatin1String(tiled::id)) {
            // A field the entie lacks is refused rather than dropped.
            st = e.gotId == 1 ? text(o.id) : lacks("ID");
        } else if (n == QLatin1String(tiled::target)) {
            st = e.isLauncher == 1 ? text(o.target) : lacks("target (it is no launcher)");
        } else if (n == QLatin1String(tiled::action)) {
            if (e.isLauncher != 1) return lacks("action (it is no launcher)");
            if ((st = number(-32768, 32767, v))) o.action = int16_t(v);
        } else if (n == QLatin1String(tiled::sprite)) {
            if (e.gotSprite != 1) return lacks("sprite");
            if ((st = number(-32768, 32767, v))) o.sprite = int16_t(v);
        } else if (n == QLatin1String(tiled::spriteByte1) ||
                   n == QLatin1String(tiled::spriteByte2) ||
                   n == QLatin1String(tiled::spriteByte3)) {
            if (e.gotSprite != 1) return lacks("sprite");
            // Each of the three sprite bytes takes 0 to 255, and the name picks which of the three
            // is written.
            if ((st = number(0, 255, v))) {
                uint8_t& to = n == QLatin1String(tiled::spriteByte1)   ? o.spriteByte1
                              : n == QLatin1String(tiled::spriteByte2) ? o.spriteByte2
                                                                       : o.spriteByte3;
                to = uint8_t(v);
            }
        } else if (const auto it = discrs.constFind(n); it != discrs.constEnd()) {
            st = text(o.values[*it]);
        } else {
            return refuse(
                QStringLiteral("the entie \"%1\" has no discription or field of that name")
                    .arg(e.name));
        }
        if (!st) return st;
    }
    return Status::success();
}

} // namespace

// Builds a map from a file in the shape export writes. Cells are copied one byte per cell, row by
// row, and must fill width × height exactly. Each object's class is matched to an entie name, its
// rectangle is turned into hundredths of a cell, and its properties are read back. `out` is
// replaced only when everything succeeds.
Status tiledToMap(const TiledMapIn& in, const EntieSet& enties, MapContent& out) {
    MapContent m;
    // resize takes the last index, so a 40 × 30 map gives resize(39, 29), the reverse of export's
    // + 1.
    m.resize(int16_t(in.width - 1), int16_t(in.height - 1));
    if (in.cells.size() != size_t(in.width) * size_t(in.height))
        return Status::failure(ErrorKind::Format, in.file, 0,
                               QStringLiteral("the cells do not fill the map"));
    for (int r = 0; r < in.height; ++r)
        std::memcpy(m.tileMap.rowCells(r), in.cells.data() + size_t(r) * size_t(in.width),
                    size_t(in.width));
    m.mapName = in.mapName;
    m.mapDiscription = in.mapDiscription;
    QHash<QString, int> entieOf;
    // Inserting from the last entie down means a repeated entie name maps to its lowest index.
    for (int i = int(enties.enties().size()) - 1; i >= 0; --i)
        entieOf.insert(enties.entie(i).name, i);
    m.objs.reserve(in.objects.size());
    for (const TiledMapIn::Object& t : in.objects) {
        auto refuse = [&](const QString& why) { return in.refuse(t.where, why); };
        // Tested before each object is added, so a map keeps at most 32767 objects.
        if (m.objs.size() >= 32767)
            return refuse(QStringLiteral("more than 32767 objects, the most a map holds"));
        if (t.kind.isEmpty()) return refuse(QStringLiteral("an object without a type (class)"));
        const auto it = entieOf.constFind(t.kind);
        if (it == entieOf.constEnd())
            return refuse(QStringLiteral("unknown class \"%1\": the entie set has no entie of that "
                                         "name")
                              .arg(t.kind.left(80)));
        MapObj o;
        o.entie = int16_t(*it);
        const Entie& e = enties.entie(*it);
        // Sized to the entie's discriptions so that indices from takeObjectProperties are valid;
        // any discription not given stays empty.
        o.values = QStringList(e.discrCount());
        // A table drives the four pixel-to-hundredths conversions, so a refusal can name the value
        // and its pixels.
        const struct {
            double pixels;
            int cell;
            int16_t* to;
            const char* what;
        } place[4] = {{t.x, in.tileWidth, &o.x, "x"},
                      {t.y, in.tileHeight, &o.y, "y"},
                      {t.width, in.tileWidth, &o.w, "width"},
                      {t.height, in.tileHeight, &o.h, "height"}};
        for (const auto& p : place)
            if (!toHundredths(p.pixels, p.cell, *p.to))
                return refuse(QStringLiteral("%1 %2 is outside what a map holds (-32768 to 32767 "
                                             "hundredths of a cell)")
                                  .arg(QLatin1String(p.what))
                                  .arg(p.pixels));
        // Properties are read only after the position fits, and their first refusal is returned as
        // it is.
        if (Status st = takeObjectProperties(in, t, e, o); !st) return st;
        m.objs.push_back(std::move(o));
    }
    // A refusal before this point leaves `out` as it was, with the partly built map discarded.
    out = std::move(m);
    return Status::success();
}

} // namespace varno

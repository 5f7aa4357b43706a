// TMJ: Tiled's JSON map format, written and read with Qt's JSON classes.

#include "core/tmx/tiledformats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace varno::tiled {

namespace {

QJsonArray propertiesJson(const std::vector<MapOut::Property>& properties) {
    QJsonArray a;
    for (const MapOut::Property& p : properties)
        a.append(QJsonObject{{"name", p.name},
                             {"type", p.isInt ? "int" : "string"},
                             {"value", p.isInt ? QJsonValue(p.number) : QJsonValue(p.text)}});
    return a;
}

// Stands in for the cells while the document is made.
constexpr const char* kCellsStandIn = "cells of the tile layer";

// Hundredths of a pixel as a JSON number: 42.56, or 64 when whole.
QJsonValue pixels(qint64 hundredths) {
    if (hundredths % 100 == 0) return QJsonValue(hundredths / 100);
    return QJsonValue(double(hundredths) / 100.0);
}

} // namespace

QByteArray writeTmj(const MapOut& map) {
    const TiledTileSet& tiles = *map.tiles;
    QJsonArray tileList;
    int maxWidth = tiles.tileWidth, maxHeight = tiles.tileHeight;
    for (size_t i = 0; i < tiles.tiles.size(); ++i) {
        const TiledTile& t = tiles.tiles[i];
        if (t.image.isEmpty()) continue;
        maxWidth = std::max(maxWidth, t.width);
        maxHeight = std::max(maxHeight, t.height);
        tileList.append(QJsonObject{{"id", qint64(i)},
                                    {"image", t.image},
                                    {"imagewidth", t.width},
                                    {"imageheight", t.height}});
    }
    const QJsonObject tileSet{{"firstgid", 1},
                              {"name", tiles.name},
                              {"tilewidth", maxWidth},
                              {"tileheight", maxHeight},
                              {"tilecount", tileList.size()},
                              {"columns", 0},
                              {"margin", 0},
                              {"spacing", 0},
                              {"tiles", tileList}};
    // The cells go in as a stand-in, replaced below by a row a line: an
    // array of a value a line would take many times the bytes.
    const QJsonObject tileLayer{{"id", 1},
                                {"name", QLatin1String(tiled::tileLayer)},
                                {"type", "tilelayer"},
                                {"width", map.width},
                                {"height", map.height},
                                {"x", 0},
                                {"y", 0},
                                {"opacity", 1},
                                {"visible", true},
                                {"data", QLatin1String(kCellsStandIn)}};
    QJsonArray objects;
    for (const MapOut::Object& o : map.objects) {
        QJsonObject j{{"id", o.id},
                      {"name", ""},
                      {"type", o.type},
                      {"x", pixels(o.x)},
                      {"y", pixels(o.y)},
                      {"width", pixels(o.width)},
                      {"height", pixels(o.height)},
                      {"rotation", 0},
                      {"visible", true}};
        if (!o.properties.empty())
            j.insert(QStringLiteral("properties"), propertiesJson(o.properties));
        objects.append(j);
    }
    const QJsonObject objectLayer{{"id", 2},
                                  {"name", QLatin1String(tiled::objectLayer)},
                                  {"type", "objectgroup"},
                                  {"draworder", "index"},
                                  {"x", 0},
                                  {"y", 0},
                                  {"opacity", 1},
                                  {"visible", true},
                                  {"objects", objects}};
    const QJsonObject root{{"type", "map"},
                           {"version", "1.8"},
                           {"orientation", "orthogonal"},
                           {"renderorder", "right-down"},
                           {"width", map.width},
                           {"height", map.height},
                           {"tilewidth", tiles.tileWidth},
                           {"tileheight", tiles.tileHeight},
                           {"infinite", false},
                           {"compressionlevel", -1},
                           {"nextlayerid", 3},
                           {"nextobjectid", qint64(map.objects.size()) + 1},
                           {"properties", propertiesJson(map.properties)},
                           {"tilesets", QJsonArray{tileSet}},
                           {"layers", QJsonArray{tileLayer, objectLayer}}};
    QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // The keys are written in order: the first layer's "data" comes before
    // any text of the map's own (in "properties", "tilesets" and the objects).
    const QByteArray standIn = '"' + QByteArray(kCellsStandIn) + '"';
    const qsizetype at = bytes.indexOf(standIn);
    QByteArray cells;
    cells.reserve(qsizetype(map.gids.size()) * 5 + 2);
    cells += '[';
    for (size_t i = 0; i < map.gids.size(); ++i) {
        if (i % size_t(map.width) == 0) cells += "\n                ";
        cells += QByteArray::number(map.gids[i]);
        if (i + 1 < map.gids.size())
            cells += i % size_t(map.width) + 1 == size_t(map.width) ? "," : ", ";
    }
    cells += "\n            ]";
    bytes.replace(at, standIn.size(), cells);
    return bytes;
}

namespace {

using Where = TiledMapIn::Where;

// One value of the document and its JSON path.
struct Node {
    QJsonValue value;
    QString path;

    Node field(const char* name) const {
        const QString key = QLatin1String(name);
        return {value.toObject().value(key), path.isEmpty() ? key : path + u'.' + key};
    }
    Node at(qsizetype i) const {
        return {value.toArray().at(i), path + QStringLiteral("[%1]").arg(i)};
    }
    bool missing() const { return value.isUndefined(); }
    Where where() const { return {0, path}; }
};

// One read of a TMJ file; every step returns false at the first refusal,
// which `m_fail` keeps.
class TmjReader {
public:
    explicit TmjReader(TiledMapIn& out) : m_out(out) {}

    Status run(const QByteArray& bytes);

private:
    bool refuse(const Node& at, const QString& why) {
        if (m_fail.ok()) m_fail = m_out.refuse(at.where(), why);
        return false;
    }
    // Optional fields of an object: a missing one takes the default.
    bool text(const Node& n, QString& out, const QString& def = QString());
    bool integer(const Node& n, qint64& out, qint64 def = 0);
    bool real(const Node& n, double& out);
    bool boolean(const Node& n, bool& out);
    // An array (a missing one is empty); `size` its length.
    bool array(const Node& n, qsizetype& size);

    bool readProperties(const Node& n, std::vector<TiledMapIn::Property>& out);
    bool noProperties(const Node& layer);
    bool readTileLayer(const Node& layer);
    // Cell gid from entry `entry` of the layer's data (-1: the data as a whole).
    bool takeGid(const Node& data, qsizetype entry, quint64 gid);
    // The refusal of the next cell, from that entry, for `why`.
    bool refuseCell(const Node& data, qsizetype entry, const QString& why);
    bool readObjectLayer(const Node& layer);
    bool readObject(const Node& o);

    TiledMapIn& m_out;
    Status m_fail;
    int m_tileLayers = 0;
    int m_objectLayers = 0;
};

bool TmjReader::text(const Node& n, QString& out, const QString& def) {
    if (n.missing()) {
        out = def;
        return true;
    }
    if (!n.value.isString()) return refuse(n, QStringLiteral("expected a text"));
    out = n.value.toString();
    return true;
}

bool TmjReader::integer(const Node& n, qint64& out, qint64 def) {
    if (n.missing()) {
        out = def;
        return true;
    }
    const double d = n.value.toDouble();
    if (!n.value.isDouble() || !std::isfinite(d) || d != std::floor(d) || std::abs(d) > 9e15)
        return refuse(n, QStringLiteral("expected a whole number"));
    out = qint64(d);
    return true;
}

bool TmjReader::real(const Node& n, double& out) {
    out = 0;
    if (n.missing()) return true;
    if (!n.value.isDouble() || !std::isfinite(n.value.toDouble()))
        return refuse(n, QStringLiteral("expected a number"));
    out = n.value.toDouble();
    return true;
}

bool TmjReader::boolean(const Node& n, bool& out) {
    out = false;
    if (n.missing()) return true;
    if (!n.value.isBool()) return refuse(n, QStringLiteral("expected true or false"));
    out = n.value.toBool();
    return true;
}

bool TmjReader::array(const Node& n, qsizetype& size) {
    size = 0;
    if (n.missing()) return true;
    if (!n.value.isArray()) return refuse(n, QStringLiteral("expected an array"));
    size = n.value.toArray().size();
    return true;
}

Status TmjReader::run(const QByteArray& bytes) {
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    const Node root{doc.object(), QString()};
    if (parse.error != QJsonParseError::NoError) {
        refuse(
            root,
            QStringLiteral("not JSON (at byte %1): %2").arg(parse.offset).arg(parse.errorString()));
        return m_fail;
    }
    if (!doc.isObject()) {
        refuse(root, QStringLiteral("not a TMJ map (expected an object)"));
        return m_fail;
    }
    QString orientation, type;
    qint64 width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    bool infinite = false;
    if (!(text(root.field("type"), type, QStringLiteral("map")) &&
          text(root.field("orientation"), orientation) &&
          boolean(root.field("infinite"), infinite) && integer(root.field("width"), width) &&
          integer(root.field("height"), height) && integer(root.field("tilewidth"), tileWidth) &&
          integer(root.field("tileheight"), tileHeight)))
        return m_fail;
    if (type != QLatin1String("map")) {
        refuse(root.field("type"),
               QStringLiteral("not a TMJ map (type \"%1\")").arg(type.left(40)));
        return m_fail;
    }
    if (const QString why =
            checkMapShape(orientation, infinite, width, height, tileWidth, tileHeight);
        !why.isEmpty()) {
        refuse(root, why);
        return m_fail;
    }
    m_out.width = int(width);
    m_out.height = int(height);
    m_out.tileWidth = int(tileWidth);
    m_out.tileHeight = int(tileHeight);

    std::vector<TiledMapIn::Property> properties;
    if (!readProperties(root.field("properties"), properties)) return m_fail;
    for (const TiledMapIn::Property& p : properties)
        if (const QString why = takeMapProperty(p, m_out); !why.isEmpty()) {
            m_fail = m_out.refuse(p.where, why);
            return m_fail;
        }

    const Node tileSets = root.field("tilesets");
    qsizetype n = 0;
    if (!array(tileSets, n)) return m_fail;
    const qsizetype tileSetCount = n;
    for (qsizetype i = 0; i < n; ++i) {
        const Node set = tileSets.at(i);
        qint64 firstGid = 0;
        QString source;
        if (!set.value.isObject()) {
            refuse(set, QStringLiteral("expected an object"));
            return m_fail;
        }
        if (!(integer(set.field("firstgid"), firstGid) && text(set.field("source"), source)))
            return m_fail;
        if (const QString why = checkTileSet(int(i), firstGid, source); !why.isEmpty()) {
            refuse(set, why);
            return m_fail;
        }
    }

    const Node layers = root.field("layers");
    if (!array(layers, n)) return m_fail;
    for (qsizetype i = 0; i < n; ++i) {
        const Node layer = layers.at(i);
        QString kind;
        if (!layer.value.isObject()) {
            refuse(layer, QStringLiteral("expected an object"));
            return m_fail;
        }
        if (!text(layer.field("type"), kind)) return m_fail;
        bool ok = true;
        if (kind == QLatin1String("tilelayer"))
            ok = readTileLayer(layer);
        else if (kind == QLatin1String("objectgroup"))
            ok = readObjectLayer(layer);
        else if (kind == QLatin1String("imagelayer"))
            ok = refuse(layer, QStringLiteral("an image layer, which the map cannot carry"));
        else if (kind == QLatin1String("group"))
            ok = refuse(layer, QStringLiteral("a group layer: the map's layers are not grouped"));
        else
            ok = refuse(layer.field("type"),
                        QStringLiteral("a layer of type \"%1\"").arg(kind.left(40)));
        if (!ok) return m_fail;
    }
    if (m_tileLayers == 0) refuse(layers, QStringLiteral("no tile layer: the map needs its cells"));
    if (tileSetCount == 0) refuse(tileSets, noTileSet());
    return m_fail;
}

bool TmjReader::readProperties(const Node& list, std::vector<TiledMapIn::Property>& out) {
    qsizetype n = 0;
    if (!array(list, n)) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const Node p = list.at(i);
        if (!p.value.isObject()) return refuse(p, QStringLiteral("expected an object"));
        TiledMapIn::Property prop;
        prop.where = p.where();
        if (!(text(p.field("name"), prop.name) &&
              text(p.field("type"), prop.type, QStringLiteral("string"))))
            return false;
        const QJsonValue v = p.field("value").value;
        if (prop.type == QLatin1String("class") || v.isObject() || v.isArray())
            return refuse(p, QStringLiteral("a class property, which the map cannot carry"));
        if (v.isString()) {
            prop.value = v.toString();
        } else if (v.isBool()) {
            prop.value = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        } else if (v.isDouble()) {
            const double d = v.toDouble();
            prop.value = d == std::floor(d) && std::abs(d) < 9e15 ? QString::number(qint64(d))
                                                                  : QString::number(d, 'g', 17);
        }
        out.push_back(std::move(prop));
    }
    return true;
}

bool TmjReader::noProperties(const Node& layer) {
    qsizetype n = 0;
    if (!array(layer.field("properties"), n)) return false;
    if (n > 0)
        return refuse(layer.field("properties").at(0),
                      QStringLiteral("a property of a layer, which the map cannot carry"));
    return true;
}

bool TmjReader::refuseCell(const Node& data, qsizetype entry, const QString& why) {
    const qint64 index = qint64(m_out.cells.size());
    return refuse(entry < 0 ? data : data.at(entry),
                  QStringLiteral("cell %1 (column %2, row %3): %4")
                      .arg(index)
                      .arg(index % m_out.width)
                      .arg(index / m_out.width)
                      .arg(why));
}

bool TmjReader::takeGid(const Node& data, qsizetype entry, quint64 gid) {
    // The entry's path is made only for a refusal.
    const qint64 index = qint64(m_out.cells.size());
    if (index >= maxCells(m_out))
        return refuse(entry < 0 ? data : data.at(entry),
                      QStringLiteral("more than the layer's %1 cells").arg(maxCells(m_out)));
    uint8_t tile = 0;
    if (const QString why = tiled::takeGid(gid, tile); !why.isEmpty())
        return refuseCell(data, entry, why);
    m_out.cells.push_back(tile);
    return true;
}

bool TmjReader::readTileLayer(const Node& layer) {
    if (m_tileLayers++ > 0)
        return refuse(layer, QStringLiteral("a second tile layer: the map has one"));
    qint64 width = 0, height = 0;
    double offsetX = 0, offsetY = 0;
    QString encoding, compression;
    if (!(integer(layer.field("width"), width) && integer(layer.field("height"), height) &&
          real(layer.field("offsetx"), offsetX) && real(layer.field("offsety"), offsetY) &&
          text(layer.field("encoding"), encoding, QStringLiteral("csv")) &&
          text(layer.field("compression"), compression) && noProperties(layer)))
        return false;
    if (const QString why = checkLayer(m_out, width, height, offsetX, offsetY); !why.isEmpty())
        return refuse(layer, why);
    if (!layer.field("chunks").missing())
        return refuse(layer.field("chunks"), QStringLiteral("chunks of an infinite map"));
    if (!compression.isEmpty())
        return refuse(layer.field("compression"),
                      QStringLiteral("compressed tile data (%1): save the layer as CSV or "
                                     "uncompressed Base64")
                          .arg(compression.left(20)));
    const Node data = layer.field("data");
    m_out.cells.clear();
    if (encoding == QLatin1String("csv")) {
        qsizetype n = 0;
        if (data.missing() || !array(data, n))
            return refuse(data, QStringLiteral("expected an array of gids"));
        const QJsonArray cells = data.value.toArray();
        for (qsizetype i = 0; i < n; ++i) {
            const QJsonValue cell = cells.at(i);
            if (cell.isString())
                return refuse(data.at(i), QStringLiteral("expected a gid, a whole number from 0, "
                                                         "found the text \"%1\"")
                                              .arg(cell.toString().left(40)));
            if (!cell.isDouble())
                return refuse(data.at(i), QStringLiteral("expected a gid, a whole number from 0"));
            // JSON writes a number as it likes (1e3 is 1000): what is not a
            // whole number from 0 is named by its value.
            const double d = cell.toDouble();
            const QString shown = d == std::floor(d) && std::abs(d) < 1e18
                                      ? QString::number(qint64(d))
                                      : QString::number(d, 'g', QLocale::FloatingPointShortest);
            if (d != std::floor(d))
                return refuseCell(
                    data, i,
                    QStringLiteral("gid %1 is a fraction: a gid is a whole number").arg(shown));
            if (d < 0)
                return refuseCell(
                    data, i, QStringLiteral("gid %1 is negative: a gid is 1 to 256").arg(shown));
            if (d > 4294967295.0)
                return refuseCell(data, i,
                                  QStringLiteral("gid %1 is past 256: a cell holds tile 0 to 255 "
                                                 "(gid 1 to 256)")
                                      .arg(shown));
            if (!takeGid(data, i, quint64(d))) return false;
        }
    } else if (encoding == QLatin1String("base64")) {
        QString encoded;
        if (data.missing() || !text(data, encoded))
            return refuse(data, QStringLiteral("expected Base64 text"));
        if (encoded.size() / 4 * 3 > maxCells(m_out) * 4 + 3)
            return refuse(data,
                          QStringLiteral("more than the layer's %1 cells").arg(maxCells(m_out)));
        const auto decoded = QByteArray::fromBase64Encoding(
            encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() % 4 != 0)
            return refuse(data, QStringLiteral("not Base64 of four bytes a cell"));
        const auto* b = reinterpret_cast<const uchar*>(decoded.decoded.constData());
        for (qsizetype i = 0; i + 3 < decoded.decoded.size(); i += 4)
            if (!takeGid(data, -1,
                         quint64(b[i]) | quint64(b[i + 1]) << 8 | quint64(b[i + 2]) << 16 |
                             quint64(b[i + 3]) << 24))
                return false;
    } else {
        return refuse(
            layer.field("encoding"),
            QStringLiteral("an encoding \"%1\": expected csv or base64").arg(encoding.left(20)));
    }
    if (qint64(m_out.cells.size()) != maxCells(m_out))
        return refuse(data, QStringLiteral("%1 cells in a layer of %2")
                                .arg(m_out.cells.size())
                                .arg(maxCells(m_out)));
    return true;
}

bool TmjReader::readObjectLayer(const Node& layer) {
    if (m_objectLayers++ > 0)
        return refuse(layer, QStringLiteral("a second object layer: the map has one"));
    double offsetX = 0, offsetY = 0;
    if (!(real(layer.field("offsetx"), offsetX) && real(layer.field("offsety"), offsetY) &&
          noProperties(layer)))
        return false;
    if (offsetX != 0 || offsetY != 0)
        return refuse(layer, QStringLiteral("a layer offset by %1, %2 pixels: the map's layers lie "
                                            "on its cells")
                                 .arg(offsetX)
                                 .arg(offsetY));
    const Node objects = layer.field("objects");
    qsizetype n = 0;
    if (!array(objects, n)) return false;
    for (qsizetype i = 0; i < n; ++i)
        if (!readObject(objects.at(i))) return false;
    return true;
}

bool TmjReader::readObject(const Node& node) {
    if (!node.value.isObject()) return refuse(node, QStringLiteral("expected an object"));
    if (m_out.objects.size() >= 32767)
        return refuse(node, QStringLiteral("more than 32767 objects, the most a map holds"));
    TiledMapIn::Object o;
    o.where = node.where();
    QString name, type, cls;
    double rotation = 0;
    if (!(real(node.field("x"), o.x) && real(node.field("y"), o.y) &&
          real(node.field("width"), o.width) && real(node.field("height"), o.height) &&
          real(node.field("rotation"), rotation) && text(node.field("name"), name) &&
          text(node.field("type"), type) && text(node.field("class"), cls)))
        return false;
    if (const QString why = checkObject(name, rotation, !node.field("gid").missing(),
                                        !node.field("template").missing());
        !why.isEmpty())
        return refuse(node, why);
    for (const char* shape : {"ellipse", "point"}) {
        bool set = false;
        if (!boolean(node.field(shape), set)) return false;
        if (set) return refuse(node, otherShape(QLatin1String(shape)));
    }
    for (const char* shape : {"polygon", "polyline", "text"})
        if (!node.field(shape).missing()) return refuse(node, otherShape(QLatin1String(shape)));
    if (const QString why = objectClass(type, cls, o.kind); !why.isEmpty())
        return refuse(node, why);
    if (!readProperties(node.field("properties"), o.properties)) return false;
    m_out.objects.push_back(std::move(o));
    return true;
}

} // namespace

Status readTmj(const QByteArray& bytes, TiledMapIn& out) {
    TmjReader reader(out);
    return reader.run(bytes);
}

} // namespace varno::tiled

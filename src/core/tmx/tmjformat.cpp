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

// Writes a map out as a Tiled JSON map, and reads a Tiled JSON map or tile set file into a
// TiledMapIn. The writer builds the whole document from Qt JSON objects, then splices the tile
// layer's cells in as text so that each map row sits on one line. The reader wraps each value in a
// Node that carries its JSON path; small per-type readers check each field and fill in defaults,
// and the first refusal is kept in m_fail while every step returns false to stop the walk.
// Features the reader does not keep are reported through m_out.lose instead of being refused. For
// an infinite map, the chunks of all tile layers are gathered and joined by assembleChunks only
// after every layer has been read.
QJsonArray propertiesJson(const std::vector<MapOut::Property>& properties) {
    QJsonArray a;
    // One entry per property, in order. An int property writes its number and every other property
    // writes its text, so the "type" field is only ever "int" or "string".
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
    // Whole pixels go out as an integer so the JSON shows 64 and not 64.0. The test is exact for
    // negative values too: -150 % 100 is -50, which gives -1.5.
    if (hundredths % 100 == 0) return QJsonValue(hundredths / 100);
    return QJsonValue(double(hundredths) / 100.0);
}

} // namespace

QByteArray writeTmj(const MapOut& map) {
    // The tile set is reached through a pointer that must not be null. Its tile size is where the
    // largest tile size starts.
    const TiledTileSet& tiles = *map.tiles;
    QJsonArray tileList;
    int maxWidth = tiles.tileWidth, maxHeight = tiles.tileHeight;
    for (size_t i = 0; i < tiles.tiles.size(); ++i) {
        const TiledTile& t = tiles.tiles[i];
        // Tiles with no picture are left out of the list but still use up their id, because "id"
        // is the tile's position i in the full list.
        if (t.image.isEmpty()) continue;
        // The tile set's tile size grows to fit the largest picture. For example, 32x32 tiles plus
        // one 64x48 picture give 64 by 48.
        maxWidth = std::max(maxWidth, t.width);
        maxHeight = std::max(maxHeight, t.height);
        tileList.append(QJsonObject{{"id", qint64(i)},
                                    {"image", t.image},
                                    {"imagewidth", t.width},
                                    {"imageheight", t.height}});
    }
    // A tile set made of separate pictures, so columns, margin and spacing are all 0. firstgid 1
    // means gid n in the cells stands for tile n - 1.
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
        // Positions and sizes are held in hundredths of a pixel and written through pixels().
        // Rotation is always written as 0.
        QJsonObject j{{"id", o.id},
                      {"name", o.name},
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
    // Two layers with ids 1 and 2, so the next layer id is 3. The next object id assumes the
    // objects are numbered 1 to n.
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
    // Qt indents each level by four spaces. A layer's keys therefore sit 12 spaces in, which is
    // why the rows below are indented 16 spaces and the closing bracket 12.
    QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // The keys are written in order: the first layer's "data" comes before
    // any text of the map's own (in "properties", "tilesets" and the objects).
    const QByteArray standIn = '"' + QByteArray(kCellsStandIn) + '"';
    // indexOf returns the first match, and by the key order that is the "data" value of the tile
    // layer.
    const qsizetype at = bytes.indexOf(standIn);
    QByteArray cells;
    // Room for about five bytes per gid plus the brackets. This is only a guess at the size, and
    // the array grows past it when needed.
    cells.reserve(qsizetype(map.gids.size()) * 5 + 2);
    cells += '[';
    for (size_t i = 0; i < map.gids.size(); ++i) {
        // A new line starts each row of map.width cells. Width 3 with gids 1 to 6 gives the rows
        // "1, 2, 3," and "4, 5, 6", with a comma and no space at the end of a row and nothing
        // after the last cell.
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
    // The value is undefined when the field or element is absent, and also when its parent is the
    // wrong kind.
    QJsonValue value;
    QString path;

    // Calling toObject on a value that is not an object gives an empty object, so the field reads
    // as missing and no error is raised. Paths join with dots, and the root's fields have no
    // leading dot: "tilesets" and then "tilesets[0].name".
    Node field(const char* name) const {
        const QString key = QLatin1String(name);
        return {value.toObject().value(key), path.isEmpty() ? key : path + u'.' + key};
    }
    // Appends the index in brackets, giving for example "layers[2].data[17]". An index past the
    // end, or a value that is not an array, gives an undefined value.
    Node at(qsizetype i) const {
        return {value.toArray().at(i), path + QStringLiteral("[%1]").arg(i)};
    }
    bool missing() const { return value.isUndefined(); }
    // Places a refusal or a loss by its JSON path alone, with 0 as the first member of Where.
    Where where() const { return {0, path}; }
};

// One read of a TMJ file (or a TSJ file: a tile set alone); every step
// returns false at the first refusal, which `m_fail` keeps.
class TmjReader {
public:
    explicit TmjReader(TiledMapIn& out) : m_out(out) {}

    Status run(const QByteArray& bytes);
    Status runTileSet(const QByteArray& bytes, TiledMapIn::TileSet& set);

private:
    // Only the first refusal is recorded, and later ones are dropped. It always returns false so
    // that callers can write return refuse(...).
    bool refuse(const Node& at, const QString& why) {
        if (m_fail.ok()) m_fail = m_out.refuse(at.where(), why);
        return false;
    }
    // Optional fields of an object: a missing one takes the default.
    bool text(const Node& n, QString& out, const QString& def = QString());
    bool integer(const Node& n, qint64& out, qint64 def = 0);
    bool real(const Node& n, double& out, double def = 0);
    bool boolean(const Node& n, bool& out, bool def = false);
    // An array (a missing one is empty); `size` its length.
    bool array(const Node& n, qsizetype& size);
    bool parse(const QByteArray& bytes, QJsonDocument& doc);

    bool readProperties(const Node& n, std::vector<TiledMapIn::Property>& out);
    bool layerProperties(const Node& layer);
    bool layerLook(const Node& layer, bool& visible);
    bool readLayers(const Node& layers, bool visible);
    bool readTileSet(const Node& n, TiledMapIn::TileSet& set);
    bool readTileLayer(const Node& layer, bool visible);
    bool readData(const Node& layer, const Node& data, const QString& encoding,
                  const QString& compression, qint64 cells, std::vector<uint32_t>& gids);
    bool readObjectLayer(const Node& layer);
    bool readObject(const Node& o, int layer, int index);

    TiledMapIn& m_out;
    Status m_fail;
    bool m_infinite = false;
    bool m_tileSet = false; // reading a tile set file
    qint64 m_cellsHeld = 0; // by the tile layers read
    tiled::Chunks m_chunks;
};

bool TmjReader::text(const Node& n, QString& out, const QString& def) {
    // A field that is absent takes its default, but a field that is present with the wrong type is
    // refused. This also applies to null, so "name": null is refused while an absent name is not.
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
    // The value must be a JSON number with no fraction and a magnitude of at most 9e15. 1e3 is
    // accepted as 1000, and 2.5 or the text "5" is refused. On refusal, out keeps the value it had
    // before.
    const double d = n.value.toDouble();
    if (!n.value.isDouble() || !std::isfinite(d) || d != std::floor(d) || std::abs(d) > 9e15)
        return refuse(n, QStringLiteral("expected a whole number"));
    out = qint64(d);
    return true;
}

bool TmjReader::real(const Node& n, double& out, double def) {
    // out is set to the default first, so it holds the default even when the value is refused.
    out = def;
    if (n.missing()) return true;
    if (!n.value.isDouble() || !std::isfinite(n.value.toDouble()))
        return refuse(n, QStringLiteral("expected a number"));
    out = n.value.toDouble();
    return true;
}

bool TmjReader::boolean(const Node& n, bool& out, bool def) {
    out = def;
    if (n.missing()) return true;
    if (!n.value.isBool()) return refuse(n, QStringLiteral("expected true or false"));
    out = n.value.toBool();
    return true;
}

bool TmjReader::array(const Node& n, qsizetype& size) {
    // size is 0 on refusal as well, so a loop over it runs no times.
    size = 0;
    if (n.missing()) return true;
    if (!n.value.isArray()) return refuse(n, QStringLiteral("expected an array"));
    size = n.value.toArray().size();
    return true;
}

bool TmjReader::parse(const QByteArray& bytes, QJsonDocument& doc) {
    QJsonParseError parse;
    doc = QJsonDocument::fromJson(bytes, &parse);
    // The message gives the byte offset where Qt's parser stopped. The empty Node leaves the path
    // empty.
    if (parse.error != QJsonParseError::NoError)
        return refuse(
            {},
            QStringLiteral("not JSON (at byte %1): %2").arg(parse.offset).arg(parse.errorString()));
    if (!doc.isObject())
        return refuse({}, m_tileSet ? QStringLiteral("not a TSJ tile set (expected an object)")
                                    : QStringLiteral("not a TMJ map (expected an object)"));
    return true;
}

Status TmjReader::runTileSet(const QByteArray& bytes, TiledMapIn::TileSet& set) {
    QJsonDocument doc;
    // This is set before parse so that its refusal message names a tile set. It also makes
    // readTileSet skip the checkTileSet refusal.
    m_tileSet = true;
    // The whole document is the tile set, so its fields are read from the root with empty paths.
    if (parse(bytes, doc)) readTileSet({doc.object(), QString()}, set);
    return m_fail;
}

Status TmjReader::run(const QByteArray& bytes) {
    QJsonDocument doc;
    if (!parse(bytes, doc)) return m_fail;
    const Node root{doc.object(), QString()};
    QString orientation, type;
    qint64 width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    bool infinite = false;
    // The fields are read in this order, and the && stops at the first refusal. A missing "type"
    // counts as "map", and missing numbers count as 0, which checkMapShape then judges.
    if (!(text(root.field("type"), type, QStringLiteral("map")) &&
          text(root.field("orientation"), orientation) &&
          boolean(root.field("infinite"), infinite) && integer(root.field("width"), width) &&
          integer(root.field("height"), height) && integer(root.field("tilewidth"), tileWidth) &&
          integer(root.field("tileheight"), tileHeight)))
        return m_fail;
    if (type != QLatin1String("map")) {
        // Only the first 40 characters of the found type are quoted, which keeps the message
        // short.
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
    m_infinite = infinite;
    // An infinite map gets its size later, from its chunks in assembleChunks, so it is 0 until
    // then.
    m_out.width = infinite ? 0 : int(width);
    m_out.height = infinite ? 0 : int(height);
    m_out.tileWidth = int(tileWidth);
    m_out.tileHeight = int(tileHeight);

    std::vector<TiledMapIn::Property> properties;
    if (!readProperties(root.field("properties"), properties)) return m_fail;
    for (const TiledMapIn::Property& p : properties)
        if (const QString why = takeMapProperty(p, m_out); !why.isEmpty()) {
            // This bypasses refuse(). m_fail is still ok at this point, because every earlier step
            // has succeeded.
            m_fail = m_out.refuse(m_out.propertyWhere(nullptr, p), why);
            return m_fail;
        }

    const Node tileSets = root.field("tilesets");
    qsizetype n = 0;
    if (!array(tileSets, n)) return m_fail;
    // Tile sets are kept in file order, and each one records its own path for later messages.
    for (qsizetype i = 0; i < n; ++i) {
        TiledMapIn::TileSet set;
        if (!readTileSet(tileSets.at(i), set)) return m_fail;
        m_out.tileSets.push_back(std::move(set));
    }
    // Top-level layers start out visible. Groups narrow the visibility down as readLayers
    // recurses.
    if (!readLayers(root.field("layers"), true)) return m_fail;
    if (m_infinite)
        if (const QString why = assembleChunks(m_chunks, m_out); !why.isEmpty()) refuse(root, why);
    return m_fail;
}

bool TmjReader::readLayers(const Node& layers, bool visible) {
    qsizetype n = 0;
    if (!array(layers, n)) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const Node layer = layers.at(i);
        QString kind;
        if (!layer.value.isObject()) return refuse(layer, QStringLiteral("expected an object"));
        // A layer with no "type" gets an empty kind, which falls to the last branch and is refused
        // as a layer of type "".
        if (!text(layer.field("type"), kind)) return false;
        bool ok = true;
        if (kind == QLatin1String("tilelayer")) {
            ok = readTileLayer(layer, visible);
        } else if (kind == QLatin1String("objectgroup")) {
            ok = readObjectLayer(layer);
        } else if (kind == QLatin1String("imagelayer")) {
            // An image layer is not read at all. It is only reported as lost.
            m_out.lose(TiledMapIn::ImageLayer, [&] { return layer.where(); });
        } else if (kind == QLatin1String("group")) {
            bool shown = true;
            // A group passes its visibility down: a hidden group hides every layer inside it,
            // however deep. Its own opacity, offset and properties are checked the same way as for
            // any other layer.
            ok = layerLook(layer, shown) && layerProperties(layer) &&
                 readLayers(layer.field("layers"), visible && shown);
        } else {
            ok = refuse(layer.field("type"),
                        QStringLiteral("a layer of type \"%1\"").arg(kind.left(40)));
        }
        if (!ok) return false;
    }
    return true;
}

bool TmjReader::readTileSet(const Node& n, TiledMapIn::TileSet& set) {
    if (!n.value.isObject()) return refuse(n, QStringLiteral("expected an object"));
    set.where = n.where();
    // The fields are read into v in this order: tile width and height, margin, spacing, columns,
    // tile count, picture width and height, and then firstgid. Any that are missing default to 0.
    qint64 v[9] = {};
    const char* const fields[9] = {"tilewidth", "tileheight", "margin",      "spacing", "columns",
                                   "tilecount", "imagewidth", "imageheight", "firstgid"};
    for (int i = 0; i < 9; ++i) {
        if (!integer(n.field(fields[i]), v[i])) return false;
        // The first eight fields must be between -1 and 16777216. firstgid is left to
        // checkTileSet.
        if (i < 8 && (v[i] < -1 || v[i] > 1 << 24))
            return refuse(n.field(fields[i]), QStringLiteral("expected 0 to 16777216"));
    }
    set.tileWidth = int(v[0]), set.tileHeight = int(v[1]), set.margin = int(v[2]);
    set.spacing = int(v[3]), set.columns = int(v[4]), set.tileCount = v[5];
    set.imageWidth = int(v[6]), set.imageHeight = int(v[7]), set.firstGid = v[8];
    if (!(text(n.field("source"), set.source) && text(n.field("name"), set.name) &&
          text(n.field("image"), set.image)))
        return false;
    const Node tiles = n.field("tiles");
    qsizetype count = 0;
    if (!array(tiles, count)) return false;
    for (qsizetype i = 0; i < count; ++i) {
        const Node t = tiles.at(i);
        if (!t.value.isObject()) return refuse(t, QStringLiteral("expected an object"));
        TiledMapIn::TileSet::Tile tile;
        qint64 w = 0, h = 0;
        if (!(integer(t.field("id"), tile.id) && text(t.field("image"), tile.image) &&
              integer(t.field("imagewidth"), w) && integer(t.field("imageheight"), h)))
            return false;
        // These checks run before the picture test below, so a tile with no picture is still
        // refused when its id or size is out of range.
        if (tile.id < 0 || tile.id > 0x0FFFFFFF || w < 0 || h < 0 || w > 1 << 24 || h > 1 << 24)
            return refuse(t, QStringLiteral("a tile id or picture size out of range"));
        tile.width = int(w), tile.height = int(h);
        // A tile with no picture is dropped and adds nothing.
        if (!tile.image.isEmpty()) set.tiles.push_back(std::move(tile));
    }
    // A tile set file's firstgid is the map's, checked there.
    if (const QString why = checkTileSet(set); !why.isEmpty() && !m_tileSet) return refuse(n, why);
    return true;
}

bool TmjReader::readProperties(const Node& list, std::vector<TiledMapIn::Property>& out) {
    qsizetype n = 0;
    if (!array(list, n)) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const Node p = list.at(i);
        if (!p.value.isObject()) return refuse(p, QStringLiteral("expected an object"));
        TiledMapIn::Property prop;
        // The property's position in the list is kept with it, so a later message can point at it.
        prop.index = int(i);
        QString type;
        if (!(text(p.field("name"), prop.name) && text(p.field("type"), type))) return false;
        prop.type = propertyType(type);
        const QJsonValue v = p.field("value").value;
        // A class property (its members an object) is kept without a value,
        // a loss unless its name wants a text or number.
        if (prop.type == QLatin1String("class") || v.isObject() || v.isArray()) {
            prop.type = propertyType(u"class");
        } else if (v.isString()) {
            prop.value = v.toString();
        } else if (v.isBool()) {
            prop.value = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        } else if (v.isDouble()) {
            const double d = v.toDouble();
            // A whole number is kept without a decimal point, so 3.0 becomes "3". Any other number
            // is written with 17 significant digits, so 0.1 becomes "0.10000000000000001". A null
            // or missing value leaves prop.value untouched.
            prop.value = d == std::floor(d) && std::abs(d) < 9e15 ? QString::number(qint64(d))
                                                                  : QString::number(d, 'g', 17);
        }
        out.push_back(std::move(prop));
    }
    return true;
}

bool TmjReader::layerProperties(const Node& layer) {
    qsizetype n = 0;
    if (!array(layer.field("properties"), n)) return false;
    // All of a layer's properties are reported together as one loss, with their count, placed at
    // the first of them.
    if (n > 0)
        m_out.lose(
            TiledMapIn::LayerProperty, [&] { return layer.field("properties").at(0).where(); }, n);
    return true;
}

bool TmjReader::layerLook(const Node& layer, bool& visible) {
    // The defaults are those of a plain layer: no offset, full opacity, parallax 1 and no tint. An
    // absent "visible" means shown.
    double offsetX = 0, offsetY = 0, opacity = 1, parallaxX = 1, parallaxY = 1;
    QString tint;
    if (!(real(layer.field("offsetx"), offsetX) && real(layer.field("offsety"), offsetY) &&
          real(layer.field("opacity"), opacity, 1) &&
          real(layer.field("parallaxx"), parallaxX, 1) &&
          real(layer.field("parallaxy"), parallaxY, 1) && text(layer.field("tintcolor"), tint) &&
          boolean(layer.field("visible"), visible, true)))
        return false;
    // An offset is refused because it cannot be kept. Opacity, parallax and tint are only reported
    // as lost and are otherwise ignored.
    if (offsetX != 0 || offsetY != 0)
        return refuse(layer, QStringLiteral("a layer offset by %1, %2 pixels: the map's layers lie "
                                            "on its cells")
                                 .arg(offsetX)
                                 .arg(offsetY));
    auto at = [&] { return layer.where(); };
    if (opacity != 1) m_out.lose(TiledMapIn::Opacity, at);
    if (parallaxX != 1 || parallaxY != 1) m_out.lose(TiledMapIn::Parallax, at);
    if (!tint.isEmpty()) m_out.lose(TiledMapIn::Tint, at);
    return true;
}

bool TmjReader::readData(const Node& layer, const Node& data, const QString& encoding,
                         const QString& compression, qint64 cells, std::vector<uint32_t>& gids) {
    // An infinite map has no fixed width, so its cell messages give only the index and not a
    // column and row.
    const int width = m_infinite ? 0 : m_out.width;
    auto refuseCell = [&](qsizetype entry, const QString& why) {
        // The cell being read is at index gids.size(), the number of cells accepted so far. With a
        // width of 10, index 23 is reported as column 3, row 2. An entry below 0 points at the
        // data node itself.
        const qint64 index = qint64(gids.size());
        const Node at = entry < 0 ? data : data.at(entry);
        if (width == 0) return refuse(at, QStringLiteral("cell %1: %2").arg(index).arg(why));
        return refuse(at, QStringLiteral("cell %1 (column %2, row %3): %4")
                              .arg(index)
                              .arg(index % width)
                              .arg(index / width)
                              .arg(why));
    };
    gids.clear();
    if (encoding == QLatin1String("csv")) {
        if (!compression.isEmpty())
            return refuse(layer.field("compression"),
                          QStringLiteral("tile data as an array with a compression"));
        qsizetype n = 0;
        // A missing data node is refused here, even though array() on its own would accept it as
        // empty.
        if (data.missing() || !array(data, n))
            return refuse(data, QStringLiteral("expected an array of gids"));
        // Too many cells are refused before any cell is read. Too few are caught by the count
        // check at the end.
        if (n > cells)
            return refuse(data, QStringLiteral("more than the layer's %1 cells").arg(cells));
        gids.reserve(size_t(n));
        const QJsonArray list = data.value.toArray();
        for (qsizetype i = 0; i < n; ++i) {
            const QJsonValue cell = list.at(i);
            // Text is refused separately so that the message can quote it, for example "5" in
            // quotes.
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
            // The checks run in this order: a fraction first, then a negative value, then a value
            // too large. So -0.5 is reported as a fraction.
            if (d != std::floor(d))
                return refuseCell(
                    i, QStringLiteral("gid %1 is a fraction: a gid is a whole number").arg(shown));
            if (d < 0)
                return refuseCell(
                    i, QStringLiteral("gid %1 is negative: a gid is 0 or more").arg(shown));
            if (d > 4294967295.0)
                return refuseCell(
                    i, QStringLiteral("gid %1 is past 4294967295, the most a gid is").arg(shown));
            // The value is whole and between 0 and 4294967295, so the conversion to uint32_t is
            // exact.
            gids.push_back(uint32_t(d));
        }
    } else if (encoding == QLatin1String("base64")) {
        QString encoded;
        // Here, a missing data node or one that is not text gives the same message.
        if (data.missing() || !text(data, encoded))
            return refuse(data, QStringLiteral("expected Base64 text"));
        if (const QString why =
                decodeBase64Gids(QByteArray(encoded.toLatin1()), compression, cells, gids);
            !why.isEmpty())
            return refuse(data, why);
    } else {
        return refuse(
            layer.field("encoding"),
            QStringLiteral("an encoding \"%1\": expected csv or base64").arg(encoding.left(20)));
    }
    // Every encoding has to yield exactly the expected number of cells, no more and no fewer.
    if (qint64(gids.size()) != cells)
        return refuse(data,
                      QStringLiteral("%1 cells in a layer of %2").arg(gids.size()).arg(cells));
    return true;
}

bool TmjReader::readTileLayer(const Node& layer, bool visible) {
    TiledMapIn::TileLayer out;
    out.where = layer.where();
    qint64 width = 0, height = 0;
    QString encoding, compression;
    bool shown = true;
    // A missing encoding means csv, and a missing compression means none.
    if (!(integer(layer.field("width"), width) && integer(layer.field("height"), height) &&
          text(layer.field("name"), out.name) &&
          text(layer.field("encoding"), encoding, QStringLiteral("csv")) &&
          text(layer.field("compression"), compression) && layerProperties(layer) &&
          layerLook(layer, shown)))
        return false;
    // The layer is shown only if both the layer itself and every enclosing group are visible.
    out.visible = visible && shown;
    if (const QString why = checkLayer(m_out, m_infinite, width, height, 0, 0); !why.isEmpty())
        return refuse(layer, why);
    if (!m_infinite) {
        // The map's cell count is charged against the running total of all tile layers. A
        // non-empty answer refuses the layer.
        if (const QString why = holdCells(m_cellsHeld, maxCells(m_out)); !why.isEmpty())
            return refuse(layer, why);
        if (!layer.field("chunks").missing())
            return refuse(layer.field("chunks"), QStringLiteral("chunks in a map that is not "
                                                                "infinite"));
        // The number of cells expected is the map's own cell count, which checkLayer has already
        // compared with the layer's width and height.
        if (!readData(layer, layer.field("data"), encoding, compression, maxCells(m_out), out.gids))
            return false;
    } else {
        std::vector<tiled::Chunks::Chunk> chunks;
        const Node list = layer.field("chunks");
        qsizetype n = 0;
        // When "chunks" is missing, the layer has no chunks at all.
        if (!array(list, n)) return false;
        for (qsizetype i = 0; i < n; ++i) {
            const Node c = list.at(i);
            tiled::Chunks::Chunk chunk;
            // A chunk that is not an object reads every field as missing and so gets 0 for each.
            // Its width of 0 is then refused below.
            if (!(integer(c.field("x"), chunk.x) && integer(c.field("y"), chunk.y) &&
                  integer(c.field("width"), chunk.width) &&
                  integer(c.field("height"), chunk.height)))
                return false;
            // Each side must be between 1 and 32768, and each corner within 2^30 of the origin.
            // This keeps width times height well inside qint64.
            if (chunk.width < 1 || chunk.height < 1 || chunk.width > 32768 ||
                chunk.height > 32768 || std::abs(chunk.x) > (1 << 30) ||
                std::abs(chunk.y) > (1 << 30))
                return refuse(c, QStringLiteral("a chunk of %1 x %2 cells at %3, %4")
                                     .arg(chunk.width)
                                     .arg(chunk.height)
                                     .arg(chunk.x)
                                     .arg(chunk.y));
            // The cells of every chunk in every layer are counted together in m_chunks.cells.
            if (const QString why = holdCells(m_chunks.cells, chunk.width * chunk.height);
                !why.isEmpty())
                return refuse(c, why);
            if (!readData(layer, c.field("data"), encoding, compression, chunk.width * chunk.height,
                          chunk.gids))
                return false;
            chunks.push_back(std::move(chunk));
        }
        // This is pushed in step with m_out.tileLayers below, so the n-th chunk list belongs to
        // the n-th tile layer.
        m_chunks.layers.push_back(std::move(chunks));
    }
    m_out.tileLayers.push_back(std::move(out));
    return true;
}

bool TmjReader::readObjectLayer(const Node& layer) {
    bool shown = true;
    if (!(layerLook(layer, shown) && layerProperties(layer))) return false;
    const Node objects = layer.field("objects");
    qsizetype n = 0;
    if (!array(objects, n)) return false;
    // Each object records the position of its layer among the object layers, and that position
    // indexes objectLayerPaths.
    const int index = int(m_out.objectLayerPaths.size());
    m_out.objectLayerPaths.push_back(layer.path);
    for (qsizetype i = 0; i < n; ++i)
        if (!readObject(objects.at(i), index, int(i))) return false;
    return true;
}

bool TmjReader::readObject(const Node& node, int layer, int index) {
    if (!node.value.isObject()) return refuse(node, QStringLiteral("expected an object"));
    // The count is checked before the object is read, so the 32768th object is refused.
    if (m_out.objects.size() >= 32767)
        return refuse(node, QStringLiteral("more than 32767 objects, the most a map holds"));
    TiledMapIn::Object o;
    o.layer = layer;
    o.index = index;
    QString type, cls;
    double rotation = 0;
    if (!(real(node.field("x"), o.x) && real(node.field("y"), o.y) &&
          real(node.field("width"), o.width) && real(node.field("height"), o.height) &&
          real(node.field("rotation"), rotation) && text(node.field("name"), o.name) &&
          text(node.field("type"), type) && text(node.field("class"), cls)))
        return false;
    auto where = [&] { return node.where(); };
    if (rotation != 0) m_out.lose(TiledMapIn::Rotation, where);
    if (!node.field("template").missing()) m_out.lose(TiledMapIn::Template, where);
    if (!node.field("gid").missing()) {
        m_out.lose(TiledMapIn::Shape, where);
        // For a tile object, y is moved up by its height: y 96 with height 32 becomes 64.
        o.y -= o.height;
    }
    for (const char* shape : {"ellipse", "point"}) {
        bool set = false;
        // "ellipse" and "point" count as a loss only when they are true. A false value is still
        // checked to be a boolean.
        if (!boolean(node.field(shape), set)) return false;
        if (set) m_out.lose(TiledMapIn::Shape, where);
    }
    for (const char* shape : {"polygon", "polyline", "text"})
        if (!node.field(shape).missing()) m_out.lose(TiledMapIn::Shape, where);
    // The object's kind comes from its "type" and "class" together, and a non-empty answer from
    // objectClass refuses the object.
    if (const QString why = objectClass(type, cls, o.kind); !why.isEmpty())
        return refuse(node, why);
    if (!readProperties(node.field("properties"), o.properties)) return false;
    // The object is added only after every check has passed, so a refused object is never kept.
    m_out.objects.push_back(std::move(o));
    return true;
}

} // namespace

Status readTmj(const QByteArray& bytes, TiledMapIn& out) {
    // Each call uses a fresh reader, so no state from an earlier file carries over.
    TmjReader reader(out);
    return reader.run(bytes);
}

Status readTsj(const QByteArray& bytes, TiledMapIn& map, TiledMapIn::TileSet& set) {
    // The set receives the tile set, while map takes any refusals and reported losses.
    TmjReader reader(map);
    return reader.runTileSet(bytes, set);
}

} // namespace varno::tiled

// TMX: Tiled's XML map format, written and read with Qt's XML streams.

#include "core/tmx/tiledformats.h"

#include <QBuffer>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

namespace varno::tiled {

namespace {

void writeProperties(QXmlStreamWriter& w, const std::vector<MapOut::Property>& properties) {
    if (properties.empty()) return;
    w.writeStartElement(QStringLiteral("properties"));
    for (const MapOut::Property& p : properties) {
        w.writeEmptyElement(QStringLiteral("property"));
        w.writeAttribute(QStringLiteral("name"), p.name);
        // A string property leaves its type out, as Tiled writes it.
        if (p.isInt) w.writeAttribute(QStringLiteral("type"), QStringLiteral("int"));
        w.writeAttribute(QStringLiteral("value"), p.isInt ? QString::number(p.number) : p.text);
    }
    w.writeEndElement();
}

} // namespace

QByteArray writeTmx(const MapOut& map) {
    const TiledTileSet& tiles = *map.tiles;
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("map"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.8"));
    w.writeAttribute(QStringLiteral("orientation"), QStringLiteral("orthogonal"));
    w.writeAttribute(QStringLiteral("renderorder"), QStringLiteral("right-down"));
    w.writeAttribute(QStringLiteral("width"), QString::number(map.width));
    w.writeAttribute(QStringLiteral("height"), QString::number(map.height));
    w.writeAttribute(QStringLiteral("tilewidth"), QString::number(tiles.tileWidth));
    w.writeAttribute(QStringLiteral("tileheight"), QString::number(tiles.tileHeight));
    w.writeAttribute(QStringLiteral("infinite"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("nextlayerid"), QStringLiteral("3"));
    w.writeAttribute(QStringLiteral("nextobjectid"), QString::number(map.objects.size() + 1));
    writeProperties(w, map.properties);

    // The tile set as an image collection: a picture of its own a tile.
    int maxWidth = tiles.tileWidth, maxHeight = tiles.tileHeight, count = 0;
    for (const TiledTile& t : tiles.tiles)
        if (!t.image.isEmpty()) {
            maxWidth = std::max(maxWidth, t.width);
            maxHeight = std::max(maxHeight, t.height);
            ++count;
        }
    w.writeStartElement(QStringLiteral("tileset"));
    w.writeAttribute(QStringLiteral("firstgid"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("name"), tiles.name);
    w.writeAttribute(QStringLiteral("tilewidth"), QString::number(maxWidth));
    w.writeAttribute(QStringLiteral("tileheight"), QString::number(maxHeight));
    w.writeAttribute(QStringLiteral("tilecount"), QString::number(count));
    w.writeAttribute(QStringLiteral("columns"), QStringLiteral("0"));
    for (size_t i = 0; i < tiles.tiles.size(); ++i) {
        const TiledTile& t = tiles.tiles[i];
        if (t.image.isEmpty()) continue;
        w.writeStartElement(QStringLiteral("tile"));
        w.writeAttribute(QStringLiteral("id"), QString::number(i));
        w.writeEmptyElement(QStringLiteral("image"));
        w.writeAttribute(QStringLiteral("width"), QString::number(t.width));
        w.writeAttribute(QStringLiteral("height"), QString::number(t.height));
        w.writeAttribute(QStringLiteral("source"), t.image);
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("layer"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("name"), QLatin1String(tileLayer));
    w.writeAttribute(QStringLiteral("width"), QString::number(map.width));
    w.writeAttribute(QStringLiteral("height"), QString::number(map.height));
    w.writeStartElement(QStringLiteral("data"));
    w.writeAttribute(QStringLiteral("encoding"), QStringLiteral("csv"));
    // A row a line, as Tiled writes CSV.
    QString csv;
    csv.reserve(qsizetype(map.gids.size()) * 4 + map.height + 1);
    csv += u'\n';
    for (size_t i = 0; i < map.gids.size(); ++i) {
        csv += QString::number(map.gids[i]);
        if (i + 1 < map.gids.size()) csv += u',';
        if ((i + 1) % size_t(map.width) == 0) csv += u'\n';
    }
    w.writeCharacters(csv);
    w.writeEndElement(); // data
    w.writeEndElement(); // layer

    w.writeStartElement(QStringLiteral("objectgroup"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("2"));
    w.writeAttribute(QStringLiteral("name"), QLatin1String(objectLayer));
    // Objects stay in the map's order, which is the order they are drawn in.
    w.writeAttribute(QStringLiteral("draworder"), QStringLiteral("index"));
    for (const MapOut::Object& o : map.objects) {
        w.writeStartElement(QStringLiteral("object"));
        w.writeAttribute(QStringLiteral("id"), QString::number(o.id));
        if (!o.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), o.name);
        w.writeAttribute(QStringLiteral("type"), o.type);
        w.writeAttribute(QStringLiteral("x"), hundredthsText(o.x));
        w.writeAttribute(QStringLiteral("y"), hundredthsText(o.y));
        w.writeAttribute(QStringLiteral("width"), hundredthsText(o.width));
        w.writeAttribute(QStringLiteral("height"), hundredthsText(o.height));
        writeProperties(w, o.properties);
        w.writeEndElement();
    }
    w.writeEndElement(); // objectgroup
    w.writeEndElement(); // map
    w.writeEndDocument();
    return bytes;
}

namespace {

using Where = TiledMapIn::Where;

// The value of a gid written in decimal digits; past 2^40, 2^40 (any value
// past 32 bits is refused alike).
quint64 gidOf(QStringView digits) {
    quint64 gid = 0;
    for (const QChar d : digits)
        gid = std::min<quint64>(gid * 10 + (d.unicode() - u'0'), quint64(1) << 40);
    return gid;
}

// One read of a TMX file (or of a TSX file: a tile set alone). Every step
// returns false at the first refusal, which `m_fail` keeps.
class TmxReader {
public:
    // The bytes are handed to Qt's reader a block at a time, through a
    // device: given the whole array, it decodes all of it into one text
    // first, twice the file's size held while it parses.
    TmxReader(QIODevice* bytes, TiledMapIn& out) : m_r(bytes), m_out(out) {}
    // A text decoded before: the reader takes it as it is, whatever
    // encoding its XML declaration names.
    TmxReader(const QString& text, TiledMapIn& out) : m_r(text), m_out(out) {}

    Status run();
    Status runTileSet(TiledMapIn::TileSet& set);

private:
    // The element just started, named with the attribute that tells it.
    Where here(const char* attribute = nullptr) const {
        QString element = u'<' + m_r.name().toString();
        if (attribute) {
            const QStringView value = m_r.attributes().value(QLatin1String(attribute));
            if (!value.isEmpty())
                element += QStringLiteral(" %1=\"%2\"")
                               .arg(QLatin1String(attribute), value.left(80).toString());
        }
        return {int(m_r.lineNumber()), element + u'>'};
    }
    bool refuse(const Where& where, const QString& why) {
        if (m_fail.ok()) m_fail = m_out.refuse(where, why);
        return false;
    }
    // Attributes of the element just started; a missing one takes `def`.
    bool integer(const Where& where, const char* name, qint64 def, qint64& out);
    bool real(const Where& where, const char* name, double& out, double def = 0);
    QString text(const char* name) const {
        return m_r.attributes().value(QLatin1String(name)).toString();
    }
    bool has(const char* name) const { return m_r.attributes().hasAttribute(QLatin1String(name)); }
    // The element as a place, made only when it is needed: its line now.
    auto later(const char* attribute = nullptr) {
        return [w = here(attribute)] { return w; };
    }

    bool readMap();
    bool readLayers(bool visible, bool isMap);
    bool readProperties(std::vector<TiledMapIn::Property>& out);
    // A layer's properties and look: what the map cannot carry is counted.
    bool layerLook(const Where& where, bool& visible);
    bool layerProperties();
    bool readTileSet(TiledMapIn::TileSet& set);
    bool readTileLayer(bool visible);
    bool readData(const QString& encoding, const QString& compression, std::vector<uint32_t>& gids,
                  qint64 cells);
    bool readChunk(const QString& encoding, const QString& compression,
                   std::vector<tiled::Chunks::Chunk>& chunks);
    bool takeCsv(const std::function<Where()>& where, const QString& text, qint64 cells,
                 std::vector<uint32_t>& gids);
    bool readObjectLayer();
    bool readObject();

    QXmlStreamReader m_r;
    TiledMapIn& m_out;
    Status m_fail;
    bool m_infinite = false;
    bool m_tileSetFile = false; // reading a tile set file
    qint64 m_cellsHeld = 0;     // by the tile layers read
    tiled::Chunks m_chunks;
    // Property names and values met before, shared rather than kept again.
    QSet<QString> m_names;
};

bool TmxReader::integer(const Where& where, const char* name, qint64 def, qint64& out) {
    if (!has(name)) {
        out = def;
        return true;
    }
    bool ok = false;
    out = m_r.attributes().value(QLatin1String(name)).toLongLong(&ok);
    return ok ||
           refuse(where, QStringLiteral("%1: expected a whole number").arg(QLatin1String(name)));
}

bool TmxReader::real(const Where& where, const char* name, double& out, double def) {
    out = def;
    if (!has(name)) return true;
    bool ok = false;
    out = m_r.attributes().value(QLatin1String(name)).toDouble(&ok);
    return (ok && std::isfinite(out)) ||
           refuse(where, QStringLiteral("%1: expected a number").arg(QLatin1String(name)));
}

Status TmxReader::run() {
    if (!m_r.readNextStartElement() || m_r.name() != QLatin1String("map")) {
        if (!m_r.hasError())
            refuse({int(m_r.lineNumber()), {}}, QStringLiteral("not a TMX map (expected <map>)"));
    } else {
        readMap();
    }
    if (m_fail.ok() && m_r.hasError())
        refuse({int(m_r.lineNumber()), {}},
               QStringLiteral("not well-formed XML: %1").arg(m_r.errorString()));
    return m_fail;
}

Status TmxReader::runTileSet(TiledMapIn::TileSet& set) {
    if (!m_r.readNextStartElement() || m_r.name() != QLatin1String("tileset")) {
        if (!m_r.hasError())
            refuse({int(m_r.lineNumber()), {}},
                   QStringLiteral("not a TSX tile set (expected <tileset>)"));
    } else {
        m_tileSetFile = true;
        readTileSet(set);
    }
    if (m_fail.ok() && m_r.hasError())
        refuse({int(m_r.lineNumber()), {}},
               QStringLiteral("not well-formed XML: %1").arg(m_r.errorString()));
    return m_fail;
}

bool TmxReader::readMap() {
    const Where where = here();
    qint64 width = 0, height = 0, tileWidth = 0, tileHeight = 0, infinite = 0;
    if (!(integer(where, "width", 0, width) && integer(where, "height", 0, height) &&
          integer(where, "tilewidth", 0, tileWidth) &&
          integer(where, "tileheight", 0, tileHeight) && integer(where, "infinite", 0, infinite)))
        return false;
    if (const QString why =
            checkMapShape(text("orientation"), infinite != 0, width, height, tileWidth, tileHeight);
        !why.isEmpty())
        return refuse(where, why);
    m_infinite = infinite != 0;
    m_out.width = m_infinite ? 0 : int(width);
    m_out.height = m_infinite ? 0 : int(height);
    m_out.tileWidth = int(tileWidth);
    m_out.tileHeight = int(tileHeight);
    if (!readLayers(true, true)) return false;
    if (m_infinite)
        if (const QString why = assembleChunks(m_chunks, m_out); !why.isEmpty())
            return refuse(where, why);
    return true;
}

// The map's children, or a group layer's.
bool TmxReader::readLayers(bool visible, bool isMap) {
    bool hadProperties = false;
    while (m_r.readNextStartElement()) {
        const QStringView name = m_r.name();
        if (name == QLatin1String("properties") && !isMap) {
            if (!layerProperties()) return false;
        } else if (name == QLatin1String("properties")) {
            if (hadProperties) return refuse(here(), QStringLiteral("a second <properties>"));
            hadProperties = true;
            std::vector<TiledMapIn::Property> list;
            if (!readProperties(list)) return false;
            for (const TiledMapIn::Property& p : list)
                if (const QString why = takeMapProperty(p, m_out); !why.isEmpty())
                    return refuse(m_out.propertyWhere(nullptr, p), why);
        } else if (name == QLatin1String("tileset")) {
            TiledMapIn::TileSet set;
            if (!readTileSet(set)) return false;
            m_out.tileSets.push_back(std::move(set));
        } else if (name == QLatin1String("layer")) {
            if (!readTileLayer(visible)) return false;
        } else if (name == QLatin1String("objectgroup")) {
            if (!readObjectLayer()) return false;
        } else if (name == QLatin1String("imagelayer")) {
            m_out.lose(TiledMapIn::ImageLayer, later("name"));
            m_r.skipCurrentElement();
        } else if (name == QLatin1String("group")) {
            const Where at = here("name");
            bool shown = true;
            if (!layerLook(at, shown)) return false;
            if (!readLayers(visible && shown, false)) return false;
        } else {
            m_r.skipCurrentElement();
        }
    }
    return !m_r.hasError();
}

bool TmxReader::layerLook(const Where& where, bool& visible) {
    double offsetX = 0, offsetY = 0, opacity = 1, parallaxX = 1, parallaxY = 1;
    qint64 shown = 1;
    if (!(real(where, "offsetx", offsetX) && real(where, "offsety", offsetY) &&
          real(where, "opacity", opacity, 1) && real(where, "parallaxx", parallaxX, 1) &&
          real(where, "parallaxy", parallaxY, 1) && integer(where, "visible", 1, shown)))
        return false;
    if (offsetX != 0 || offsetY != 0)
        return refuse(where, QStringLiteral("a layer offset by %1, %2 pixels: the map's layers lie "
                                            "on its cells")
                                 .arg(offsetX)
                                 .arg(offsetY));
    auto at = [&] { return where; };
    if (opacity != 1) m_out.lose(TiledMapIn::Opacity, at);
    if (parallaxX != 1 || parallaxY != 1) m_out.lose(TiledMapIn::Parallax, at);
    if (!text("tintcolor").isEmpty()) m_out.lose(TiledMapIn::Tint, at);
    visible = shown != 0;
    return true;
}

bool TmxReader::layerProperties() {
    std::vector<TiledMapIn::Property> list;
    if (!readProperties(list)) return false;
    if (!list.empty())
        m_out.lose(
            TiledMapIn::LayerProperty, [&] { return m_out.propertyWhere(nullptr, list.front()); },
            qint64(list.size()));
    return true;
}

bool TmxReader::readProperties(std::vector<TiledMapIn::Property>& out) {
    while (m_r.readNextStartElement()) {
        if (m_r.name() != QLatin1String("property")) {
            m_r.skipCurrentElement();
            continue;
        }
        TiledMapIn::Property p;
        p.line = int(m_r.lineNumber());
        p.index = int(out.size());
        {
            QString name = text("name");
            const auto it = m_names.constFind(name);
            p.name = it != m_names.constEnd() ? *it : *m_names.insert(name);
        }
        p.type = propertyType(m_r.attributes().value(QLatin1String("type")));
        if (p.type == QLatin1String("class")) {
            // Its members are properties of their own: it is kept without a
            // value, a loss unless its name wants a text or number.
            m_r.skipCurrentElement();
        } else if (has("value")) {
            const QStringView value = m_r.attributes().value(QLatin1String("value"));
            // Short values ("0", "1", a name) repeat across objects.
            if (value.size() <= 8) {
                QString v = value.toString();
                const auto it = m_names.constFind(v);
                p.value = it != m_names.constEnd() ? *it : *m_names.insert(v);
            } else {
                p.value = value.toString();
            }
            m_r.skipCurrentElement();
        } else {
            // A text of several lines is the element's content.
            p.value = m_r.readElementText(QXmlStreamReader::SkipChildElements);
        }
        if (m_r.hasError()) return false;
        out.push_back(std::move(p));
    }
    return !m_r.hasError();
}

bool TmxReader::readTileSet(TiledMapIn::TileSet& set) {
    set.where = here(has("source") ? "source" : "name");
    const Where& at = set.where;
    qint64 tileWidth = 0, tileHeight = 0, margin = 0, spacing = 0, columns = 0;
    if (!(integer(at, "firstgid", 0, set.firstGid) && integer(at, "tilewidth", 0, tileWidth) &&
          integer(at, "tileheight", 0, tileHeight) && integer(at, "margin", 0, margin) &&
          integer(at, "spacing", 0, spacing) && integer(at, "columns", 0, columns) &&
          integer(at, "tilecount", 0, set.tileCount)))
        return false;
    auto fits = [](qint64 v) { return v >= -1 && v <= 1 << 24; };
    if (!fits(tileWidth) || !fits(tileHeight) || !fits(margin) || !fits(spacing) ||
        !fits(columns) || !fits(set.tileCount))
        return refuse(at, QStringLiteral("a tile set's sizes and counts are 0 to 16777216"));
    set.tileWidth = int(tileWidth), set.tileHeight = int(tileHeight), set.margin = int(margin);
    set.spacing = int(spacing), set.columns = int(columns);
    set.source = text("source");
    set.name = text("name");
    while (m_r.readNextStartElement()) {
        const QStringView name = m_r.name();
        if (name == QLatin1String("image")) {
            const Where w = here("source");
            qint64 iw = 0, ih = 0;
            if (!(integer(w, "width", 0, iw) && integer(w, "height", 0, ih))) return false;
            if (!fits(iw) || !fits(ih))
                return refuse(w, QStringLiteral("a picture's size is 0 to 16777216 pixels"));
            set.image = text("source");
            set.imageWidth = int(iw), set.imageHeight = int(ih);
            m_r.skipCurrentElement();
        } else if (name == QLatin1String("tile")) {
            const Where w = here("id");
            TiledMapIn::TileSet::Tile tile;
            if (!integer(w, "id", 0, tile.id)) return false;
            if (tile.id < 0 || tile.id > 0x0FFFFFFF)
                return refuse(w, QStringLiteral("a tile id of %1").arg(tile.id));
            while (m_r.readNextStartElement()) {
                if (m_r.name() == QLatin1String("image")) {
                    const Where iw = here("source");
                    qint64 pw = 0, ph = 0;
                    if (!(integer(iw, "width", 0, pw) && integer(iw, "height", 0, ph)))
                        return false;
                    if (!fits(pw) || !fits(ph))
                        return refuse(iw,
                                      QStringLiteral("a picture's size is 0 to 16777216 pixels"));
                    tile.image = text("source");
                    tile.width = int(pw), tile.height = int(ph);
                }
                m_r.skipCurrentElement();
            }
            if (m_r.hasError()) return false;
            if (!tile.image.isEmpty()) set.tiles.push_back(std::move(tile));
        } else {
            m_r.skipCurrentElement();
        }
    }
    if (m_r.hasError()) return false;
    // A tile set file's firstgid is the map's, checked there.
    if (const QString why = checkTileSet(set); !why.isEmpty() && !m_tileSetFile)
        return refuse(at, why);
    return true;
}

bool TmxReader::readTileLayer(bool visible) {
    TiledMapIn::TileLayer layer;
    layer.where = here("name");
    const Where& where = layer.where;
    layer.name = text("name");
    qint64 width = 0, height = 0;
    bool shown = true;
    if (!(integer(where, "width", 0, width) && integer(where, "height", 0, height) &&
          layerLook(where, shown)))
        return false;
    layer.visible = visible && shown;
    if (const QString why = checkLayer(m_out, m_infinite, width, height, 0, 0); !why.isEmpty())
        return refuse(where, why);
    if (!m_infinite)
        if (const QString why = holdCells(m_cellsHeld, maxCells(m_out)); !why.isEmpty())
            return refuse(where, why);
    std::vector<tiled::Chunks::Chunk> chunks;
    bool hadData = false;
    while (m_r.readNextStartElement()) {
        if (m_r.name() == QLatin1String("properties")) {
            if (!layerProperties()) return false;
        } else if (m_r.name() == QLatin1String("data")) {
            if (hadData) return refuse(here(), QStringLiteral("a second <data>"));
            hadData = true;
            const QString encoding = text("encoding"), compression = text("compression");
            if (m_infinite) {
                while (m_r.readNextStartElement()) {
                    if (m_r.name() != QLatin1String("chunk")) {
                        m_r.skipCurrentElement();
                        continue;
                    }
                    if (!readChunk(encoding, compression, chunks)) return false;
                }
                if (m_r.hasError()) return false;
            } else if (!readData(encoding, compression, layer.gids, maxCells(m_out))) {
                return false;
            }
        } else {
            m_r.skipCurrentElement();
        }
    }
    if (m_r.hasError()) return false;
    if (!hadData) return refuse(where, QStringLiteral("no <data>: the layer has no cells"));
    m_out.tileLayers.push_back(std::move(layer));
    if (m_infinite) m_chunks.layers.push_back(std::move(chunks));
    return true;
}

// A chunk of an infinite map: its place and size, then its data as the
// layer's <data> encodes it.
bool TmxReader::readChunk(const QString& encoding, const QString& compression,
                          std::vector<tiled::Chunks::Chunk>& chunks) {
    const Where where = here();
    tiled::Chunks::Chunk c;
    if (!(integer(where, "x", 0, c.x) && integer(where, "y", 0, c.y) &&
          integer(where, "width", 0, c.width) && integer(where, "height", 0, c.height)))
        return false;
    if (c.width < 1 || c.height < 1 || c.width > 32768 || c.height > 32768 ||
        std::abs(c.x) > (1 << 30) || std::abs(c.y) > (1 << 30))
        return refuse(where, QStringLiteral("a chunk of %1 x %2 cells at %3, %4")
                                 .arg(c.width)
                                 .arg(c.height)
                                 .arg(c.x)
                                 .arg(c.y));
    if (const QString why = holdCells(m_chunks.cells, c.width * c.height); !why.isEmpty())
        return refuse(where, why);
    if (!readData(encoding, compression, c.gids, c.width * c.height)) return false;
    chunks.push_back(std::move(c));
    return true;
}

// The cells of the <data> element or <chunk> just started, encoded as the
// layer's <data> says.
bool TmxReader::readData(const QString& encoding, const QString& compression,
                         std::vector<uint32_t>& gids, qint64 cells) {
    // The element as a place, made for a refusal only: an infinite map has
    // thousands of chunks.
    const int line = int(m_r.lineNumber());
    const bool chunk = m_r.name() == QLatin1String("chunk");
    auto where = [&] {
        if (chunk) return Where{line, QStringLiteral("<chunk>")};
        return Where{line, encoding.isEmpty()
                               ? QStringLiteral("<data>")
                               : QStringLiteral("<data encoding=\"%1\">").arg(encoding.left(80))};
    };
    gids.clear();
    if (encoding == QLatin1String("csv") || encoding == QLatin1String("base64")) {
        const QString content = m_r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_r.hasError()) return false;
        if (encoding == QLatin1String("base64")) {
            if (const QString why =
                    decodeBase64Gids(QByteArray(content.toLatin1()), compression, cells, gids);
                !why.isEmpty())
                return refuse(where(), why);
        } else {
            if (!compression.isEmpty())
                return refuse(where(), QStringLiteral("CSV tile data with a compression"));
            if (!takeCsv(where, content, cells, gids)) return false;
        }
    } else if (encoding.isEmpty()) {
        // A <tile gid="N"/> a cell; a missing gid is an empty cell.
        while (m_r.readNextStartElement()) {
            if (m_r.name() != QLatin1String("tile")) {
                m_r.skipCurrentElement();
                continue;
            }
            const Where at = here();
            quint64 gid = 0;
            if (has("gid")) {
                const QStringView digits = m_r.attributes().value(QLatin1String("gid")).trimmed();
                if (const QString why = gidTextProblem(digits); !why.isEmpty())
                    return refuse(at, why);
                gid = gidOf(digits);
            }
            if (qint64(gids.size()) >= cells)
                return refuse(at, QStringLiteral("more than the layer's %1 cells").arg(cells));
            if (const QString why = checkGid(gid); !why.isEmpty()) return refuse(at, why);
            gids.push_back(uint32_t(gid));
            m_r.skipCurrentElement();
        }
        if (m_r.hasError()) return false;
    } else {
        return refuse(
            where(),
            QStringLiteral("an encoding \"%1\": expected csv or base64").arg(encoding.left(20)));
    }
    if (qint64(gids.size()) != cells)
        return refuse(where(),
                      QStringLiteral("%1 cells in a layer of %2").arg(gids.size()).arg(cells));
    return true;
}

bool TmxReader::takeCsv(const std::function<Where()>& where, const QString& text, qint64 cells,
                        std::vector<uint32_t>& gids) {
    const int width = m_infinite ? 0 : m_out.width;
    auto cellRefused = [&](qint64 index, const QString& why) {
        if (width == 0) return refuse(where(), QStringLiteral("cell %1: %2").arg(index).arg(why));
        return refuse(where(), QStringLiteral("cell %1 (column %2, row %3): %4")
                                   .arg(index)
                                   .arg(index % width)
                                   .arg(index / width)
                                   .arg(why));
    };
    // A gid takes two characters at least: the text bounds what is reserved.
    gids.reserve(size_t(std::min<qint64>(cells, text.size() / 2 + 1)));
    // Numbers between commas, blanks and line ends around them; a comma may
    // end the last row.
    const QChar* c = text.constData();
    const QChar* const end = c + text.size();
    auto blank = [](QChar ch) { return ch == u' ' || ch == u'\n' || ch == u'\r' || ch == u'\t'; };
    while (true) {
        while (c < end && blank(*c))
            ++c;
        if (c == end) return true; // after a comma ending the last row
        // The gid's text runs to a comma or a blank; anything but digits in
        // it is named as what it is (a fraction, a hexadecimal number).
        const QChar* const start = c;
        quint64 gid = 0;
        bool digits = true;
        while (c < end && *c != u',' && !blank(*c)) {
            const char16_t d = c->unicode();
            if (d >= u'0' && d <= u'9')
                gid = std::min<quint64>(gid * 10 + (d - u'0'), quint64(1) << 40);
            else
                digits = false;
            ++c;
        }
        if (!digits || c == start)
            return cellRefused(qint64(gids.size()), gidTextProblem(QStringView(start, c)));
        if (qint64(gids.size()) >= cells)
            return refuse(where(), QStringLiteral("more than the layer's %1 cells").arg(cells));
        if (const QString why = checkGid(gid); !why.isEmpty())
            return cellRefused(qint64(gids.size()), why);
        gids.push_back(uint32_t(gid));
        while (c < end && blank(*c))
            ++c;
        if (c == end) return true;
        if (*c != u',') return cellRefused(qint64(gids.size()), QStringLiteral("expected a comma"));
        ++c;
    }
}

bool TmxReader::readObjectLayer() {
    const Where where = here("name");
    bool shown = true;
    if (!layerLook(where, shown)) return false;
    while (m_r.readNextStartElement()) {
        if (m_r.name() == QLatin1String("properties")) {
            if (!layerProperties()) return false;
        } else if (m_r.name() == QLatin1String("object")) {
            if (!readObject()) return false;
        } else {
            m_r.skipCurrentElement();
        }
    }
    return !m_r.hasError();
}

bool TmxReader::readObject() {
    TiledMapIn::Object o;
    o.line = int(m_r.lineNumber());
    {
        bool ok = false;
        const qint64 id = m_r.attributes().value(QLatin1String("id")).toLongLong(&ok);
        o.id = ok && id >= 0 ? id : -1;
    }
    auto where = [&] { return m_out.objectWhere(o); };
    // Past the most a map holds, nothing more is kept.
    if (m_out.objects.size() >= 32767)
        return refuse(where(), QStringLiteral("more than 32767 objects, the most a map holds"));
    double rotation = 0;
    // The place is named only for a refusal.
    const Where none;
    if (!(real(none, "x", o.x) && real(none, "y", o.y) && real(none, "width", o.width) &&
          real(none, "height", o.height) && real(none, "rotation", rotation))) {
        const QString why = m_fail.message;
        m_fail = Status();
        return refuse(where(), why);
    }
    if (rotation != 0) m_out.lose(TiledMapIn::Rotation, where);
    if (has("template")) m_out.lose(TiledMapIn::Template, where);
    // A tile object stands on its bottom-left corner.
    if (has("gid")) {
        m_out.lose(TiledMapIn::Shape, where);
        o.y -= o.height;
    }
    o.name = text("name");
    if (const QString why = objectClass(text("type"), text("class"), o.kind); !why.isEmpty())
        return refuse(where(), why);
    if (const auto it = m_names.constFind(o.kind); it != m_names.constEnd())
        o.kind = *it;
    else
        m_names.insert(o.kind);
    bool hadProperties = false;
    while (m_r.readNextStartElement()) {
        const QStringView name = m_r.name();
        if (name == QLatin1String("properties")) {
            if (hadProperties) return refuse(here(), QStringLiteral("a second <properties>"));
            hadProperties = true;
            if (!readProperties(o.properties)) return false;
        } else {
            if (name == QLatin1String("ellipse") || name == QLatin1String("point") ||
                name == QLatin1String("polygon") || name == QLatin1String("polyline") ||
                name == QLatin1String("text"))
                m_out.lose(TiledMapIn::Shape, where);
            m_r.skipCurrentElement();
        }
    }
    if (m_r.hasError()) return false;
    m_out.objects.push_back(std::move(o));
    return true;
}

// The text of a TMX file as the XML reader is to parse it. Tiled writes
// UTF-8, and the bytes are parsed as they are; a file in another encoding
// (UTF-16 or UTF-32 by its start, or another one its XML declaration names)
// is decoded here, and the reader parses that text, so that the markup
// checked is the markup parsed.
struct TmxText {
    QByteArray utf8; // what checkMarkup scans
    QString decoded; // the text the reader parses, when decoded here
    bool isDecoded = false;
};

// The encoding that the XML declaration starting `bytes` names, and the
// offset past the declaration; empty when it names none.
QByteArray declaredEncoding(const QByteArray& bytes, qsizetype& past) {
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    const size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (text.substr(start, 5) != "<?xml" || text.size() < start + 6 ||
        std::string_view(" \t\r\n").find(text[start + 5]) == std::string_view::npos)
        return {};
    const size_t end = text.find("?>", start);
    if (end == std::string_view::npos) return {};
    past = qsizetype(end + 2);
    const std::string_view decl = text.substr(start, end - start);
    size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return {};
    at = decl.find_first_not_of(" \t\r\n", at + 8);
    if (at == std::string_view::npos || decl[at] != '=') return {};
    at = decl.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (decl[at] != '"' && decl[at] != '\'')) return {};
    const size_t close = decl.find(decl[at], at + 1);
    if (close == std::string_view::npos) return {};
    return QByteArray(decl.data() + at + 1, qsizetype(close - at - 1));
}

Status tmxText(const QByteArray& bytes, const TiledMapIn& out, TmxText& text) {
    const QStringConverter::Encoding first =
        QStringConverter::encodingForData(bytes, u'<').value_or(QStringConverter::Utf8);
    if (first != QStringConverter::Utf8) {
        QStringDecoder decode(first);
        text.decoded = decode(bytes);
        if (decode.hasError())
            return out.refuse({}, QStringLiteral("not well-formed XML: incorrectly encoded "
                                                 "content"));
    } else {
        qsizetype past = 0;
        const QByteArray name = declaredEncoding(bytes, past);
        if (name.isEmpty() ||
            QStringConverter::encodingForName(name.constData()) == QStringConverter::Utf8) {
            text.utf8 = bytes;
            return Status::success();
        }
        QStringDecoder decode(name.constData());
        if (!decode.isValid())
            return out.refuse({1, {}}, QStringLiteral("not well-formed XML: the encoding %1 is "
                                                      "unsupported")
                                           .arg(QString::fromLatin1(name.left(40))));
        text.decoded = QString::fromUtf8(bytes.first(past)) + decode(bytes.sliced(past));
        if (decode.hasError())
            return out.refuse({}, QStringLiteral("not well-formed XML: incorrectly encoded "
                                                 "content"));
    }
    text.utf8 = text.decoded.toUtf8();
    text.isDecoded = true;
    return Status::success();
}

// One pass over the markup of `text` (UTF-8), in time linear in its length:
// refuses an element of more than kMaxTmxAttributes attributes, a file of
// more namespace declarations than that, and a document type with
// declarations of its own, whose entities and attribute defaults would add
// attributes that the pass does not see (Tiled writes none; older versions
// wrote a document type naming a DTD file, which is read past). Comments,
// CDATA sections, processing instructions and the XML declaration are
// passed over whole, and a quoted value whole, whatever it holds. What is
// not well-formed is left to the XML reader, which stops at its first
// error.
Status checkMarkup(const QByteArray& text, const TiledMapIn& out) {
    const char* const begin = text.constData();
    const char* const end = begin + text.size();
    // Past the first `what` from `from`; the end when there is none.
    auto past = [&](const char* from, std::string_view what) {
        const std::string_view rest(from, size_t(end - from));
        const size_t at = rest.find(what);
        return at == std::string_view::npos ? end : from + at + what.size();
    };
    // The closing quote of the value that opens at `quote`; the end when
    // there is none.
    auto closing = [&](const char* quote) {
        const void* at = std::memchr(quote + 1, *quote, size_t(end - quote - 1));
        return at ? static_cast<const char*>(at) : end;
    };
    // Lines as the XML reader counts them: CR LF, CR and LF each end one.
    auto lineOf = [&](const char* at) {
        int line = 1;
        for (const char* c = begin; c < at; ++c)
            if (*c == '\n' || (*c == '\r' && (c + 1 == end || c[1] != '\n'))) ++line;
        return line;
    };
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // Namespace declarations stay in scope down the nested elements, and
    // the XML reader looks a prefix up through all of them: their number in
    // the whole file is held to the limit of one element's attributes.
    int namespaces = 0;
    const char* p = begin;
    while (p < end) {
        const void* open = std::memchr(p, '<', size_t(end - p));
        if (!open) break;
        p = static_cast<const char*>(open);
        const std::string_view rest(p, size_t(end - p));
        if (rest.starts_with("<!--")) {
            p = past(p + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            p = past(p + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            p = past(p + 2, "?>");
        } else if (rest.starts_with("<!")) {
            // The document type: one naming a DTD file is read past, its
            // quoted names whole; one with an internal subset is refused.
            const bool doctype = rest.starts_with("<!DOCTYPE");
            const char* c = p + 2;
            for (; c < end && *c != '>'; ++c) {
                if (*c == '"' || *c == '\'') {
                    c = closing(c);
                    if (c == end) break;
                } else if (*c == '[' && doctype) {
                    return out.refuse({lineOf(p), QStringLiteral("<!DOCTYPE>")},
                                      QStringLiteral("a document type with declarations of its "
                                                     "own ([...]), which a Tiled map does not "
                                                     "have: its entities and attribute defaults "
                                                     "are not read"));
                }
            }
            p = c;
        } else if (rest.starts_with("</")) {
            p += 2;
        } else {
            // A start tag: its name, then an attribute at each '=' outside
            // the quoted values.
            const char* c = p + 1;
            while (c < end && !blank(*c) && *c != '/' && *c != '>')
                ++c;
            const char* const nameEnd = c;
            auto refuse = [&](const QString& why) {
                const QString name =
                    QString::fromUtf8(p + 1, std::min<qsizetype>(nameEnd - p - 1, 80));
                return out.refuse({lineOf(p), u'<' + name + u'>'}, why);
            };
            int attributes = 0;
            for (; c < end && *c != '>' && *c != '<'; ++c) {
                if (*c == '"' || *c == '\'') {
                    c = closing(c);
                    if (c == end) break;
                } else if (*c == '=') {
                    if (++attributes > kMaxTmxAttributes)
                        return refuse(QStringLiteral("more than %1 attributes in one element "
                                                     "(Tiled writes about twenty at most)")
                                          .arg(kMaxTmxAttributes));
                    // The attribute's name, back to the blank, quote or
                    // '=' before it: each byte is looked at once more.
                    const char* name = c;
                    while (name > nameEnd && blank(name[-1]))
                        --name;
                    const char* const stop = name;
                    while (name > nameEnd && !blank(name[-1]) && name[-1] != '"' &&
                           name[-1] != '\'' && name[-1] != '=')
                        --name;
                    const std::string_view attribute(name, size_t(stop - name));
                    if ((attribute == "xmlns" || attribute.starts_with("xmlns:")) &&
                        ++namespaces > kMaxTmxAttributes)
                        return refuse(QStringLiteral("more than %1 namespace declarations "
                                                     "(xmlns) in the file, which a Tiled map "
                                                     "does not use")
                                          .arg(kMaxTmxAttributes));
                }
            }
            p = c;
        }
    }
    return Status::success();
}

} // namespace

Status readTmx(const QByteArray& bytes, TiledMapIn& out) {
    TmxText text;
    if (Status st = tmxText(bytes, out, text); !st) return st;
    if (Status st = checkMarkup(text.utf8, out); !st) return st;
    if (text.isDecoded) {
        TmxReader reader(text.decoded, out);
        return reader.run();
    }
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    TmxReader reader(&device, out);
    return reader.run();
}

Status readTsx(const QByteArray& bytes, TiledMapIn& map, TiledMapIn::TileSet& set) {
    TmxText text;
    if (Status st = tmxText(bytes, map, text); !st) return st;
    if (Status st = checkMarkup(text.utf8, map); !st) return st;
    if (text.isDecoded) {
        TmxReader reader(text.decoded, map);
        return reader.runTileSet(set);
    }
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    TmxReader reader(&device, map);
    return reader.runTileSet(set);
}

} // namespace varno::tiled

// TMX: Tiled's XML map format, written and read with Qt's XML streams.

#include "core/tmx/tiledformats.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <cstring>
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
// past 256 is refused alike).
quint64 gidOf(QStringView digits) {
    quint64 gid = 0;
    for (const QChar d : digits)
        gid = std::min<quint64>(gid * 10 + (d.unicode() - u'0'), quint64(1) << 40);
    return gid;
}

// One read of a TMX file. Every step returns false at the first refusal,
// which `m_fail` keeps.
class TmxReader {
public:
    TmxReader(const QByteArray& bytes, TiledMapIn& out) : m_r(bytes), m_out(out) {}
    // A text decoded before: the reader takes it as it is, whatever
    // encoding its XML declaration names.
    TmxReader(const QString& text, TiledMapIn& out) : m_r(text), m_out(out) {}

    Status run();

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
    bool real(const Where& where, const char* name, double& out);
    QString text(const char* name) const {
        return m_r.attributes().value(QLatin1String(name)).toString();
    }
    bool has(const char* name) const { return m_r.attributes().hasAttribute(QLatin1String(name)); }

    bool readMap();
    bool readProperties(std::vector<TiledMapIn::Property>& out);
    // A layer's properties: none may be given.
    bool noProperties();
    bool readTileLayer();
    bool readData();
    bool takeGids(const Where& where, const QString& text, bool csv);
    bool readObjectLayer();
    bool readObject();

    QXmlStreamReader m_r;
    TiledMapIn& m_out;
    Status m_fail;
    int m_tileSets = 0;
    int m_tileLayers = 0;
    int m_objectLayers = 0;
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

bool TmxReader::real(const Where& where, const char* name, double& out) {
    out = 0;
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
    m_out.width = int(width);
    m_out.height = int(height);
    m_out.tileWidth = int(tileWidth);
    m_out.tileHeight = int(tileHeight);
    bool hadProperties = false;
    while (m_r.readNextStartElement()) {
        const QStringView name = m_r.name();
        if (name == QLatin1String("properties")) {
            if (hadProperties) return refuse(here(), QStringLiteral("a second <properties>"));
            hadProperties = true;
            std::vector<TiledMapIn::Property> list;
            if (!readProperties(list)) return false;
            for (const TiledMapIn::Property& p : list)
                if (const QString why = takeMapProperty(p, m_out); !why.isEmpty())
                    return refuse(p.where, why);
        } else if (name == QLatin1String("tileset")) {
            const Where at = here(has("source") ? "source" : "name");
            qint64 firstGid = 0;
            if (!integer(at, "firstgid", 0, firstGid)) return false;
            if (const QString why = checkTileSet(m_tileSets++, firstGid, text("source"));
                !why.isEmpty())
                return refuse(at, why);
            m_r.skipCurrentElement();
        } else if (name == QLatin1String("layer")) {
            if (!readTileLayer()) return false;
        } else if (name == QLatin1String("objectgroup")) {
            if (!readObjectLayer()) return false;
        } else if (name == QLatin1String("imagelayer")) {
            return refuse(here("name"),
                          QStringLiteral("an image layer, which the map cannot carry"));
        } else if (name == QLatin1String("group")) {
            return refuse(here("name"),
                          QStringLiteral("a group layer: the map's layers are not grouped"));
        } else {
            m_r.skipCurrentElement();
        }
    }
    if (m_r.hasError()) return false;
    if (m_tileLayers == 0)
        return refuse(where, QStringLiteral("no tile layer: the map needs its cells"));
    if (m_tileSets == 0) return refuse(where, noTileSet());
    return true;
}

bool TmxReader::readProperties(std::vector<TiledMapIn::Property>& out) {
    while (m_r.readNextStartElement()) {
        if (m_r.name() != QLatin1String("property")) {
            m_r.skipCurrentElement();
            continue;
        }
        TiledMapIn::Property p;
        p.where = here("name");
        p.name = text("name");
        p.type = has("type") ? text("type") : QStringLiteral("string");
        if (p.type == QLatin1String("class"))
            return refuse(p.where, QStringLiteral("a class property, which the map cannot carry"));
        if (has("value")) {
            p.value = text("value");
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

bool TmxReader::noProperties() {
    std::vector<TiledMapIn::Property> list;
    if (!readProperties(list)) return false;
    if (!list.empty())
        return refuse(list.front().where,
                      QStringLiteral("a property of a layer, which the map cannot carry"));
    return true;
}

bool TmxReader::readTileLayer() {
    const Where where = here("name");
    if (m_tileLayers++ > 0)
        return refuse(where, QStringLiteral("a second tile layer: the map has one"));
    qint64 width = 0, height = 0;
    double offsetX = 0, offsetY = 0;
    if (!(integer(where, "width", 0, width) && integer(where, "height", 0, height) &&
          real(where, "offsetx", offsetX) && real(where, "offsety", offsetY)))
        return false;
    if (const QString why = checkLayer(m_out, width, height, offsetX, offsetY); !why.isEmpty())
        return refuse(where, why);
    bool hadData = false;
    while (m_r.readNextStartElement()) {
        if (m_r.name() == QLatin1String("properties")) {
            if (!noProperties()) return false;
        } else if (m_r.name() == QLatin1String("data")) {
            if (hadData) return refuse(here(), QStringLiteral("a second <data>"));
            hadData = true;
            if (!readData()) return false;
        } else {
            m_r.skipCurrentElement();
        }
    }
    if (m_r.hasError()) return false;
    if (!hadData) return refuse(where, QStringLiteral("no <data>: the layer has no cells"));
    return true;
}

bool TmxReader::readData() {
    const Where where = here("encoding");
    const QString compression = text("compression");
    if (!compression.isEmpty())
        return refuse(where, QStringLiteral("compressed tile data (%1): save the layer as CSV or "
                                            "uncompressed Base64")
                                 .arg(compression.left(20)));
    const QString encoding = text("encoding");
    m_out.cells.clear();
    if (encoding == QLatin1String("csv") || encoding == QLatin1String("base64")) {
        const QString content = m_r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_r.hasError()) return false;
        if (!takeGids(where, content, encoding == QLatin1String("csv"))) return false;
    } else if (encoding.isEmpty()) {
        // A <tile gid="N"/> a cell.
        while (m_r.readNextStartElement()) {
            if (m_r.name() != QLatin1String("tile")) {
                m_r.skipCurrentElement();
                continue;
            }
            const Where at = here();
            // A missing gid is an empty cell.
            quint64 gid = 0;
            if (has("gid")) {
                const QStringView digits = m_r.attributes().value(QLatin1String("gid")).trimmed();
                if (const QString why = gidTextProblem(digits); !why.isEmpty())
                    return refuse(at, why);
                gid = gidOf(digits);
            }
            if (qint64(m_out.cells.size()) >= maxCells(m_out))
                return refuse(
                    at, QStringLiteral("more than the layer's %1 cells").arg(maxCells(m_out)));
            uint8_t tile = 0;
            if (const QString why = takeGid(gid, tile); !why.isEmpty()) return refuse(at, why);
            m_out.cells.push_back(tile);
            m_r.skipCurrentElement();
        }
        if (m_r.hasError()) return false;
    } else {
        return refuse(
            where,
            QStringLiteral("an encoding \"%1\": expected csv or base64").arg(encoding.left(20)));
    }
    if (qint64(m_out.cells.size()) != maxCells(m_out))
        return refuse(where, QStringLiteral("%1 cells in a layer of %2")
                                 .arg(m_out.cells.size())
                                 .arg(maxCells(m_out)));
    return true;
}

bool TmxReader::takeGids(const Where& where, const QString& text, bool csv) {
    const qint64 cells = maxCells(m_out);
    auto cellRefused = [&](qint64 index, const QString& why) {
        return refuse(where, QStringLiteral("cell %1 (column %2, row %3): %4")
                                 .arg(index)
                                 .arg(index % m_out.width)
                                 .arg(index / m_out.width)
                                 .arg(why));
    };
    auto take = [&](quint64 gid) {
        const qint64 index = qint64(m_out.cells.size());
        if (index >= cells)
            return refuse(where, QStringLiteral("more than the layer's %1 cells").arg(cells));
        uint8_t tile = 0;
        if (const QString why = takeGid(gid, tile); !why.isEmpty()) return cellRefused(index, why);
        m_out.cells.push_back(tile);
        return true;
    };
    if (!csv) {
        QByteArray encoded = text.toLatin1();
        encoded.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
        // Four bytes a cell: never decode more than the layer holds.
        if (encoded.size() / 4 * 3 > cells * 4 + 3)
            return refuse(where, QStringLiteral("more than the layer's %1 cells").arg(cells));
        const auto decoded =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() % 4 != 0)
            return refuse(where, QStringLiteral("not Base64 of four bytes a cell"));
        const auto* b = reinterpret_cast<const uchar*>(decoded.decoded.constData());
        for (qsizetype i = 0; i + 3 < decoded.decoded.size(); i += 4)
            if (!take(quint64(b[i]) | quint64(b[i + 1]) << 8 | quint64(b[i + 2]) << 16 |
                      quint64(b[i + 3]) << 24))
                return false;
        return true;
    }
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
        while (c < end && *c != u',' && !blank(*c))
            ++c;
        const QStringView digits(start, c);
        if (const QString why = gidTextProblem(digits); !why.isEmpty())
            return cellRefused(qint64(m_out.cells.size()), why);
        if (!take(gidOf(digits))) return false;
        while (c < end && blank(*c))
            ++c;
        if (c == end) return true;
        if (*c != u',')
            return cellRefused(qint64(m_out.cells.size()), QStringLiteral("expected a comma"));
        ++c;
    }
}

bool TmxReader::readObjectLayer() {
    const Where where = here("name");
    if (m_objectLayers++ > 0)
        return refuse(where, QStringLiteral("a second object layer: the map has one"));
    double offsetX = 0, offsetY = 0;
    if (!(real(where, "offsetx", offsetX) && real(where, "offsety", offsetY))) return false;
    if (offsetX != 0 || offsetY != 0)
        return refuse(where, QStringLiteral("a layer offset by %1, %2 pixels: the map's layers lie "
                                            "on its cells")
                                 .arg(offsetX)
                                 .arg(offsetY));
    while (m_r.readNextStartElement()) {
        if (m_r.name() == QLatin1String("properties")) {
            if (!noProperties()) return false;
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
    o.where = here("id");
    // Past the most a map holds, nothing more is kept.
    if (m_out.objects.size() >= 32767)
        return refuse(o.where, QStringLiteral("more than 32767 objects, the most a map holds"));
    double rotation = 0;
    if (!(real(o.where, "x", o.x) && real(o.where, "y", o.y) && real(o.where, "width", o.width) &&
          real(o.where, "height", o.height) && real(o.where, "rotation", rotation)))
        return false;
    if (const QString why = checkObject(text("name"), rotation, has("gid"), has("template"));
        !why.isEmpty())
        return refuse(o.where, why);
    if (const QString why = objectClass(text("type"), text("class"), o.kind); !why.isEmpty())
        return refuse(o.where, why);
    bool hadProperties = false;
    while (m_r.readNextStartElement()) {
        const QStringView name = m_r.name();
        if (name == QLatin1String("properties")) {
            if (hadProperties) return refuse(here(), QStringLiteral("a second <properties>"));
            hadProperties = true;
            if (!readProperties(o.properties)) return false;
        } else if (name == QLatin1String("ellipse") || name == QLatin1String("point") ||
                   name == QLatin1String("polygon") || name == QLatin1String("polyline") ||
                   name == QLatin1String("text")) {
            return refuse(o.where, otherShape(name.toString()));
        } else {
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
    TmxReader reader(bytes, out);
    return reader.run();
}

} // namespace varno::tiled

/*
 * Tests that maps survive a trip through the TMX and TMJ formats, and that the export and the
 * reader refuse what those formats or the project's maps cannot hold, each refusal naming its
 * cause. Most tests build a map or a small document here and pass it through tiledMapBytes,
 * readTiledMapBytes and tiledToMap, in that order. They then compare the content, or the text and
 * line of the returned Status. The helpers in the anonymous namespace supply the sample game's
 * maps and enties, a tile set of 256 pictures, a small map with a door object and hand-written
 * documents. Each *_data slot fills the rows of the test of the same name, which QTest runs once
 * per row and which reads them with QFETCH.
 */
#include "cli/toolfiles.h"
#include "core/entie/entieset.h"
#include "core/io/cp1252.h"
#include "core/map/mapcontent.h"
#include "core/tmx/tiledmap.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <memory>

#include "varnotest.h"

using namespace varno;

// Lets TiledFormat be a column type of the QTest data tables, which QFETCH needs for the format of
// each row.
Q_DECLARE_METATYPE(varno::TiledFormat)

namespace {

// Folder of the sample game, computed once; the relative paths of maps, enties and pictures below
// are joined to it.
const QString kTiledMapSample = varno::test::sampleGame();

// Loads a map of the sample game by its path relative to the sample's folder; loading does not
// fail here, so the caller must check ok() on the result.
std::unique_ptr<LoadedFile> loadMap(const QString& rel) {
    auto file = std::make_unique<LoadedFile>();
    file->kind = FileKind::Map;
    file->path = kTiledMapSample + "/" + rel;
    loadFile(*file, kTiledMapSample, QString());
    return file;
}

// A tile set of 256 pictures of `w` x `h` pixels, as export names them.
TiledTileSet tiles(int w = 32, int h = 32) {
    TiledTileSet set;
    set.name = "standart";
    set.tileWidth = w;
    set.tileHeight = h;
    // Pictures are named tiles/t0.bmp to tiles/t255.bmp, one for each value a cell can hold, each
    // of the set's tile size.
    for (int i = 0; i < 256; ++i)
        set.tiles.push_back({QStringLiteral("tiles/t%1.bmp").arg(i), w, h});
    return set;
}

// The four set names of a workspace in the order MapSetNames takes them: enties, tiles, sprites,
// then inoSet.
MapSetNames namesOf(const Workspace& ws) {
    return {ws.entiesSet, ws.tileSet, ws.spriteSet, ws.inoSet};
}

EntieSet sampleEnties() {
    EntieSet set;
    // A failure is only warned about, so a test goes on with whatever readEntieSet left in the set
    // and fails later at its own checks.
    const Status st = readEntieSet(kTiledMapSample + "/gameenties/standart.gef", set);
    if (!st) qWarning("%s", qPrintable(st.describe()));
    return set;
}

// Writes `map` in `format` and reads it back; empty status text on success.
QString roundTrip(const MapContent& map, const MapSetNames& names, const EntieSet& set,
                  const TiledTileSet& tileSet, TiledFormat format, MapContent& back,
                  MapSetNames* namesBack = nullptr) {
    // A failure at any stage is returned with its stage (export, read or import) in front, so a
    // failing test names where the trip broke.
    QByteArray bytes;
    if (Status st = tiledMapBytes(map, names, set, tileSet, format, bytes); !st)
        return "export: " + st.describe();
    TiledMapIn in;
    if (Status st = readTiledMapBytes(bytes, format, "map", in); !st)
        return "read: " + st.describe();
    // Names are copied out only when asked for, and before import, so they are set even when
    // import then fails.
    if (namesBack) *namesBack = in.names;
    if (Status st = tiledToMap(in, set, back); !st) return "import: " + st.describe();
    return {};
}

// The content of two maps, field by field, for a failing comparison to name.
QString difference(const MapContent& a, const MapContent& b) {
    // Checks run from the size to the objects and stop at the first difference, so the text names
    // only that one; an empty result means the maps are equal.
    if (a.mapW != b.mapW || a.maph != b.maph) return "size";
    if (a.mapName != b.mapName) return "name";
    if (a.mapDiscription != b.mapDiscription) return "description";
    if (!(a.tileMap == b.tileMap)) return "cells";
    if (a.objs.size() != b.objs.size()) return "object count";
    // The object counts are equal here, so k indexes both lists; the failing object's index is
    // returned.
    for (size_t k = 0; k < a.objs.size(); ++k)
        if (!(a.objs[k] == b.objs[k])) return QStringLiteral("object %1").arg(k);
    return {};
}

// A small map of `w` x `h` cells whose objects are of the sample's enties.
MapContent smallMap(int w = 3, int h = 2) {
    MapContent m;
    // resize takes the last column and row, w - 1 and h - 1, not the counts, so the defaults give
    // 3 x 2 cells.
    m.resize(int16_t(w - 1), int16_t(h - 1));
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            m.tileMap.set(r, c, uint8_t((r * 7 + c * 31) % 256));
    m.mapName = "Small";
    m.mapDiscription = "Two rows";
    return m;
}

// An object of entie 1 of the sample ("door": ID, two discriptions).
MapObj door(const QString& key = "silver") {
    MapObj o;
    o.entie = 1;
    o.id = "d1";
    o.state = 2;
    // Positions are int16_t in hundredths of a cell, so 133 lies between whole cells and -57 lies
    // left of the map's origin.
    o.x = 133;
    o.y = -57;
    o.w = o.h = 100;
    // One value for each of entie 1's two discriptions; the second is the key passed in, which
    // textsOfEveryCharacter fills with unusual text.
    o.values = QStringList{"1", key};
    o.group = "house";
    return o;
}

// The tile set of the small maps below, held in the map as export writes it.
const QByteArray kTileSetTmx = "<tileset firstgid=\"1\" name=\"s\" tilewidth=\"8\" "
                               "tileheight=\"8\" tilecount=\"0\" columns=\"0\"/>";
// The same tile set in TMJ, as the whole value of "tilesets": first gid 1, 8 x 8 tiles and no
// pictures.
const QByteArray kTileSetTmj = "[{\"firstgid\":1,\"name\":\"s\",\"tilewidth\":8,"
                               "\"tileheight\":8,\"tilecount\":0,\"columns\":0}]";

// A map of `w` x `h` cells of 8 x 8 pixels whose tile layer holds `layer`
// (TMX: the <data> element; TMJ: the value of "data", its encoding Base64
// when a text), over the tile sets `tileSets` (TMX: the elements; TMJ: the
// value of "tilesets", none when empty).
QByteArray smallDoc(TiledFormat format, const QByteArray& layer, int w = 3, int h = 2,
                    const QByteArray& tileSets = QByteArray()) {
    // size holds the width, the height's key as the format writes it, then the height, so it
    // completes a width attribute or key: 3 and 2 give 3" height="2 in TMX and 3,"height":2 in
    // TMJ.
    const QByteArray size = QByteArray::number(w) +
                            (format == TiledFormat::Tmx ? "\" height=\"" : ",\"height\":") +
                            QByteArray::number(h);
    // The map and its layer share the same size text, so the layer always covers the whole map.
    if (format == TiledFormat::Tmx)
        return "<map orientation=\"orthogonal\" width=\"" + size +
               "\" tilewidth=\"8\" tileheight=\"8\">" + tileSets + "<layer width=\"" + size +
               "\">" + layer + "</layer></map>";
    // A layer text starting with a quote is a JSON string, so a Base64 encoding is declared for
    // it, while an array is written as it is. The "tilesets" key is left out when tileSets is
    // empty, which the tileSets test uses for a TMJ map with none.
    return "{\"orientation\":\"orthogonal\",\"width\":" + size +
           ",\"tilewidth\":8,\"tileheight\":8," +
           (tileSets.isEmpty() ? QByteArray() : "\"tilesets\":" + tileSets + ",") +
           "\"layers\":[{\"type\":\"tilelayer\",\"width\":" + size + "," +
           QByteArray(layer.startsWith('"') ? "\"encoding\":\"base64\"," : "") +
           "\"data\":" + layer + "}]}";
}

// ` a0="V" a1="V" ...`: `n` attributes of the value V, quoted with `quote`.
QByteArray attributes(int n, const QByteArray& value = "1", char quote = '"') {
    QByteArray out;
    // Reserves about what the loop appends, the value and ten bytes per attribute; appending past
    // the hint still works.
    out.reserve(qsizetype(n) * (value.size() + 10));
    for (int i = 0; i < n; ++i)
        out += " a" + QByteArray::number(i) + '=' + quote + value + quote;
    return out;
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data only fills the rows of its
// namesake.
class TestTiledMap : public QObject {
    Q_OBJECT
private slots:
    void sampleMapsComeBack_data() {
        QTest::addColumn<QString>("map");
        QTest::addColumn<TiledFormat>("format");
        // Two sample maps, each in both formats, give four rows.
        for (const char* map : {"maps/village.map", "maps/fortress.map"}) {
            QTest::addRow("%s as TMX", map) << QString(map) << TiledFormat::Tmx;
            QTest::addRow("%s as TMJ", map) << QString(map) << TiledFormat::Tmj;
        }
    }

    // Export of each sample map, read back by the project's own reader,
    // equals the map and names its four sets.
    void sampleMapsComeBack() {
        QFETCH(QString, map);
        QFETCH(TiledFormat, format);
        const auto file = loadMap(map);
        QVERIFY(file->ok());
        // A map without objects would leave the object half of export and import untested, so the
        // sample map must have some.
        QVERIFY(!file->doc.objs.empty());
        MapContent back;
        MapSetNames names;
        // The set names and enties come from the loaded workspace and the tile set is the default
        // 32 x 32 one; names receives the set names read back.
        const QString why = roundTrip(file->doc, namesOf(file->state), file->state.entieLib,
                                      tiles(), format, back, &names);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY2(difference(file->doc, back).isEmpty(), qPrintable(difference(file->doc, back)));
        QCOMPARE(names, namesOf(file->state));
    }

    // Positions in hundredths of a cell come back exactly whatever the tile
    // size, as whole or decimal pixels.
    void positionsAtOtherTileSizes_data() {
        QTest::addColumn<TiledFormat>("format");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        // Four tile sizes in each format give eight rows.
        for (const auto format : {TiledFormat::Tmx, TiledFormat::Tmj}) {
            const char* f = format == TiledFormat::Tmx ? "TMX" : "TMJ";
            QTest::addRow("%s 24 x 20", f) << format << 24 << 20;
            QTest::addRow("%s 7 x 13", f) << format << 7 << 13;
            // At 1 x 1 pixels a hundredth of a cell is a hundredth of a pixel, so position 133 is
            // written as 1.33; at 24 pixels it is 133 * 24 / 100 = 31.92.
            QTest::addRow("%s 1 x 1", f) << format << 1 << 1;
            // A tile 65535 pixels wide is accepted here, while exportRefusals shows 70000 refused.
            QTest::addRow("%s 65535 x 3", f) << format << 65535 << 3;
        }
    }

    void positionsAtOtherTileSizes() {
        QFETCH(TiledFormat, format);
        QFETCH(int, w);
        QFETCH(int, h);
        const EntieSet set = sampleEnties();
        MapContent map = smallMap();
        // The values cover both ends of int16_t, zero and its neighbours. y = -v - 1 turns -32768
        // into 32767 and 32767 into -32768, so it stays in range; w = v / 3 truncates toward zero,
        // 133 giving 44 and -32768 giving -10922.
        for (const int16_t v :
             {int16_t(-32768), int16_t(-1), int16_t(0), int16_t(1), int16_t(133), int16_t(32767)}) {
            MapObj o = door();
            o.x = v;
            o.y = int16_t(-v - 1);
            o.w = int16_t(v / 3);
            o.h = v;
            map.objs.push_back(o);
        }
        MapContent back;
        // No set names are passed, so only the cells, texts and objects are compared.
        const QString why = roundTrip(map, {}, set, tiles(w, h), format, back);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY2(difference(map, back).isEmpty(), qPrintable(difference(map, back)));
    }

    // Every character of the code page but the double quote comes back from
    // TMJ; TMX carries tabs and line ends, and refuses other control
    // characters, naming the object, rather than losing them.
    void textsOfEveryCharacter() {
        const EntieSet set = sampleEnties();
        QByteArray all;
        // All 256 byte values but the double quote, 255 in all, decoded as cp1252 text.
        for (int b = 0; b < 256; ++b)
            if (b != '"') all += char(b);
        MapContent map = smallMap();
        // Both the map's name and the door's key carry the whole range, so the map's own fields
        // and an object's values are each tested.
        map.mapName = fromCp1252(all);
        map.objs.push_back(door(fromCp1252(all)));
        MapContent back;
        QString why = roundTrip(map, {}, set, tiles(), TiledFormat::Tmj, back);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY2(difference(map, back).isEmpty(), qPrintable(difference(map, back)));

        QByteArray bytes;
        const Status st = tiledMapBytes(map, {}, set, tiles(), TiledFormat::Tmx, bytes);
        // TMX export fails on the control characters, and its message names varno_map_name, the
        // field that holds them.
        QVERIFY(!st);
        QVERIFY2(st.message.contains("varno_map_name") && st.message.contains("TMX cannot carry"),
                 qPrintable(st.message));

        MapContent lines = smallMap();
        // XML readers fold CR LF and lone CR into LF and turn tabs and line ends in attributes
        // into blanks, so these characters and the trailing blanks come back only if export writes
        // them in a form that survives.
        lines.mapDiscription = "tab\there\r\nand\nline\rends  ";
        // The key mixes a tab and CR LF with two non-ASCII characters given as UTF-8 bytes, and
        // with the characters XML escapes: <, & and >, and the apostrophe.
        lines.objs.push_back(door(QString::fromUtf8("\t\xc3\xa9\r\n\xe2\x82\xac <&>'")));
        why = roundTrip(lines, {}, set, tiles(), TiledFormat::Tmx, back);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY2(difference(lines, back).isEmpty(), qPrintable(difference(lines, back)));
    }

    // What the formats cannot carry of a map is refused on export, named.
    void exportRefusals() {
        EntieSet set = sampleEnties();
        MapContent map = smallMap();
        map.objs.push_back(door());
        QByteArray bytes;
        // An empty tile set has no picture for any cell.
        TiledTileSet none;
        QVERIFY(tiledMapBytes(map, {}, set, none, TiledFormat::Tmx, bytes)
                    .message.contains("no picture"));
        QVERIFY(tiledMapBytes(map, {}, set, tiles(70000, 1), TiledFormat::Tmx, bytes)
                    .message.contains("a tile size of 70000 x 1"));
        MapContent unknown = map;
        // 99 is not an entie of the sample; the change is made on a copy so that map stays valid
        // for the checks below.
        unknown.objs[0].entie = 99;
        QVERIFY(tiledMapBytes(unknown, {}, set, tiles(), TiledFormat::Tmx, bytes)
                    .message.contains("object 0 uses entie 99"));
        // The door's second discription named as its first, then as a field.
        set.entie(1).discrNames[1] = set.entie(1).discrNames[0];
        // set is a local copy, so editing its names changes only what this test exports; the
        // door's first discription is named "state", as the message shows.
        QVERIFY(tiledMapBytes(map, {}, set, tiles(), TiledFormat::Tmj, bytes)
                    .message.contains("discription 1 (\"state\") has the name of an earlier one"));
        // varno_state is the property that holds an object's state (see classAndUnknownParts), so
        // a discription may not take that name.
        set.entie(1).discrNames[1] = "varno_state";
        QVERIFY(tiledMapBytes(map, {}, set, tiles(), TiledFormat::Tmj, bytes)
                    .message.contains("is named as the property of a field"));
        // The key's name is put back so that only the clash of entie names is left for the last
        // check.
        set.entie(1).discrNames[1] = "key";
        set.entie(1).name = set.entie(0).name;
        QVERIFY(tiledMapBytes(map, {}, set, tiles(), TiledFormat::Tmj, bytes)
                    .message.contains("enties 0 and 1 are both named"));
    }

    void otherEncodings_data() {
        QTest::addColumn<TiledFormat>("format");
        QTest::addColumn<QByteArray>("layer");
        // Cells 1 2 3 / 4 5 256 as gids.
        const QByteArray b64 =
            QByteArray("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0\x05\0\0\0\0\x01\0\0", 24)
                .toBase64();
        // The CSV holds blanks around numbers, a line break and a trailing comma, all of which
        // must read.
        QTest::newRow("TMX CSV, a comma ending the last row")
            << TiledFormat::Tmx << QByteArray("<data encoding=\"csv\">1,2 , 3,\n 4,5,256,</data>");
        // The Base64 is wrapped in a line break and indentation, which the reader must skip.
        QTest::newRow("TMX Base64")
            << TiledFormat::Tmx << "<data encoding=\"base64\">\n   " + b64 + "\n  </data>";
        QTest::newRow("TMX tile elements")
            << TiledFormat::Tmx
            << QByteArray("<data><tile gid=\"1\"/><tile gid=\"2\"/><tile gid=\"3\"/><tile "
                          "gid=\"4\"/><tile gid=\"5\"/><tile gid=\"256\"/></data>");
        QTest::newRow("TMJ array") << TiledFormat::Tmj << QByteArray("[1, 2, 3, 4, 5, 256]");
        QTest::newRow("TMJ Base64") << TiledFormat::Tmj << "\"" + b64 + "\"";
    }

    // Tile data in every uncompressed encoding that Tiled writes reads alike.
    void otherEncodings() {
        QFETCH(TiledFormat, format);
        QFETCH(QByteArray, layer);
        // Each layer goes into a 3 x 2 map with the one tile set in that row's format.
        const QByteArray doc =
            smallDoc(format, layer, 3, 2, format == TiledFormat::Tmx ? kTileSetTmx : kTileSetTmj);
        TiledMapIn in;
        const Status st = readTiledMapBytes(doc, format, "in", in);
        QVERIFY2(st.ok(), qPrintable(st.describe()));
        // Gid g is cell g - 1: gid 256 gives cell 255, the largest a uint8_t holds.
        QCOMPARE(in.cells, (std::vector<uint8_t>{0, 1, 2, 3, 4, 255}));
        MapContent map;
        // An empty entie set is enough because the layer has no objects.
        QVERIFY(tiledToMap(in, EntieSet(), map).ok());
        // Cell 255 is the sixth, row 1, column 2, as at takes the row first.
        QCOMPARE(int(map.tileMap.at(1, 2)), 255);
    }

    // What Tiled 1.9 writes (`class` for the type) and what other tools write
    // (ignored attributes, elements and presentation) reads.
    void classAndUnknownParts() {
        // The tile set's one picture has id 2, and the map carries a version, a class, editor
        // settings, colours, opacity and hidden flags; the import must read past all of them.
        const QByteArray doc =
            "<?xml version=\"1.0\"?><map version=\"1.9\" class=\"level\" "
            "orientation=\"orthogonal\" "
            "width=\"1\" height=\"1\" tilewidth=\"32\" tileheight=\"32\" backgroundcolor=\"#000\">"
            "<editorsettings><export target=\"x\"/></editorsettings>"
            "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\" "
            "tilecount=\"1\" columns=\"0\"><tile id=\"2\"><image width=\"32\" height=\"32\" "
            "source=\"t.png\"/></tile></tileset>"
            "<layer id=\"1\" name=\"a\" width=\"1\" height=\"1\" opacity=\"0.5\" visible=\"0\">"
            "<data encoding=\"csv\">3</data></layer>"
            "<objectgroup color=\"#ff0000\" locked=\"1\"><object id=\"9\" class=\"door\" x=\"16\" "
            "y=\"8\" width=\"32\" height=\"32\" visible=\"0\"><properties>"
            "<property name=\"key\">gold\nsilver</property><property name=\"varno_state\" "
            "type=\"int\" value=\"-3\"/></properties></object></objectgroup></map>";
        TiledMapIn in;
        Status st = readTiledMapBytes(doc, TiledFormat::Tmx, "in", in);
        QVERIFY2(st.ok(), qPrintable(st.describe()));
        MapContent map;
        st = tiledToMap(in, sampleEnties(), map);
        QVERIFY2(st.ok(), qPrintable(st.describe()));
        // The CSV gid 3 becomes cell 2.
        QCOMPARE(int(map.tileMap.at(0, 0)), 2);
        QCOMPARE(map.objs.size(), size_t(1));
        const MapObj& o = map.objs[0];
        // class="door" picks entie 1, the door, as type does in the other documents here.
        QCOMPARE(int(o.entie), 1);
        // Pixels become hundredths of a cell: x 16 of a 32-pixel tile is 16 * 100 / 32 = 50, and y
        // 8 gives 25.
        QCOMPARE(int(o.x), 50);
        QCOMPARE(int(o.y), 25);
        // The int property varno_state gives the state, with its sign.
        QCOMPARE(int(o.state), -3);
        // No property bears the first discription's name, so it comes back empty; the key, given
        // as element text, keeps its line break.
        QCOMPARE(o.values, (QStringList{"", "gold\nsilver"}));
    }

    void hostileInputs_data() {
        QTest::addColumn<TiledFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // head opens a <map> tag and leaves it unclosed, so each row adds its own size attributes
        // and content.
        const QByteArray head = "<map orientation=\"orthogonal\" tilewidth=\"8\" tileheight=\"8\" ";
        QTest::newRow("empty") << TiledFormat::Tmx << QByteArray() << "not well-formed XML";
        QTest::newRow("another document")
            << TiledFormat::Tmx << QByteArray("<tileset/>") << "not a TMX map";
        QTest::newRow("not XML") << TiledFormat::Tmx << QByteArray("<map") << "not well-formed";
        // The size is accepted, 32768 squared being 1073741824 cells, and the one CSV cell is
        // refused as too few.
        QTest::newRow("largest size, one cell")
            << TiledFormat::Tmx
            << head + "width=\"32768\" height=\"32768\"><layer width=\"32768\" "
                      "height=\"32768\"><data encoding=\"csv\">1</data></layer></map>"
            << "1 cells in a layer of 1073741824";
        // 32769 lies past the accepted range of 1 to 32768.
        QTest::newRow("a size past the largest")
            << TiledFormat::Tmx << head + "width=\"32769\" height=\"1\"/>"
            << "1 to 32768";
        // Twenty digits overflow every integer type, and this must be reported as no whole number.
        QTest::newRow("a huge number")
            << TiledFormat::Tmx << head + "width=\"99999999999999999999\" height=\"1\"/>"
            << "width: expected a whole number";
        QTest::newRow("a gid past every number")
            << TiledFormat::Tmx
            << head + "width=\"1\" height=\"1\"><layer width=\"1\" height=\"1\"><data "
                      "encoding=\"csv\">99999999999999999999999</data></layer></map>"
            << "past 256";
        QTest::newRow("more cells than the layer")
            << TiledFormat::Tmx
            << head + "width=\"1\" height=\"1\"><layer width=\"1\" height=\"1\"><data "
                      "encoding=\"csv\">1,1</data></layer></map>"
            << "more than the layer's 1 cells";
        // 4000 Base64 characters decode to 3000 bytes, or 750 gids of four bytes, far more than
        // one cell.
        QTest::newRow("Base64 longer than the layer")
            << TiledFormat::Tmx
            << head +
                   "width=\"1\" height=\"1\"><layer width=\"1\" height=\"1\"><data "
                   "encoding=\"base64\">" +
                   QByteArray(4000, 'A') + "</data></layer></map>"
            << "more than the layer's 1 cells";
        // Each entity repeats the one before it ten times, so f would expand to a million
        // characters; a document type with declarations of its own is refused before any of that
        // expands.
        QTest::newRow("nested entities")
            << TiledFormat::Tmx
            << QByteArray("<!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;"
                          "&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d "
                          "\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;"
                          "&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
                          "<map orientation=\"&f;\"/>")
            << "<!DOCTYPE>: a document type with declarations of its own";
        // 100,000 nested unknown elements must be passed over; the map then fails only for having
        // no tile layer.
        QTest::newRow("deep nesting")
            << TiledFormat::Tmx
            << head + "width=\"1\" height=\"1\">" + QByteArray("<a>").repeated(100000) +
                   QByteArray("</a>").repeated(100000) + "</map>"
            << "no tile layer";
        // 1e308 is a finite double far past any map; the message prints it as 1e+308.
        QTest::newRow("a position past every map")
            << TiledFormat::Tmx
            << head + "width=\"1\" height=\"1\">" + kTileSetTmx +
                   "<layer width=\"1\" height=\"1\"><data encoding=\"csv\">1</data></layer>"
                   "<objectgroup><object type=\"door\" x=\"1e308\"/></objectgroup></map>"
            << "x 1e+308 is outside";
        // nan must be refused as no number, not read as a floating-point value.
        QTest::newRow("not a number")
            << TiledFormat::Tmx
            << head + "width=\"1\" height=\"1\"><objectgroup><object type=\"door\" "
                      "x=\"nan\"/></objectgroup></map>"
            << "x: expected a number";
        QTest::newRow("JSON empty") << TiledFormat::Tmj << QByteArray() << "not JSON";
        QTest::newRow("JSON an array") << TiledFormat::Tmj << QByteArray("[1]") << "not a TMJ map";
        // An unclosed array nested 100,000 deep must end in a parse error within the time limit.
        QTest::newRow("JSON deep nesting")
            << TiledFormat::Tmj << QByteArray("[").repeated(100000) << "not JSON";
        // An empty data array in the largest layer is refused by its count, the message giving its
        // JSON path.
        QTest::newRow("JSON largest size, no cells")
            << TiledFormat::Tmj
            << QByteArray("{\"orientation\":\"orthogonal\",\"width\":32768,\"height\":32768,"
                          "\"tilewidth\":1,\"tileheight\":1,\"layers\":[{\"type\":\"tilelayer\","
                          "\"width\":32768,\"height\":32768,\"data\":[]}]}")
            << "layers[0].data: 0 cells in a layer of 1073741824";
        // A width given as a string has the wrong type.
        QTest::newRow("JSON wrong types")
            << TiledFormat::Tmj << QByteArray("{\"orientation\":\"orthogonal\",\"width\":\"1\"}")
            << "width: expected";
        QTest::newRow("JSON a gid as text")
            << TiledFormat::Tmj
            << QByteArray("{\"orientation\":\"orthogonal\",\"width\":1,\"height\":1,"
                          "\"tilewidth\":1,\"tileheight\":1,\"layers\":[{\"type\":\"tilelayer\","
                          "\"width\":1,\"height\":1,\"data\":[\"1\"]}]}")
            << "layers[0].data[0]: expected a gid";
        QTest::newRow("JSON a layer that is no object")
            << TiledFormat::Tmj
            << QByteArray("{\"orientation\":\"orthogonal\",\"width\":1,\"height\":1,"
                          "\"tilewidth\":1,\"tileheight\":1,\"layers\":[7]}")
            << "layers[0]: expected an object";
    }

    // A hostile file is refused, with its reason, in bounded time and
    // memory; none crashes the reader.
    void hostileInputs() {
        QFETCH(TiledFormat, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QElapsedTimer timer;
        timer.start();
        TiledMapIn in;
        Status st = readTiledMapBytes(bytes, format, "in", in);
        // Only a document that the reader accepts goes on to import, so a row may fail at either
        // stage; the sample's enties give the objects' types such as door a meaning.
        if (st) {
            MapContent map;
            st = tiledToMap(in, sampleEnties(), map);
        }
        QVERIFY(!st.ok());
        QVERIFY2(st.message.contains(reason), qPrintable(st.describe()));
        // The reading and any import must finish within five seconds of wall time.
        QVERIFY(timer.elapsed() < 5000);
    }

    void markupLimits_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("refusal"); // empty: the map reads
        // The same limit is used for attributes and for namespace declarations, below.
        const int limit = kMaxTmxAttributes;
        // A map of one cell; <map> has five attributes of its own.
        auto doc = [](const QByteArray& prolog, const QByteArray& mapAttributes,
                      const QByteArray& inside) {
            // The prolog comes before <map>, mapAttributes follow its five own, and inside starts
            // a new line within it, before the tile set and a one-cell layer.
            return prolog +
                   "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" "
                   "tileheight=\"8\"" +
                   mapAttributes + ">\n" + inside + kTileSetTmx +
                   "<layer width=\"1\" height=\"1\"><data "
                   "encoding=\"csv\">1</data></layer></map>\n";
        };
        // Each refusal starts with the element's name, then this text.
        const QString over =
            QStringLiteral("more than %1 attributes in one element").arg(kMaxTmxAttributes);
        QTest::newRow("200,000 attributes")
            << doc("<?xml version=\"1.0\"?>\n", attributes(200000), {}) << 2 << "<map>: " + over;
        QTest::newRow("one past the limit, nested")
            << doc({}, {},
                   "<editorsettings>\n<export" + attributes(limit + 1) + "/></editorsettings>")
            << 3 << "<export>: " + over;
        // <map> gets limit - 5 more, which with its five own is exactly the limit, and
        // <editorsettings> gets the limit: both read.
        QTest::newRow("at the limit")
            << doc({}, attributes(limit - 5), "<editorsettings" + attributes(limit) + "/>") << 0
            << QString();
        // A '>' inside quoted values does not end the element for the count.
        QTest::newRow("'>' in the values, one past the limit")
            << doc({}, {}, "<editorsettings" + attributes(limit + 1, "a>b") + "/>") << 2
            << "<editorsettings>: " + over;
        // Single-quoted values holding '=', '>' and double quotes on <map>, and double-quoted ones
        // holding single quotes on <editorsettings>, each at the limit.
        QTest::newRow("'=', '>' and quotes in the values, at the limit")
            << doc({}, attributes(limit - 5, "x=\"y\">z", '\''),
                   "<editorsettings" + attributes(limit, "a='b'=>") + "/>")
            << 0 << QString();
        // The 2000 attributes in a comment, in a processing instruction and in a CDATA section are
        // text, not attributes, and are not counted.
        QTest::newRow("markup in a comment, a CDATA section and a processing instruction")
            << doc("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- > <a" + attributes(2000) +
                       "> -->\n",
                   {},
                   "<?pi <a" + attributes(2000) + "> ?><editorsettings><![CDATA[> <a" +
                       attributes(2000) + ">]]></editorsettings>")
            << 0 << QString();
        // The '>' and '[' inside the quoted DTD name neither end nor open the document type; a
        // document type that only names a file is accepted.
        QTest::newRow("a document type naming a DTD file")
            << doc("<!DOCTYPE map SYSTEM \"x>[y.dtd\">\n", {}, {}) << 0 << QString();
        QByteArray defaults;
        for (int i = 0; i < 2000; ++i)
            defaults += " d" + QByteArray::number(i) + " CDATA \"1\"";
        QTest::newRow("attribute defaults in the document type")
            << doc("<?xml version=\"1.0\"?>\n<!DOCTYPE map [<!ATTLIST map" + defaults + ">]>\n", {},
                   {})
            << 2 << "<!DOCTYPE>: a document type with declarations of its own";
        QTest::newRow("an entity of many attributes")
            << doc("<!DOCTYPE map [<!ENTITY e \"<a" + attributes(2000, "1", '\'') + "/>\">]>", {},
                   "&e;")
            << 1 << "<!DOCTYPE>: a document type with declarations of its own";
        // Eleven nested elements of a hundred namespaces each.
        QByteArray nested, closing;
        for (int e = 0; e < 11; ++e) {
            nested += "<e";
            for (int n = 0; n < 100; ++n)
                nested += " xmlns:n" + QByteArray::number(e * 100 + n) + "=\"u\"";
            nested += ">\n";
            closing += "</e>";
        }
        QTest::newRow("namespaces declared in nested elements")
            << doc({}, {}, nested + closing) << 12
            << QStringLiteral("<e>: more than %1 namespace declarations").arg(limit);
        QTest::newRow("lines ended by CR, CR LF and LF")
            << doc("<?xml version=\"1.0\"?>\r\r\n\n", attributes(limit), {}) << 4
            << "<map>: " + over;

        // Another encoding than UTF-8: the text decoded is checked.
        auto encoded = [](const QByteArray& utf8, QStringConverter::Encoding encoding, bool bom) {
            // encoded converts the UTF-8 document into encoding, with a byte order mark or without
            // one.
            QStringEncoder encode(encoding, bom ? QStringConverter::Flag::WriteBom
                                                : QStringConverter::Flag::Default);
            return QByteArray(encode(QString::fromUtf8(utf8)));
        };
        const QByteArray pastLimit = doc("<?xml version=\"1.0\"?>\n", {},
                                         "\n<editorsettings" + attributes(limit + 1) + "/>");
        QTest::newRow("UTF-16, one past the limit")
            << encoded(pastLimit, QStringConverter::Utf16LE, true) << 4
            << "<editorsettings>: " + over;
        // Without a byte order mark, big-endian UTF-16 must still be recognised, and the lines
        // counted in the decoded text.
        QTest::newRow("UTF-16 without a byte order mark, one past the limit")
            << encoded(pastLimit, QStringConverter::Utf16BE, false) << 4
            << "<editorsettings>: " + over;
        // UTF-32 at the limit reads, so the count is taken on characters, not bytes.
        QTest::newRow("UTF-32, at the limit")
            << encoded(doc({}, attributes(limit - 5), {}), QStringConverter::Utf32LE, true) << 0
            << QString();
        // A declaration names EBCDIC, in which '<' and '"' are other bytes
        // (empty when Qt has no converter for it).
        QStringEncoder ebcdic("IBM037");
        QTest::newRow("EBCDIC named by the declaration, one past the limit")
            << (ebcdic.isValid() ? "<?xml version=\"1.0\" encoding=\"IBM037\"?>" +
                                       QByteArray(ebcdic(QString::fromUtf8(
                                           "\n" + pastLimit.sliced(pastLimit.indexOf('\n') + 1))))
                                 : QByteArray())
            << 4 << "<editorsettings>: " + over;
        QTest::newRow("an encoding that Qt has not")
            << doc("<?xml version=\"1.0\" encoding=\"no-such-code\"?>\n", {}, {}) << 1
            << "not well-formed XML: the encoding no-such-code is unsupported";
    }

    // The markup is counted before Qt's XML reader parses it: an element
    // past the limit of attributes is refused, with its line and name,
    // whatever the encoding; what is no attribute is not counted.
    void markupLimits() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, refusal);
        // An empty row comes only from the EBCDIC case and is skipped rather than failed.
        if (bytes.isEmpty()) QSKIP("Qt has no converter for the encoding");
        TiledMapIn in;
        const Status st = readTiledMapBytes(bytes, TiledFormat::Tmx, "in", in);
        // A row without a refusal must read to the one cell of gid 1, which is cell 0.
        if (refusal.isEmpty()) {
            QVERIFY2(st.ok(), qPrintable(st.describe()));
            QCOMPARE(in.cells, std::vector<uint8_t>{0});
            return;
        }
        QVERIFY(!st.ok());
        QVERIFY2(st.message.startsWith(refusal), qPrintable(st.describe()));
        // The status carries the line of the refused element as well as its name.
        QCOMPARE(st.line, line);
    }

    void gidTexts_data() {
        QTest::addColumn<TiledFormat>("format");
        QTest::addColumn<QByteArray>("layer");
        QTest::addColumn<QString>("refusal");
        const TiledFormat tmx = TiledFormat::Tmx, tmj = TiledFormat::Tmj;
        // csv puts the text under test as the second of six gids, so each refusal names cell 1,
        // column 1, row 0.
        auto csv = [](const char* second) {
            return "<data encoding=\"csv\">1," + QByteArray(second) + ",1,\n1,1,1</data>";
        };
        const QString cell = QStringLiteral("<data>: cell 1 (column 1, row 0): ");
        QTest::newRow("CSV hexadecimal")
            << tmx << csv("0x1") << cell + "gid \"0x1\" is not a decimal number";
        QTest::newRow("CSV fraction")
            << tmx << csv("1.5") << cell + "gid \"1.5\" is a fraction: a gid is a whole number";
        QTest::newRow("CSV point") << tmx << csv("2.") << cell + "gid \"2.\" is a fraction";
        // The blank before 1e3 is not part of the gid that the message names.
        QTest::newRow("CSV exponent") << tmx << csv(" 1e3") << cell + "gid \"1e3\" has an exponent";
        QTest::newRow("CSV negative") << tmx << csv("-1") << cell + "gid \"-1\" is negative";
        QTest::newRow("CSV sign") << tmx << csv("+1") << cell + "gid \"+1\" has a sign";
        QTest::newRow("CSV other separator")
            << tmx << csv("1;1") << cell + "gid \"1;1\" is not a decimal number";
        QTest::newRow("CSV no gid") << tmx << csv("") << cell + "expected a gid";
        // After the gid of cell 1 a blank is followed by another gid with no comma between, which
        // is reported at cell 2.
        QTest::newRow("CSV no comma")
            << tmx << QByteArray("<data encoding=\"csv\">1,1 1,1,1,1</data>")
            << "<data>: cell 2 (column 2, row 0): expected a comma";
        QTest::newRow("tile element fraction")
            << tmx << QByteArray("<data><tile gid=\"1\"/><tile gid=\"1.5\"/></data>")
            << "<tile>: gid \"1.5\" is a fraction";
        // The blanks around the attribute's gid are trimmed before it is named.
        QTest::newRow("tile element hexadecimal, blanks around")
            << tmx << QByteArray("<data><tile gid=\" 0x1 \"/></data>")
            << "<tile>: gid \"0x1\" is not a decimal number";
        // JSON messages name the entry by its path, data[1], and then again as a cell.
        const QString entry = QStringLiteral("layers[0].data[1]: ");
        QTest::newRow("JSON fraction") << tmj << QByteArray("[1, 1.5, 1, 1, 1, 1]")
                                       << entry + "cell 1 (column 1, row 0): gid 1.5 is a fraction";
        QTest::newRow("JSON negative") << tmj << QByteArray("[1, -1, 1, 1, 1, 1]")
                                       << entry + "cell 1 (column 1, row 0): gid -1 is negative";
        // In JSON 1e3 is just the number 1000, so it is refused as past 256, not for its exponent
        // as in CSV.
        QTest::newRow("JSON exponent, past 256")
            << tmj << QByteArray("[1, 1e3, 1, 1, 1, 1]")
            << entry + "cell 1 (column 1, row 0): gid 1000 is past 256";
        // 5e9 does not fit in 32 bits, yet the message still gives its full value.
        QTest::newRow("JSON past every gid")
            << tmj << QByteArray("[1, 5e9, 1, 1, 1, 1]")
            << entry + "cell 1 (column 1, row 0): gid 5000000000 is past 256";
        QTest::newRow("JSON text")
            << tmj << QByteArray("[1, \"0x1\", 1, 1, 1, 1]")
            << entry + "expected a gid, a whole number from 0, found the text \"0x1\"";
        QTest::newRow("JSON true") << tmj << QByteArray("[1, true, 1, 1, 1, 1]")
                                   << entry + "expected a gid, a whole number from 0";
    }

    // A gid that is not written as a whole decimal number is named as what
    // it is, at its cell.
    void gidTexts() {
        QFETCH(TiledFormat, format);
        QFETCH(QByteArray, layer);
        QFETCH(QString, refusal);
        TiledMapIn in;
        const Status st = readTiledMapBytes(
            smallDoc(format, layer, 3, 2, format == TiledFormat::Tmx ? kTileSetTmx : kTileSetTmj),
            format, "in", in);
        QVERIFY(!st.ok());
        // TMX names <data> with its encoding.
        QString message = st.message;
        message.replace("<data encoding=\"csv\">", "<data>");
        QVERIFY2(message.startsWith(refusal), qPrintable(st.describe()));
    }

    void tileSets_data() {
        QTest::addColumn<TiledFormat>("format");
        QTest::addColumn<QByteArray>("tileSets");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("TMX, in a file of its own")
            << TiledFormat::Tmx << QByteArray("<tileset firstgid=\"1\" source=\"x.tsx\"/>")
            << "<tileset source=\"x.tsx\">: the tile set \"x.tsx\" is kept in a file of its own, "
               "which import does not read yet";
        // After the set held in the map, a second one is refused for being a second, whatever its
        // source.
        QTest::newRow("TMX, a second one in a file of its own")
            << TiledFormat::Tmx << kTileSetTmx + "<tileset firstgid=\"2\" source=\"y.tsx\"/>"
            << "<tileset source=\"y.tsx\">: a second tile set";
        QTest::newRow("TMX, none") << TiledFormat::Tmx << QByteArray() << "<map>: no tile set";
        QTest::newRow("TMJ, in a file of its own")
            << TiledFormat::Tmj << QByteArray("[{\"firstgid\":1,\"source\":\"x.tsj\"}]")
            << "tilesets[0]: the tile set \"x.tsj\" is kept in a file of its own";
        // An empty tileSets leaves the key out of the TMJ document, and an empty list is refused
        // with the same message.
        QTest::newRow("TMJ, none") << TiledFormat::Tmj << QByteArray() << "tilesets: no tile set";
        QTest::newRow("TMJ, an empty list")
            << TiledFormat::Tmj << QByteArray("[]") << "tilesets: no tile set";
    }

    // The map's tile set is held in the map: one in a file of its own is
    // refused by its name, and a map without one is refused.
    void tileSets() {
        QFETCH(TiledFormat, format);
        QFETCH(QByteArray, tileSets);
        QFETCH(QString, refusal);
        // Six gids of 1 fill the 3 x 2 layer validly, so only the tile sets can cause a refusal.
        const QByteArray layer = format == TiledFormat::Tmx
                                     ? QByteArray("<data encoding=\"csv\">1,1,1,1,1,1</data>")
                                     : QByteArray("[1, 1, 1, 1, 1, 1]");
        TiledMapIn in;
        const Status st =
            readTiledMapBytes(smallDoc(format, layer, 3, 2, tileSets), format, "in", in);
        QVERIFY(!st.ok());
        QVERIFY2(st.message.startsWith(refusal), qPrintable(st.describe()));
    }

    // Objects past the most a map holds are refused as they come.
    void tooManyObjects() {
        // The document holds no tile set, so the refusal for objects must come while they are
        // read, before the tile sets are checked.
        QByteArray doc = "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" "
                         "tileheight=\"8\"><layer width=\"1\" height=\"1\"><data "
                         "encoding=\"csv\">1</data></layer><objectgroup>";
        // 32768 objects, one more than a map holds.
        doc += QByteArray("<object type=\"torch\"/>").repeated(32768);
        doc += "</objectgroup></map>";
        TiledMapIn in;
        const Status st = readTiledMapBytes(doc, TiledFormat::Tmx, "in", in);
        QVERIFY(st.message.contains("more than 32767 objects"));
        // The objects read before the refusal stay in in, so the reader stops at the first one too
        // many rather than discarding them all.
        QCOMPARE(in.objects.size(), size_t(32767));
    }
};

VARNO_TEST_MAIN(TestTiledMap, QCoreApplication)
#include "tst_tiledmap.moc"

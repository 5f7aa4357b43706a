// Maps as Tiled keeps them, imported: tile sets embedded and in files of
// their own, pictures cut by margin and spacing, every encoding, layers,
// infinite maps, objects, and the tiles matched or cut into a new tile set.
// Where the tiles fit, the imported map draws as Tiled's tmxrasterizer draws
// the Tiled map, pixel for pixel.

#include "core/io/paths.h"
#include "core/map/mapcontent.h"
#include "core/map/mapfile.h"
#include "core/tiles/tileset.h"
#include "core/workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <zlib.h>
#include <zstd.h>

#include "testpaths.h"
#include "varnotest.h"

// Named, as the test programs compile as one file: these names are the
// test's own.
namespace tiledimport {

struct Run {
    int status = -1;
    QString out, err;
};

Run tool(const QStringList& args) {
    QProcess p;
    p.start(varno::test::buildProgram("VARNO_TOOL", "varno-tool"), args);
    Run run;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return run;
    run.status = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of the sample game, which imports may add pictures and sets to.
QString copyGame(const QString& to) {
    const QString from = varno::test::sampleGame();
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
    return to;
}

// The sample tile set's pictures, by tile index.
std::vector<QImage> sampleTiles() {
    varno::TileLibrary lib;
    const QString game = varno::test::sampleGame();
    const varno::Status st =
        lib.read(game + "/graph/tilesets/standart.tsf", game + "/graph/tiles/standart");
    if (!st) qWarning("%s", qPrintable(st.describe()));
    return lib.tilePics;
}

// Cells of the fixture maps: 4 x 3, as gids of the two tile sets below
// (sheet: gids 1 to 6; collection: gids 7 and 10).
const std::vector<uint32_t> kGids = {1, 2, 3, 4, 5, 6, 7, 10, 1, 10, 6, 2};
// The sample tile each gid shows: sheet tile i is sample tile i + 1, the
// collection's tiles 0 and 3 sample tiles 9 and 12.
int sampleTileOf(uint32_t gid) {
    return gid <= 6 ? int(gid) : gid == 7 ? 9 : 12;
}

// The sheet: sample tiles 1 to 6 in 3 columns, margin 2, spacing 1, on
// magenta, so that a tile cut one pixel off shows it.
QImage sheet(const std::vector<QImage>& tiles) {
    QImage image(2 * 2 + 3 * 32 + 2, 2 * 2 + 2 * 32 + 1, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    for (int i = 0; i < 6; ++i)
        p.drawImage(2 + (i % 3) * 33, 2 + (i / 3) * 33, tiles[size_t(i + 1)]);
    return image;
}

QByteArray csv(const std::vector<uint32_t>& gids, int width) {
    QByteArray out = "\n";
    for (size_t i = 0; i < gids.size(); ++i) {
        out += QByteArray::number(gids[i]);
        if (i + 1 < gids.size()) out += ',';
        if ((i + 1) % size_t(width) == 0) out += '\n';
    }
    return out;
}

QByteArray littleEndian(const std::vector<uint32_t>& gids) {
    QByteArray raw;
    for (const uint32_t g : gids)
        for (int b = 0; b < 4; ++b)
            raw += char((g >> (8 * b)) & 0xFF);
    return raw;
}

// Compressed as Tiled writes it: "zlib", "gzip" or "zstd".
QByteArray packed(const QByteArray& raw, const QByteArray& how) {
    if (how == "zstd") {
        QByteArray out(qsizetype(ZSTD_compressBound(size_t(raw.size()))), 0);
        out.resize(qsizetype(
            ZSTD_compress(out.data(), size_t(out.size()), raw.constData(), size_t(raw.size()), 3)));
        return out;
    }
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, how == "gzip" ? 16 + MAX_WBITS : MAX_WBITS, 8,
                 Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(raw.size()))), 0);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// The <data> element of `gids` in `encoding` ("csv", "base64", or
// "base64 zlib" and the like).
QByteArray tmxData(const std::vector<uint32_t>& gids, int width, const QByteArray& encoding) {
    if (encoding == "csv") return "<data encoding=\"csv\">" + csv(gids, width) + "</data>";
    const QList<QByteArray> parts = encoding.split(' ');
    const QByteArray raw = littleEndian(gids);
    if (parts.size() == 1) return "<data encoding=\"base64\">" + raw.toBase64() + "</data>";
    return "<data encoding=\"base64\" compression=\"" + parts[1] + "\">\n   " +
           packed(raw, parts[1]).toBase64() + "\n  </data>";
}

const QByteArray kSheetSet = "<tileset firstgid=\"1\" name=\"sheet\" tilewidth=\"32\" "
                             "tileheight=\"32\" spacing=\"1\" margin=\"2\" tilecount=\"6\" "
                             "columns=\"3\"><image source=\"pics/sheet.png\" width=\"102\" "
                             "height=\"69\"/></tileset>";
const QByteArray kCollectionSet =
    "<tileset firstgid=\"7\" name=\"loose\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"2\" "
    "columns=\"0\"><grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/><tile "
    "id=\"0\"><image width=\"32\" height=\"32\" source=\"pics/a.bmp\"/></tile><tile "
    "id=\"3\"><image width=\"32\" height=\"32\" source=\"pics/b.bmp\"/></tile></tileset>";

// A TMX map of 4 x 3 cells over the two tile sets, with `layers` (and any
// object layers) after them.
QByteArray tmx(const QByteArray& layers, const QByteArray& tileSets = kSheetSet + kCollectionSet,
               const QByteArray& mapAttributes = "width=\"4\" height=\"3\" infinite=\"0\"") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
           "tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" " +
           mapAttributes +
           " tilewidth=\"32\" tileheight=\"32\" nextlayerid=\"9\" "
           "nextobjectid=\"9\">\n " +
           tileSets + "\n " + layers + "\n</map>\n";
}

QByteArray layer(const QByteArray& name, const QByteArray& data, const QByteArray& extra = {}) {
    return "<layer id=\"1\" name=\"" + name + "\" width=\"4\" height=\"3\"" + extra + ">\n  " +
           data + "\n </layer>\n ";
}

// The pictures the fixtures name, beside the map in `dir`.
void writePictures(const QString& dir) {
    const std::vector<QImage> tiles = sampleTiles();
    QDir().mkpath(dir + "/pics");
    sheet(tiles).save(dir + "/pics/sheet.png");
    tiles[9].save(dir + "/pics/a.bmp");
    tiles[12].save(dir + "/pics/b.bmp");
}

// The map at `path` read with the sets of `game`: its cells row by row,
// and the tile set its header names.
std::vector<int> cellsOf(const QString& game, const QString& path, QString* tileSet = nullptr,
                         varno::MapContent* content = nullptr) {
    varno::Workspace ws;
    ws.appDir = game;
    varno::WorkspaceMapSets sets(ws);
    varno::MapContent map;
    varno::readMap(map, sets, path);
    std::vector<int> out;
    for (int r = 0; r <= map.maph; ++r)
        for (int c = 0; c <= map.mapW; ++c)
            out.push_back(map.tileMap.at(r, c));
    if (tileSet) *tileSet = ws.tileSet;
    if (content) *content = map;
    return out;
}

// Whether `render --no-objects` of the imported map draws as tmxrasterizer
// draws the Tiled map with its object layers hidden; empty when it does.
QString drawsAsTiled(const QString& tiledMap, const QString& map, const QString& dir) {
    const QString rasterizer = QStandardPaths::findExecutable("tmxrasterizer");
    if (rasterizer.isEmpty()) return {};
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(rasterizer, {"--hide-layer", "Objects", tiledMap, dir + "/tiled.png"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return "tmxrasterizer: " + QString::fromUtf8(p.readAllStandardError());
    const Run run = tool({"render", "--no-objects", "--zoom", "32", map, dir + "/ours.png"});
    if (run.status != 0) return "render: " + run.err;
    const QImage theirs = QImage(dir + "/tiled.png").convertToFormat(QImage::Format_ARGB32);
    const QImage ours = QImage(dir + "/ours.png").convertToFormat(QImage::Format_ARGB32);
    if (theirs.size() != ours.size())
        return QStringLiteral("sizes differ: %1 x %2 beside Tiled's %3 x %4")
            .arg(ours.width())
            .arg(ours.height())
            .arg(theirs.width())
            .arg(theirs.height());
    return theirs == ours ? QString() : QStringLiteral("the pictures differ");
}

class TestTiledImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(sampleTiles().size() >= 13); }

    void encodingsAndTileSets_data() {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QStringList>("options");
        for (const char* encoding : {"csv", "base64", "base64 zlib", "base64 gzip", "base64 zstd"})
            QTest::addRow("TMX %s", encoding)
                << tmx(layer("Tiles", tmxData(kGids, 4, encoding))) << "tmx" << QStringList();
        // TMJ: the layer's data as an array or Base64 text.
        auto tmj = [](const QByteArray& data, const QByteArray& compression) {
            return "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"width\":4,"
                   "\"height\":3,\"tilewidth\":32,\"tileheight\":32,\"infinite\":false,"
                   "\"tilesets\":[{\"firstgid\":1,\"name\":\"sheet\",\"tilewidth\":32,"
                   "\"tileheight\":32,\"spacing\":1,\"margin\":2,\"tilecount\":6,"
                   "\"columns\":3,\"image\":\"pics/sheet.png\",\"imagewidth\":102,"
                   "\"imageheight\":69},{\"firstgid\":7,\"name\":\"loose\",\"columns\":0,"
                   "\"tiles\":[{\"id\":0,\"image\":\"pics/a.bmp\"},{\"id\":3,\"image\":"
                   "\"pics/b.bmp\"}]}],\"layers\":[{\"type\":\"tilelayer\",\"name\":"
                   "\"Tiles\",\"width\":4,\"height\":3," +
                   (compression.isEmpty() && !data.startsWith('"')
                        ? QByteArray()
                        : "\"encoding\":\"base64\",\"compression\":\"" + compression + "\",") +
                   "\"data\":" + data + "}]}";
        };
        QByteArray array = "[";
        for (const uint32_t g : kGids)
            array += QByteArray::number(g) + (array.size() > 1 || true ? "," : "");
        array.chop(1);
        array += ']';
        QTest::newRow("TMJ array") << tmj(array, {}) << "tmj" << QStringList();
        QTest::newRow("TMJ Base64")
            << tmj('"' + littleEndian(kGids).toBase64() + '"', "") << "tmj" << QStringList();
        for (const char* how : {"zlib", "gzip", "zstd"})
            QTest::addRow("TMJ Base64 %s", how)
                << tmj('"' + packed(littleEndian(kGids), how).toBase64() + '"', how) << "tmj"
                << QStringList();
        // The tile sets in files of their own, one in a folder beside the map
        // naming its picture from there.
        QTest::newRow("TMX, tile sets in .tsx files")
            << tmx(layer("Tiles", tmxData(kGids, 4, "csv")),
                   "<tileset firstgid=\"1\" source=\"sets/sheet.tsx\"/>\n <tileset "
                   "firstgid=\"7\" source=\"loose.tsx\"/>")
            << "tmx" << QStringList();
        // Flipped gids keep their tile (flips are lost and counted).
        std::vector<uint32_t> flipped = kGids;
        flipped[0] |= 0x80000000u;
        flipped[5] |= 0x40000000u;
        flipped[6] |= 0x20000000u;
        QTest::newRow("flipped tiles")
            << tmx(layer("Tiles", tmxData(flipped, 4, "base64 zlib"))) << "tmx" << QStringList();
    }

    // Every encoding Tiled writes, tile sets embedded or in .tsx files, a
    // picture cut by margin and spacing and a picture a tile, two tile sets
    // with their firstgids: each gid becomes the tile of the named tile set
    // with the same pixels, and the map draws as Tiled draws it.
    void encodingsAndTileSets() {
        QFETCH(QByteArray, map);
        QFETCH(QString, ext);
        QTemporaryDir dir;
        const QString game = copyGame(dir.filePath("game"));
        const QString tiled = dir.filePath("tiled");
        writePictures(tiled);
        QVERIFY(writeBytes(tiled + "/sets/sheet.tsx",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
                               QByteArray(kSheetSet)
                                   .replace("firstgid=\"1\" ", "")
                                   .replace("pics/sheet.png", "../pics/sheet.png")));
        QVERIFY(writeBytes(tiled + "/loose.tsx",
                           QByteArray(kCollectionSet).replace("firstgid=\"7\" ", "")));
        const QString in = tiled + "/m." + ext;
        QVERIFY(writeBytes(in, map));
        const QString out = game + "/maps/m.map";
        const Run run = tool(
            {"--appdir", game, "import", in, out, "--match-tiles", "--tile-set", "standart.tsf"});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains("12 cells, 8 tiles matched in standart.tsf"),
                 qPrintable(run.out));
        std::vector<int> expected;
        for (const uint32_t g : kGids)
            expected.push_back(sampleTileOf(g));
        QCOMPARE(cellsOf(game, out), expected);
        if (QTest::currentDataTag() == QByteArray("flipped tiles")) {
            QVERIFY2(run.out.contains("3 flipped or turned tiles"), qPrintable(run.out));
            QVERIFY2(run.err.contains("warning: 3 flipped or turned tiles"), qPrintable(run.err));
            return; // Tiled draws them flipped
        }
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        if (ext == "tmx") {
            const QString why = drawsAsTiled(in, out, dir.path());
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
    }

    void layers_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said"); // in the summary, or the refusal
        QTest::addColumn<QList<int>>("cells");
        const QList<int> bottom = {1, 2, 3, 4, 5, 6, 9, 12, 1, 12, 6, 2};
        QList<int> flat = bottom;
        flat[0] = flat[5] = 12;
        QList<int> top(12, 0);
        top[0] = top[5] = 12;
        QTest::newRow("neither option")
            << QStringList() << 2
            << "2 tile layers (\"Ground\", \"Top\"): take one with --layer NAME, or the topmost "
               "tile of the visible ones with --flatten"
            << QList<int>();
        QTest::newRow("--layer Ground")
            << QStringList{"--layer", "Ground"} << 0 << "12 cells, 8 tiles" << bottom;
        QTest::newRow("--layer Top, empty cells as tile 0")
            << QStringList{"--layer", "Top"} << 0 << "12 cells (10 empty, as tile 0)" << top;
        top.replace(1, 7);
        for (int i : {2, 3, 4, 6, 7, 8, 9, 10, 11})
            top[i] = 7;
        QTest::newRow("--layer Top, empty cells as tile 7")
            << QStringList{"--layer", "Top", "--empty-tile", "7"} << 0
            << "12 cells (10 empty, as tile 7)" << top;
        QTest::newRow("--layer of no layer")
            << QStringList{"--layer", "Sky"} << 2
            << "--layer \"Sky\": the map has no tile layer of that name; its tile layers are "
               "\"Ground\", \"Top\""
            << QList<int>();
        QTest::newRow("--flatten") << QStringList{"--flatten"} << 0 << "12 cells, 8 tiles" << flat;
        QTest::newRow("--flatten, the top layer hidden")
            << QStringList{"--flatten", "--layer-hidden"} << 0 << "12 cells, 8 tiles" << bottom;
        QTest::newRow("--flatten, the top layer in a hidden group")
            << QStringList{"--flatten", "--group-hidden"} << 0 << "12 cells, 8 tiles" << bottom;
        QTest::newRow("--flatten, the top layer in a group")
            << QStringList{"--flatten", "--group"} << 0 << "12 cells, 8 tiles" << flat;
        QTest::newRow("--empty-tile past the tile set")
            << QStringList{"--layer", "Top", "--empty-tile", "200"} << 2
            << "--empty-tile 200: the map's 10 empty cells would take a tile that standart.tsf "
               "lacks (it has tiles 0 to 16)"
            << QList<int>();
    }

    // One tile layer of several by its name, or the topmost non-empty cell
    // of the visible ones; empty cells take --empty-tile.
    void layers() {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, said);
        QFETCH(QList<int>, cells);
        const bool hidden = options.removeAll("--layer-hidden") > 0;
        const bool groupHidden = options.removeAll("--group-hidden") > 0;
        const bool group = options.removeAll("--group") > 0 || groupHidden;
        QTemporaryDir dir;
        const QString game = copyGame(dir.filePath("game"));
        writePictures(dir.path());
        std::vector<uint32_t> upper(12, 0);
        upper[0] = upper[5] = 10;
        const QString in = dir.filePath("m.tmx");
        QByteArray top =
            layer("Top", tmxData(upper, 4, "base64 zstd"), hidden ? " visible=\"0\"" : "");
        if (group)
            top = "<group id=\"5\" name=\"Above\"" +
                  QByteArray(groupHidden ? " visible=\"0\"" : "") + ">" + top + "</group>";
        QVERIFY(writeBytes(in, tmx(layer("Ground", tmxData(kGids, 4, "csv")) + top)));
        const QString out = game + "/maps/m.map";
        const Run run =
            tool(QStringList{"--appdir", game, "import", in, out, "--match-tiles"} + options);
        QCOMPARE(run.status, status);
        if (status != 0) {
            QVERIFY2(run.err.contains(said), qPrintable(run.err));
            QVERIFY(!QFileInfo::exists(out));
            return;
        }
        QVERIFY2(run.out.contains(said), qPrintable(run.out));
        const std::vector<int> got = cellsOf(game, out);
        QCOMPARE(QList<int>(got.begin(), got.end()), cells);
        if (options.contains("--flatten")) {
            const QString why = drawsAsTiled(in, out, dir.path());
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
    }

    // The tiles the map uses cut out as 24-bit bitmaps in the game's tile
    // folder, named after their tile set and id and never over a file there,
    // gathered into a new tile set with a group a Tiled tile set, which the
    // map's header names; the map draws as Tiled draws it.
    void newTileSet() {
        QTemporaryDir dir;
        const QString game = copyGame(dir.filePath("game"));
        writePictures(dir.path());
        // A tile with transparent pixels in the collection's second picture.
        QImage clear = QImage(dir.filePath("pics/b.bmp")).convertToFormat(QImage::Format_ARGB32);
        clear.setPixel(3, 3, qRgba(0, 0, 0, 0));
        QVERIFY(clear.save(dir.filePath("pics/b.png")));
        const QString tiles = game + "/graph/tiles/standart/";
        QVERIFY(writeBytes(tiles + "SHEET_0.bmp", "taken"));
        const QString in = dir.filePath("m.tmx");
        QVERIFY(writeBytes(
            in, tmx(layer("Tiles", tmxData(kGids, 4, "base64 gzip")),
                    kSheetSet + QByteArray(kCollectionSet).replace("pics/b.bmp", "pics/b.png"))));
        const QString out = game + "/maps/m.map";
        Run run = tool({"--appdir", game, "import", in, out, "--new-tile-set", "tiled.tsf"});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains("8 tiles cut into tiled.tsf (1 with transparent pixels)"),
                 qPrintable(run.out));
        QVERIFY(bytesOf(tiles + "SHEET_0.bmp") == "taken");
        QString header;
        const std::vector<int> cells = cellsOf(game, out, &header);
        QCOMPARE(header, QString("tiled.tsf"));
        QCOMPARE(cells, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 7, 5, 1}));
        varno::TileLibrary lib;
        QVERIFY(lib.read(game + "/graph/tilesets/tiled.tsf", tiles).ok());
        QCOMPARE(lib.listedGroups(), (QStringList{"sheet", "loose"}));
        QStringList files;
        for (const varno::TileRec& t : lib.tiles)
            files << t.file + ":" + QString::number(t.group);
        QCOMPARE(files,
                 (QStringList{"sheet_0_2.bmp:0", "sheet_1.bmp:0", "sheet_2.bmp:0", "sheet_3.bmp:0",
                              "sheet_4.bmp:0", "sheet_5.bmp:0", "loose_0.bmp:1", "loose_3.bmp:1"}));
        // 24 bits a pixel, as the game's tile bitmaps.
        const QByteArray bmp = bytesOf(tiles + "loose_0.bmp");
        QVERIFY(bmp.startsWith("BM"));
        QCOMPARE(int(uchar(bmp[28])) | int(uchar(bmp[29])) << 8, 24);
        // The transparent pixel aside, the map draws as Tiled draws it.
        QVERIFY(writeBytes(in, tmx(layer("Tiles", tmxData(kGids, 4, "base64 gzip")))));
        const QString again = game + "/maps/again.map";
        run = tool({"--appdir", game, "import", in, again, "--new-tile-set", "tiled2.tsf"});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QString why = drawsAsTiled(in, again, dir.path());
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // A tile set that is there is not written over.
        run = tool({"--appdir", game, "import", in, again, "--new-tile-set", "tiled.tsf"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("names a tile set that is there already"), qPrintable(run.err));
    }

    void tileSetRefusals_data() {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("not the shape export writes")
            << tmx(layer("Tiles", tmxData(kGids, 4, "csv"))) << QStringList()
            << "the map's tiles are not the pictures of \"standart.tsf\" in its order, the shape "
               "export writes (8 of 8 tiles differ: gid 1 (";
        QTest::newRow("not the shape export writes: the options named")
            << tmx(layer("Tiles", tmxData(kGids, 4, "csv"))) << QStringList()
            << "give --match-tiles to take the tiles of \"standart.tsf\" with the same pixels, or "
               "--new-tile-set NAME.tsf to cut them into a new tile set";
        QTest::newRow("no tile set")
            << tmx(layer("Tiles", tmxData(kGids, 4, "csv")), "") << QStringList()
            << "8 tiles without a picture: gid 1 belongs to no tile set of the map";
        QTest::newRow("a gid past its tile set")
            << tmx(layer("Tiles", tmxData({1, 2, 3, 4, 5, 6, 7, 10, 11, 1, 1, 1}, 4, "csv")))
            << QStringList{"--match-tiles"}
            << "1 tile without a picture: gid 11: the tile set \"loose\" has no tile 4";
        std::vector<uint32_t> other = kGids;
        other[2] = 8;
        QTest::newRow("no tile of the same pixels")
            << tmx(layer("Tiles", tmxData(kGids, 4, "csv")),
                   kSheetSet + QByteArray(kCollectionSet).replace("pics/b.bmp", "pics/odd.png"))
            << QStringList{"--match-tiles"}
            << "1 of the map's 8 tiles have no tile of the same pixels in \"standart.tsf\": gid "
               "10 (";
        // 300 tiles of one picture, each in one cell of a row.
        QByteArray many = "<tileset firstgid=\"1\" name=\"many\" tilewidth=\"32\" "
                          "tileheight=\"32\" columns=\"0\">";
        std::vector<uint32_t> row;
        for (int i = 0; i < 300; ++i) {
            many += "<tile id=\"" + QByteArray::number(i) +
                    "\"><image width=\"32\" height=\"32\" source=\"pics/a.bmp\"/></tile>";
            row.push_back(uint32_t(i + 1));
        }
        many += "</tileset>";
        const QByteArray manyMap =
            tmx("<layer id=\"1\" name=\"Tiles\" width=\"300\" height=\"1\">" +
                    tmxData(row, 300, "base64 zlib") + "</layer>",
                many, "width=\"300\" height=\"1\" infinite=\"0\"");
        QTest::newRow("300 tiles into a new tile set")
            << manyMap << QStringList{"--new-tile-set", "many.tsf"}
            << "the map uses 300 different tiles: a cell holds tile 0 to 255, so a tile set for "
               "it has at most 256";
        QTest::newRow("300 tiles as the shape export writes")
            << manyMap << QStringList() << "gid 300 is past 256: a cell holds tile 0 to 255";
        QTest::newRow("a picture of 100,000 x 100,000 pixels")
            << tmx(layer("Tiles", tmxData(kGids, 4, "csv")),
                   QByteArray(kSheetSet).replace("pics/sheet.png", "pics/huge.png") +
                       kCollectionSet)
            << QStringList{"--match-tiles"} << "huge.png";
        QTest::newRow("a tile set file naming itself")
            << tmx(layer("Tiles", tmxData(kGids, 4, "csv")),
                   "<tileset firstgid=\"1\" source=\"self.tsx\"/>")
            << QStringList{"--match-tiles"}
            << "self.tsx:1: <tileset>: a tile set file that names itself as its source";
        QTest::newRow("a tile set file missing")
            << tmx(layer("Tiles", tmxData(kGids, 4, "csv")),
                   "<tileset firstgid=\"1\" source=\"none.tsx\"/>")
            << QStringList{"--match-tiles"} << "none.tsx: ";
    }

    // What the tiles cannot be is refused with the gids and pictures at
    // fault, and nothing is written.
    void tileSetRefusals() {
        QFETCH(QByteArray, map);
        QFETCH(QStringList, options);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString game = copyGame(dir.filePath("game"));
        writePictures(dir.path());
        QImage odd(32, 32, QImage::Format_RGB32);
        odd.fill(Qt::darkCyan);
        QVERIFY(odd.save(dir.filePath("pics/odd.png")));
        // The header of a PNG of 100,000 x 100,000 pixels, and nothing more.
        QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (const quint32 v : {100000u, 100000u})
            for (int b = 3; b >= 0; --b)
                png += char((v >> (8 * b)) & 0xFF);
        png += QByteArray("\x08\x06\0\0\0", 5);
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17));
        for (int b = 3; b >= 0; --b)
            png += char((crc >> (8 * b)) & 0xFF);
        QVERIFY(writeBytes(dir.filePath("pics/huge.png"), png));
        QVERIFY(writeBytes(dir.filePath("self.tsx"),
                           "<tileset source=\"self.tsx\" name=\"me\" tilewidth=\"32\" "
                           "tileheight=\"32\"/>"));
        const QString in = dir.filePath("m.tmx");
        QVERIFY(writeBytes(in, map));
        const QString out = game + "/maps/m.map";
        const Run run = tool(QStringList{"--appdir", game, "import", in, out} + options);
        QVERIFY2(run.status == 1 || run.status == 2, qPrintable(run.err));
        QVERIFY2(run.err.contains(refusal), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(out));
    }

    // One tile set file named by two tile sets: each takes it from its own
    // firstgid.
    void oneTileSetFileTwice() {
        QTemporaryDir dir;
        const QString game = copyGame(dir.filePath("game"));
        writePictures(dir.path());
        QVERIFY(writeBytes(dir.filePath("sheet.tsx"),
                           QByteArray(kSheetSet).replace("firstgid=\"1\" ", "")));
        const QString in = dir.filePath("m.tmx");
        // Gids 7 to 12 are the sheet's tiles again.
        QVERIFY(writeBytes(
            in, tmx(layer("Tiles", tmxData({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 4, "csv")),
                    "<tileset firstgid=\"1\" source=\"sheet.tsx\"/><tileset "
                    "firstgid=\"7\" source=\"sheet.tsx\"/>")));
        const QString out = game + "/maps/m.map";
        const Run run = tool({"--appdir", game, "import", in, out, "--match-tiles"});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(cellsOf(game, out), (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
    }

    void hostileData_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("refusal");
        // 16 MB of zeros packed into a few KB for a layer of 12 cells are
        // refused by their packed size; 64 KB packed into less than the
        // cells take are unpacked up to the cells and no further.
        for (const int size : {16 << 20, 64 << 10}) {
            const QByteArray zeros(size, '\0');
            for (const char* how : {"zlib", "gzip", "zstd"})
                QTest::addRow("a %s bomb of %d KB", how, size >> 10)
                    << "<data encoding=\"base64\" compression=\"" + QByteArray(how) + "\">" +
                           packed(zeros, how).toBase64() + "</data>"
                    << (size > (1 << 20) && QByteArray(how) != "zstd"
                            ? "bytes of compressed tile data for a layer of 12 cells"
                            : "the tile data unpacks past the layer's 12 cells");
        }
        const QByteArray zeros(64 << 10, '\0');
        // A gzip stream whose trailer lies about its size: unpacking still
        // stops at the layer's cells.
        QByteArray lying = packed(zeros, "gzip");
        lying.replace(lying.size() - 4, 4, QByteArray("\x30\0\0\0", 4));
        QTest::newRow("gzip with a lying size")
            << "<data encoding=\"base64\" compression=\"gzip\">" + lying.toBase64() + "</data>"
            << "the tile data unpacks past the layer's 12 cells";
        QTest::newRow("zlib cut short")
            << "<data encoding=\"base64\" compression=\"zlib\">" +
                   packed(littleEndian(kGids), "zlib").left(10).toBase64() + "</data>"
            << "not zlib data: the stream is broken or cut short";
        QTest::newRow("another compression")
            << QByteArray("<data encoding=\"base64\" compression=\"lzma\">AAAA</data>")
            << "a compression \"lzma\": expected zlib, gzip or zstd";
    }

    // Compressed tile data is unpacked at most to the layer's cells.
    void hostileData() {
        QFETCH(QByteArray, data);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString in = dir.filePath("m.tmx");
        QVERIFY(writeBytes(in, tmx(layer("Tiles", data))));
        const Run run = tool({"--appdir", dir.path(), "import", in, dir.filePath("m.map")});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(refusal), qPrintable(run.err));
    }

    void infiniteMap_data() {
        QTest::addColumn<QString>("ext");
        QTest::newRow("TMX") << "tmx";
        QTest::newRow("TMJ, Base64 zlib chunks") << "tmj";
    }

    // An infinite map's chunks are assembled into their bounding box, the
    // objects moved with its corner.
    void infiniteMap() {
        QFETCH(QString, ext);
        QTemporaryDir dir;
        const QString game = copyGame(dir.filePath("game"));
        writePictures(dir.path());
        // Two chunks of 2 x 2 cells: at (-2, 0) and (0, 1); the box is 4 x 3.
        auto chunk = [](int x, int y, const std::vector<uint32_t>& gids) {
            return "<chunk x=\"" + QByteArray::number(x) + "\" y=\"" + QByteArray::number(y) +
                   "\" width=\"2\" height=\"2\">" + csv(gids, 2) + "</chunk>";
        };
        const QByteArray data = "<layer id=\"1\" name=\"Tiles\" width=\"4\" height=\"3\"><data "
                                "encoding=\"csv\">" +
                                chunk(-2, 0, {1, 2, 3, 4}) + chunk(0, 1, {5, 6, 7, 10}) +
                                "</data></layer><objectgroup id=\"2\" name=\"Objects\"><object "
                                "id=\"1\" type=\"coin\" x=\"-32\" y=\"32\" width=\"32\" "
                                "height=\"32\"/></objectgroup>";
        const QString in = dir.filePath("m." + ext);
        // TMJ: the same chunks and object, the sheet in a .tsj file.
        auto tmjChunk = [](int x, int y, const std::vector<uint32_t>& gids) {
            return "{\"x\":" + QByteArray::number(x) + ",\"y\":" + QByteArray::number(y) +
                   ",\"width\":2,\"height\":2,\"data\":\"" +
                   packed(littleEndian(gids), "zlib").toBase64() + "\"}";
        };
        const QByteArray json =
            "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"width\":4,\"height\":3,"
            "\"tilewidth\":32,\"tileheight\":32,\"infinite\":true,\"tilesets\":[{\"firstgid\":1,"
            "\"source\":\"sheet.tsj\"},{\"firstgid\":7,\"name\":\"loose\",\"tiles\":[{\"id\":0,"
            "\"image\":\"pics/a.bmp\"},{\"id\":3,\"image\":\"pics/b.bmp\"}]}],\"layers\":[{"
            "\"type\":\"tilelayer\",\"name\":\"Tiles\",\"width\":4,\"height\":3,"
            "\"encoding\":\"base64\",\"compression\":\"zlib\",\"chunks\":[" +
            tmjChunk(-2, 0, {1, 2, 3, 4}) + "," + tmjChunk(0, 1, {5, 6, 7, 10}) +
            "]},{\"type\":\"objectgroup\",\"name\":\"Objects\",\"objects\":[{\"id\":1,"
            "\"type\":\"coin\",\"x\":-32,\"y\":32,\"width\":32,\"height\":32}]}]}";
        QVERIFY(writeBytes(dir.filePath("sheet.tsj"),
                           "{\"name\":\"sheet\",\"tilewidth\":32,\"tileheight\":32,\"spacing\":1,"
                           "\"margin\":2,\"tilecount\":6,\"columns\":3,\"image\":"
                           "\"pics/sheet.png\",\"imagewidth\":102,\"imageheight\":69}"));
        QVERIFY(writeBytes(in, ext == "tmj" ? json
                                            : tmx(data, kSheetSet + kCollectionSet,
                                                  "width=\"4\" height=\"3\" infinite=\"1\"")));
        const QString out = game + "/maps/m.map";
        const Run run = tool({"--appdir", game, "import", in, out, "--match-tiles"});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains("12 cells (4 empty, as tile 0)"), qPrintable(run.out));
        varno::MapContent map;
        QCOMPARE(cellsOf(game, out, nullptr, &map),
                 (std::vector<int>{1, 2, 0, 0, 3, 4, 5, 6, 0, 0, 9, 12}));
        QCOMPARE(map.objs.size(), size_t(1));
        QCOMPARE(map.objs[0].x, int16_t(100));
        QCOMPARE(map.objs[0].y, int16_t(100));
    }

    void objects_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("objects"); // entie:id:x,y
        QTest::newRow("a type without entie")
            << QStringList() << 2
            << ":14: <object id=\"3\">: objects of types that name no entie of the entie set: "
               "\"\" (1), \"spawn\" (2); map them with --entie-for TYPE=ENTIE or leave them out "
               "with --skip-unknown"
            << QStringList();
        QTest::newRow("--skip-unknown")
            << QStringList{"--skip-unknown"} << 0
            << "3 objects (3 skipped: \"\" (1), \"spawn\" (2)); lost: 1 object rotations"
            << QStringList{"1:guard5:200,100", "5::50,0", "4::0,0"};
        QTest::newRow("--entie-for")
            << QStringList{"--entie-for", "spawn=enemy", "--entie-for", "=coin"} << 0
            << "6 objects; lost: 1 object rotations"
            << QStringList{"1:guard5:200,100", "5::50,0",    "3::0,0",
                           "4::0,0",           "3::100,100", "5::0,200"};
        QTest::newRow("--entie-for an entie the set lacks")
            << QStringList{"--entie-for", "spawn=dragon"} << 2
            << "--entie-for spawn=dragon: the entie set has no entie \"dragon\"" << QStringList();
    }

    // Objects of every object layer: the entie is the type or class, or
    // --entie-for's; the name is the ID where the entie has one; pixels
    // become hundredths of a cell; rotation is dropped and counted.
    void objects() {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, said);
        QFETCH(QStringList, objects);
        QTemporaryDir dir;
        const QString game = copyGame(dir.filePath("game"));
        writePictures(dir.path());
        const QByteArray layers =
            layer("Tiles", tmxData(kGids, 4, "csv")) +
            "<objectgroup id=\"2\" name=\"Objects\">\n"
            "  <object id=\"1\" name=\"guard5\" type=\"door\" x=\"64\" y=\"32\" width=\"32\" "
            "height=\"32\"/>\n"
            "  <object id=\"2\" class=\"coin\" x=\"16\" y=\"0\" width=\"32\" height=\"32\" "
            "rotation=\"45\"/>\n"
            "  <object id=\"3\" type=\"spawn\" width=\"32\" height=\"32\"/>\n"
            " </objectgroup>\n"
            " <objectgroup id=\"3\" name=\"More\">\n"
            "  <object id=\"4\" name=\"no ID\" type=\"torch\" width=\"32\" height=\"32\"/>\n"
            "  <object id=\"5\" type=\"spawn\" x=\"32\" y=\"32\" width=\"32\" height=\"32\"/>\n"
            "  <object id=\"6\" x=\"0\" y=\"64\" width=\"32\" height=\"32\"/>\n"
            " </objectgroup>";
        const QString in = dir.filePath("m.tmx");
        QVERIFY(writeBytes(in, tmx(layers)));
        const QString out = game + "/maps/m.map";
        const Run run =
            tool(QStringList{"--appdir", game, "import", in, out, "--match-tiles"} + options);
        QCOMPARE(run.status, status);
        if (status != 0) {
            QVERIFY2(run.err.contains(said), qPrintable(run.err));
            return;
        }
        QVERIFY2(run.out.contains(said), qPrintable(run.out));
        QVERIFY2(run.err.contains("<object id=\"4\">: warning: 1 object names of enties without "
                                  "an ID"),
                 qPrintable(run.err));
        varno::MapContent map;
        cellsOf(game, out, nullptr, &map);
        QStringList got;
        for (const varno::MapObj& o : map.objs)
            got << QStringLiteral("%1:%2:%3,%4").arg(o.entie).arg(o.id).arg(o.x).arg(o.y);
        QCOMPARE(got, objects);
    }

    void tripThroughTiled_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("TMX") << "tmx";
        QTest::newRow("TMJ") << "json";
    }

    // A map exported, saved by Tiled twice (the second time from its own
    // file) and imported comes back as it was: its objects' names (their
    // IDs, which Tiled's search finds) and its description of two lines,
    // which Tiled writes as element text in TMX, where a reader (Tiled's
    // too) takes its CR LF as LF.
    void tripThroughTiled() {
        QFETCH(QString, format);
        const QString tiled = QStandardPaths::findExecutable("tiled");
        if (tiled.isEmpty()) QSKIP("Tiled is not installed (scripts/deps.sh installs it)");
        QTemporaryDir dir;
        const QString game = varno::test::sampleGame();
        const QString map = game + "/maps/village.map";
        QVERIFY(bytesOf(map).contains(".\r\nFind the coins"));
        QString from = dir.filePath("e.tmx");
        QCOMPARE(tool({"export", map, from}).status, 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        for (int round = 1; round <= 2; ++round) {
            const QString saved = dir.filePath(
                QStringLiteral("saved%1.%2").arg(round).arg(format == "tmx" ? "tmx" : "tmj"));
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(tiled, {"--new-instance", "--export-map", format, from, saved});
            QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
            from = saved;
        }
        const QByteArray bytes = bytesOf(from);
        QVERIFY2(bytes.contains("name=\"house_door\"") || bytes.contains("\"name\":\"house_door\""),
                 "Tiled keeps the object's name");
        if (format == "tmx") QVERIFY(bytes.contains(".\nFind the coins"));
        const QString back = dir.filePath("back.map");
        const Run run = tool({"--appdir", game, "import", from, back});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY(bytesOf(back) == bytesOf(map));
    }
};

} // namespace tiledimport

using tiledimport::TestTiledImport;
VARNO_TEST_MAIN(TestTiledImport, QGuiApplication)
#include "tst_tiledimport.moc"

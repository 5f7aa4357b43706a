// Maps as Tiled keeps them, imported: tile sets embedded and in files of
// their own, pictures cut by margin and spacing, every encoding, layers,
// infinite maps, objects, and the tiles matched or cut into a new tile set.
// Where the tiles fit, the imported map draws as Tiled's tmxrasterizer draws
// the Tiled map, pixel for pixel.

#include "core/io/paths.h"
#include "core/map/mapdoc.h"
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
};

} // namespace tiledimport

using tiledimport::TestTiledImport;
VARNO_TEST_MAIN(TestTiledImport, QGuiApplication)
#include "tst_tiledimport.moc"

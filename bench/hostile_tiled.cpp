// Figures of Tiled maps built to be slow, each beside its plain counterpart:
// a TMX whose <map> has 200,000 attributes (a 2.3 MB file), refused before
// Qt's XML reader parses it (goal: within 100 ms), beside the import of a
// plain map of as many bytes; both read in this process and by
// `varno-tool import` as a whole process.

#include "benchutil.h"
#include "core/entie/entieset.h"
#include "core/map/mapcontent.h"
#include "core/tmx/tiledmap.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <functional>
#include <vector>

namespace varno::bench {
namespace hostiletiled {
namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The TMX of one cell whose <map> has `count` attributes more than a map's.
QByteArray manyAttributes(int count) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
                     "orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"32\" "
                     "tileheight=\"32\"";
    out.reserve(qsizetype(count) * 12 + 400);
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"1\"";
    return out + ">\n <tileset firstgid=\"1\" name=\"s\" tilewidth=\"32\" tileheight=\"32\" "
                 "tilecount=\"0\" columns=\"0\"/>\n <layer id=\"1\" name=\"Tiles\" width=\"1\" "
                 "height=\"1\">\n  <data encoding=\"csv\">1</data>\n </layer>\n</map>\n";
}

// A map as export writes it, of every tile, square and just large enough
// to take at least `bytes` bytes; no set names, no objects.
QByteArray plainMap(qsizetype bytes) {
    TiledTileSet tiles;
    tiles.name = QStringLiteral("plain");
    tiles.tileWidth = tiles.tileHeight = 32;
    for (int i = 0; i < 256; ++i)
        tiles.tiles.push_back({QStringLiteral("tiles/t%1.bmp").arg(i), 32, 32});
    for (int side = 64;; side += side / 8) {
        MapContent map;
        map.resize(int16_t(side - 1), int16_t(side - 1));
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
                map.tileMap.set(r, c, uint8_t((r * 7 + c * 31) % 256));
        QByteArray out;
        if (!tiledMapBytes(map, {}, EntieSet(), tiles, TiledFormat::Tmx, out).ok()) return {};
        if (out.size() >= bytes) return out;
    }
}

} // namespace
} // namespace hostiletiled

int hostileTiled(const QString& dir) {
    using namespace hostiletiled;
    const int count = 200000;
    const QByteArray hostile = manyAttributes(count);
    const QByteArray plain = plainMap(hostile.size());
    const QString hostilePath = QDir(dir).filePath(QStringLiteral("attributes.tmx"));
    const QString plainPath = QDir(dir).filePath(QStringLiteral("plain.tmx"));
    if (plain.isEmpty() || !writeFile(hostilePath, hostile) || !writeFile(plainPath, plain)) {
        std::fprintf(stderr, "the Tiled maps were not written\n");
        return 1;
    }
    bool ok = true;
    const std::vector<double> ms =
        mediansMs(5, {[&] {
                          TiledMapIn in;
                          MapContent map;
                          ok = ok && readTiledMapFile(plainPath, TiledFormat::Tmx, in).ok() &&
                               tiledToMap(in, EntieSet(), map).ok();
                      },
                      [&] {
                          TiledMapIn in;
                          const Status st = readTiledMapFile(hostilePath, TiledFormat::Tmx, in);
                          ok = ok && !st.ok() && st.message.contains(QStringLiteral("attributes"));
                      }});
    // The whole tool: the plain map names no sets, so it imports with any
    // game folder. The refusal it prints is left out.
    auto tool = [&](const QString& in, const QString& out, int expected) {
        return [&, in, out, expected] {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            p.setStandardErrorFile(QProcess::nullDevice());
            p.start(toolPath(), {QStringLiteral("--appdir"), dir, QStringLiteral("import"), in,
                                 QDir(dir).filePath(out)});
            ok = ok && p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit &&
                 p.exitCode() == expected;
        };
    };
    const std::vector<double> runs =
        mediansMs(5, {tool(plainPath, QStringLiteral("plain.map"), 0),
                      tool(hostilePath, QStringLiteral("attributes.map"), 2)});
    if (!ok) {
        std::fprintf(stderr, "a Tiled map was not imported or refused as it should be\n");
        return 1;
    }
    std::printf("Tiled maps: a TMX of %d attributes in <map> (%.2f MB) beside a plain map of "
                "%.2f MB, median of 5 runs:\n",
                count, double(hostile.size()) / (1 << 20), double(plain.size()) / (1 << 20));
    std::printf("  %-46s %9.2f ms  (counterpart)\n", "import the plain map, in process", ms[0]);
    std::printf("  %-46s %9.2f ms  (goal 100 ms)\n", "refuse the attributes, in process", ms[1]);
    std::printf("  %-46s %9.2f ms  (counterpart)\n", "varno-tool import, the plain map", runs[0]);
    std::printf("  %-46s %9.2f ms  (goal 100 ms)\n", "varno-tool import, the attributes", runs[1]);
    return 0;
}

} // namespace varno::bench

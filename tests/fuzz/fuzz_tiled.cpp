// Fuzz target: the Tiled map readers (TMX and TMJ, each input read as both).
// A map that reads and imports with the sample's entie set is exported in
// the same format, read and imported again, and must be the same map.

#include "core/entie/entieset.h"
#include "core/map/mapcontent.h"
#include "core/tmx/tiledmap.h"
#include "fuzzcommon.h"

namespace {

using namespace varno;

const EntieSet& enties() {
    static const EntieSet set = [] {
        EntieSet s;
        if (!readEntieSet(fuzz::appDir() + QStringLiteral("/gameenties/standart.gef"), s))
            fuzz::finding("the sample's entie set does not read");
        return s;
    }();
    return set;
}

bool sameMap(const MapContent& a, const MapContent& b) {
    return a.mapW == b.mapW && a.maph == b.maph && a.mapName == b.mapName &&
           a.mapDiscription == b.mapDiscription && a.tileMap == b.tileMap && a.objs == b.objs;
}

void readAs(TiledFormat format, const QByteArray& bytes) {
    TiledMapIn in;
    if (!readTiledMapBytes(bytes, format, QStringLiteral("input"), in)) return;
    MapContent map;
    if (!tiledToMap(in, enties(), map)) return;
    TiledTileSet tiles;
    tiles.name = QStringLiteral("set");
    tiles.tileWidth = in.tileWidth;
    tiles.tileHeight = in.tileHeight;
    tiles.tiles.push_back({QStringLiteral("t.bmp"), in.tileWidth, in.tileHeight});
    QByteArray out;
    if (Status st = tiledMapBytes(map, in.names, enties(), tiles, format, out); !st)
        fuzz::finding("a map that was read does not export", st.describe());
    TiledMapIn again;
    if (Status st = readTiledMapBytes(out, format, QStringLiteral("export"), again); !st)
        fuzz::finding("an export does not read", st.describe());
    MapContent back;
    if (Status st = tiledToMap(again, enties(), back); !st)
        fuzz::finding("an export does not import", st.describe());
    if (!sameMap(map, back) || !(again.names == in.names))
        fuzz::finding("an export imports as another map");
}

} // namespace

VARNO_FUZZ_TARGET(tiled) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    readAs(TiledFormat::Tmx, bytes);
    readAs(TiledFormat::Tmj, bytes);
    return 0;
}

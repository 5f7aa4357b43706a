#pragma once

#include "core/io/status.h"
#include "core/tiles/tileset.h"
#include "core/tmx/tiledmap.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace varno {

// How the tiles of a Tiled map become the tiles of the game's tile set.
enum class TiledTileMode {
    // gid - 1 is the tile index: the map's tile set has to be the one
    // export writes (the game's pictures, in the tile set's order).
    Export,
    // Each tile is the tile of the tile set with the same pixels.
    Match,
    // The tiles are cut out into pictures of their own and a new tile set.
    NewSet,
};

// Where a gid's picture is: the tile set, the tile's id in it, the picture
// file and the tile's rectangle in it (the whole picture when null).
struct TiledTileSource {
    const TiledMapIn::TileSet* set = nullptr;
    qint64 id = 0;
    QString file;
    QRect rect;
    // "gid 7 (grass.png at 32, 0)", for a message.
    QString describe(uint32_t gid) const;
};

// Finds the tile set and tile of gids, in time growing with the logarithm
// of the number of tile sets and tiles.
class TiledTileFinder {
public:
    explicit TiledTileFinder(const TiledMapIn& in);
    // The tile set and tile of `gid`; the reason when the map has none.
    QString find(uint32_t gid, TiledTileSource& out) const;

private:
    // The tile sets by firstgid, as Tiled looks a gid up: the one with the
    // highest firstgid not past it.
    std::vector<const TiledMapIn::TileSet*> m_sets;
    // Of each tile set a picture a tile: its tiles by id.
    QHash<const TiledMapIn::TileSet*, QHash<qint64, size_t>> m_tiles;
};

// The new tile set cut out of the map's tiles, to be written.
struct TiledNewTiles {
    TileLibrary lib;            // its tiles, groups and pictures
    std::vector<QString> files; // the picture file of each tile
    int transparent = 0;        // tiles with transparent pixels
};

// What the tiles came to, for the summary.
struct TiledTilesReport {
    int used = 0; // distinct tiles the cells use
};

// The tile index of each gid of `gids` (0 stands for an empty cell and is
// passed over) into `tileOf`, by `mode`: `lib` is the tile set the map's
// header names, its pictures from `bitmapDir` (Export, Match); with NewSet
// the tiles are cut into `newTiles`, their file names new in `bitmapDir`.
// Refused (exit 2) with the gids and pictures at fault: a gid no tile set
// holds, a tile set not in the shape export writes (Export), tiles without
// a tile of the same pixels (Match), more than 256 tiles; a picture that
// does not load is a problem with a file (ErrorKind::FileNotFound).
Status mapTiledTiles(const TiledMapIn& in, const std::vector<uint32_t>& gids, TiledTileMode mode,
                     const TileLibrary& lib, const QString& setName, const QString& bitmapDir,
                     QHash<uint32_t, uint8_t>& tileOf, TiledNewTiles& newTiles,
                     TiledTilesReport& report);

} // namespace varno

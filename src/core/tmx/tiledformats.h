#pragma once

// Inside the Tiled map code: the map as export writes it, the writer and
// reader of each format, and the checks both readers share.

#include "core/tmx/tiledmap.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace varno::tiled {

// The map as it is written, in neither format yet.
struct MapOut {
    struct Property {
        QString name;
        bool isInt = false;
        QString text;   // a string property's value
        int number = 0; // an int property's value
    };
    struct Object {
        int id = 0;
        QString name; // its ID, for Tiled's search; empty for a placeholder
        QString type;
        // In hundredths of a pixel: exact, whatever the tile size.
        qint64 x = 0, y = 0, width = 0, height = 0;
        std::vector<Property> properties;
    };
    int width = 0;
    int height = 0;
    const TiledTileSet* tiles = nullptr;
    std::vector<uint32_t> gids; // row by row
    std::vector<Property> properties;
    std::vector<Object> objects;
};

// A number of hundredths as a decimal text: 4256 gives "42.56", 6400 "64".
QString hundredthsText(qint64 hundredths);

// The first text of `map` that XML cannot carry (a control character other
// than tab, line feed and carriage return), named for a refusal; empty when
// every text can be written as TMX.
QString firstTextXmlCannotCarry(const MapOut& map);

QByteArray writeTmx(const MapOut& map);
QByteArray writeTmj(const MapOut& map);

// Each reader fills `out` (out.file set) and gives the first refusal.
Status readTmx(const QByteArray& bytes, TiledMapIn& out);
Status readTmj(const QByteArray& bytes, TiledMapIn& out);
// A tile set file of its own (TSX, TSJ) into `set`, its firstgid and place
// kept; `map` names the file in refusals (out.file set to the set's file).
Status readTsx(const QByteArray& bytes, TiledMapIn& map, TiledMapIn::TileSet& set);
Status readTsj(const QByteArray& bytes, TiledMapIn& map, TiledMapIn::TileSet& set);

// Checks shared by the readers; each gives the reason of a refusal, empty
// when the value is taken.

// The map's orientation, size in cells (any for an infinite map) and tile
// size.
QString checkMapShape(const QString& orientation, bool infinite, qint64 width, qint64 height,
                      qint64 tileWidth, qint64 tileHeight);
// A map property, stored into `out` when it is one the map has, else
// counted as lost.
QString takeMapProperty(const TiledMapIn::Property& p, TiledMapIn& out);
// A tile set's numbers: firstgid from 1, sizes and counts not negative.
QString checkTileSet(const TiledMapIn::TileSet& set);
// A layer's size against the map's (a finite map's), and its offset.
QString checkLayer(const TiledMapIn& map, bool infinite, qint64 width, qint64 height,
                   double offsetX, double offsetY);
// A gid past 32 bits is refused; the flip bits are kept.
QString checkGid(quint64 gid);
// A gid as a text (CSV, an attribute), blanks around it left out: why it is
// no whole decimal number (negative, a fraction, with an exponent or not
// decimal digits); empty when it is digits alone.
QString gidTextProblem(QStringView text);
// Decodes Base64 tile data, compressed with `compression` (empty, zlib,
// gzip or zstd), into at most `cells` gids. A compressed size that says it
// unpacks past them is refused before unpacking, and unpacking stops there.
QString decodeBase64Gids(QByteArrayView text, const QString& compression, qint64 cells,
                         std::vector<uint32_t>& out);
// An object's class from its `type` and `class`: one of them, or both the same.
QString objectClass(const QString& type, const QString& cls, QString& out);
// The most gids a layer may hold before the map's size is known to match.
qint64 maxCells(const TiledMapIn& map);
// The most cells the tile layers (or an infinite map's chunks) of a map
// may hold in all: 256 MB of gids. Compressed tile data can describe far
// more than its file's size, so this bounds what is unpacked, not the file.
inline constexpr qint64 kMaxTileCells = 64ll * 1024 * 1024;
// Counts `cells` more held; the refusal when they pass kMaxTileCells.
QString holdCells(qint64& held, qint64 cells);

// The chunks of an infinite map's layers, assembled once every layer is
// read into their common bounding box, which becomes the map's size.
struct Chunks {
    struct Chunk {
        qint64 x = 0, y = 0, width = 0, height = 0;
        std::vector<uint32_t> gids;
    };
    std::vector<std::vector<Chunk>> layers; // one list a tile layer
    qint64 cells = 0;                       // held in all, for the bound
};
// Makes each tile layer of `out` from its chunks; objects move by the box's
// corner. Refused: a box past the map's size limits.
QString assembleChunks(Chunks& chunks, TiledMapIn& out);
// Why a text cannot go into a map file; empty when it can.
QString mapTextProblem(const QString& text);
// A property type as one shared text ("string", "int", ...).
QString propertyType(QStringView type);

} // namespace varno::tiled

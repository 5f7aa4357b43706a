#pragma once

#include "core/io/status.h"
#include "core/map/mapfile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace varno {

class EntieSet;
struct MapContent;
struct MapObj;

// A map in the formats of the Tiled map editor, which game engines and
// their importers read: TMX (XML) and TMJ (JSON). Only what those formats
// document is written, and only a map of the shape written here is read
// back: one orthogonal tile layer (gid = tile index + 1) over one image
// collection tile set, and one object layer of rectangles whose type names
// an entie, with the object's fields and discription values as properties.

enum class TiledFormat { Tmx, Tmj };

// The format a file name tells (.tmx or .tmj, any letter case); false for
// any other name.
bool tiledFormatOf(const QString& path, TiledFormat& format);

// The names of the layers written, and the properties that carry what
// Tiled has no place for. A discription is carried under its own name.
namespace tiled {
inline constexpr const char* tileLayer = "Tiles";
inline constexpr const char* objectLayer = "Objects";
// The map's.
inline constexpr const char* entieSet = "varno_entie_set";
inline constexpr const char* tileSet = "varno_tile_set";
inline constexpr const char* spriteSet = "varno_sprite_set";
inline constexpr const char* inoSet = "varno_ino_set";
inline constexpr const char* mapName = "varno_map_name";
inline constexpr const char* mapDiscription = "varno_map_description";
// An object's, beside its discription values.
inline constexpr const char* id = "varno_id";
inline constexpr const char* group = "varno_group";
inline constexpr const char* state = "varno_state";
inline constexpr const char* target = "varno_target";
inline constexpr const char* action = "varno_action";
inline constexpr const char* sprite = "varno_sprite";
inline constexpr const char* spriteByte1 = "varno_sprite_byte1";
inline constexpr const char* spriteByte2 = "varno_sprite_byte2";
inline constexpr const char* spriteByte3 = "varno_sprite_byte3";
} // namespace tiled

// The tile set as a Tiled image collection: one picture a tile index.
struct TiledTile {
    QString image; // path relative to the written file; empty: no picture
    int width = 0;
    int height = 0;
};
struct TiledTileSet {
    QString name;
    // The map's cell size in pixels: the size of the set's first picture.
    int tileWidth = 0;
    int tileHeight = 0;
    std::vector<TiledTile> tiles; // tile index i at entry i
};

// The map as a Tiled map in `format`: the cells as gids, every object a
// rectangle at the tile size, the set names, name and description as map
// properties. Refused (the status says which object or entie and why): an
// object whose entie the set lacks, an entie that its objects' type cannot
// name (no name, or the name of an earlier entie), a discription whose name
// is empty, repeated or a field's, and for TMX a text holding a control
// character that XML cannot carry.
Status tiledMapBytes(const MapContent& map, const MapSetNames& names, const EntieSet& enties,
                     const TiledTileSet& tiles, TiledFormat format, QByteArray& out);

// The most bytes a Tiled map file may have to be read.
inline constexpr qint64 kMaxTiledFileBytes = 256ll * 1024 * 1024;

// The most attributes one element of a TMX file may have. Tiled writes at
// most about twenty to an element. Qt's XML reader checks each attribute
// of an element against those before it, in time that grows with the
// square of their number (200,000 take minutes), so the markup is counted
// in one pass over the text first, and a file with an element past this
// is refused before the XML reader sees it.
inline constexpr int kMaxTmxAttributes = 1000;

// A Tiled map file read and checked for the shape export writes, its
// objects not yet matched with an entie set.
struct TiledMapIn {
    struct Where {
        int line = 0;    // TMX: the line of the element
        QString element; // TMX: the element ("<object id=\"3\">"); TMJ: its JSON path
    };
    struct Property {
        Where where;
        QString name;
        QString type; // "string" when the file gives none
        QString value;
    };
    struct Object {
        Where where;
        QString kind; // its class: `class`, else `type`
        double x = 0, y = 0, width = 0, height = 0;
        std::vector<Property> properties;
    };

    QString file; // the name that problems give for the file
    int width = 0;
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    std::vector<uint8_t> cells; // row by row, tile indices
    // Set names, name and description from the map's properties; a
    // property that is missing leaves its text empty.
    MapSetNames names;
    QString mapName;
    QString mapDiscription;
    // Bit i: the map gave its i-th property (entie, tile, sprite and ino
    // set, name, description).
    unsigned given = 0;
    bool gives(int i) const { return (given >> i) & 1u; }
    std::vector<Object> objects;

    // A refusal at `where`: "FILE:LINE: ELEMENT: reason".
    Status refuse(const Where& where, const QString& reason) const;
};

// Reads a Tiled map of `format` from `bytes`; `name` stands for the file in
// problems. Refused with the element and the reason: what does not parse,
// and what the map cannot carry (a map that is not orthogonal or is
// infinite, a second tile layer or object layer, an image or group layer,
// compressed tile data, a gid that is not a whole decimal number, an empty
// or flipped cell or a gid past 256, no tile set, a second tile set, one
// that does not start at gid 1 or one kept in a file of its own, an object
// that is not a plain rectangle, a property the map does not have; in TMX
// an element of more than kMaxTmxAttributes attributes and a document type
// with declarations of its own).
Status readTiledMapBytes(const QByteArray& bytes, TiledFormat format, const QString& name,
                         TiledMapIn& out);
// The same from the file at `path` (at most kMaxTiledFileBytes).
Status readTiledMapFile(const QString& path, TiledFormat format, TiledMapIn& out);

// Makes the map of `in` with the entie set its objects' classes name:
// size, cells, name, description and objects (positions and sizes in
// hundredths of a cell, rounded). Refused with the element and the reason:
// a class the set lacks, a property the object's entie does not have, a
// value of the wrong type or out of range, a text the map file cannot
// hold, more objects than a map holds.
Status tiledToMap(const TiledMapIn& in, const EntieSet& enties, MapContent& out);

} // namespace varno

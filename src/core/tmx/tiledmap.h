#pragma once

#include "core/io/status.h"
#include "core/map/mapfile.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace varno {

class EntieSet;
struct MapContent;
struct MapObj;

// A map in the formats of the Tiled map editor, which game engines and
// their importers read: TMX (XML) and TMJ (JSON). Only what those formats
// document is written: one orthogonal tile layer (gid = tile index + 1)
// over one image collection tile set, and one object layer of rectangles
// named by their ID whose type names an entie, with the object's fields and
// discription values as properties. What is read back is any orthogonal
// map Tiled writes: its tile layers, tile sets and object layers, with
// what the map cannot carry counted.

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

// A Tiled map file as read, before its tiles are matched with a tile set
// and its objects with an entie set: its layers' raw gids, its tile sets
// (an external one only named until resolveTiledTileSets reads it), its
// objects from every object layer, and what the map cannot carry, counted.
// Where things are is kept as numbers; the text naming an element is made
// only for a refusal or a warning.
struct TiledMapIn {
    struct Where {
        int line = 0;    // TMX: the line of the element
        QString element; // TMX: the element ("<object id=\"3\">"); TMJ: its JSON path
    };
    struct Property {
        int line = 0;  // TMX: its line
        int index = 0; // TMJ: its entry in the list
        QString name;
        QString type; // "string" when the file gives none
        QString value;
    };
    struct Object {
        int line = 0;   // TMX: its line
        qint64 id = -1; // TMX: its id, -1 when it has none
        int layer = 0;  // TMJ: the entry of objectLayerPaths
        int index = 0;  // TMJ: its entry in the layer's objects
        QString kind;   // its class: `class`, else `type`
        QString name;
        double x = 0, y = 0, width = 0, height = 0;
        std::vector<Property> properties;
    };
    // A tile set: a picture a tile (`tiles`), or one picture (`image`) cut
    // by the tile size, margin, spacing and columns.
    struct TileSet {
        Where where;
        qint64 firstGid = 0;
        QString source; // an external one: its file as the map names it
        QString folder; // the folder its pictures are named from
        QString name;
        int tileWidth = 0, tileHeight = 0, margin = 0, spacing = 0, columns = 0;
        qint64 tileCount = 0;
        QString image;
        int imageWidth = 0, imageHeight = 0;
        struct Tile {
            qint64 id = 0;
            QString image;
            int width = 0, height = 0;
        };
        std::vector<Tile> tiles;
    };
    struct TileLayer {
        Where where;
        QString name;
        bool visible = true;
        std::vector<uint32_t> gids; // row by row, flip bits included
    };
    // What a map cannot carry, each kind counted with its first place.
    enum Loss {
        MapProperty,
        LayerProperty,
        ObjectProperty,
        Parallax,
        Tint,
        Opacity,
        ImageLayer,
        Template,
        Shape,
        Rotation,
        Flip,
        NameWithoutId,
        LossKinds
    };
    struct Lost {
        qint64 count = 0;
        Where first;
    };

    QString file; // the name that problems give for the file
    TiledFormat format = TiledFormat::Tmx;
    int width = 0;
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    // Set names, name and description from the map's properties; a
    // property that is missing leaves its text empty.
    MapSetNames names;
    QString mapName;
    QString mapDiscription;
    // Bit i: the map gave its i-th property (entie, tile, sprite and ino
    // set, name, description).
    unsigned given = 0;
    bool gives(int i) const { return (given >> i) & 1u; }
    std::vector<TileSet> tileSets;
    std::vector<TileLayer> tileLayers;
    std::vector<Object> objects;
    std::vector<QString> objectLayerPaths; // TMJ: each object layer's path
    Lost lost[LossKinds];

    // A refusal at `where`: "FILE:LINE: ELEMENT: reason".
    Status refuse(const Where& where, const QString& reason) const;
    Where objectWhere(const Object& o) const;
    // A property of `owner`, or of the map when `owner` is null.
    Where propertyWhere(const Object* owner, const Property& p) const;
    // Counts a loss of `kind`; `where` is asked for only at the first.
    template <typename F> void lose(Loss kind, F&& where, qint64 count = 1) {
        if (lost[kind].count == 0) lost[kind].first = where();
        lost[kind].count += count;
    }
};

// What each kind of loss is called in warnings and the summary.
QString tiledLossText(TiledMapIn::Loss kind);

// Reads a Tiled map of `format` from `bytes`; `name` stands for the file in
// problems. Refused with the element and the reason: what does not parse,
// and what the map cannot hold (a map that is not orthogonal, a group
// layer, a layer offset, tile data that does not decode or would unpack
// past the layer's cells, a gid that is not a whole decimal number, an
// object of a layer offset, a value of the wrong type; in TMX an element of
// more than kMaxTmxAttributes attributes and a document type with
// declarations of its own). An infinite map is assembled from its chunks
// into their bounding box. What the map cannot carry is counted in `lost`.
Status readTiledMapBytes(const QByteArray& bytes, TiledFormat format, const QString& name,
                         TiledMapIn& out);
// The same from the file at `path` (at most kMaxTiledFileBytes).
Status readTiledMapFile(const QString& path, TiledFormat format, TiledMapIn& out);

// Reads each tile set that `in` keeps in a file of its own (a .tsx, or a
// .tsj or .json for a TMJ map), named from `mapFolder` as Tiled finds it,
// and sets each tile set's folder for its pictures. Refused: a file that
// does not read (exit 1 for the tool: FileNotFound), a tile set file that
// names another file (itself included), what does not parse.
Status resolveTiledTileSets(TiledMapIn& in, const QString& mapFolder);

// How the import takes cells and objects.
struct TiledImportOptions {
    int emptyTile = 0;                // the tile of an empty cell
    QString layer;                    // the tile layer taken, when the map has several
    bool flatten = false;             // the topmost non-empty cell of the visible layers
    QHash<QString, QString> entieFor; // Tiled type -> entie name
    bool skipUnknown = false;         // objects whose type names no entie
};

// What an import took and lost, for its summary.
struct TiledImportReport {
    qint64 cells = 0;
    qint64 emptyCells = 0;
    int objects = 0;
    int skipped = 0;
    QStringList skippedTypes;
};

// The cells of the map as gids, flips dropped (counted in `in.lost`), 0 for
// an empty cell: the one tile layer, the layer `options.layer` names, or
// with `options.flatten` the topmost non-empty cell of the visible layers.
// Refused with the layer names: several layers and neither option, a
// layer name the map lacks. The layers' gids are given up (moved or freed).
Status tiledCells(TiledMapIn& in, const TiledImportOptions& options, std::vector<uint32_t>& gids);

// Makes the map of `in`: size, name, description (each lone LF made
// CR LF), objects from the entie set, the cells from `gids` through
// `tileOf` (gid -> tile index; gid 0 takes options.emptyTile). Refused
// with the element and the reason: types that name no entie (all listed)
// unless options.skipUnknown, a varno_ field the object's entie does not
// have, a value of the wrong type or out of range, a text the map file
// cannot hold, more objects than a map holds. An object's name is its ID
// where its entie has one (over its varno_id). Properties that are neither
// fields nor discriptions, rotations and names where the entie has no ID
// are counted in `in.lost`. Each object's properties are freed once it is
// made.
Status tiledToMap(TiledMapIn& in, const std::vector<uint32_t>& gids,
                  const QHash<uint32_t, uint8_t>& tileOf, const EntieSet& enties,
                  const TiledImportOptions& options, MapContent& out, TiledImportReport& report);
// The same for a map in the shape export writes: its one layer, gid - 1 as
// the tile index (a gid past 256 refused).
Status tiledToMap(TiledMapIn& in, const EntieSet& enties, MapContent& out);

} // namespace varno

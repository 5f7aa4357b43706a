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

// Checks shared by the readers; each gives the reason of a refusal, empty
// when the value is taken.

// The map's orientation, infinity, size in cells and tile size.
QString checkMapShape(const QString& orientation, bool infinite, qint64 width, qint64 height,
                      qint64 tileWidth, qint64 tileHeight);
// A map property, stored into `out` when it is one the map has.
QString takeMapProperty(const TiledMapIn::Property& p, TiledMapIn& out);
// A tile set: at most one, starting at gid 1, held in the map (`source`,
// the file of an external one, empty). `count` is the sets seen before.
QString checkTileSet(int count, qint64 firstGid, const QString& source);
// The refusal of a map without a tile set.
QString noTileSet();
// A layer's size against the map's, and its offset.
QString checkLayer(const TiledMapIn& map, qint64 width, qint64 height, double offsetX,
                   double offsetY);
// A cell's gid: 1 to 256, not flipped; the tile index into `tile`.
QString takeGid(quint64 gid, uint8_t& tile);
// A gid as a text (CSV, an attribute), blanks around it left out: why it is
// no whole decimal number (negative, a fraction, with an exponent or not
// decimal digits); empty when it is digits alone.
QString gidTextProblem(QStringView text);
// An object's shape and presentation: a plain rectangle, not turned.
QString checkObject(const QString& name, double rotation, bool hasGid, bool hasTemplate);
// The refusal of an object of another shape than a rectangle ("ellipse",
// "point", "polygon", "polyline", "text").
QString otherShape(const QString& shape);
// An object's class from its `type` and `class`: one of them, or both the same.
QString objectClass(const QString& type, const QString& cls, QString& out);
// The most gids a layer may hold before the map's size is known to match.
qint64 maxCells(const TiledMapIn& map);

} // namespace varno::tiled

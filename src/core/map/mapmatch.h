#pragma once

#include "core/map/mapcontent.h"

#include <QJsonValue>
#include <QString>
#include <array>
#include <vector>

namespace varno {

class EntieSet;

// One version of a map as its file holds it: the four set names it gives
// (entie, tile, sprite, ino set), its content, and the entie set its objects
// were read with, which says which objects carry an ID.
struct MapVersion {
    std::array<QString, 4> sets;
    const MapContent& content;
    const EntieSet& enties;
};

// A text for people: in double quotes, its line ends shown as \r and \n.
QString quotedText(const QString& text);

// The header fields of a map in the order they are compared: the four set
// names, name, description, and the size (mapW and maph as one field).
enum class HeaderField { EntieSet, TileSet, SpriteSet, InoSet, Name, Description, Size };
inline constexpr int kHeaderFields = 7;
// The field as dump names it ("entiesSet", ..., "mapName", "mapDiscription";
// "size" for the size).
QString headerFieldName(HeaderField field);
// The field's value for people: a set name, name or description as a text,
// the size as "30 x 20" (columns x rows).
QString headerFieldText(const MapVersion& map, HeaderField field);

// The fields of an object, each compared and merged on its own.
enum class ObjField {
    Entie,
    Group,
    X,
    Y,
    W,
    H,
    State,
    Id,
    Target,
    Action,
    Sprite,
    SpriteByte1,
    SpriteByte2,
    SpriteByte3,
    Values,
};
inline constexpr int kObjFields = 15;
// The field as dump names it ("entie", "group", "x", ..., "values").
QString objFieldName(ObjField field);
bool sameField(const MapObj& a, const MapObj& b, ObjField field);
// Every field but the selection mark.
bool sameObject(const MapObj& a, const MapObj& b);
// The field as JSON (a number, a text, or the values as a list of texts).
QJsonValue objFieldJson(const MapObj& o, ObjField field);
// The field for people: a number, a text in double quotes, the values as
// ["a", "b"].
QString objFieldText(const MapObj& o, ObjField field);
// The object for people: its entie's name (or its number), its ID when its
// entie carries one, its group when it has one, and its position, as
// `enemy "pond_guard" at 1400,600` or `coin in group "coins" at 1200,1400`.
QString objectIdentity(const MapObj& o, const EntieSet& enties);

// How an object of one map was found in another.
enum class ObjectMatch {
    None,
    // By its ID: its entie carries one and the ID is unique in both maps.
    Id,
    // By entie, group and position.
    Place,
    // The objects of an entie left over on both sides, in their order.
    Order,
};
// "ID", "entie, group and position", "order".
QString matchText(ObjectMatch how);
// "id", "place", "order" (as conflict lists name it).
QString matchKey(ObjectMatch how);

// Which object of B each object of A is, and back.
struct ObjectPairing {
    std::vector<int> aToB;        // an index of b's objects, or -1
    std::vector<int> bToA;        // an index of a's objects, or -1
    std::vector<ObjectMatch> how; // for each object of A; None when unmatched
};

// Matches the objects of A with those of B: by ID where an object's entie
// (in its own map's entie set) carries one and the ID is not empty and
// unique among the objects that carry IDs in both maps; then the objects
// left by entie, group and position (equal ones in their order); then the
// objects of each entie left on both sides in their order, except that an
// object whose ID is unique in its map and missing from the other is never
// matched by order (an object of another ID is another object).
ObjectPairing matchObjects(const MapVersion& a, const MapVersion& b);

// The same for the objects `as` of A and `bs` of B alone (indices in their
// order); the pairing is sized for the whole maps. Without `byOrder` the
// last step is left out.
ObjectPairing matchObjectSubsets(const MapVersion& a, const std::vector<int>& as,
                                 const MapVersion& b, const std::vector<int>& bs, bool byOrder);

// The fields in which two objects differ, in the order of ObjField.
std::vector<ObjField> changedFields(const MapObj& a, const MapObj& b);
// Gives `to` the field of `from`.
void copyField(MapObj& to, const MapObj& from, ObjField field);

} // namespace varno

/*
 * Names, shows and compares the fields of a map's header and objects, and pairs the objects of two
 * versions of a map. The private helpers numberOf and textOf let sameField, objFieldJson and
 * objFieldText handle any ObjField the same way, while changedFields and copyField walk the fields
 * in ObjField order. matchSubsets pairs objects in up to three passes: by ID, then by place, then
 * by order. Each pass only looks at objects the earlier ones left unpaired, and all passes write
 * into a pairing that emptyPairing sized for the whole maps. matchObjects runs this over every
 * object; matchObjectSubsets runs it over given indices.
 */
#include "core/map/mapmatch.h"

#include "core/entie/entieset.h"
#include "core/io/textconv.h"

#include <QHash>
#include <QJsonArray>
#include <algorithm>
#include <unordered_map>

namespace varno {

// ---- Header ---------------------------------------------------------------

QString headerFieldName(HeaderField field) {
    switch (field) {
    case HeaderField::EntieSet:
        return QStringLiteral("entiesSet");
    case HeaderField::TileSet:
        return QStringLiteral("tileSet");
    case HeaderField::SpriteSet:
        return QStringLiteral("spriteSet");
    case HeaderField::InoSet:
        return QStringLiteral("inoSet");
    case HeaderField::Name:
        return QStringLiteral("mapName");
    case HeaderField::Description:
        return QStringLiteral("mapDiscription");
    // Size breaks out of the switch, so the return below also answers for any value outside the
    // enum.
    case HeaderField::Size:
        break;
    }
    return QStringLiteral("size");
}

namespace {

// A text in double quotes, its line ends shown as \r and \n and every other
// control character escaped too.
QString quoted(const QString& text) {
    return QLatin1Char('"') + escapedText(text) + QLatin1Char('"');
}

// mapW and maph hold the last column and row index, so one is added to each: mapW 29 and maph 19
// give "30 x 20".
QString sizeText(int16_t mapW, int16_t maph) {
    return QStringLiteral("%1 x %2").arg(int(mapW) + 1).arg(int(maph) + 1);
}

} // namespace

QString quotedText(const QString& text) {
    return quoted(text);
}

QString headerFieldText(const MapVersion& map, HeaderField field) {
    switch (field) {
    case HeaderField::Name:
        return map.content.mapName;
    case HeaderField::Description:
        return map.content.mapDiscription;
    case HeaderField::Size:
        return sizeText(map.content.mapW, map.content.maph);
    // The four set fields come first in HeaderField, so their values 0 to 3 index sets in the
    // file's order (entie, tile, sprite, ino).
    default:
        return map.sets[size_t(field)];
    }
}

// ---- Object fields ----------------------------------------------------------

QString objFieldName(ObjField field) {
    // The table is indexed by the field's value, so its entries must follow ObjField's order and
    // count.
    static const char* const names[kObjFields] = {
        "entie",  "group",  "x",      "y",           "w",           "h",           "state", "id",
        "target", "action", "sprite", "spriteByte1", "spriteByte2", "spriteByte3", "values"};
    return QString::fromLatin1(names[int(field)]);
}

namespace {

// The numeric fields as one int, the text fields as a text.
int numberOf(const MapObj& o, ObjField field) {
    // Group, Id, Target and Values have no number and give 0. Callers check those fields first;
    // otherwise any two texts would look equal here.
    switch (field) {
    case ObjField::Entie:
        return o.entie;
    case ObjField::X:
        return o.x;
    case ObjField::Y:
        return o.y;
    case ObjField::W:
        return o.w;
    case ObjField::H:
        return o.h;
    case ObjField::State:
        return o.state;
    case ObjField::Action:
        return o.action;
    case ObjField::Sprite:
        return o.sprite;
    case ObjField::SpriteByte1:
        return o.spriteByte1;
    case ObjField::SpriteByte2:
        return o.spriteByte2;
    case ObjField::SpriteByte3:
        return o.spriteByte3;
    default:
        return 0;
    }
}

// Null for every field that is not a text; sameField, objFieldJson and objFieldText use that null
// to take the number path.
const QString* textOf(const MapObj& o, ObjField field) {
    switch (field) {
    case ObjField::Group:
        return &o.group;
    case ObjField::Id:
        return &o.id;
    case ObjField::Target:
        return &o.target;
    default:
        return nullptr;
    }
}

} // namespace

void copyField(MapObj& to, const MapObj& from, ObjField field) {
    switch (field) {
    case ObjField::Entie:
        to.entie = from.entie;
        break;
    case ObjField::Group:
        to.group = from.group;
        break;
    case ObjField::X:
        to.x = from.x;
        break;
    case ObjField::Y:
        to.y = from.y;
        break;
    case ObjField::W:
        to.w = from.w;
        break;
    case ObjField::H:
        to.h = from.h;
        break;
    case ObjField::State:
        to.state = from.state;
        break;
    case ObjField::Id:
        to.id = from.id;
        break;
    case ObjField::Target:
        to.target = from.target;
        break;
    case ObjField::Action:
        to.action = from.action;
        break;
    case ObjField::Sprite:
        to.sprite = from.sprite;
        break;
    case ObjField::SpriteByte1:
        to.spriteByte1 = from.spriteByte1;
        break;
    case ObjField::SpriteByte2:
        to.spriteByte2 = from.spriteByte2;
        break;
    case ObjField::SpriteByte3:
        to.spriteByte3 = from.spriteByte3;
        break;
    case ObjField::Values:
        to.values = from.values;
        break;
    }
}

bool sameField(const MapObj& a, const MapObj& b, ObjField field) {
    // Values is checked first because neither textOf nor numberOf covers it: numberOf would give 0
    // on both sides, and any two value lists would match.
    if (field == ObjField::Values) return a.values == b.values;
    // The second textOf is never null here, because it is the same field, and b gives a text
    // wherever a does.
    if (const QString* t = textOf(a, field)) return *t == *textOf(b, field);
    return numberOf(a, field) == numberOf(b, field);
}

bool sameObject(const MapObj& a, const MapObj& b) {
    // The selection mark (marked) is not compared, so objects that differ only in being selected
    // count as alike.
    return a.x == b.x && a.y == b.y && a.entie == b.entie && a.state == b.state && a.w == b.w &&
           a.h == b.h && a.action == b.action && a.sprite == b.sprite &&
           a.spriteByte1 == b.spriteByte1 && a.spriteByte2 == b.spriteByte2 &&
           a.spriteByte3 == b.spriteByte3 && a.id == b.id && a.group == b.group &&
           a.target == b.target && a.values == b.values;
}

QJsonValue objFieldJson(const MapObj& o, ObjField field) {
    if (field == ObjField::Values) {
        QJsonArray values;
        for (const QString& v : o.values)
            values.append(v);
        return values;
    }
    if (const QString* t = textOf(o, field)) return *t;
    return numberOf(o, field);
}

QString objFieldText(const MapObj& o, ObjField field) {
    if (field == ObjField::Values) {
        // Each value is quoted and escaped on its own: values a and b give ["a", "b"], and no
        // values give [].
        QStringList values;
        for (const QString& v : o.values)
            values << quoted(v);
        return QLatin1Char('[') + values.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (const QString* t = textOf(o, field)) return quoted(*t);
    return QString::number(numberOf(o, field));
}

namespace {

bool carriesId(const EntieSet& set, const MapObj& o) {
    // An object carries an ID only if the ID is not empty, its entie is in the set, and that
    // entie's gotId is exactly 1.
    return !o.id.isEmpty() && set.hasEntie(o.entie) && set.entie(o.entie).gotId == 1;
}

} // namespace

QString objectIdentity(const MapObj& o, const EntieSet& enties) {
    // An entie the set lacks is shown by number: entie 7 with no ID or group, at 5,3, gives "entie
    // 7 at 5,3".
    QString text = enties.hasEntie(o.entie) ? escapedText(enties.entie(o.entie).name)
                                            : QStringLiteral("entie %1").arg(o.entie);
    if (carriesId(enties, o)) text += QLatin1Char(' ') + quoted(o.id);
    if (!o.group.isEmpty()) text += QStringLiteral(" in group ") + quoted(o.group);
    return text + QStringLiteral(" at %1,%2").arg(o.x).arg(o.y);
}

QString matchText(ObjectMatch how) {
    switch (how) {
    case ObjectMatch::Id:
        return QStringLiteral("ID");
    case ObjectMatch::Place:
        return QStringLiteral("entie, group and position");
    case ObjectMatch::Order:
        return QStringLiteral("order");
    case ObjectMatch::None:
        // None falls out of the switch, so the text below also covers any value outside the enum;
        // matchKey does the same.
        break;
    }
    return QStringLiteral("nothing");
}

QString matchKey(ObjectMatch how) {
    switch (how) {
    case ObjectMatch::Id:
        return QStringLiteral("id");
    case ObjectMatch::Place:
        return QStringLiteral("place");
    case ObjectMatch::Order:
        return QStringLiteral("order");
    case ObjectMatch::None:
        break;
    }
    return QStringLiteral("none");
}

// ---- Matching ---------------------------------------------------------------

namespace {

// The group is held as a pointer to the object's own text rather than a copy. Equality and hashing
// read the text behind it, so two objects with equal group texts share a key; the pointers point
// into the maps' object lists, which outlive the table.
struct PlaceKey {
    int16_t entie;
    int16_t x;
    int16_t y;
    const QString* group;
    bool operator==(const PlaceKey& o) const {
        return entie == o.entie && x == o.x && y == o.y && *group == *o.group;
    }
};

struct PlaceHash {
    size_t operator()(const PlaceKey& k) const {
        // x, y and entie are each taken as 16 unsigned bits and packed into one number at bits 32,
        // 16 and 0.
        const size_t pos = (size_t(uint16_t(k.x)) << 32) | (size_t(uint16_t(k.y)) << 16) |
                           size_t(uint16_t(k.entie));
        // The group's hash is scaled by a constant before the xor, so that its bits spread over
        // the packed position.
        return std::hash<size_t>()(pos) ^ (size_t(qHash(*k.group)) * 0x9e3779b97f4a7c15ull);
    }
};

// A queue of candidates in their order, taken from the front.
struct Queue {
    std::vector<int> items;
    size_t next = 0;
    // Taking moves next forward and leaves items untouched; once every item is taken, take gives
    // -1.
    int take() { return next < items.size() ? items[next++] : -1; }
};

// Matches the objects `as` of A with the objects `bs` of B (indices in
// their order), filling `p` (sized for the whole maps).
void matchSubsets(const MapVersion& a, const std::vector<int>& as, const MapVersion& b,
                  const std::vector<int>& bs, ObjectPairing& p, bool byOrder) {
    const std::vector<MapObj>& ao = a.content.objs;
    const std::vector<MapObj>& bo = b.content.objs;
    // Only the A side records a match kind; B's side of a pair is known through bToA.
    auto pair = [&](int i, int j, ObjectMatch how) {
        p.aToB[size_t(i)] = j;
        p.bToA[size_t(j)] = i;
        p.how[size_t(i)] = how;
    };

    // 1. IDs unique in both maps.
    QHash<QString, int> countA, countB, idToB;
    countA.reserve(as.size());
    countB.reserve(bs.size());
    // IDs are counted only among the given objects that carry one, so uniqueness is judged within
    // the subsets, not the whole maps.
    for (int i : as)
        if (carriesId(a.enties, ao[size_t(i)])) ++countA[ao[size_t(i)].id];
    for (int j : bs)
        if (carriesId(b.enties, bo[size_t(j)])) {
            ++countB[bo[size_t(j)].id];
            // idToB keeps the last index seen for an ID, which is the only index wherever countB
            // is 1.
            idToB.insert(bo[size_t(j)].id, j);
        }
    for (int i : as) {
        const MapObj& o = ao[size_t(i)];
        // An ID used twice on either side pairs nothing here: two "boss" objects in A leave the
        // single "boss" of B for the later steps.
        if (!carriesId(a.enties, o) || countA.value(o.id) != 1 || countB.value(o.id) != 1) continue;
        pair(i, idToB.value(o.id), ObjectMatch::Id);
    }

    // 2. Entie, group and position, equal ones in their order.
    std::unordered_map<PlaceKey, Queue, PlaceHash> places;
    places.reserve(bs.size());
    for (int j : bs) {
        // Only B objects that are still free go into the queues, and A objects already paired by
        // ID are skipped, so no object is paired twice.
        if (p.bToA[size_t(j)] >= 0) continue;
        const MapObj& o = bo[size_t(j)];
        places[PlaceKey{o.entie, o.x, o.y, &o.group}].items.push_back(j);
    }
    for (int i : as) {
        if (p.aToB[size_t(i)] >= 0) continue;
        const MapObj& o = ao[size_t(i)];
        auto it = places.find(PlaceKey{o.entie, o.x, o.y, &o.group});
        if (it == places.end()) continue;
        // Equal keys pair first to first. Two coins at the same place and group, A 3 and 8 against
        // B 5 and 9, give 3 with 5 and 8 with 9. A third coin in A finds the queue empty and stays
        // unpaired.
        const int j = it->second.take();
        if (j >= 0) pair(i, j, ObjectMatch::Place);
    }
    if (!byOrder) return;

    // 3. The objects of each entie left on both sides, in their order; an
    // object with an ID of its own that the other map lacks is another one.
    auto ownId = [](const EntieSet& set, const MapObj& o, const QHash<QString, int>& mine,
                    const QHash<QString, int>& other) {
        // other is the other side's count table, which holds only the IDs of objects that carry
        // one. An ID shared by two objects on its own side is therefore not "own", and such
        // objects may still pair by order.
        return carriesId(set, o) && mine.value(o.id) == 1 && !other.contains(o.id);
    };
    std::unordered_map<int, Queue> byEntie;
    for (int j : bs) {
        const MapObj& o = bo[size_t(j)];
        // An object with an own ID stays out of the queues. Gate "west" in A and gate "east" in B,
        // each unique and missing from the other map, thus show as one removed and one added
        // object, not as one changed object.
        if (p.bToA[size_t(j)] >= 0 || ownId(b.enties, o, countB, countA)) continue;
        byEntie[o.entie].items.push_back(j);
    }
    for (int i : as) {
        const MapObj& o = ao[size_t(i)];
        if (p.aToB[size_t(i)] >= 0 || ownId(a.enties, o, countA, countB)) continue;
        auto it = byEntie.find(o.entie);
        if (it == byEntie.end()) continue;
        const int j = it->second.take();
        if (j >= 0) pair(i, j, ObjectMatch::Order);
    }
}

ObjectPairing emptyPairing(const MapVersion& a, const MapVersion& b) {
    ObjectPairing p;
    // Every index starts unpaired (-1, None); matchSubsets only fills in pairs, so objects outside
    // the subsets stay unpaired.
    p.aToB.assign(a.content.objs.size(), -1);
    p.bToA.assign(b.content.objs.size(), -1);
    p.how.assign(a.content.objs.size(), ObjectMatch::None);
    return p;
}

std::vector<int> allOf(const MapContent& map) {
    std::vector<int> all(map.objs.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    return all;
}

} // namespace

std::vector<ObjField> changedFields(const MapObj& a, const MapObj& b) {
    std::vector<ObjField> fields;
    // Field values 0 to kObjFields - 1 give the fields in ObjField's declared order.
    for (int f = 0; f < kObjFields; ++f)
        if (!sameField(a, b, ObjField(f))) fields.push_back(ObjField(f));
    return fields;
}

ObjectPairing matchObjects(const MapVersion& a, const MapVersion& b) {
    ObjectPairing p = emptyPairing(a, b);
    // byOrder is on for whole maps, so all three steps run.
    matchSubsets(a, allOf(a.content), b, allOf(b.content), p, true);
    return p;
}

ObjectPairing matchObjectSubsets(const MapVersion& a, const std::vector<int>& as,
                                 const MapVersion& b, const std::vector<int>& bs, bool byOrder) {
    // Indices in as and bs must lie within the maps' object lists, because matchSubsets reads and
    // writes at them without checking.
    ObjectPairing p = emptyPairing(a, b);
    matchSubsets(a, as, b, bs, p, byOrder);
    return p;
}

} // namespace varno

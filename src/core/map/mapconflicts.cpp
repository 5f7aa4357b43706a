/*
 * Turns a three-way merge's conflicts into a JSON list and reads that list back as marks the
 * editor can locate in a map. conflictsJson writes the header, cell and object entries, giving
 * each object its base, ours and theirs values and indexes. readConflictMarks checks the size, the
 * JSON syntax and the kind tag before MarksReader takes out only the fields the editor uses, and
 * it clears the marks on any failure. findMarkedObject and MarkedObjectIndex then find a mark at
 * its recorded index, or else by its identity: entie, id, group, x and y.
 */
#include "core/map/mapconflicts.h"

#include "core/entie/entieset.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace varno {

// ---- Conflict lists ---------------------------------------------------------

namespace {

// A negative tile stands for no tile on that side and is written as JSON null.
QJsonValue tileJson(int tile) {
    return tile < 0 ? QJsonValue() : QJsonValue(tile);
}

// AddedBoth breaks to the shared final return, which also answers any value outside the enum.
QString reasonText(MapConflicts::Object::Reason reason) {
    switch (reason) {
    case MapConflicts::Object::ChangedBoth:
        return QStringLiteral("changed on both sides");
    case MapConflicts::Object::RemovedOursChangedTheirs:
        return QStringLiteral("removed in ours, changed in theirs");
    case MapConflicts::Object::ChangedOursRemovedTheirs:
        return QStringLiteral("changed in ours, removed in theirs");
    case MapConflicts::Object::AddedBoth:
        break;
    }
    return QStringLiteral("added on both sides differently");
}

} // namespace

QJsonObject conflictsJson(const MapConflicts& conflicts, const MapVersion& base,
                          const MapVersion& ours, const MapVersion& theirs,
                          const MapContent& merged) {
    QJsonArray header;
    for (const MapConflicts::Header& h : conflicts.header)
        header.append(QJsonObject{{"field", headerFieldName(h.field)},
                                  {"base", h.base},
                                  {"ours", h.ours},
                                  {"theirs", h.theirs}});
    QJsonArray cells;
    for (const MapConflicts::Cell& c : conflicts.cells)
        cells.append(QJsonObject{{"row", c.row},
                                 {"column", c.col},
                                 {"base", tileJson(c.base)},
                                 {"ours", tileJson(c.ours)},
                                 {"theirs", tileJson(c.theirs)}});
    QJsonArray objects;
    for (const MapConflicts::Object& c : conflicts.objects) {
        // A negative index means the object has no counterpart on that side, and value() then
        // writes null for each of its fields.
        const MapObj* b = c.base >= 0 ? &base.content.objs[size_t(c.base)] : nullptr;
        const MapObj* o = c.ours >= 0 ? &ours.content.objs[size_t(c.ours)] : nullptr;
        const MapObj* t = c.theirs >= 0 ? &theirs.content.objs[size_t(c.theirs)] : nullptr;
        // Named as the merged map has it, else as theirs has it.
        const MapObj& who = c.out >= 0 ? merged.objs[size_t(c.out)] : *t;
        // The entie name comes from the set of the same side the identity came from; an entie that
        // set lacks gets an empty name.
        const EntieSet& set = c.out >= 0 ? ours.enties : theirs.enties;
        QJsonArray fields;
        for (ObjField f : c.fields) {
            auto value = [f](const MapObj* obj) {
                return obj ? objFieldJson(*obj, f) : QJsonValue();
            };
            fields.append(QJsonObject{{"field", objFieldName(f)},
                                      {"base", value(b)},
                                      {"ours", value(o)},
                                      {"theirs", value(t)}});
        }
        // "index" is the merged map's index, or negative when the object is not in the merged map;
        // MarksReader reads it back as the mark's index.
        objects.append(QJsonObject{
            {"index", c.out},
            {"entie", who.entie},
            {"entieName", set.hasEntie(who.entie) ? set.entie(who.entie).name : QString()},
            {"id", who.id},
            {"group", who.group},
            {"x", who.x},
            {"y", who.y},
            {"matchedBy", matchKey(c.how)},
            {"reason", reasonText(c.reason)},
            {"baseIndex", c.base},
            {"oursIndex", c.ours},
            {"theirsIndex", c.theirs},
            {"fields", fields}});
    }
    // The kind tag is the first thing readConflictMarks checks when it reads a list back.
    return QJsonObject{{"kind", "varno-map-conflicts"},
                       {"wholeMap", conflicts.wholeMap},
                       {"header", header},
                       {"cells", cells},
                       {"objects", objects}};
}

// Example: "maps/a.MAP" becomes "maps/a.conflicts.json" because the suffix test ignores case;
// "a.bin" becomes "a.bin.conflicts.json".
QString conflictsPathFor(const QString& mapPath) {
    static const QLatin1String suffix(".map");
    if (mapPath.endsWith(suffix, Qt::CaseInsensitive))
        return mapPath.left(mapPath.size() - suffix.size()) + QStringLiteral(".conflicts.json");
    return mapPath + QStringLiteral(".conflicts.json");
}

namespace {

// Reads the parts of a list that the editor uses, refusing any of the
// wrong type: a list that is not what merge writes shows nothing rather
// than an empty list.
class MarksReader {
public:
    // The reader holds the caller's error string by reference and writes failure messages into it,
    // so that string must outlive the reader.
    explicit MarksReader(QString& error) : m_error(error) {}

    // A missing wholeMap, header, cells or objects reads as false or empty, while a present value
    // of the wrong type fails the whole read. The read stops at the first bad entry and leaves
    // marks partly filled, which the caller clears.
    bool read(const QJsonObject& root, ConflictMarks& marks) {
        const QJsonValue whole = root.value(QLatin1String("wholeMap"));
        if (!whole.isUndefined() && !whole.isBool()) return wrong("wholeMap", "true or false");
        marks.wholeMap = whole.toBool();
        QJsonArray list;
        if (!array(root, "header", list)) return false;
        for (qsizetype i = 0; i < list.size(); ++i) {
            QString field;
            // A non-object entry converts to an empty object, whose missing field already fails
            // text, so both tests lead to the same message.
            if (!text(list[i].toObject(), "field", field) || !list[i].isObject())
                return wrong(QStringLiteral("header[%1]").arg(i), "an object with a field name");
            marks.header << field;
        }
        if (!array(root, "cells", list)) return false;
        marks.cells.reserve(size_t(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonObject c = list[i].toObject();
            ConflictMarks::Cell cell;
            // Row and column accept any whole number; place stores a value beyond plus or minus
            // 1e9 as kNowhere instead of rejecting it.
            if (!list[i].isObject() || !place(c, "row", cell.row) || !place(c, "column", cell.col))
                return wrong(QStringLiteral("cells[%1]").arg(i), "a row and a column");
            marks.cells.push_back(cell);
        }
        if (!array(root, "objects", list)) return false;
        marks.objects.reserve(size_t(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonObject o = list[i].toObject();
            ConflictMarks::Object mark;
            int entie = 0, x = 0, y = 0;
            if (!list[i].isObject() || !place(o, "index", mark.index) ||
                !place(o, "entie", entie) || !text(o, "id", mark.id) ||
                !text(o, "group", mark.group) || !place(o, "x", x) || !place(o, "y", y))
                return wrong(QStringLiteral("objects[%1]").arg(i),
                             "an index, an entie, an ID, a group and a position");
            // An index past any map is no index; a value a map cannot hold
            // matches no object.
            if (mark.index == ConflictMarks::kNowhere) mark.index = -1;
            // A list index of kNowhere was reset to -1 just above, so it is still searched by
            // identity. An identity value outside int16_t still yields a mark, so entries keep
            // their order, but its index becomes kNowhere and the finders skip the identity
            // search. Example: x = 40000 makes fits false.
            const bool fits = entie >= -32768 && entie <= 32767 && x >= -32768 && x <= 32767 &&
                              y >= -32768 && y <= 32767;
            // The narrowing casts happen even when fits is false; those marks never reach the
            // identity search.
            mark.entie = int16_t(entie);
            mark.x = int16_t(x);
            mark.y = int16_t(y);
            if (!fits) mark.index = ConflictMarks::kNowhere;
            marks.objects.push_back(mark);
        }
        return true;
    }

private:
    // Always returns false, so each failure can be written as a single return wrong(...).
    bool wrong(const QString& where, const char* expected) {
        m_error = QStringLiteral("%1: expected %2").arg(where, QLatin1String(expected));
        return false;
    }
    bool wrong(const char* where, const char* expected) {
        return wrong(QLatin1String(where), expected);
    }
    // An array, or none (an empty one).
    bool array(const QJsonObject& o, const char* name, QJsonArray& out) {
        // toArray of a missing value is empty, so an absent list passes; a present value that is
        // not an array fails.
        const QJsonValue v = o.value(QLatin1String(name));
        out = v.toArray();
        return v.isUndefined() || v.isArray() || wrong(name, "a list");
    }
    // A non-string fails without a message, and the calling entry writes one. A string over
    // kMaxText also sets m_long, so that readConflictMarks can replace the message with one about
    // length.
    bool text(const QJsonObject& o, const char* name, QString& out) {
        const QJsonValue v = o.value(QLatin1String(name));
        if (!v.isString()) return false;
        out = v.toString();
        if (out.size() > ConflictMarks::kMaxText) {
            m_long = true;
            return false;
        }
        return true;
    }
    // A whole number; one far outside any map is kNowhere.
    static bool place(const QJsonObject& o, const char* name, int& out) {
        const QJsonValue v = o.value(QLatin1String(name));
        const double d = v.toDouble();
        if (!v.isDouble() || d != std::floor(d)) return false;
        out = d < -1e9 || d > 1e9 ? ConflictMarks::kNowhere : int(d);
        return true;
    }

public:
    // Public so that readConflictMarks can tell a too-long text from other failures after read
    // returns false.
    bool m_long = false;

private:
    QString& m_error;
};

} // namespace

// Checks run in order: size cap, JSON syntax, kind tag, then fields. A failure in the first three
// leaves marks untouched; a failure in the fields resets marks to empty, so a caller never keeps a
// partial list.
bool readConflictMarks(const QByteArray& json, ConflictMarks& marks, QString& error) {
    if (json.size() > ConflictMarks::kMaxBytes) {
        // Shifting kMaxBytes right by 20 gives the limit in whole megabytes.
        error = QStringLiteral("larger than %1 MB, the most a conflict list is read from")
                    .arg(ConflictMarks::kMaxBytes >> 20);
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = QStringLiteral("not JSON: %1").arg(parse.errorString());
        return false;
    }
    // A document whose root is an array gives an empty object here, which then fails the kind
    // test.
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("kind")).toString() != QLatin1String("varno-map-conflicts")) {
        error = QStringLiteral("not a conflict list of varno-tool merge");
        return false;
    }
    marks = ConflictMarks();
    MarksReader reader(error);
    if (reader.read(root, marks)) return true;
    // This replaces the positional message that wrong() wrote for the failing entry.
    if (reader.m_long)
        error = QStringLiteral("a text longer than %1 characters, which no map holds")
                    .arg(ConflictMarks::kMaxText);
    marks = ConflictMarks();
    return false;
}

// Tries the recorded index first, then scans for the first object with the same identity. Each
// miss costs a pass over all objects; MarkedObjectIndex avoids that when there are many marks.
int findMarkedObject(const MapContent& doc, const ConflictMarks::Object& mark) {
    auto is = [&](const MapObj& o) {
        return o.entie == mark.entie && o.id == mark.id && o.group == mark.group && o.x == mark.x &&
               o.y == mark.y;
    };
    if (mark.index >= 0 && size_t(mark.index) < doc.objs.size() && is(doc.objs[size_t(mark.index)]))
        return mark.index;
    if (mark.index == ConflictMarks::kNowhere) return -1;
    for (size_t i = 0; i < doc.objs.size(); ++i)
        if (is(doc.objs[i])) return int(i);
    return -1;
}

// Maps each object identity to the index of the first object in the map that has it.
struct MarkedObjectIndex::Table {
    struct Key {
        int16_t entie, x, y;
        QString id, group;
        bool operator==(const Key& o) const {
            return entie == o.entie && x == o.x && y == o.y && id == o.id && group == o.group;
        }
        // Found by argument-dependent lookup, which lets QHash use Key as its key.
        friend size_t qHash(const Key& k, size_t seed = 0) {
            return qHashMulti(seed, k.entie, k.x, k.y, k.id, k.group);
        }
    };
    QHash<Key, int> first;
};

// Keeps a reference to doc and builds the table lazily, so doc must outlive the index; objects
// changed after the table is built are not seen.
MarkedObjectIndex::MarkedObjectIndex(const MapContent& doc)
    : m_doc(doc), m_table(std::make_unique<Table>()) {}

MarkedObjectIndex::~MarkedObjectIndex() = default;

// Gives the same answers as findMarkedObject, but identity misses use a hash table built once
// instead of a scan for each mark.
int MarkedObjectIndex::find(const ConflictMarks::Object& mark) {
    const std::vector<MapObj>& objs = m_doc.objs;
    if (mark.index >= 0 && size_t(mark.index) < objs.size()) {
        const MapObj& o = objs[size_t(mark.index)];
        if (o.entie == mark.entie && o.id == mark.id && o.group == mark.group && o.x == mark.x &&
            o.y == mark.y)
            return mark.index;
    }
    if (mark.index == ConflictMarks::kNowhere) return -1;
    // Built at the first mark that is not where the list says, once: each
    // identity keeps the first object that has it.
    if (!m_built) {
        m_table->first.reserve(qsizetype(objs.size()));
        // From the last to the first, so that the first of the same
        // identity is the one kept.
        for (size_t i = objs.size(); i-- > 0;) {
            const MapObj& o = objs[i];
            m_table->first.insert(Table::Key{o.entie, o.x, o.y, o.id, o.group}, int(i));
        }
        m_built = true;
    }
    // Returns -1 for an identity that no object has.
    return m_table->first.value(Table::Key{mark.entie, mark.x, mark.y, mark.id, mark.group}, -1);
}

} // namespace varno

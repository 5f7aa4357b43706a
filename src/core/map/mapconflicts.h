#pragma once

#include "core/map/mapmerge.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <vector>

namespace varno {

// The conflict list for tools: for each conflict what base, ours and theirs
// hold; the objects with their place in the merged map and their identity
// there (entie, id, group, x, y).
QJsonObject conflictsJson(const MapConflicts& conflicts, const MapVersion& base,
                          const MapVersion& ours, const MapVersion& theirs,
                          const MapContent& merged);

// The name of a map's conflict list: its path with ".map" (any case)
// replaced by ".conflicts.json", else with ".conflicts.json" added.
QString conflictsPathFor(const QString& mapPath);

// A conflict list as read back: the cells and the objects in conflict, each
// as the merged map held it.
struct ConflictMarks {
    struct Cell {
        int row = 0, col = 0;
    };
    struct Object {
        int index = -1;
        int16_t entie = 0;
        QString id;
        QString group;
        int16_t x = 0, y = 0;
    };
    // What a list may be: at most kMaxBytes, and no text (an ID, a group, a
    // field's name) longer than kMaxText characters. Bigger is refused.
    static constexpr qsizetype kMaxBytes = qsizetype(64) << 20;
    static constexpr qsizetype kMaxText = 4096;
    // An index or a place that lies outside any map: it matches nothing.
    static constexpr int kNowhere = std::numeric_limits<int>::min();

    bool wholeMap = false;
    std::vector<Cell> cells;
    std::vector<Object> objects;
    QStringList header; // the header fields in conflict, as named in the list
};
// Reads a conflict list; false when it is not one, or not as merge writes
// it (an entry of the wrong type, a text or a file too long), the reason in
// `error`. Missing lists (cells, objects, header) are empty.
bool readConflictMarks(const QByteArray& json, ConflictMarks& marks, QString& error);
// The object of `doc` a mark stands for: the one at its index when that
// one still has its identity, else the first with the same entie, ID, group
// and position; -1 when there is none.
int findMarkedObject(const MapContent& doc, const ConflictMarks::Object& mark);

// findMarkedObject for many marks against one map: the objects are indexed
// by identity once, so each mark costs a lookup instead of a scan. `doc`
// must not change while the index is used.
class MarkedObjectIndex {
public:
    explicit MarkedObjectIndex(const MapContent& doc);
    ~MarkedObjectIndex();
    MarkedObjectIndex(const MarkedObjectIndex&) = delete;
    MarkedObjectIndex& operator=(const MarkedObjectIndex&) = delete;
    // What findMarkedObject(doc, mark) gives.
    int find(const ConflictMarks::Object& mark);

private:
    struct Table;
    const MapContent& m_doc;
    std::unique_ptr<Table> m_table;
    bool m_built = false;
};

} // namespace varno

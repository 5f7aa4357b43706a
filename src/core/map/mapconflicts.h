#pragma once

#include "core/map/mapmerge.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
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
    bool wholeMap = false;
    std::vector<Cell> cells;
    std::vector<Object> objects;
    QStringList header; // the header fields in conflict, as named in the list
};
// Reads a conflict list; false when it is not one (the reason in `error`).
bool readConflictMarks(const QByteArray& json, ConflictMarks& marks, QString& error);
// The object of `doc` a mark stands for: the one at its index when that
// one still has its identity, else the first with the same entie, ID, group
// and position; -1 when there is none.
int findMarkedObject(const MapContent& doc, const ConflictMarks::Object& mark);

} // namespace varno

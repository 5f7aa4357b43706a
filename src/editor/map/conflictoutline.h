#pragma once

#include "core/map/mapconflicts.h"
#include "editor/map/mapdoc.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace varno {

class Dialogs;

// Title of the messages about a map's conflict list.
inline constexpr const char* kConflictsTitle = "Merge conflicts";

// The conflict list that `varno-tool merge` left beside a map, matched to
// the map as it was opened.
struct MapConflictList {
    enum class Found {
        None,   // no list beside the map
        Listed, // a list, read
        Broken, // a file that is no list (or does not open): `error` says why
    };
    Found found = Found::None;
    // The list's file, and why it was refused.
    QString path;
    QString error;
    // The list as read.
    ConflictMarks marks;
    // The listed cells that lie inside the map, each once, sorted by row
    // then column (x is the column, y the row).
    std::vector<QPoint> cells;
    // The map's objects the list names, each once, ascending.
    std::vector<int> objects;
    // Listed cells outside the map, and listed objects the map lacks.
    int cellsOutside = 0;
    int objectsMissing = 0;
};

// Matches a read list to `map`: its cells inside the map and the objects
// it names (findMarkedObject).
void matchConflictList(MapConflictList& list, const MapContent& map);

// Reads the list beside the map file `mapPath` (conflictsPathFor) and
// matches it to `map`. Never fails: a missing file is Found::None, a file
// that does not open or is no conflict list is Found::Broken.
MapConflictList readConflictList(const QString& mapPath, const MapContent& map);

// The question that offers to show a list (Yes shows it); when the list has
// neither cells nor objects to show, a plain statement of what it lists.
QString conflictsQuestion(const MapConflictList& list);
// What the user is told about a list that was refused.
QString conflictListRefusedText(const MapConflictList& list);

// The cells of a map's conflict list, shown on its canvas until the list's
// file is deleted.
class ConflictOutline : public QObject {
    Q_OBJECT
public:
    explicit ConflictOutline(QObject* parent = nullptr);

    // After the map at `mapPath` was opened into `map`: with a list beside
    // it, asks whether to show it and, on Yes, shows its cells and watches
    // its file. A refused list is reported and shows nothing. Returns the
    // objects the list names when the user chose to see them (to be marked),
    // else nothing; a list that was showing before ends first.
    std::vector<int> offer(const QString& mapPath, const MapContent& map, Dialogs& dialogs);

    // Shows `list`'s cells and watches its file (offer's Yes).
    void show(const MapConflictList& list);
    // Shows nothing any more.
    void clear();
    bool active() const { return m_active; }
    // The list's file while it is shown.
    QString listPath() const { return m_active ? m_path : QString(); }
    // The listed cells (x column, y row), sorted by row then column.
    const std::vector<QPoint>& cells() const { return m_cells; }

    // Ends the outline when the list's file is gone; true when it ended now.
    // Runs by itself when the file system reports a change of the file.
    bool checkList();

    // The boxes in canvas pixels of the listed cells that show on a canvas
    // of `canvas` pixels at `map`'s camera and zoom, and lie inside its
    // grid.
    std::vector<QRect> boxesInView(const MapDoc& map, QSize canvas) const;

signals:
    // The outline ended (its list was deleted, or clear() was called while
    // it showed).
    void ended();

private:
    bool m_active = false;
    QString m_path;
    std::vector<QPoint> m_cells;
    QFileSystemWatcher m_watcher;
};

} // namespace varno

#pragma once

#include "core/map/mapmatch.h"

#include <QString>
#include <array>
#include <vector>

namespace varno {

// What changed from A to B.
struct MapDiff {
    struct HeaderChange {
        HeaderField field;
        QString before;
        QString after;
    };
    // A rectangle of changed cells, rows row0..row1 and columns col0..col1,
    // every one of them changed; `before` and `after` are the tile all of
    // them held, or -1 when they held several.
    struct CellRect {
        int row0 = 0, col0 = 0, row1 = 0, col1 = 0;
        int before = -1, after = -1;
        qint64 cells() const { return qint64(row1 - row0 + 1) * (col1 - col0 + 1); }
    };
    struct ObjectChange {
        enum Kind { Added, Removed, Changed } kind = Changed;
        int a = -1; // the object in A (removed, changed)
        int b = -1; // the object in B (added, changed)
        ObjectMatch how = ObjectMatch::None;
        std::vector<ObjField> fields; // changed fields
    };

    std::vector<HeaderChange> header;
    // Cells are compared where both maps have them (a size change is in the
    // header): rectangles in order of their first row and column.
    std::vector<CellRect> cells;
    qint64 changedCells = 0;
    // Removed and changed objects in A's order, then added ones in B's.
    std::vector<ObjectChange> objects;

    // The objects both maps have come in another order.
    bool reordered = false;

    bool equal() const { return header.empty() && cells.empty() && objects.empty() && !reordered; }
};

MapDiff diffMaps(const MapVersion& a, const MapVersion& b);

// What a three-way merge could not decide. OUT holds ours for each.
struct MapConflicts {
    struct Header {
        HeaderField field;
        QString base, ours, theirs;
    };
    // A cell changed on both sides to different tiles, or changed on one
    // side where the other side's size change dropped it; -1 stands for a
    // cell outside that map.
    struct Cell {
        int row = 0, col = 0;
        int base = -1, ours = -1, theirs = -1;
    };
    struct Object {
        enum Reason {
            // Both sides changed a field, differently.
            ChangedBoth,
            // Ours removed it, theirs changed it (OUT has it not).
            RemovedOursChangedTheirs,
            // Ours changed it, theirs removed it (OUT has ours).
            ChangedOursRemovedTheirs,
            // Both sides added it (by ID), differently (OUT has ours).
            AddedBoth,
        } reason = ChangedBoth;
        int out = -1; // the object in the merged map, -1 when it is not there
        int base = -1, ours = -1, theirs = -1;
        ObjectMatch how = ObjectMatch::None;
        // The fields changed on both sides differently (ChangedBoth,
        // AddedBoth), or changed on the side that kept it.
        std::vector<ObjField> fields;
    };

    std::vector<Header> header;
    // Both sides changed the size, to different sizes: the merged map's
    // cells are ours, every one (the conflict is the whole map).
    bool wholeMap = false;
    std::vector<Cell> cells;
    std::vector<Object> objects;

    bool empty() const { return header.empty() && cells.empty() && objects.empty(); }
    qsizetype count() const { return qsizetype(header.size() + cells.size() + objects.size()); }
};

struct MapMerge {
    std::array<QString, 4> sets;
    MapContent merged;
    MapConflicts conflicts;
};

// The three-way merge of BASE, OURS and THEIRS. Each header field, each
// cell (by row and column) and each field of each object (matched as
// matchObjects does) takes the side that changed it; a change on both sides
// to the same value is taken, to different values is a conflict that keeps
// ours. Objects added on either side are kept (added on both sides alike,
// once); an object removed on one side and unchanged on the other is
// removed; removed on one side and changed on the other is a conflict that
// keeps ours. The objects come in ours' order, then those theirs added.
// A size changed on one side is taken (the cells merged by row and column);
// changed on both sides to different sizes, the whole map is a conflict and
// the cells are ours.
MapMerge mergeMaps(const MapVersion& base, const MapVersion& ours, const MapVersion& theirs);

} // namespace varno

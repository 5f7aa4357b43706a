/*
 * Compares two versions of a map and merges three. diffMaps lists changed header fields as text,
 * changed cells as rectangles over the area both grids share, and objects as removed, changed or
 * added through matchObjects, plus a flag for a changed object order. mergeMaps takes a base and
 * two sides. mergeHeader picks each header field and sets the merged size and the wholeMap flag
 * that mergeCells reads. mergeCells then merges cells against that size, and mergeObjects pairs
 * the base with each side and builds the objects in ours' order, followed by theirs' additions.
 * Where both sides changed something differently, ours is kept and a conflict is listed.
 */
#include "core/map/mapmerge.h"

#include <algorithm>
#include <unordered_map>

namespace varno {

// ---- Diff -------------------------------------------------------------------

namespace {

// The changed cells of the area both maps have, as rectangles: each row's
// runs of changed cells, a run joined to the rectangle above it when that
// one spans exactly its columns.
void diffCells(const TileGrid& a, const TileGrid& b, MapDiff& diff) {
    // Only the area both grids have is compared. Cells beyond it are not counted; a size change
    // shows only through the Size header field.
    const int rows = std::min(a.rows(), b.rows());
    const int columns = std::min(a.columns(), b.columns());
    // The rectangles still open, by their first column; each ended at the
    // row above.
    std::unordered_map<int, size_t> open, nextOpen;
    std::vector<MapDiff::CellRect>& rects = diff.cells;
    for (int r = 0; r < rows; ++r) {
        // Each grid is read row by row with its own width, since the two grids may differ in
        // columns.
        const uint8_t* ra = a.cells().data() + size_t(r) * size_t(a.columns());
        const uint8_t* rb = b.cells().data() + size_t(r) * size_t(b.columns());
        // nextOpen is rebuilt for each row and swapped in at its end, so a rectangle grows only
        // through consecutive rows.
        nextOpen.clear();
        // An unchanged row ends every open rectangle: the swap leaves open empty.
        if (std::equal(ra, ra + columns, rb)) {
            open.swap(nextOpen);
            continue;
        }
        int c = 0;
        while (c < columns) {
            if (ra[c] == rb[c]) {
                ++c;
                continue;
            }
            const int c0 = c;
            // before and after hold the run's single tile on each side, or -1 once the run mixes
            // tiles: A 1,1,2 against B 5,5,5 gives before -1 and after 5.
            int before = ra[c], after = rb[c];
            for (; c < columns && ra[c] != rb[c]; ++c) {
                if (ra[c] != before) before = -1;
                if (rb[c] != after) after = -1;
            }
            const int c1 = c - 1;
            diff.changedCells += c1 - c0 + 1;
            auto it = open.find(c0);
            // A run joins the rectangle above only when it starts and ends on the same columns.
            // Columns 4 to 6 changed in rows 2 and 3 make one rectangle over rows 2 to 3, while
            // columns 4 to 7 in row 3 start a new rectangle.
            if (it != open.end() && rects[it->second].col1 == c1) {
                MapDiff::CellRect& rect = rects[it->second];
                rect.row1 = r;
                // A joined run that brings a different tile turns that side's shared tile to -1.
                if (rect.before != before) rect.before = -1;
                if (rect.after != after) rect.after = -1;
                nextOpen[c0] = it->second;
            } else {
                rects.push_back(MapDiff::CellRect{r, c0, r, c1, before, after});
                nextOpen[c0] = rects.size() - 1;
            }
        }
        open.swap(nextOpen);
    }
    // Made in order of their first row and column already.
}

} // namespace

MapDiff diffMaps(const MapVersion& a, const MapVersion& b) {
    MapDiff diff;
    for (int f = 0; f < kHeaderFields; ++f) {
        // Fields are compared as their texts, so the size compares as "30 x 20".
        const QString before = headerFieldText(a, HeaderField(f));
        const QString after = headerFieldText(b, HeaderField(f));
        if (before != after) diff.header.push_back({HeaderField(f), before, after});
    }
    diffCells(a.content.tileMap, b.content.tileMap, diff);

    const ObjectPairing p = matchObjects(a, b);
    for (size_t i = 0; i < a.content.objs.size(); ++i) {
        const int j = p.aToB[i];
        // An object of A with no partner counts as removed; its B index is -1.
        if (j < 0) {
            diff.objects.push_back(
                {MapDiff::ObjectChange::Removed, int(i), -1, ObjectMatch::None, {}});
            continue;
        }
        // A paired object is listed only when some field differs, and its match kind is listed
        // with it.
        std::vector<ObjField> fields = changedFields(a.content.objs[i], b.content.objs[size_t(j)]);
        if (!fields.empty())
            diff.objects.push_back(
                {MapDiff::ObjectChange::Changed, int(i), j, p.how[i], std::move(fields)});
    }
    int last = -1;
    // reordered is set when the partners of A's paired objects, taken in A's order, ever go down:
    // aToB 0, -1, 2, 1 sets it at the 1. Unpaired objects are skipped.
    for (int j : p.aToB) {
        if (j < 0) continue;
        diff.reordered = diff.reordered || j < last;
        last = j;
    }
    // Additions come last, in B's order.
    for (size_t j = 0; j < b.content.objs.size(); ++j)
        if (p.bToA[j] < 0)
            diff.objects.push_back(
                {MapDiff::ObjectChange::Added, -1, int(j), ObjectMatch::None, {}});
    return diff;
}

// ---- Merge ------------------------------------------------------------------

namespace {

// Three-way choice: the side that changed, or the shared change; -1 when
// both changed differently (a conflict).
template <typename T> int pick(const T& base, const T& ours, const T& theirs) {
    // 2 takes theirs and 1 takes ours. b 3, o 3, t 7 gives 2; b 3, o 5 with t 3 or t 5 gives 1; b
    // 3, o 5, t 7 gives -1. When all three are equal it gives 2, which is the same value.
    if (ours == base) return 2;
    if (theirs == base || theirs == ours) return 1;
    return -1;
}

void mergeHeader(const MapVersion& base, const MapVersion& ours, const MapVersion& theirs,
                 MapMerge& m) {
    for (int f = 0; f < kHeaderFields; ++f) {
        const HeaderField field = HeaderField(f);
        const QString b = headerFieldText(base, field), o = headerFieldText(ours, field),
                      t = headerFieldText(theirs, field);
        const int side = pick(b, o, t);
        if (side < 0) {
            m.conflicts.header.push_back({field, b, o, t});
            // Sizes changed differently on both sides make mergeCells take ours' grid whole
            // instead of merging cells.
            if (field == HeaderField::Size) m.conflicts.wholeMap = true;
        }
        // A conflict (-1) takes ours, just as side 1 does; the conflict entry still holds all
        // three values.
        const MapVersion& from = side == 2 ? theirs : ours;
        switch (field) {
        case HeaderField::Name:
            m.merged.mapName = from.content.mapName;
            break;
        case HeaderField::Description:
            m.merged.mapDiscription = from.content.mapDiscription;
            break;
        case HeaderField::Size:
            m.merged.mapW = from.content.mapW;
            m.merged.maph = from.content.maph;
            break;
        default:
            // The four set fields are 0 to 3 in HeaderField, matching the order of sets.
            m.sets[size_t(f)] = from.sets[size_t(f)];
            break;
        }
    }
}

void mergeCells(const TileGrid& base, const TileGrid& ours, const TileGrid& theirs, MapMerge& m) {
    TileGrid& out = m.merged.tileMap;
    std::vector<MapConflicts::Cell>& conflicts = m.conflicts.cells;
    // With the sizes in conflict, the grid is ours as it is, and no cell conflicts are listed.
    if (m.conflicts.wholeMap) {
        out = ours;
        return;
    }
    // The merged size comes from mergeHeader, which must have run first.
    const int rows = m.merged.maph + 1, columns = m.merged.mapW + 1;
    out.reset(columns, rows);
    const bool sameSize = base.rows() == rows && ours.rows() == rows && theirs.rows() == rows &&
                          base.columns() == columns && ours.columns() == columns &&
                          theirs.columns() == columns;
    if (sameSize) {
        // Every cell on all three: a row at a time, whole rows that one
        // side left alone copied from the other.
        for (int r = 0; r < rows; ++r) {
            const size_t at = size_t(r) * size_t(columns);
            const uint8_t* b = base.cells().data() + at;
            const uint8_t* o = ours.cells().data() + at;
            const uint8_t* t = theirs.cells().data() + at;
            uint8_t* to = out.rowCells(r);
            bool conflict = false;
            for (int c = 0; c < columns; ++c) {
                // The cell takes theirs where ours left it alone, and ours otherwise, so a cell
                // both sides changed differently keeps ours.
                to[c] = o[c] == b[c] ? t[c] : o[c];
                conflict |= o[c] != b[c] && t[c] != b[c] && t[c] != o[c];
            }
            // Rows without a conflict skip the second pass, which exists only to list the
            // conflicting cells.
            if (!conflict) continue;
            for (int c = 0; c < columns; ++c)
                if (o[c] != b[c] && t[c] != b[c] && t[c] != o[c])
                    conflicts.push_back({r, c, b[c], o[c], t[c]});
        }
        return;
    }
    // A size changed on one side: cell by cell by row and column, a cell
    // outside a map standing as -1.
    auto at = [](const TileGrid& g, int r, int c) {
        return g.contains(r, c) ? int(g.at(r, c)) : -1;
    };
    // The loops span the largest extent of all four sizes, so cells that only a dropped size had
    // are still looked at.
    const int allRows = std::max({rows, base.rows(), ours.rows(), theirs.rows()});
    const int allColumns = std::max({columns, base.columns(), ours.columns(), theirs.columns()});
    for (int r = 0; r < allRows; ++r)
        for (int c = 0; c < allColumns; ++c) {
            const int b = at(base, r, c), o = at(ours, r, c), t = at(theirs, r, c);
            const int side = pick(b, o, t);
            // A cell the chosen side lacks is -1 and is written as 0. If ours grew to 25 columns
            // and theirs did not, column 22 has b and t at -1 and o holding a tile, so pick gives
            // 1 and ours' tile is written.
            const int tile = side == 2 ? t : o;
            // Outside the merged size, a side that has the cell and changed it from the base loses
            // that change. If ours shrank to 15 columns while theirs edited column 18, that cell
            // is listed as a conflict.
            if (out.contains(r, c)) {
                // Inside the merged size the side taken has the cell.
                out.set(r, c, uint8_t(std::max(tile, 0)));
                if (side < 0) conflicts.push_back({r, c, b, o, t});
            } else if ((o != -1 && o != b) || (t != -1 && t != b)) {
                // Outside it: a change that the other side's size drops.
                conflicts.push_back({r, c, b, o, t});
            }
        }
}

// The merged object of a base object both sides kept; false (and the
// fields in conflict) when both changed a field differently.
bool mergeObject(const MapObj& b, const MapObj& o, const MapObj& t, MapObj& out,
                 std::vector<ObjField>& conflicts) {
    // out starts as ours, so a field that only ours changed, or that both changed alike, needs no
    // copy.
    out = o;
    for (int f = 0; f < kObjFields; ++f) {
        const ObjField field = ObjField(f);
        // Ours left this field as in the base, so theirs' value stands, changed or not.
        if (sameField(o, b, field)) {
            copyField(out, t, field);
        } else if (!sameField(t, b, field) && !sameField(t, o, field)) {
            // The values merge one by one while all three have as many.
            if (field == ObjField::Values && b.values.size() == o.values.size() &&
                b.values.size() == t.values.size()) {
                bool clash = false;
                // Each value is picked the way a field would be: b "1","2", o "5","2", t "1","9"
                // merge to "5","9" without conflict. A single value changed differently on both
                // sides puts the whole Values field in conflict.
                for (qsizetype k = 0; k < b.values.size(); ++k) {
                    const int side = pick(b.values[k], o.values[k], t.values[k]);
                    if (side < 0) clash = true;
                    if (side == 2) out.values[k] = t.values[k];
                }
                if (!clash) continue;
            }
            conflicts.push_back(field);
        }
    }
    if (conflicts.empty()) return true;
    // A conflicting object stays ours unchanged, with none of theirs' fields merged in.
    out = o;
    return false;
}

void mergeObjects(const MapVersion& base, const MapVersion& ours, const MapVersion& theirs,
                  MapMerge& m) {
    const std::vector<MapObj>& bo = base.content.objs;
    const std::vector<MapObj>& oo = ours.content.objs;
    const std::vector<MapObj>& to = theirs.content.objs;
    const ObjectPairing bOurs = matchObjects(base, ours);
    const ObjectPairing bTheirs = matchObjects(base, theirs);
    std::vector<MapConflicts::Object>& conflicts = m.conflicts.objects;

    // What becomes of each object of ours: kept as merged (or as it is),
    // or dropped; and the conflict it has, if any.
    std::vector<MapObj> result(oo.size());
    // result and these flags are indexed by ours' objects, since the merged list follows ours'
    // order.
    std::vector<char> keep(oo.size(), 1);
    std::vector<int> conflictOf(oo.size(), -1);
    for (size_t i = 0; i < bo.size(); ++i) {
        const int o = bOurs.aToB[i], t = bTheirs.aToB[i];
        // The match kind comes from the side that kept the object.
        const ObjectMatch how = o >= 0 ? bOurs.how[i] : bTheirs.how[i];
        if (o >= 0 && t >= 0) {
            std::vector<ObjField> fields;
            if (!mergeObject(bo[i], oo[size_t(o)], to[size_t(t)], result[size_t(o)], fields)) {
                conflictOf[size_t(o)] = int(conflicts.size());
                // The object's index in the merged list is left at -1 here and filled in when the
                // output is built.
                conflicts.push_back({MapConflicts::Object::ChangedBoth, -1, int(i), o, t,
                                     bOurs.how[i], std::move(fields)});
            }
        } else if (o >= 0) {
            // Ours kept the object unchanged while theirs removed it, so the removal stands.
            if (sameObject(bo[i], oo[size_t(o)])) {
                keep[size_t(o)] = 0;
            } else {
                // Ours changed an object that theirs removed: ours' version stays and a conflict
                // is listed.
                result[size_t(o)] = oo[size_t(o)];
                conflictOf[size_t(o)] = int(conflicts.size());
                conflicts.push_back({MapConflicts::Object::ChangedOursRemovedTheirs, -1, int(i), o,
                                     -1, how, changedFields(bo[i], oo[size_t(o)])});
            }
        } else if (t >= 0 && !sameObject(bo[i], to[size_t(t)])) {
            // Ours removed an object that theirs changed: it stays removed, and only the conflict
            // records it. A base object removed on both sides, or removed by ours and left alone
            // by theirs, produces nothing.
            conflicts.push_back({MapConflicts::Object::RemovedOursChangedTheirs, -1, int(i), -1, t,
                                 how, changedFields(bo[i], to[size_t(t)])});
        }
    }

    // Added on both sides: alike once; by ID but not alike, ours.
    std::vector<int> oursAdded, theirsAdded;
    for (size_t o = 0; o < oo.size(); ++o)
        if (bOurs.bToA[o] < 0) {
            oursAdded.push_back(int(o));
            // Ours' additions are always kept as they are.
            result[o] = oo[o];
        }
    for (size_t t = 0; t < to.size(); ++t)
        if (bTheirs.bToA[t] < 0) theirsAdded.push_back(int(t));
    std::vector<char> takeTheirs(to.size(), 0);
    for (int t : theirsAdded)
        takeTheirs[size_t(t)] = 1;
    if (!oursAdded.empty() && !theirsAdded.empty()) {
        // Only the additions are matched with each other, by ID and by place; without the order
        // step, added objects of one entie are never paired by order.
        const ObjectPairing added = matchObjectSubsets(ours, oursAdded, theirs, theirsAdded, false);
        for (int o : oursAdded) {
            const int t = added.aToB[size_t(o)];
            if (t < 0) continue;
            // Alike objects are added once, taken from ours.
            if (sameObject(oo[size_t(o)], to[size_t(t)])) {
                takeTheirs[size_t(t)] = 0;
            } else if (added.how[size_t(o)] == ObjectMatch::Id) {
                // Same ID but different content: ours is kept, theirs is dropped, and a conflict
                // is listed. A pair matched by place that differs keeps both objects.
                takeTheirs[size_t(t)] = 0;
                conflictOf[size_t(o)] = int(conflicts.size());
                conflicts.push_back({MapConflicts::Object::AddedBoth, -1, -1, o, t, ObjectMatch::Id,
                                     changedFields(oo[size_t(o)], to[size_t(t)])});
            }
        }
    }

    std::vector<MapObj>& out = m.merged.objs;
    out.reserve(oo.size() + theirsAdded.size());
    for (size_t o = 0; o < oo.size(); ++o) {
        if (!keep[o]) continue;
        // Conflicts learn their object's index in the merged list here; a conflict whose object
        // stays removed keeps -1.
        if (conflictOf[o] >= 0) conflicts[size_t(conflictOf[o])].out = int(out.size());
        out.push_back(std::move(result[o]));
    }
    // Theirs' additions follow ours' objects, in theirs' order.
    for (int t : theirsAdded)
        if (takeTheirs[size_t(t)]) out.push_back(to[size_t(t)]);
    // Selection marks are cleared on every merged object.
    for (MapObj& o : out)
        o.marked = false;
}

} // namespace

MapMerge mergeMaps(const MapVersion& base, const MapVersion& ours, const MapVersion& theirs) {
    MapMerge m;
    // The order matters: mergeHeader sets the size and wholeMap that mergeCells reads.
    mergeHeader(base, ours, theirs, m);
    mergeCells(base.content.tileMap, ours.content.tileMap, theirs.content.tileMap, m);
    mergeObjects(base, ours, theirs, m);
    return m;
}

} // namespace varno

/*
 * Copies, fills and rectangle helpers over a map's tile grid: copyCells lifts a rectangle into a
 * Stamp, fillRect writes one tile or tiles a stamp over a rectangle, and bucketFill floods a
 * connected region. The fills write through a CellWriter, which changes the grid and records each
 * cell it changes, so the caller ends up with an undoable record of exactly those cells.
 * bucketRegionPlain walks the same region on a bare grid and writes nothing.
 */
#include "editor/map/cellfill.h"

#include <algorithm>
#include <deque>

namespace varno {

Stamp copyCells(const TileGrid& grid, const QRect& area) {
    // The area is normalized and then clipped to the map, so a rectangle dragged right to left, or
    // one hanging past an edge, copies only its part on the map; with no overlap the stamp is
    // empty.
    const QRect inside = area.normalized() & QRect(0, 0, grid.columns(), grid.rows());
    Stamp stamp;
    if (inside.isEmpty()) return stamp;
    stamp.columns = inside.width();
    stamp.rows = inside.height();
    stamp.cells.reserve(std::size_t(stamp.columns) * stamp.rows);
    for (int row = inside.top(); row <= inside.bottom(); ++row)
        for (int col = inside.left(); col <= inside.right(); ++col)
            stamp.cells.push_back(grid.at(row, col));
    return stamp;
}

int bucketFill(CellWriter& cells, int row, int col, uint8_t tile) {
    if (!cells.contains(row, col)) return 0;
    const uint8_t from = cells.at(row, col);
    // Filling a region with its own tile changes nothing, and the loop below needs filled cells to
    // stop matching `from`; without this return it would keep reseeding the same cells.
    if (from == tile) return 0;
    // Scanline fill: each span of the region is filled whole, and the rows
    // above and below are searched along it for spans not yet filled. A
    // filled cell holds `tile`, which no longer matches, so no cell is
    // visited twice.
    struct Seed {
        int row;
        int col;
    };
    std::vector<Seed> seeds{{row, col}};
    const int lastCol = cells.columns() - 1;
    int changed = 0;
    while (!seeds.empty()) {
        const Seed seed = seeds.back();
        seeds.pop_back();
        // A seed can be pushed twice, or be covered by another span before it is popped; a seed
        // whose cell no longer holds `from` was already filled.
        if (cells.at(seed.row, seed.col) != from) continue;
        // The seed widens to the whole run of matching cells in its row: if columns 1 to 3 hold
        // `from`, a seed at column 2 gives left 1 and right 3, and setSpan writes those three
        // cells.
        int left = seed.col, right = seed.col;
        while (left > 0 && cells.at(seed.row, left - 1) == from)
            --left;
        while (right < lastCol && cells.at(seed.row, right + 1) == from)
            ++right;
        // setSpan writes to the grid at once, and the later reads through cells.at rely on that to
        // see filled cells as no longer matching.
        changed += cells.setSpan(seed.row, left, right, tile);
        for (const int next : {seed.row - 1, seed.row + 1}) {
            if (next < 0 || next >= cells.rows()) continue;
            bool inSpan = false;
            for (int c = left; c <= right; ++c) {
                const bool matches = cells.at(next, c) == from;
                // The neighbour row gets one seed for each matching run under the span, placed at
                // the run's first cell; that seed's own widening reaches any part of the run
                // beyond left or right.
                if (matches && !inSpan) seeds.push_back({next, c});
                inSpan = matches;
            }
        }
    }
    return changed;
}

std::vector<int32_t> bucketRegionPlain(const TileGrid& grid, int row, int col) {
    std::vector<int32_t> region;
    if (!grid.contains(row, col)) return region;
    const uint8_t from = grid.at(row, col);
    // A cell is marked when it is queued, not when it is taken, so no cell is queued twice.
    std::vector<bool> seen(std::size_t(grid.columns()) * grid.rows(), false);
    std::deque<std::pair<int, int>> queue{{row, col}};
    seen[std::size_t(row) * grid.columns() + col] = true;
    while (!queue.empty()) {
        const auto [r, c] = queue.front();
        queue.pop_front();
        // Each index is row times columns plus column, the same numbering CellChanges uses.
        region.push_back(int32_t(r) * grid.columns() + c);
        const std::pair<int, int> around[] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
        for (const auto& [nr, nc] : around) {
            if (!grid.contains(nr, nc) || grid.at(nr, nc) != from) continue;
            const std::size_t index = std::size_t(nr) * grid.columns() + nc;
            if (seen[index]) continue;
            seen[index] = true;
            queue.emplace_back(nr, nc);
        }
    }
    // The indices are sorted, so the result can be compared directly with another list of the
    // region whatever order the cells were found in.
    std::sort(region.begin(), region.end());
    return region;
}

int fillRect(CellWriter& cells, const QRect& area, uint8_t tile, const Stamp& stamp) {
    const QRect inside = area.normalized() & QRect(0, 0, cells.columns(), cells.rows());
    if (inside.isEmpty()) return 0;
    int changed = 0;
    for (int row = inside.top(); row <= inside.bottom(); ++row) {
        if (stamp.isEmpty()) {
            changed += cells.setSpan(row, inside.left(), inside.right(), tile);
            continue;
        }
        // The stamp is aligned to the area's own top-left corner, not the clipped one, so clipping
        // does not shift the pattern. For an area starting at column -2 with a stamp 3 wide,
        // column 0 takes stamp column (0 + 2) % 3 = 2; the offset is never negative.
        const int stampRow = (row - area.normalized().top()) % stamp.rows;
        for (int col = inside.left(); col <= inside.right(); ++col) {
            const int stampCol = (col - area.normalized().left()) % stamp.columns;
            // set returns false for a cell off the map or one that already holds the tile, so only
            // real changes are counted.
            changed += cells.set(row, col, stamp.at(stampRow, stampCol)) ? 1 : 0;
        }
    }
    return changed;
}

// A QRect built from two points includes both corners: (3, 5) and (1, 2) give columns 1 to 3 and
// rows 2 to 5, a rectangle 3 wide and 4 tall.
QRect cellRect(QPoint a, QPoint b) {
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace varno

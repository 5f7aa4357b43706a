/*
 * Records the cells an edit changed as runs of consecutive indices, with parallel arrays of old
 * and new tiles, and writes either side back into a grid. add, addSpan and append extend the last
 * run when the new cells follow straight on from it, and otherwise start a new run. The tile
 * arrays grow in the same order as the runs, so the n-th cell covered by the runs owns the n-th
 * byte of both arrays. CellWriter stands in front of a grid: it writes tiles and records every
 * cell it actually changes into a CellChanges.
 */
#include "editor/map/commands/cellchanges.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace varno {

void CellChanges::add(int32_t index, uint8_t before, uint8_t after) {
    // A run at 10 of length 3 covers cells 10 to 12, so index 13 lengthens it to 4 instead of
    // starting another run.
    if (!m_runs.isEmpty() && m_runs.back().start + m_runs.back().length == index) {
        ++m_runs.back().length;
    } else {
        const Run run{index, 1};
        m_runs.append(&run, 1);
    }
    m_before.append(&before, 1);
    m_after.append(&after, 1);
}

void CellChanges::addSpan(int32_t index, const uint8_t* before, int32_t count, uint8_t after) {
    if (count <= 0) return;
    if (!m_runs.isEmpty() && m_runs.back().start + m_runs.back().length == index) {
        m_runs.back().length += count;
    } else {
        const Run run{index, count};
        m_runs.append(&run, 1);
    }
    m_before.append(before, count);
    // Every new tile of a span is the same, so the tile is filled in rather than copied.
    m_after.append(count, after);
}

void CellChanges::append(const CellChanges& later) {
    for (const Run& run : later.m_runs) {
        // A run of `later` that continues the last run joins it, so strokes pushed one cell at a
        // time along a row end up as a single run.
        if (!m_runs.isEmpty() && m_runs.back().start + m_runs.back().length == run.start)
            m_runs.back().length += run.length;
        else
            m_runs.append(&run, 1);
    }
    // The tile bytes are simply concatenated, because the runs keep their order.
    m_before.append(later.m_before.data(), later.m_before.size());
    m_after.append(later.m_after.data(), later.m_after.size());
}

// The count uses capacity, not size, so it includes spare room until shrink gives it back.
std::size_t CellChanges::bytes() const {
    return std::size_t(m_runs.capacity()) * sizeof(Run) + std::size_t(m_before.capacity()) +
           std::size_t(m_after.capacity());
}

void CellChanges::shrink() {
    m_runs.squeeze();
    m_before.squeeze();
    m_after.squeeze();
}

void CellChanges::applyAfter(TileGrid& grid) const {
    std::size_t offset = 0;
    for (const Run& run : m_runs) {
        // Each run is one block copy: a run's tiles sit side by side in m_after and its cells side
        // by side in the grid, so the offset walks m_after as the runs walk the grid.
        std::memcpy(grid.cellsAt(run.start), m_after.data() + offset, std::size_t(run.length));
        offset += std::size_t(run.length);
    }
}

void CellChanges::applyBefore(TileGrid& grid) const {
    // Backwards, so that a cell recorded twice ends with its first tile.
    std::size_t offset = std::size_t(m_before.size());
    for (const Run* run = m_runs.end(); run != m_runs.begin();) {
        --run;
        // The offset starts at the end of m_before and steps back by each run's length before the
        // copy, so it lands on that run's first tile.
        offset -= std::size_t(run->length);
        std::memcpy(grid.cellsAt(run->start), m_before.data() + offset, std::size_t(run->length));
    }
}

QRect CellChanges::bounds(int columns) const {
    // At least one column, which keeps the divisions below from dividing by zero.
    columns = std::max(1, columns);
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const Run& run : m_runs) {
        const int firstRow = run.start / columns, firstCol = run.start % columns;
        const int last = run.start + run.length - 1;
        const int lastRow = last / columns, lastCol = last % columns;
        top = std::min(top, firstRow);
        bottom = std::max(bottom, lastRow);
        // A run that crosses from one row into the next covers the last column of the first row
        // and column 0 of the next, so its bounding box spans every column.
        if (firstRow != lastRow) {
            left = 0;
            right = columns - 1;
        } else {
            left = std::min(left, firstCol);
            right = std::max(right, lastCol);
        }
    }
    // With no runs, left stays INT_MAX and right stays INT_MIN, and an empty rectangle comes back.
    if (left > right) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// CellWriter -----------------------------------------------------------------

bool CellWriter::set(int row, int col, uint8_t tile) {
    if (!m_grid.contains(row, col)) return false;
    const int32_t index = int32_t(row) * m_grid.columns() + col;
    uint8_t& cell = m_grid.cellsAt(index)[0];
    // An unchanged cell is not recorded, which keeps the rule that each cell is recorded once per
    // edit.
    if (cell == tile) return false;
    m_changes.add(index, cell, tile);
    cell = tile;
    return true;
}

int CellWriter::setSpan(int row, int first, int last, uint8_t tile) {
    // A row off the map writes nothing. The columns are clamped, so a span hanging past either
    // edge writes only the part on the map.
    if (row < 0 || row >= m_grid.rows()) return 0;
    first = std::max(first, 0);
    last = std::min(last, m_grid.columns() - 1);
    int changed = 0;
    uint8_t* cells = m_grid.rowCells(row);
    const int32_t rowStart = int32_t(row) * m_grid.columns();
    // Runs of cells that differ from the tile are recorded whole.
    for (int col = first; col <= last;) {
        if (cells[col] == tile) {
            ++col;
            continue;
        }
        // For the row 5 2 2 7 2 painted with 2 over columns 0 to 4, this records the run at column
        // 0 and the run at column 3 and returns 2.
        int end = col;
        while (end + 1 <= last && cells[end + 1] != tile)
            ++end;
        const int count = end - col + 1;
        // The old tiles are read from the row before memset overwrites them; in the other order
        // the new tile would be recorded as the old one.
        m_changes.addSpan(rowStart + col, cells + col, count, tile);
        std::memset(cells + col, tile, std::size_t(count));
        changed += count;
        col = end + 1;
    }
    return changed;
}

} // namespace varno

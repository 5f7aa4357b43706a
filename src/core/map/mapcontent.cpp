/*
 * Sizes a map's tile grid from its stored size, which names the last column and row, so the grid
 * is always one larger each way.
 */
#include "core/map/mapcontent.h"

#include <algorithm>

namespace varno {

void TileGrid::reset(int columns, int rows) {
    m_columns = columns < 0 ? 0 : columns;
    m_rows = rows < 0 ? 0 : rows;
    // Negative sizes become 0, giving an empty grid.
    m_cells.assign(size_t(m_columns) * size_t(m_rows), 0);
}

void TileGrid::resizeKeeping(int columns, int rows) {
    TileGrid grown(columns, rows);
    const int keepRows = std::min(m_rows, grown.m_rows);
    const int keepColumns = std::min(m_columns, grown.m_columns);
    // Copies only the overlap, row by row: a 4x3 grid resized to 2x5 keeps columns 0 and 1 of rows
    // 0 to 2.
    for (int r = 0; r < keepRows; ++r)
        std::copy_n(m_cells.begin() + ptrdiff_t(r) * m_columns, keepColumns,
                    grown.m_cells.begin() + ptrdiff_t(r) * grown.m_columns);
    *this = std::move(grown);
}

MapContent::MapContent() {
    resize(45, 45);
}

void MapContent::resize(int16_t newMapW, int16_t newMaph) {
    mapW = newMapW;
    maph = newMaph;
    // A 45 by 45 map gets 46 by 46 cells.
    tileMap.reset(mapW + 1, maph + 1);
}

void MapContent::resizeKeepingTiles(int16_t newMapW, int16_t newMaph) {
    mapW = newMapW;
    maph = newMaph;
    tileMap.resizeKeeping(mapW + 1, maph + 1);
}

} // namespace varno

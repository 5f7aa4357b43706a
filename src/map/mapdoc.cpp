/*
 * Keeps the tile grid one cell wider and taller than mapW and maph, all cells zeroed; a new map
 * gets 46 by 46.
 */
#include "map/mapdoc.h"

namespace varno {

void TileGrid::reset(int columns, int rows)
{
    m_columns = columns < 0 ? 0 : columns;
    m_rows = rows < 0 ? 0 : rows;
    m_cells.assign(size_t(m_columns) * size_t(m_rows), 0);
}

MapDoc::MapDoc() { resize(45, 45); }

void MapDoc::resize(int16_t newMapW, int16_t newMaph)
{
    mapW = newMapW;
    maph = newMaph;
    tileMap.reset(mapW + 1, maph + 1);
}

} // namespace varno

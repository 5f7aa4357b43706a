#pragma once

#include "editor/map/mapdocument.h"

#include <QRect>
#include <cstdint>
#include <vector>

namespace varno {

// A patch of cells copied from a map: the stamp of the brush and the shape
// fill. Empty when the brush paints one tile.
struct Stamp {
    int columns = 0;
    int rows = 0;
    // Row after row.
    std::vector<uint8_t> cells;

    bool isEmpty() const { return columns <= 0 || rows <= 0; }
    uint8_t at(int row, int col) const { return cells[std::size_t(row) * columns + col]; }
    bool operator==(const Stamp&) const = default;
};

// The cells of `area` (x = column, y = row; the part inside the map).
Stamp copyCells(const TileGrid& grid, const QRect& area);

// Fills the 4-connected region of cells holding the same tile as the cell at
// (row, col) with `tile`. Nothing when the cell lies outside the map or
// already holds the tile. Returns the cells changed.
int bucketFill(CellWriter& cells, int row, int col, uint8_t tile);
// The same region found by a plain breadth-first walk: the reference the
// scanline fill above is checked against.
std::vector<int32_t> bucketRegionPlain(const TileGrid& grid, int row, int col);

// Fills `area` with `tile`, or when `stamp` is not empty tiles the stamp over
// it from its top-left cell. Cells outside the map are left alone. Returns
// the cells changed.
int fillRect(CellWriter& cells, const QRect& area, uint8_t tile, const Stamp& stamp);

// The rectangle of cells spanned by two corner cells, in any order.
QRect cellRect(QPoint a, QPoint b);

} // namespace varno

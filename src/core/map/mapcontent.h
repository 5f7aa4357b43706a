#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace varno {

// One placed object. Positions and sizes are in hundredths of a cell.
struct MapObj {
    QString id;
    int16_t state = 0;
    QString target;
    int16_t action = 0;
    int16_t sprite = 0;
    uint8_t spriteByte1 = 0;
    uint8_t spriteByte2 = 0;
    uint8_t spriteByte3 = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t w = 0;
    int16_t h = 0;
    int16_t entie = 0;
    QStringList values;
    QString group;
    // Marked objects form the selection of several: a mark is selection
    // state, not content, so it changes on a map that is otherwise read-only.
    mutable bool marked = false;

    bool operator==(const MapObj&) const = default;
};

// The tile grid: rows 0..maph, columns 0..mapW, one byte a cell.
class TileGrid {
public:
    TileGrid() = default;
    TileGrid(int columns, int rows) { reset(columns, rows); }

    // Re-creates the grid with every cell 0.
    void reset(int columns, int rows);
    // Gives the grid a new size: every cell inside both sizes keeps its
    // tile, new cells are 0.
    void resizeKeeping(int columns, int rows);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    bool contains(int row, int col) const {
        return row >= 0 && col >= 0 && row < m_rows && col < m_columns;
    }
    uint8_t at(int row, int col) const { return m_cells[size_t(row) * m_columns + col]; }
    void set(int row, int col, uint8_t tile) { m_cells[size_t(row) * m_columns + col] = tile; }
    // The cells of one row, columns 0 to columns() - 1.
    uint8_t* rowCells(int row) { return m_cells.data() + size_t(row) * m_columns; }
    // The cell at index row x columns + col.
    void setAt(int32_t index, uint8_t tile) { m_cells[size_t(index)] = tile; }
    // The cells from index row x columns + col on, row after row.
    uint8_t* cellsAt(int32_t index) { return m_cells.data() + size_t(index); }
    const std::vector<uint8_t>& cells() const { return m_cells; }
    bool operator==(const TileGrid&) const = default;

private:
    int m_columns = 0;
    int m_rows = 0;
    std::vector<uint8_t> m_cells;
};

// The map itself, as its file holds it: size, name, description, cells and
// objects. In the editor it changes only through its document's commands.
struct MapContent {
    MapContent();

    // Sets mapW and maph and re-creates tileMap with every cell 0.
    void resize(int16_t newMapW, int16_t newMaph);
    // Sets mapW and maph; the cells inside both sizes keep their tiles.
    void resizeKeepingTiles(int16_t newMapW, int16_t newMaph);

    // The number of objects.
    int16_t objCount() const { return int16_t(objs.size()); }

    int16_t mapW = 45;
    int16_t maph = 45;
    QString mapName;
    QString mapDiscription;
    TileGrid tileMap;
    std::vector<MapObj> objs;

    // A tile or sprite set the map names that did not load when the map was
    // read, and the name of the set loaded instead. While that other set is
    // still the loaded one, saving writes the map's own name, so the map
    // keeps its set.
    struct UnloadedSet {
        QString name;
        QString loadedThen;
    };
    UnloadedSet unloadedTileSet;
    UnloadedSet unloadedSpriteSet;
};

} // namespace varno

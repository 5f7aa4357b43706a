#include "editor/map/commands/paintstrokecommand.h"

namespace varno {

PaintStrokeCommand::PaintStrokeCommand(MapDocument& document, const QString& text)
    : MapCommand(document) {
    setText(text);
}

void PaintStrokeCommand::add(int32_t index, uint8_t before, uint8_t after) {
    m_cells.add(index, before, after);
    map().tileMap.setAt(index, after);
}

void PaintStrokeCommand::redo() {
    // The cells were stored as they were painted.
    if (m_skipRedo) {
        m_skipRedo = false;
        return;
    }
    TileGrid& grid = map().tileMap;
    m_cells.applyAfter(grid);
    cellsChanged(m_cells.bounds(grid.columns()));
}

void PaintStrokeCommand::undo() {
    TileGrid& grid = map().tileMap;
    m_cells.applyBefore(grid);
    cellsChanged(m_cells.bounds(grid.columns()));
}

} // namespace varno
